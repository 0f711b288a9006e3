// Start-up (Main) and the main window's load on a demo simulation, without
// the splash's deliberate three seconds. The subsystems not built yet keep
// their do-nothing defaults, so this measures the window, its design, the
// options, the working copies and the start-up search.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "mainwindow/frmai.h"
#include "app/globals.h"
#include "app/startup.h"
#include "defaults/defaultaifile.h"
#include "defaults/defaultdriverfile.h"
#include "platform/dialogs.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/settingsstore.h"

namespace {

// The simulation's default driver file, as the demo installation holds it.
QByteArray DriverFile() { return platform::files::JoinLinesCrLf(tavrin::defaults::NewDriverFileLines()); }

// A prefix with drive c: holding the simulation in its default install folder.
struct DemoSimulation {
  QTemporaryDir dir;
  DemoSimulation() {
    const QString sim = dir.path() + QStringLiteral("/c/Tallwater/Orvo");
    QDir().mkpath(sim);
    tavrin::defaults::WriteDefaultAIFile(sim + QStringLiteral("/orvo_ai.ini"));
    platform::files::WriteAtomic(sim + QStringLiteral("/driver.ini"), DriverFile());
    platform::drives::SetCurrent(platform::drives::DriveList({{QStringLiteral("c:"), QFileInfo(dir.path() + QStringLiteral("/c")).canonicalFilePath()}}));
  }
};

void BM_MainAndMainWindowLoad(benchmark::State& state) {
  DemoSimulation demo;
  const bool firstRun = state.range(0) == 1;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh settings store gives a first run; otherwise the settings of the last close stay.
    if (firstRun || n == 0) platform::settingsstore::SetFolder(demo.dir.path() + QStringLiteral("/settings%1").arg(n));
    ++n;
    tavrin::ResetGlobals();
    platform::ini::ClearCache();
    state.ResumeTiming();

    if (tavrin::Main() != tavrin::StartupOutcome::ShowSplash) {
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

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
