// The individual driver page on the main window over a demo simulation with
// the default driver file: choosing a driver (identity panel and 20 sliders),
// reading the names and refilling the lists, and a bump order save.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>

#include "app/globals.h"
#include "app/startup.h"
#include "defaults/defaultaifile.h"
#include "defaults/defaultdriverfile.h"
#include "demosimulation.h"
#include "drivers/drivereditor.h"
#include "drivers/driverfile.h"
#include "drivers/presets.h"
#include "drivers/drivertables.h"
#include "mainwindow/frmai.h"
#include "platform/dialogs.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/settingsstore.h"

namespace {

using bench::DemoWindow;

void BM_ChooseDriver(benchmark::State& state) {
  DemoWindow demo;
  QComboBox* selector = demo.window->cbo(0);
  int entry = 0;
  for (auto _ : state) {
    entry = (entry + 7) % 19;
    selector->setCurrentIndex(entry);  // raises the load of the page
    benchmark::DoNotOptimize(demo.window->hsc(23)->value());
  }
}
BENCHMARK(BM_ChooseDriver)->Unit(benchmark::kMillisecond);

void BM_LoadDriverNames(benchmark::State& state) {
  DemoWindow demo;
  for (auto _ : state) tavrin::drivers::LoadDriverNames(*demo.window);  // includes the first driver's page load
}
BENCHMARK(BM_LoadDriverNames)->Unit(benchmark::kMillisecond);

void BM_ApplyBumpOrder(benchmark::State& state) {
  DemoWindow demo;
  tavrin::frmAI& w = *demo.window;
  for (auto _ : state) {
    state.PauseTiming();
    w.lst(0)->setCurrentRow(18);
    tavrin::drivers::BumpOrderMoveUp(w);
    state.ResumeTiming();
    tavrin::drivers::ApplyBumpOrder(w);  // the write, then the names and the first driver reloaded
  }
}
BENCHMARK(BM_ApplyBumpOrder)->Unit(benchmark::kMillisecond);

// The Properties view: one property of all 19 drivers loaded, and saved.
void BM_PropertiesLoadAndSave(benchmark::State& state) {
  DemoWindow demo;
  tavrin::frmAI& w = *demo.window;
  w.opt(3)->setChecked(true);  // the view switch loads "Aggression"
  for (auto _ : state) {
    tavrin::drivers::ShowAllDriversProperty(w);
    w.hsc(53)->setValue(w.hsc(53)->value() == 1000 ? 1001 : 1000);
    benchmark::DoNotOptimize(tavrin::drivers::SaveAllDriversProperty(w, true));
  }
}
BENCHMARK(BM_PropertiesLoadAndSave)->Unit(benchmark::kMillisecond);

// A Drivertype applied to all drivers (380 keys) and written with one replacement of the file.
void BM_DrivertypeToAllDrivers(benchmark::State& state) {
  DemoWindow demo;
  for (auto _ : state) {
    auto doc = tavrin::drivers::DriverDocument::FromFile(tavrin::DriverWorkingCopy);
    tavrin::drivers::ApplyFileTypeToAllDrivers(
        doc, {QStringLiteral(" Average Speed, Average Caution, Average Reliability"), 0}, tavrin::drivers::ProgramDraw);
    benchmark::DoNotOptimize(tavrin::drivers::ReplaceDriverFile(tavrin::DriverWorkingCopy, doc.bytes()));
  }
}
BENCHMARK(BM_DrivertypeToAllDrivers)->Unit(benchmark::kMillisecond);

// The same 380 keys as the file was changed before: parsed again after each
// key (the former DriverDocument::Write), then the one replacement.
void BM_DrivertypeToAllDriversReparsingEachKey(benchmark::State& state) {
  DemoWindow demo;
  auto applied = tavrin::drivers::DriverDocument::FromFile(tavrin::DriverWorkingCopy);
  tavrin::drivers::ApplyFileTypeToAllDrivers(
      applied, {QStringLiteral(" Average Speed, Average Caution, Average Reliability"), 0}, tavrin::drivers::ProgramDraw);
  QList<platform::ini::KeyValue> writes;
  for (int n = 1; n <= 19; ++n)
    for (const char* key : tavrin::drivers::kDriverRatings)
      writes.append({"driver_" + QByteArray::number(n), key,
                     platform::files::ToBytes(applied.Read(tavrin::drivers::DriverSection(n), QLatin1String(key)))});
  for (auto _ : state) {
    auto doc = platform::ini::Document::Parse(platform::files::ReadAll(tavrin::DriverWorkingCopy));
    for (const auto& w : writes) doc = platform::ini::Document::Parse(*doc.Write(w.section, w.key, w.value));
    benchmark::DoNotOptimize(tavrin::drivers::ReplaceDriverFile(tavrin::DriverWorkingCopy, doc.bytes()));
  }
}
BENCHMARK(BM_DrivertypeToAllDriversReparsingEachKey)->Unit(benchmark::kMillisecond);

// The floor for any change of the driver file: one read, one parse, one replacement.
void BM_ParseAndWriteDriverFile(benchmark::State& state) {
  DemoWindow demo;
  for (auto _ : state) {
    auto doc = tavrin::drivers::DriverDocument::FromFile(tavrin::DriverWorkingCopy);
    benchmark::DoNotOptimize(tavrin::drivers::ReplaceDriverFile(tavrin::DriverWorkingCopy, doc.bytes()));
  }
}
BENCHMARK(BM_ParseAndWriteDriverFile)->Unit(benchmark::kMillisecond);

// 380 key changes in memory on a driver file repeated 1, 4 and 16 times
// (sections renamed apart): the cost grows with the file, not with keys x size.
void BM_EditorKeysBySize(benchmark::State& state) {
  DemoWindow demo;
  const QByteArray one = platform::files::ReadAll(tavrin::DriverWorkingCopy);
  QByteArray file;
  for (int copy = 0; copy < state.range(0); ++copy)
    file += copy == 0 ? one : QByteArray(one).replace("[driver_", "[copy" + QByteArray::number(copy) + "_driver_");
  for (auto _ : state) {
    platform::ini::Editor editor(file);
    for (int n = 1; n <= 19; ++n)
      for (const char* key : tavrin::drivers::kDriverRatings)
        editor.Write("driver_" + QByteArray::number(n), key, "0.5");
    benchmark::DoNotOptimize(editor.bytes().size());
  }
  state.SetLabel(std::to_string(file.size()) + " bytes");
}
BENCHMARK(BM_EditorKeysBySize)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
