// The main window's load on a demo simulation with and without the eleven
// factory tracks (working copies, the sorted list, the first circuit on the
// Track AI page), and one circuit's load on each track page on its own.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "app/globals.h"
#include "app/inifile.h"
#include "app/workingcopies.h"
#include "app/startup.h"
#include "defaults/defaultaifile.h"
#include "defaults/defaultdriverfile.h"
#include "demosimulation.h"
#include "mainwindow/frmai.h"
#include "platform/drives.h"
#include "platform/ini.h"
#include "platform/settingsstore.h"
#include "tracks/factorytracks.h"
#include "tracks/gridpage.h"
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
// The window loaded over the demo simulation with its tracks; none (said) when start-up failed.
std::unique_ptr<frmAI> LoadedWindow(benchmark::State& state, bench::DemoSimulation& demo) {
  if (!demo.Start()) {
    state.SkipWithError("start-up did not reach the splash");
    return nullptr;
  }
  auto window = std::make_unique<frmAI>();
  window->Load();
  return window;
}

void BM_ChooseCircuit(benchmark::State& state, int list, int shownLabel) {
  bench::DemoSimulation demo(true);
  const auto loaded = LoadedWindow(state, demo);
  if (!loaded) return;
  frmAI& window = *loaded;
  int i = 0;
  for (auto _ : state) {
    window.cbo(list)->setCurrentIndex(++i % window.cbo(list)->count());
    benchmark::DoNotOptimize(window.lbl(shownLabel)->text());
  }
  window.Unload();
}
BENCHMARK_CAPTURE(BM_ChooseCircuit, TrackAI, 9, 658)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChooseCircuit, StartingGrid, 10, 636)->Unit(benchmark::kMillisecond);

// The keys of a page's save on the first circuit, with the texts it holds.
QList<IniValue> SavedKeys(const QString& path, bool grid) {
  static const char* const trackAI[][2] = {
      {"ai_track", "brabham_fuel_load_per_lap"}, {"ai_track", "brm_fuel_load_per_lap"},
      {"ai_track", "coventry_fuel_load_per_lap"}, {"ai_track", "eagle_fuel_load_per_lap"},
      {"ai_track", "ferrari_fuel_load_per_lap"},  {"ai_track", "lotus_fuel_load_per_lap"},
      {"ai_track", "murasama_fuel_load_per_lap"}, {"ai_track", "track_dlong_sep_coeff"},
      {"GP", "dlong_speed_adj_coeff"},            {"GP", "dlong_speed_maximum"}};
  QList<IniValue> out;
  if (grid) {
    for (int i = 0; i < 20; ++i) out.append({QStringLiteral("starting_grid_0"), QStringLiteral("stall_%1").arg(i), {}});
  } else {
    for (const auto& k : trackAI) out.append({QLatin1String(k[0]), QLatin1String(k[1]), {}});
  }
  for (IniValue& v : out) v.value = GetIniValue(v.section, v.key, path);
  return out;
}

// A page's Save on the first circuit: its values into the working copy, then
// published with its backup. "OneWrite" is the page's own Save; "EachKey"
// writes the same values one replacement per key before the publish, as the
// pages saved before.
void BM_TrackSave(benchmark::State& state, bool grid, bool eachKey) {
  bench::DemoSimulation demo(true);
  const auto loaded = LoadedWindow(state, demo);
  if (!loaded) return;
  frmAI& window = *loaded;
  if (grid) tracks::LoadStartingGrid(window, tracks::WorkingCopyIn(window, tracks::SelectedFolder(window.cbo(10))));
  const QString folder = grid ? window.grids.CurrentGridTrackFolder : tracks::SelectedFolder(window.cbo(9));
  const QString path = tracks::WorkingCopyIn(window, folder);
  const QList<IniValue> keys = SavedKeys(path, grid);
  if (!(grid ? tracks::SaveStartingGrid(window, folder) : tracks::SaveTrackAI(window, folder))) {
    state.SkipWithError("the page's Save did not write");
    return;
  }
  for (auto _ : state) {
    if (!eachKey) {
      benchmark::DoNotOptimize(grid ? tracks::SaveStartingGrid(window, folder) : tracks::SaveTrackAI(window, folder));
      continue;
    }
    for (const IniValue& v : keys) WriteIniValue(v.section, v.key, v.value, path);
    benchmark::DoNotOptimize(SaveIniFile(tracks::TrackFileIn(folder), path, false));
  }
  window.Unload();
}
BENCHMARK_CAPTURE(BM_TrackSave, TrackAIOneWrite, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TrackSave, TrackAIEachKey, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TrackSave, GridOneWrite, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TrackSave, GridEachKey, true, true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
