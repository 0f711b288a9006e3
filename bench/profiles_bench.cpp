// The driver profiles on the main window over a demo simulation with the
// default driver file: one comparison chart refresh through the real bars
// (19 reads of the working copy, ranges, values, captions); one portrait
// row drawn for the first time against a portrait taken from the cache.
#include <benchmark/benchmark.h>

#include "demosimulation.h"
#include "mainwindow/frmai.h"
#include "platform/dialogs.h"
#include "profiles/portraits.h"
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

// A row's figure drawn and tinted three times, as on its first use in a run.
void BM_PortraitFirstDraw(benchmark::State& state) {
  const auto& rows = tavrin::profiles::PortraitTable();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(tavrin::profiles::DrawPortraitRow(rows[i++ % rows.size()]));
}
BENCHMARK(BM_PortraitFirstDraw)->Unit(benchmark::kMicrosecond);

// The same portraits once kept.
void BM_PortraitFromCache(benchmark::State& state) {
  const auto& rows = tavrin::profiles::PortraitTable();
  for (const auto& row : rows) tavrin::profiles::PortraitPicture(row.sepia);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(tavrin::profiles::PortraitPicture(rows[i++ % rows.size()].sepia));
}
BENCHMARK(BM_PortraitFromCache)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
