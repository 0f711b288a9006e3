// Start-up (Main) and the main window's load on a demo simulation, without
// the splash's deliberate three seconds. The subsystems not built yet keep
// their do-nothing defaults, so this measures the window, its design, the
// options, the working copies and the start-up search.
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
#include "platform/dialogs.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/settingsstore.h"

namespace {

void BM_MainAndMainWindowLoad(benchmark::State& state) {
  bench::DemoSimulation demo;
  const bool firstRun = state.range(0) == 1;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh settings store gives a first run; otherwise the settings of the last close stay.
    if (firstRun || n == 0) platform::settingsstore::SetFolder(demo.dir.path() + QStringLiteral("/settings%1").arg(n));
    ++n;
    state.ResumeTiming();

    if (!demo.Start()) {
      state.SkipWithError("start-up did not reach the splash");
      break;
    }
    tavrin::frmAI window;
    window.Load();
    benchmark::DoNotOptimize(window.cbo(22)->count());

    state.PauseTiming();
    window.Unload();  // removes the working copies for the next round
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainAndMainWindowLoad)->Arg(1)->Arg(0)->ArgName("firstRun")->Unit(benchmark::kMillisecond);

// The window alone: design table, tab controls and wiring, without a load.
void BM_BuildMainWindow(benchmark::State& state) {
  for (auto _ : state) {
    tavrin::frmAI window;
    benchmark::DoNotOptimize(window.tabDrivers.Count());
  }
}
BENCHMARK(BM_BuildMainWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
