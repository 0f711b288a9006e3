// The driver profiles on the main window over a demo simulation with the
// default driver file: one comparison chart refresh through the real bars
// (19 reads of the working copy, ranges, values, captions).
#include <benchmark/benchmark.h>

#include "demosimulation.h"

#include "mainwindow/frmai.h"
#include "platform/dialogs.h"
#include "profiles/profiles.h"

namespace {

using bench::DemoWindow;

// The chart of one property refreshed, alternately a character rating (with
// the hourglass) and a failure chance, values shown in the captions.
void BM_ChartRefresh(benchmark::State& state) {
  DemoWindow demo;
  tavrin::frmAI& w = *demo.window;
  w.chk(0)->setChecked(true);
  bool mechanical = false;
  for (auto _ : state) {
    state.PauseTiming();
    w.opt(mechanical ? 1 : 0)->setChecked(true);  // refills the list, which refreshes once
    mechanical = !mechanical;
    state.ResumeTiming();
    tavrin::profiles::ShowComparisonChart(w);
    benchmark::DoNotOptimize(w.pgb(18)->value());
  }
}
BENCHMARK(BM_ChartRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
