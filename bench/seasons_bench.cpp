// The season import panel: reading every season file, and filling the
// largest season's list with its first driver's profile on the main window
// over a demo simulation.
#include <benchmark/benchmark.h>

#include <QComboBox>

#include "app/globals.h"
#include "demosimulation.h"
#include "drivers/driverfile.h"
#include "mainwindow/frmai.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "seasons/seasondata.h"
#include "seasons/seasons.h"

namespace {

void BM_ReadEverySeasonFile(benchmark::State& state) {
  for (auto _ : state) {
    int drivers = 0;
    for (int year = tavrin::seasons::kFirstSeason; year <= tavrin::seasons::kLastSeason; ++year)
      drivers += int(tavrin::seasons::ReadSeasonFile(year).size());
    benchmark::DoNotOptimize(drivers);
  }
}
BENCHMARK(BM_ReadEverySeasonFile)->Unit(benchmark::kMillisecond);

void BM_FillLargestSeason(benchmark::State& state) {
  bench::DemoSimulation simulation;
  simulation.Start();
  tavrin::frmAI window;
  window.Load();
  int largest = tavrin::seasons::kFirstSeason;
  for (int year = tavrin::seasons::kFirstSeason; year <= tavrin::seasons::kLastSeason; ++year)
    if (tavrin::seasons::SeasonDrivers(year).size() > tavrin::seasons::SeasonDrivers(largest).size()) largest = year;
  window.cbo(tavrin::seasons::kYearList)->setCurrentIndex(largest - tavrin::seasons::kFirstSeason);
  for (auto _ : state) {
    tavrin::seasons::ListSeasonDrivers(window, largest);  // the list, its first driver's profile, the tooltips
    benchmark::DoNotOptimize(window.cbo(tavrin::seasons::kDriverList)->count());
  }
  state.SetLabel(std::to_string(largest));
}
BENCHMARK(BM_FillLargestSeason)->Unit(benchmark::kMicrosecond);

// Importing a season driver into a slot: the record, the fixed values and
// both teams renumbered in memory, one replacement of the driver file.
// "EachKey" makes the same record and fixed values key by key, parsing the
// file again after each (as the import did before), then one replacement.
void BM_ImportSeasonDriver(benchmark::State& state, bool eachKey) {
  bench::DemoSimulation simulation;
  simulation.Start();
  tavrin::frmAI window;
  window.Load();
  // Two drivers in turn, so that every import changes the file.
  const tavrin::seasons::SeasonDriver* drivers[] = {&tavrin::seasons::SeasonDrivers(1967)[1],
                                                     &tavrin::seasons::SeasonDrivers(1967)[2]};
  QList<platform::ini::KeyValue> writes[2];
  for (int k = 0; k < 2; ++k) {
    for (size_t i = 0; i < drivers[k]->record.size(); ++i)
      writes[k].append({"driver_4", tavrin::seasons::kRecordKeys[i], platform::files::ToBytes(drivers[k]->record[i])});
    for (const auto& v : tavrin::seasons::PreconfiguredChanceValues) writes[k].append({"driver_4", v.key, v.value});
  }
  int turn = 0;
  for (auto _ : state) {
    turn = 1 - turn;
    if (!eachKey) {
      benchmark::DoNotOptimize(tavrin::seasons::WritePreconfiguredDriver(4, drivers[turn]->record));
      continue;
    }
    auto doc = platform::ini::Document::Parse(platform::files::ReadAll(tavrin::DriverWorkingCopy));
    for (const auto& w : writes[turn]) doc = platform::ini::Document::Parse(*doc.Write(w.section, w.key, w.value));
    benchmark::DoNotOptimize(tavrin::drivers::ReplaceDriverFile(tavrin::DriverWorkingCopy, doc.bytes()));
  }
  window.Unload();
}
BENCHMARK_CAPTURE(BM_ImportSeasonDriver, OneWrite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportSeasonDriver, EachKey, true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
