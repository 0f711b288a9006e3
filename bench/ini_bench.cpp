// How long a page load's worth of INI reads takes: every key of a full-size
// global AI file, read through the program's own path, through the engine
// alone, through QSettings (its cached parse and a fresh one), with the
// parsed-file cache off, and just after the file was saved; and the read's
// yield alone, against a full pass of the event loop.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/inifile.h"
#include "platform/eventyield.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "ratioreporter.h"

namespace {

struct Entry {
  QString section, key;  // as the program passes them
  QByteArray sectionBytes, keyBytes;
  QString settingsKey;  // "section/key" for QSettings
  QString value;        // what GetIniValue must give
};

QString g_path;
std::vector<Entry> g_entries;

const char* const kSections[] = {"behavior",  "physics",   "follow_line", "overtaking", "defending",
                                 "pit_stops", "tyre_wear", "fuel",        "cornering",  "braking",
                                 "throttle",  "grip",      "wet_weather", "race_start", "mistakes"};
// Names that stand in several sections, as in the real files.
const char* const kSharedKeys[] = {"enabled", "weight", "scale", "bias", "variance", "min_value", "max_value"};
const char* const kWords[] = {"entry", "exit", "apex", "line", "gap", "speed", "margin", "delay", "limit", "risk"};

// 15 sections, 260 keys, 326 lines, CR LF line ends.
QByteArray MakeGlobalAiFile() {
  QByteArray text;
  auto line = [&text](const QByteArray& l) { text += l + "\r\n"; };
  for (int i = 0; i < 6; ++i) line("; global AI settings, block " + QByteArray::number(i + 1));
  int serial = 0;
  const int sectionCount = static_cast<int>(std::size(kSections));
  for (int s = 0; s < sectionCount; ++s) {
    const QByteArray section = kSections[s];
    line("[ " + section + " ]");
    line("; " + section + " of every driver");
    const int keyCount = s < 5 ? 18 : 17;
    for (int k = 0; k < keyCount; ++k) {
      if (k == 9) line("; limits");
      QByteArray key;
      if (k < 7 && (s + k) % 2 == 0 && s < 13) {  // each in at most seven sections
        key = kSharedKeys[k];
      } else {
        key = QByteArray(kWords[(s + k) % 10]) + '_' + kWords[(s * 3 + k) % 10] + '_' + QByteArray::number(k);
      }
      const QByteArray value = QByteArray::number((++serial % 997) / 997.0, 'f', 6);
      QByteArray l = key + " = " + value;
      l += QByteArray(std::max<qsizetype>(1, 40 - l.size()), ' ');
      line(l + "; " + key.left(12));
      g_entries.push_back({QString::fromLatin1(section), QString::fromLatin1(key), section, key,
                           QString::fromLatin1(section + '/' + key), QString::fromLatin1(value)});
    }
    line("");
  }
  return text;
}

// (a) The program's path: cleaned value, parsed-file cache, one yield per read.
void BM_GetIniValue(benchmark::State& state) {
  platform::ini::SetCacheEnabled(true);
  for (auto _ : state)
    for (const Entry& e : g_entries) benchmark::DoNotOptimize(tavrin::GetIniValue(e.section, e.key, g_path));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_entries.size()));
}

// (a') The same inside a page load: each file is checked for changes once per load.
void BM_GetIniValueInLoad(benchmark::State& state) {
  platform::ini::SetCacheEnabled(true);
  for (auto _ : state) {
    platform::ini::ReadBatch load;
    for (const Entry& e : g_entries) benchmark::DoNotOptimize(tavrin::GetIniValue(e.section, e.key, g_path));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_entries.size()));
}

// (y) The yield alone, once per key, with nothing pending: its share of (a).
void BM_YieldIfPending(benchmark::State& state) {
  for (auto _ : state)
    for (size_t i = 0; i < g_entries.size(); ++i) platform::eventyield::YieldIfPending();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_entries.size()));
}

// (y') A full pass of the event loop once per key, as a yield without the check would cost.
void BM_ProcessEvents(benchmark::State& state) {
  for (auto _ : state)
    for (size_t i = 0; i < g_entries.size(); ++i) platform::eventyield::YieldToEventLoop();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_entries.size()));
}

// (b) The engine alone: raw value from the cached parse, no yield.
void BM_ReadValue(benchmark::State& state) {
  platform::ini::SetCacheEnabled(true);
  for (auto _ : state)
    for (const Entry& e : g_entries)
      benchmark::DoNotOptimize(platform::ini::ReadValue(g_path, e.sectionBytes, e.keyBytes));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_entries.size()));
}

// (c) QSettings, constructed for each pass. On a file whose size and time stamp
// have not moved it reuses its own earlier parse (shared by all instances), so
// this is its construction, one stat and the lookups; (c') is a real re-parse.
void BM_QSettings(benchmark::State& state) {
  for (auto _ : state) {
    QSettings settings(g_path, QSettings::IniFormat);
    for (const Entry& e : g_entries) benchmark::DoNotOptimize(settings.value(e.settingsKey));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_entries.size()));
}

// (c') QSettings after the file changed: it keeps parsed files across
// instances and re-parses only when the size or time stamp moves, so this is
// the cost of its first read of a file (the stamp change is included).
void BM_QSettingsChangedFile(benchmark::State& state) {
  const std::string path = g_path.toStdString();
  const auto base = std::filesystem::last_write_time(path);
  int64_t n = 0;
  for (auto _ : state) {
    std::filesystem::last_write_time(path, base + std::chrono::seconds(++n % 2));
    QSettings settings(g_path, QSettings::IniFormat);
    for (const Entry& e : g_entries) benchmark::DoNotOptimize(settings.value(e.settingsKey));
  }
  std::filesystem::last_write_time(path, base);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_entries.size()));
}

// (d) No cache: the file is read and parsed again for every key.
void BM_ReadValueUncached(benchmark::State& state) {
  platform::ini::SetCacheEnabled(false);
  for (auto _ : state)
    for (const Entry& e : g_entries)
      benchmark::DoNotOptimize(platform::ini::ReadValue(g_path, e.sectionBytes, e.keyBytes));
  platform::ini::SetCacheEnabled(true);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_entries.size()));
}

// (e) A page load just after a save: within the cache's margin for coarse file
// times each read re-reads the file and compares its bytes (no re-parse).
void BM_ReadValueFreshFile(benchmark::State& state) {
  platform::ini::SetCacheEnabled(true);
  const std::string path = g_path.toStdString();
  const auto base = std::filesystem::last_write_time(path);
  for (auto _ : state) {
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now());
    for (const Entry& e : g_entries)
      benchmark::DoNotOptimize(platform::ini::ReadValue(g_path, e.sectionBytes, e.keyBytes));
  }
  std::filesystem::last_write_time(path, base);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_entries.size()));
}

// (f) What each section of a file costs a parse and a write: a file of n small
// sections (the largest the engine accepts holds some 270,000), parsed, and
// the same file with one key written through the editor. Memory is the heap
// the parsed file holds, per section.
void BM_ParseSections(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QByteArray bytes;
  for (int i = 0; i < n; ++i) bytes += "[s" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n";
  double heap = 0;
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    const platform::ini::Document doc = platform::ini::Document::Parse(bytes);
    heap = double(mallinfo2().uordblks - before);
    benchmark::DoNotOptimize(doc.Read("s1", "k"));
  }
  state.counters["bytes_per_section"] = heap / n;
  // Seconds per section (printed with a unit prefix: 1.3u is 1.3 us).
  state.counters["time_per_section"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_WriteIntoSections(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QByteArray bytes;
  for (int i = 0; i < n; ++i) bytes += "[s" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n";
  for (auto _ : state) {
    platform::ini::Editor editor(bytes);
    editor.Write("s1", "k", "2");
    benchmark::DoNotOptimize(editor.bytes());
  }
  // Seconds per section (printed with a unit prefix: 1.3u is 1.3 us).
  state.counters["time_per_section"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ParseSections)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteIntoSections)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetIniValue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetIniValueInLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_YieldIfPending)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessEvents)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadValue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QSettings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QSettingsChangedFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadValueUncached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadValueFreshFile)->Unit(benchmark::kMicrosecond);

// Prints the runs as usual, then the ratios between them.
void PrintRatios(const bench::RatioReporter& r) {
  std::printf("\nRatios of the time to read all %zu keys:\n", g_entries.size());
  r.PrintRatio("a/c", "BM_GetIniValue", "BM_QSettings");
  r.PrintRatio("b/c", "BM_ReadValue", "BM_QSettings");
  r.PrintRatio("a/b", "BM_GetIniValue", "BM_ReadValue");
  r.PrintRatio("y/a", "BM_YieldIfPending", "BM_GetIniValue");
  r.PrintRatio("y'/a", "BM_ProcessEvents", "BM_GetIniValue");
  r.PrintRatio("d/b", "BM_ReadValueUncached", "BM_ReadValue");
  r.PrintRatio("c'/c", "BM_QSettingsChangedFile", "BM_QSettings");
  r.PrintRatio("a/c'", "BM_GetIniValue", "BM_QSettingsChangedFile");
  r.PrintRatio("b/c'", "BM_ReadValue", "BM_QSettingsChangedFile");
  r.PrintRatio("d/c'", "BM_ReadValueUncached", "BM_QSettingsChangedFile");
  r.PrintRatio("e/b", "BM_ReadValueFreshFile", "BM_ReadValue");
  r.PrintRatio("d/e", "BM_ReadValueUncached", "BM_ReadValueFreshFile");
}

// Every reader must find every key, or the timings compare different work.
bool CheckReaders() {
  QSettings settings(g_path, QSettings::IniFormat);
  for (const Entry& e : g_entries) {
    if (tavrin::GetIniValue(e.section, e.key, g_path) != e.value ||
        !platform::ini::ReadValue(g_path, e.sectionBytes, e.keyBytes) ||
        settings.value(e.settingsKey).toString() != e.value) {
      std::fprintf(stderr, "ini_bench: [%s] %s is not read back by every reader\n", qPrintable(e.section),
                   qPrintable(e.key));
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  g_path = dir.filePath(QStringLiteral("global_ai.ini"));
  const QByteArray text = MakeGlobalAiFile();
  platform::files::WriteAtomic(g_path, text);
  // An hour old, as the file is on a real installation: the cache re-reads a
  // file changed within the last moments, whose time stamp may not move yet.
  std::filesystem::last_write_time(g_path.toStdString(),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  std::printf("Global AI file: %zu keys, %lld lines, %lld bytes\n", g_entries.size(),
              static_cast<long long>(text.count("\r\n")), static_cast<long long>(text.size()));
  if (!CheckReaders()) return 1;

  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  benchmark::Shutdown();
  return 0;
}
