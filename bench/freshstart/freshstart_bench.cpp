// The start as a user meets it: a fresh process from exec to the main
// window's first paint (tavrin_start_probe, the program's own start), paired
// in one run with a program built against Qt alone that makes and paints the
// same first page (tavrin_bare_first_page). Each process starts afresh, so
// loading fonts, pictures and plugins counts, as it does for a user. Wall time
// per start, and the instructions of one start of each under callgrind when
// valgrind is there (BM_FreshStartInstructions: the ratio is the figure to
// compare across runs).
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
#include <string>
#include <vector>

#include "demosim.h"

extern char** environ;

namespace {

// The demo installation (as the README's run command makes it), a settings
// folder of its own, and the first page described for the Qt-only program.
struct Setup {
  Setup() {
    QTextStream out(stdout), err(stderr);
    ok = demosim::Run({prefix.path()}, out, err) == 0;
    QDir().mkpath(Config());
    // The first start is a first run; the later ones, timed, are not.
    ok = ok && Run({Probe(), "--describe", Page().toStdString()}) == 0;
  }
  QString Config() const { return prefix.path() + QStringLiteral("/config"); }
  QString Page() const { return prefix.path() + QStringLiteral("/page"); }
  static std::string Here() { return QCoreApplication::applicationDirPath().toStdString(); }
  static std::string Probe() { return Here() + "/tavrin_start_probe"; }
  static std::string Bare() { return Here() + "/tavrin_bare_first_page"; }

  // Runs a program with the simulation's prefix, the private settings and the
  // offscreen platform; its exit code.
  int Run(std::vector<std::string> args) const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("WINEPREFIX=" + prefix.path().toStdString());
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

  QTemporaryDir prefix;
  bool ok = false;
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

void Starts(benchmark::State& state, bool program) {
  Setup& s = TheSetup();
  if (!s.ok) {
    state.SkipWithError("the demo simulation or the first page description failed");
    return;
  }
  for (auto _ : state) {
    const int rc = program ? s.Run({Setup::Probe()}) : s.Run({Setup::Bare(), s.Page().toStdString()});
    if (rc != 0) {
      state.SkipWithError("a start did not reach its first paint");
      break;
    }
  }
}

// Paired in one run, so that both meet much the same load.
void BM_FreshStart(benchmark::State& state) { Starts(state, true); }
void BM_FreshBareFirstPage(benchmark::State& state) { Starts(state, false); }
BENCHMARK(BM_FreshStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3);
BENCHMARK(BM_FreshBareFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3);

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
  if (!s.ok || QStandardPaths::findExecutable(QStringLiteral("valgrind")).isEmpty()) {
    state.SkipWithError("no valgrind, or the setup failed");
    return;
  }
  double program = 0, bare = 0;
  for (auto _ : state) {
    program = Instructions(s, {Setup::Probe()}, s.prefix.path() + QStringLiteral("/program.callgrind"));
    bare = Instructions(s, {Setup::Bare(), s.Page().toStdString()}, s.prefix.path() + QStringLiteral("/bare.callgrind"));
  }
  if (program <= 0 || bare <= 0) {
    state.SkipWithError("callgrind gave no totals");
    return;
  }
  state.counters["program_Minstr"] = program / 1e6;
  state.counters["bare_Minstr"] = bare / 1e6;
  state.counters["ratio"] = program / bare;
}
BENCHMARK(BM_FreshStartInstructions)->Unit(benchmark::kSecond)->Iterations(1);

// Memory of a run that shows every tab once (the goal is for its peak): the
// probe's resident and peak resident size at the first paint and after the
// last tab, in MB of 2^20 bytes.
void BM_EveryTabMemory(benchmark::State& state) {
  Setup& s = TheSetup();
  const QString file = s.prefix.path() + QStringLiteral("/memory.txt");
  QList<QByteArray> kB;
  for (auto _ : state) {
    if (!s.ok || s.Run({Setup::Probe(), "--every-tab", file.toStdString()}) != 0) break;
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
BENCHMARK(BM_EveryTabMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
