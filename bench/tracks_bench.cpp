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
#include "mainwindow/frmai.h"
#include "platform/drives.h"
#include "platform/ini.h"
#include "platform/settingsstore.h"
#include "tracks/factorytracks.h"
#include "tracks/trackai.h"
#include "tracks/trackfolders.h"

namespace {

using namespace tavrin;

struct DemoSimulation {
  QTemporaryDir dir;
  explicit DemoSimulation(bool withTracks) {
    const QString sim = dir.path() + QStringLiteral("/c/Tallwater/Orvo");
    QDir().mkpath(sim);
    defaults::WriteDefaultAIFile(sim + QStringLiteral("/orvo_ai.ini"));
    defaults::WriteDefaultDriverFile(sim + QStringLiteral("/driver.ini"));
    if (withTracks)
      for (int i = 0; i < tracks::kFactoryTrackCount; ++i) {
        const auto& row = tracks::Info(tracks::FactoryTrack(i));
        const QString folder = sim + QStringLiteral("/Tracks/") + (row.folder.isEmpty() ? QStringLiteral("nurburgring") : row.folder);
        QDir().mkpath(folder);
        tracks::WriteFactoryTrackFile(tracks::FactoryTrack(i), folder, false);
      }
    platform::drives::SetCurrent(platform::drives::DriveList(
        {{QStringLiteral("c:"), QFileInfo(dir.path() + QStringLiteral("/c")).canonicalFilePath()}}));
    platform::settingsstore::SetFolder(dir.path() + QStringLiteral("/settings"));
  }
};

void BM_MainWindowLoad(benchmark::State& state) {
  DemoSimulation demo(state.range(0) == 11);
  for (auto _ : state) {
    state.PauseTiming();
    ResetGlobals();
    platform::ini::ClearCache();
    state.ResumeTiming();
    if (Main() != StartupOutcome::ShowSplash) {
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

// Choosing another circuit: one page load from its working copy.
void BM_LoadTrackAI(benchmark::State& state) {
  DemoSimulation demo(true);
  ResetGlobals();
  platform::ini::ClearCache();
  if (Main() != StartupOutcome::ShowSplash) {
    state.SkipWithError("start-up did not reach the splash");
    return;
  }
  frmAI window;
  window.Load();
  int i = 0;
  for (auto _ : state) {
    window.cbo(9)->setCurrentIndex(++i % window.cbo(9)->count());
    benchmark::DoNotOptimize(window.lbl(658)->text());
  }
  window.Unload();
}
BENCHMARK(BM_LoadTrackAI)->Unit(benchmark::kMillisecond);

// Choosing another circuit on the Starting Grid page: twenty reads, the
// read-back and the preview.
void BM_LoadStartingGrid(benchmark::State& state) {
  DemoSimulation demo(true);
  ResetGlobals();
  platform::ini::ClearCache();
  if (Main() != StartupOutcome::ShowSplash) {
    state.SkipWithError("start-up did not reach the splash");
    return;
  }
  frmAI window;
  window.Load();
  int i = 0;
  for (auto _ : state) {
    window.cbo(10)->setCurrentIndex(++i % window.cbo(10)->count());
    benchmark::DoNotOptimize(window.lbl(636)->text());
  }
  window.Unload();
}
BENCHMARK(BM_LoadStartingGrid)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
