// How long loading every parameter group of a full AI file takes on the real
// pages, and how much of it the INI reads are: all groups with the parsed
// file cached, the same just after the file was saved (parsed again), the
// reads alone, and building the pages.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "app/controlarray.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogueview.h"
#include "defaults/defaultaifile.h"
#include "platform/ini.h"

namespace {

using namespace tavrin;
using namespace tavrin::catalogue;

struct Pages {
  ControlArray<QScrollBar> hsc{QStringLiteral("hsc")};
  ControlArray<QLabel> lbl{QStringLiteral("lbl")};
  ControlArray<QCheckBox> chk{QStringLiteral("chk")};
  ControlArray<QPushButton> cmd{QStringLiteral("cmd")};
  QHash<QString, bool> loading;
  std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
  std::map<int, QWidget*> frames;
  std::unique_ptr<Catalogue> catalogue;

  Pages() {
    for (int f : PageFrames()) frames[f] = new QWidget(host.get());
    BuildCataloguePages([this](int i) { return frames.at(i); }, hsc, lbl, chk, cmd);
    catalogue = std::make_unique<Catalogue>(hsc, lbl, chk, cmd, loading);
    catalogue->ConnectDirect(host.get());
  }
};

QTemporaryDir* g_dir = nullptr;

void WriteWorkingCopy() {
  AIWorkingCopy = g_dir->path() + QStringLiteral("/orvo_ai.vesk");
  defaults::WriteDefaultAIFile(AIWorkingCopy);
}

void BM_LoadAllGroups(benchmark::State& state) {
  WriteWorkingCopy();
  Pages pages;
  for (auto _ : state) pages.catalogue->LoadAllGroups();
  state.counters["sliders"] = 250;
}

void BM_LoadAllGroupsAfterSave(benchmark::State& state) {
  WriteWorkingCopy();
  Pages pages;
  for (auto _ : state) {
    state.PauseTiming();
    platform::ini::ClearCache();  // as after a write: the next read parses the file again
    state.ResumeTiming();
    pages.catalogue->LoadAllGroups();
  }
}

void BM_IniReadsOfAllGroups(benchmark::State& state) {
  WriteWorkingCopy();
  for (auto _ : state) {
    for (const SliderRow& r : Sliders())
      benchmark::DoNotOptimize(GetIniValue(QString::fromLatin1(r.section), QString::fromLatin1(r.key), AIWorkingCopy));
    for (const SwitchRow& s : Switches())
      benchmark::DoNotOptimize(GetIniValue(QStringLiteral("magic"), QString::fromLatin1(s.key), AIWorkingCopy));
  }
}

void BM_BuildPages(benchmark::State& state) {
  for (auto _ : state) {
    Pages pages;
    benchmark::DoNotOptimize(pages.hsc.Count());
  }
}

BENCHMARK(BM_LoadAllGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllGroupsAfterSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniReadsOfAllGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  g_dir = &dir;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
