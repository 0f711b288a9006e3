// What a save costs against the least it could: an AI parameter group's Save
// (its values into the AI working copy) and the close's write of its eight
// options into the settings store, each against one parse plus one write of
// the same file. The goal is within 2x.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "app/clsreg.h"
#include "app/inifile.h"
#include "catalogue/cataloguetable.h"
#include "defaults/defaultaifile.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/settingsstore.h"
#include "ratioreporter.h"
#include "saving/groupwriters.h"

namespace {

QString g_aiFile;
QString g_store;
QList<tavrin::IniValue> g_group;

// The values of the group with the most sliders, as its Save writes them.
QList<tavrin::IniValue> LargestGroupValues() {
  QList<tavrin::IniValue> best;
  for (const tavrin::catalogue::GroupRow& g : tavrin::catalogue::Groups()) {
    QList<tavrin::IniValue> values;
    for (const tavrin::catalogue::SliderRow& row : tavrin::catalogue::SlidersOf(g.group)) {
      if (!row.key || !*row.key) continue;
      const QString section = QString::fromLatin1(row.section), key = QString::fromLatin1(row.key);
      values.append({section, key, tavrin::saving::FileValueText(section, key, row.loadDefault, row.scale)});
    }
    if (values.size() > best.size()) best = values;
  }
  return best;
}

QList<tavrin::RegValue> CloseOptions(int round) {
  const QString flag = round % 2 ? QStringLiteral("1") : QStringLiteral("0");
  using namespace tavrin::reg;
  return {{AIOverwrite, flag},     {DriverOverwrite, flag},
          {FirstTime, QStringLiteral("False")},
          {ShowMerlin, QStringLiteral("True")},
          {InternetHelp, flag},    {AddOnsOnly, flag},
          {CarManagerDirectory, QStringLiteral("/home/user/Orvo/cars/addons")},
          {AutoLogon, flag}};
}

void ParseAndWrite(const QString& path) {
  const platform::ini::Document doc = platform::ini::Document::Parse(platform::files::ReadAll(path));
  platform::files::WriteAtomic(path, doc.bytes());
}

void BM_AIGroupSave(benchmark::State& state) {
  for (auto _ : state)
    if (!tavrin::WriteIniValues(g_group, g_aiFile)) state.SkipWithError("the group save failed");
  state.counters["values"] = double(g_group.size());
}

void BM_AIFileParseAndWrite(benchmark::State& state) {
  for (auto _ : state) ParseAndWrite(g_aiFile);
}

void BM_CloseSettingsWrite(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) tavrin::RegWrite(tavrin::reg::SectionTavrin, CloseOptions(++round));
}

void BM_StoreParseAndWrite(benchmark::State& state) {
  for (auto _ : state) ParseAndWrite(g_store);
}

BENCHMARK(BM_AIGroupSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AIFileParseAndWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloseSettingsWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreParseAndWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // On the disk the user's files are on, not a memory file system: a sync is
  // what these writes mostly cost.
  QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/saving_bench-XXXXXX"));
  if (!dir.isValid()) return 1;
  g_aiFile = dir.filePath(QStringLiteral("orvo_ai.vesk"));
  tavrin::defaults::WriteDefaultAIFile(g_aiFile);
  g_group = LargestGroupValues();
  platform::settingsstore::SetFolder(dir.filePath(QStringLiteral("settings")));
  tavrin::RegWrite(tavrin::reg::SectionTavrin, CloseOptions(0));
  tavrin::RegWrite(tavrin::reg::SectionTavrin, tavrin::reg::AIIniFile, g_aiFile);
  g_store = dir.filePath(QStringLiteral("settings/%1.ini").arg(tavrin::reg::App));
  std::printf("AI file: %lld bytes, group: %lld values; settings store: %lld bytes\n",
              static_cast<long long>(platform::files::ReadAll(g_aiFile).size()), static_cast<long long>(g_group.size()),
              static_cast<long long>(platform::files::ReadAll(g_store).size()));

  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios against one parse plus one write of the same file (goal: within 2):\n");
  reporter.PrintRatio("AI group Save / AI file parse+write", "BM_AIGroupSave", "BM_AIFileParseAndWrite", 44);
  reporter.PrintRatio("close's settings write / store parse+write", "BM_CloseSettingsWrite", "BM_StoreParseAndWrite", 44);
  benchmark::Shutdown();
  return 0;
}
