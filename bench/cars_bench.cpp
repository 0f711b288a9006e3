// The car manager's file work: installing and removing a package of a few
// hundred files against "cp -r" with one sync and "rm -r", the per-driver pass
// against the driver file's commit, and the car folder changer against
// "cp -r" with one sync and "mv".
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "app/globals.h"
#include "app/workingcopies.h"
#include "cars/carfolderswap.h"
#include "cars/drivercarfiles.h"
#include "cars/installer.h"
#include "defaults/defaultdriverfile.h"
#include "demosim.h"
#include "demosimulation.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini.h"

namespace {

using namespace tavrin;
namespace files = platform::files;

// A simulation folder with the demo car folder, and a package whose complete
// car has `count` small files.
struct CarSimulation {
  explicit CarSimulation(int count) {
    SimFolder = dir.path() + QStringLiteral("/sim/");
    demosim::WriteCarFolder(SimFolder);
    package = dir.path() + QStringLiteral("/package");
    QDir().mkpath(package + QStringLiteral("/Complete Car"));
    files::WriteAtomic(package + QStringLiteral("/veskcar.vesk"),
                       files::JoinLinesCrLf(
                           {"[header]", "team = Ferrari", "[files]", "file1desc = Complete Car", "completecar = car"}));
    files::WriteAtomic(package + QStringLiteral("/veskferrari1.vesk"), "A car of many parts.\r\n");
    const QByteArray bytes(4096, 'x');
    for (int i = 0; i < count; ++i)
      files::WriteAtomic(package + QStringLiteral("/Complete Car/part%1.3do").arg(i), bytes);
    platform::dialogs::Install(&seam);
  }
  ~CarSimulation() { platform::dialogs::Install(nullptr); }
  QTemporaryDir dir;
  QString package;
  bench::SilentDialogs seam;
};

// Runs a shell command; false when it fails.
bool Shell(const QString& command) { return std::system(command.toLocal8Bit().constData()) == 0; }
QString Quoted(const QString& path) { return QLatin1Char('\'') + path + QLatin1Char('\''); }

// Runs one step of a round, timed or not; false when it failed.
template <typename F>
bool Step(benchmark::State& state, bool timed, F work) {
  if (!timed) state.PauseTiming();
  const bool ok = work();
  if (!timed) state.ResumeTiming();
  return ok;
}

// A complete car installed and removed again each round, the install, the
// removal or both timed.
void BM_InstallAndRemove(benchmark::State& state, bool timeInstall, bool timeRemoval) {
  CarSimulation sim(static_cast<int>(state.range(0)));
  const QString item = sim.package + QStringLiteral("/Complete Car");
  for (auto _ : state) {
    const bool ok =
        Step(state, timeInstall,
             [&] {
               return cars::InstallAddOnCar(false, QStringLiteral("ferrari"), item, QStringLiteral("Complete Car"),
                                            QString(), sim.package) == cars::InstallResult::Installed;
             }) &&
        Step(state, timeRemoval, [&] {
          return cars::RemoveAddOnFiles(QStringLiteral("Ferrari"), QStringLiteral("Complete Car")).isEmpty();
        });
    if (!ok) {
      state.SkipWithError("the install or the removal failed");
      break;
    }
    // Each install over the standard car makes a new backup folder; they are not what is measured.
    Step(state, false, [&] { return QDir(SimFolder + QStringLiteral("cars/replacedcars")).removeRecursively(); });
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_InstallAndRemove, install, true, false)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_InstallAndRemove, removal, false, true)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_InstallAndRemove, both, true, true)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain commands for the same files: "cp -r" and one sync of the file
// system, then "rm -r" (which deletes files on the disk, as an installed
// car's are), either or both timed.
void BM_PlainCommands(benchmark::State& state, bool timeCopy, bool timeRemoval) {
  CarSimulation sim(static_cast<int>(state.range(0)));
  const QString item = Quoted(sim.package + QStringLiteral("/Complete Car"));
  const QString target = Quoted(SimFolder + QStringLiteral("cars/cars67/ferrari/plain"));
  for (auto _ : state) {
    if (!Step(state, timeCopy, [&] { return Shell(QStringLiteral("cp -r %1 %2 && sync -f %2").arg(item, target)); }) ||
        !Step(state, timeRemoval, [&] { return Shell(QStringLiteral("rm -r %1").arg(target)); })) {
      state.SkipWithError("the commands failed");
      break;
    }
  }
}
BENCHMARK_CAPTURE(BM_PlainCommands, copy, true, false)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlainCommands, removal, false, true)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlainCommands, both, true, true)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// The commit's write of the driver file, then the pass it adds: with every
// driver's files present (each later commit) and with none (the first).
void BM_CommitDriverFile(benchmark::State& state) {
  CarSimulation sim(0);
  const QString copy = sim.dir.path() + QStringLiteral("/driver_copy.ini");
  tavrin::defaults::WriteDefaultDriverFile(SimFolder + QStringLiteral("driver.ini"));
  for (auto _ : state) {
    // The commit renames the working copy into place, so each round needs a new one.
    state.PauseTiming();
    tavrin::defaults::WriteDefaultDriverFile(copy);
    state.ResumeTiming();
    if (!SaveIniFile(SimFolder + QStringLiteral("driver.ini"), copy, false)) {
      state.SkipWithError("the commit failed");
      break;
    }
  }
}
BENCHMARK(BM_CommitDriverFile)->Unit(benchmark::kMicrosecond);

void BM_DriverCarFilesPass(benchmark::State& state) {
  CarSimulation sim(0);
  tavrin::defaults::WriteDefaultDriverFile(SimFolder + QStringLiteral("driver.ini"));
  const bool first = state.range(0) == 1;
  const QString cars = SimFolder + QStringLiteral("cars/cars67/");
  const auto teamFiles = [&] {
    QStringList all;
    for (const QString& team : QDir(cars).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      for (const QString& name : files::ListFiles(cars + team)) all << cars + team + QLatin1Char('/') + name;
    return all;
  }();
  for (auto _ : state) {
    if (first) {
      state.PauseTiming();
      for (const QString& team : QDir(cars).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& name : files::ListFiles(cars + team))
          if (!teamFiles.contains(cars + team + QLatin1Char('/') + name))
            files::DeleteFileForced(cars + team + QLatin1Char('/') + name);
      platform::ini::ClearCache();
      state.ResumeTiming();
    }
    cars::CreateDriverCarFiles();
  }
}
BENCHMARK(BM_DriverCarFilesPass)->ArgName("first")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The changer keeping the current car folder beside the simulation and
// bringing in the demo car folder: copied (against "cp -r" and one sync) and
// moved (against "mv"). The folders are put back untimed.
void BM_ChangeCarFolder(benchmark::State& state) {
  CarSimulation sim(0);
  const bool move = state.range(0) == 1;
  const QString source = sim.dir.path() + QStringLiteral("/otherset");
  demosim::WriteCarFolder(source + QLatin1Char('/'));
  QDir().mkpath(sim.dir.path() + QStringLiteral("/kept"));
  cars::CarFolderChange change;
  change.carFolder = SimFolder + QStringLiteral("cars/cars67");
  change.source = source + QStringLiteral("/cars/cars67");
  change.move = move;
  change.destinationFolder = sim.dir.path() + QStringLiteral("/kept");
  change.newName = QStringLiteral("old67");
  for (auto _ : state) {
    cars::SwapCarFolder(change, false);
    state.PauseTiming();
    if (move)
      files::MoveFolder(change.carFolder, change.source);
    else
      files::DeleteFolder(change.carFolder, true);
    files::MoveFolder(change.Destination(), change.carFolder);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ChangeCarFolder)->ArgName("move")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainCarFolderCommand(benchmark::State& state) {
  CarSimulation sim(0);
  const bool move = state.range(0) == 1;
  const QString source = sim.dir.path() + QStringLiteral("/otherset");
  demosim::WriteCarFolder(source + QLatin1Char('/'));
  const QString from = source + QStringLiteral("/cars/cars67");
  const QString to = SimFolder + QStringLiteral("cars/plain67");
  const QString command = move ? QStringLiteral("mv %1 %2") : QStringLiteral("cp -r %1 %2 && sync -f %2");
  for (auto _ : state) {
    if (!Shell(command.arg(Quoted(from), Quoted(to)))) {
      state.SkipWithError("the command failed");
      break;
    }
    state.PauseTiming();
    if (move)
      files::MoveFolder(to, from);
    else
      files::DeleteFolder(to, true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlainCarFolderCommand)->ArgName("move")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
