// Start-up (Main) and the main window's load on a demo simulation, without
// the splash's deliberate three seconds. The subsystems not built yet keep
// their do-nothing defaults, so this measures the window, its design, the
// options, the working copies and the start-up search. Also: main() to the
// window painted (with many circuit folders) against the floor's first page
// made the cheapest way Qt allows, the first show of tabs, and applying a 1967 race.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <iterator>
#include <memory>

#include "app/globals.h"
#include "app/startup.h"
#include "catalogue/catalogue_routes.h"
#include "catalogue/cataloguetable.h"
#include "defaults/defaultaifile.h"
#include "defaults/defaultdriverfile.h"
#include "demosimulation.h"
#include "floorbuild.h"
#include "mainwindow/frmai.h"
#include "platform/dialogs.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/settingsstore.h"
#include "racefiles/racefiles.h"
#include "web/mainmenu.h"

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
    // MadeIndexes: Count() would make every page made on first need.
    benchmark::DoNotOptimize(window.tabDrivers.MadeIndexes().size());
  }
}
BENCHMARK(BM_BuildMainWindow)->Unit(benchmark::kMillisecond);

// main() to the window loaded and painted (the load runs in the first show),
// with the eleven factory circuits and that many more add-on circuit folders.
void BM_MainToPainted(benchmark::State& state) {
  bench::DemoSimulation demo(true, int(state.range(0)));
  bench::SilentDialogs dialogs;
  platform::dialogs::Install(&dialogs);
  for (auto _ : state) {
    if (!demo.Start()) {
      state.SkipWithError("start-up did not reach the splash");
      break;
    }
    auto window = std::make_unique<tavrin::frmAI>();
    window->show();
    benchmark::DoNotOptimize(window->grab());
    // The close and the teardown come after the painted window: not timed.
    state.PauseTiming();
    window->hide();
    window->Unload();
    window.reset();
    state.ResumeTiming();
  }
  platform::dialogs::Install(nullptr);
}
BENCHMARK(BM_MainToPainted)->Arg(0)->Arg(100)->Arg(1000)->ArgName("addOnTracks")->Unit(benchmark::kMillisecond);

// The floor for the above: the same first page made the cheapest way Qt
// allows (the fresh-start floor's, freshstart/floorbuild.h), and painted.
void BM_BareFirstPage(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<QWidget> window = floorpage::MakeFirstPage();
    window->show();
    benchmark::DoNotOptimize(window->grab());
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  state.counters["widgets"] = double(std::size(floorpage::kParts));
}
BENCHMARK(BM_BareFirstPage)->Unit(benchmark::kMillisecond);

// The first show of a tab after the load, painted: the four main tabs, the
// viewer's page (tabDrivers(4), tab 3) and the four tabs of "Cars && Tracks".
// The first main tab shows first as the main menu leaves for the first AI
// values page (Driving Style): for it, that leaving is timed, after a load in
// the window's first show as in the program (a load before the show would
// make the page as the window shows under the menu).
void BM_FirstTabShow(benchmark::State& state) {
  const int control = int(state.range(0));
  const int tab = int(state.range(1));
  const bool fromMenu = control == 0 && tab == 0;
  const QString firstPage =
      tavrin::catalogue::PageName(tavrin::catalogue::Info(tavrin::catalogue::Group::DrivingStyle).frame);
  for (auto _ : state) {
    state.PauseTiming();
    auto demo = std::make_unique<bench::DemoWindow>(!fromMenu);
    tavrin::frmAI& w = *demo->window;
    w.show();
    if (!fromMenu) tavrin::web::SelectMainPage(w, false);
    if (control == 4) w.tabDrivers(0)->setCurrentIndex(2);
    if (control == 19) w.tabDrivers(0)->setCurrentIndex(3);
    QCoreApplication::processEvents();
    w.WaitForCharacter();  // it comes before any input the user gives
    if (fromMenu && w.pages.Made(firstPage)) {
      state.SkipWithError("the first AI values page was made before the menu left");
      break;
    }
    state.ResumeTiming();
    if (fromMenu)
      tavrin::web::SelectMainPage(w, false);
    else
      w.tabDrivers(control)->setCurrentIndex(tab);
    benchmark::DoNotOptimize(w.grab());
    state.PauseTiming();
    if (fromMenu && !w.pages.Made(firstPage)) {
      state.SkipWithError("leaving the menu did not make the first AI values page");
      break;
    }
    w.hide();
    demo.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstTabShow)
    ->ArgNames({"tabControl", "tab"})
    ->Args({0, 0})  // from the main menu to the Driving Style page
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({0, 3})
    ->Args({4, 3})
    ->Args({1, 4})  // a parameter page: Mechanical, its first tab Chance / Consumables / Time
    ->Args({19, 0})
    ->Args({19, 1})
    ->Args({19, 2})
    ->Args({19, 3})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Applying a 1967 race as the driver file type, against writing its file.
void BM_ApplyRace1967(benchmark::State& state) {
  bench::DemoWindow demo;
  tavrin::frmAI& w = *demo.window;
  w.show();
  tavrin::web::SelectMainPage(w, true);
  w.opt(15)->click();
  w.opt(17)->click();
  w.cbo(11)->setCurrentIndex(w.cbo(11)->findText(QStringLiteral(" Kyalami 1967")));
  for (auto _ : state) w.cmd(184)->click();
}
BENCHMARK(BM_ApplyRace1967)->Unit(benchmark::kMillisecond);

void BM_WriteRace1967File(benchmark::State& state) {
  bench::DemoWindow demo;
  const auto& race = *tavrin::racefiles::FindRace(QStringLiteral(" Kyalami 1967"));
  for (auto _ : state) tavrin::racefiles::WriteRace1967DriverFile(race, tavrin::DriverWorkingCopy);
}
BENCHMARK(BM_WriteRace1967File)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
