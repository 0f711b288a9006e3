// The main window's load on a demo simulation with and without the eleven
// factory tracks (working copies, the sorted list, the first circuit on the
// Track AI page), and one circuit's load on each track page on its own.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/globals.h"
#include "app/startup.h"
#include "defaults/defaultaifile.h"
#include "defaults/defaultdriverfile.h"
#include "demosimulation.h"
#include "mainwindow/frmai.h"
#include "platform/drives.h"
#include "platform/ini.h"
#include "platform/settingsstore.h"
#include "tracks/factorytracks.h"
#include "tracks/trackai.h"
#include "tracks/trackfolders.h"

namespace {

using namespace tavrin;

void BM_MainWindowLoad(benchmark::State& state) {
  bench::DemoSimulation demo(state.range(0) == 11);
  for (auto _ : state) {
    if (!demo.Start()) {
      state.SkipWithError("start-up did not reach the splash");
      break;
    }
    frmAI window;
    window.Load();
    benchmark::DoNotOptimize(window.cbo(9)->count());
    state.PauseTiming();
    window.Unload();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainWindowLoad)->Arg(0)->Arg(11)->ArgName("tracks")->Unit(benchmark::kMillisecond);

// Choosing another circuit in a page's list: the Track AI page (cbo(9), one page
// load from its working copy) and the Starting Grid page (cbo(10): twenty reads,
// the read-back and the preview).
void BM_ChooseCircuit(benchmark::State& state, int list, int shownLabel) {
  bench::DemoSimulation demo(true);
  if (!demo.Start()) {
    state.SkipWithError("start-up did not reach the splash");
    return;
  }
  frmAI window;
  window.Load();
  int i = 0;
  for (auto _ : state) {
    window.cbo(list)->setCurrentIndex(++i % window.cbo(list)->count());
    benchmark::DoNotOptimize(window.lbl(shownLabel)->text());
  }
  window.Unload();
}
BENCHMARK_CAPTURE(BM_ChooseCircuit, TrackAI, 9, 658)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChooseCircuit, StartingGrid, 10, 636)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
