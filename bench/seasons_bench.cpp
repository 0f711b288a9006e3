// The season import panel: reading every season file, and filling the
// largest season's list with its first driver's profile on the main window
// over a demo simulation.
#include <benchmark/benchmark.h>

#include <QComboBox>

#include "demosimulation.h"
#include "mainwindow/frmai.h"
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

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
