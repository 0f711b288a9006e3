// The start as a user meets it: a fresh process from exec to the main
// window's first paint (tavrin_start_probe, the program's own start), against
// the floor: a program built against Qt alone that makes and paints the same
// first page the cheapest way (tavrin_bare_first_page). Each process starts
// afresh, so loading fonts, pictures and plugins counts, as it does for a
// user. Wall time of starts taken in turns, and the instructions of one start
// of each under callgrind when valgrind is there (BM_FreshStartInstructions:
// the ratio is the figure to compare across runs).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "demosim.h"

extern char** environ;

namespace {

// The demo installation (as the README's run command makes it) and a settings
// folder of its own, each kept as a user's start finds them: the demo files
// as made, the settings as the first run left them. Every program start
// begins from that copy, so no start finds the working copies an earlier one
// left.
struct Setup {
  Setup() {
    QTextStream out(stdout), err(stderr);
    ok = demosim::Run({Prefix()}, out, err) == 0 && QDir().mkpath(Config()) && Keep(Prefix(), PrefixAsMade());
    // The first start is a first run; the later ones, timed, are not.
    ok = ok && Run({Probe()}) == 0 && Keep(Config(), ConfigAsLeft());
    if (!ok) {
      why = "the demo simulation or the first run failed";
      return;
    }
    CheckFloor();
  }
  QString Root() const { return root.path(); }
  QString Prefix() const { return Root() + QStringLiteral("/prefix"); }
  QString Config() const { return Root() + QStringLiteral("/config"); }
  QString PrefixAsMade() const { return Root() + QStringLiteral("/prefix-as-made"); }
  QString ConfigAsLeft() const { return Root() + QStringLiteral("/config-as-left"); }
  static std::string Here() { return QCoreApplication::applicationDirPath().toStdString(); }
  static std::string Probe() { return Here() + "/tavrin_start_probe"; }
  static std::string Bare() { return Here() + "/tavrin_bare_first_page"; }

  // `to` becomes a copy of `from`.
  static bool Keep(const QString& from, const QString& to) {
    std::error_code e;
    std::filesystem::remove_all(to.toStdString(), e);
    std::filesystem::copy(from.toStdString(), to.toStdString(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, e);
    return !e;
  }
  // The demo files and the settings as a user's start finds them.
  bool Restore() const { return Keep(PrefixAsMade(), Prefix()) && Keep(ConfigAsLeft(), Config()); }

  // The floor's compiled-in page must be the program's first page as the
  // probe describes it now; when it is not, the new table is left beside the
  // bench to copy over the source.
  void CheckFloor() {
    const QString now = Root() + QStringLiteral("/firstpage_table.h");
    QFile compiled(QStringLiteral(TAVRIN_FLOOR_TABLE)), described(now);
    ok = Restore() && Run({Probe(), "--floor-table", now.toStdString()}) == 0 && described.open(QIODevice::ReadOnly);
    if (!ok) {
      why = "the probe could not describe the first page for the floor";
      return;
    }
    const QByteArray table = described.readAll();
    if (compiled.open(QIODevice::ReadOnly) && compiled.readAll() == table) return;
    const QString fresh = QCoreApplication::applicationDirPath() + QStringLiteral("/firstpage_table.h");
    QFile::remove(fresh);
    QFile::copy(now, fresh);
    ok = false;
    why = QStringLiteral("the floor's page is not the program's first page: copy %1 over %2 and build again")
              .arg(fresh, QStringLiteral(TAVRIN_FLOOR_TABLE))
              .toStdString();
  }

  // Runs a program with the simulation's prefix, the private settings and the
  // offscreen platform; its exit code.
  int Run(std::vector<std::string> args) const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("WINEPREFIX=" + Prefix().toStdString());
    env.push_back("XDG_CONFIG_HOME=" + Config().toStdString());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (failed) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  QTemporaryDir root;
  bool ok = false;
  std::string why;
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

// Milliseconds from the spawn to the end of a start; negative when it failed.
double Timed(const Setup& s, std::vector<std::string> command) {
  const auto begun = std::chrono::steady_clock::now();
  if (s.Run(std::move(command)) != 0) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The program's starts and the floor's, taken in turns (which goes first
// alternates), so that both meet the same load; the median of each and their
// ratio. Each program start begins from the demo files as made.
void BM_FreshStartPair(benchmark::State& state) {
  Setup& s = TheSetup();
  if (!s.ok) {
    state.SkipWithError(s.why.c_str());
    return;
  }
  std::vector<double> program, floor;
  for (auto _ : state) {
    if (!s.Restore()) {
      state.SkipWithError("the demo files could not be put back");
      return;
    }
    double p = 0, f = 0;
    if (program.size() % 2 == 0) {
      p = Timed(s, {Setup::Probe()});
      f = Timed(s, {Setup::Bare()});
    } else {
      f = Timed(s, {Setup::Bare()});
      p = Timed(s, {Setup::Probe()});
    }
    if (p < 0 || f < 0) {
      state.SkipWithError("a start did not reach its first paint");
      return;
    }
    program.push_back(p);
    floor.push_back(f);
    state.SetIterationTime((p + f) / 1000);
  }
  state.counters["program_ms"] = Median(program);
  state.counters["floor_ms"] = Median(floor);
  state.counters["ratio"] = Median(program) / Median(floor);
}
BENCHMARK(BM_FreshStartPair)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

// The instructions of one start, from callgrind's totals line.
double Instructions(const Setup& s, std::vector<std::string> command, const QString& out) {
  std::vector<std::string> args = {QStandardPaths::findExecutable(QStringLiteral("valgrind")).toStdString(),
                                   "--tool=callgrind", "--callgrind-out-file=" + out.toStdString()};
  args.insert(args.end(), command.begin(), command.end());
  if (s.Run(args) != 0) return 0;
  QFile file(out);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith("totals:") || line.startsWith("summary:")) return line.split(' ').value(1).toDouble();
  return 0;
}

void BM_FreshStartInstructions(benchmark::State& state) {
  Setup& s = TheSetup();
  if (!s.ok) {
    state.SkipWithError(s.why.c_str());
    return;
  }
  if (QStandardPaths::findExecutable(QStringLiteral("valgrind")).isEmpty()) {
    state.SkipWithError("no valgrind");
    return;
  }
  double program = 0, bare = 0;
  for (auto _ : state) {
    program = s.Restore() ? Instructions(s, {Setup::Probe()}, s.Root() + QStringLiteral("/program.callgrind")) : 0;
    bare = Instructions(s, {Setup::Bare()}, s.Root() + QStringLiteral("/bare.callgrind"));
  }
  if (program <= 0 || bare <= 0) {
    state.SkipWithError("callgrind gave no totals");
    return;
  }
  state.counters["program_Minstr"] = program / 1e6;
  state.counters["floor_Minstr"] = bare / 1e6;
  state.counters["ratio"] = program / bare;
}
BENCHMARK(BM_FreshStartInstructions)->Unit(benchmark::kSecond)->Iterations(1);

// Memory of a run that shows every tab once (the goal is for its peak): the
// probe's resident and peak resident size at the first paint and after the
// last tab, in MB of 2^20 bytes; with a page (`ordinary`: 3.5 KB and 4 small
// pictures, `tall`: 12 pictures of 625 x 2500) then shown by a web pane.
void EveryTabMemory(benchmark::State& state, const char* page, int times = 1) {
  Setup& s = TheSetup();
  const QString file = s.Root() + QStringLiteral("/memory.txt");
  QList<QByteArray> kB;
  for (auto _ : state) {
    std::vector<std::string> command = {Setup::Probe(), "--every-tab", file.toStdString()};
    if (*page) command.insert(command.end(), {"--page", page, "--pages", std::to_string(times)});
    if (!s.ok || !s.Restore() || s.Run(command) != 0) break;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) kB = f.readAll().simplified().split(' ');
  }
  if (kB.size() != 4) {
    state.SkipWithError("the run that shows every tab gave no figures");
    return;
  }
  const char* names[] = {"start_rss_MB", "start_peak_MB", "every_tab_rss_MB", "every_tab_peak_MB"};
  for (int i = 0; i < 4; ++i) state.counters[names[i]] = kB[i].toDouble() / 1024;
}
void BM_EveryTabMemory(benchmark::State& state) { EveryTabMemory(state, ""); }
BENCHMARK(BM_EveryTabMemory)->Unit(benchmark::kSecond)->Iterations(1);
void BM_EveryTabAndOrdinaryPageMemory(benchmark::State& state) { EveryTabMemory(state, "ordinary"); }
BENCHMARK(BM_EveryTabAndOrdinaryPageMemory)->Unit(benchmark::kSecond)->Iterations(1);
void BM_EveryTabAndTallPicturesMemory(benchmark::State& state) { EveryTabMemory(state, "tall"); }
BENCHMARK(BM_EveryTabAndTallPicturesMemory)->Unit(benchmark::kSecond)->Iterations(1);
// The ordinary page shown 20 and 200 times over, one after another.
void BM_EveryTabAndTwentyPagesMemory(benchmark::State& state) { EveryTabMemory(state, "ordinary", 20); }
BENCHMARK(BM_EveryTabAndTwentyPagesMemory)->Unit(benchmark::kSecond)->Iterations(1);
void BM_EveryTabAndTwoHundredPagesMemory(benchmark::State& state) { EveryTabMemory(state, "ordinary", 200); }
BENCHMARK(BM_EveryTabAndTwoHundredPagesMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
