// The car manager's file work: installing and removing a package of a few
// hundred files against copying them plainly, the per-driver pass against
// the driver file's commit, and a "Copy" of the demo car folder.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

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

// Every message is answered at once.
class Silent : public platform::dialogs::Seam {
 public:
  void MessageBox(const QString&, const QString&, platform::dialogs::Icon) override {}
  void SkinnedMessage(const QString&, std::optional<platform::dialogs::SizeTwips>) override {}
  bool SkinnedYesNo(const platform::dialogs::YesNoRequest&) override { return false; }
  QString SelectFile(const QString&, const QString&, const QString&) override { return {}; }
};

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
  Silent seam;
};

void BM_InstallAndRemoveCompleteCar(benchmark::State& state) {
  CarSimulation sim(static_cast<int>(state.range(0)));
  const QString item = sim.package + QStringLiteral("/Complete Car");
  for (auto _ : state) {
    const auto result = cars::InstallAddOnCar(false, QStringLiteral("ferrari"), item, QStringLiteral("Complete Car"),
                                              QString(), sim.package);
    if (result != cars::InstallResult::Installed) {
      state.SkipWithError("the install failed");
      break;
    }
    cars::RemoveAddOnFiles(QStringLiteral("Ferrari"), QStringLiteral("Complete Car"));
    // Each install over the standard car makes a new backup folder; they are not what is measured.
    state.PauseTiming();
    QDir(SimFolder + QStringLiteral("cars/replacedcars")).removeRecursively();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InstallAndRemoveCompleteCar)->Arg(300)->Unit(benchmark::kMillisecond);

// The same files copied into the team folder and deleted again, with nothing staged or recorded.
void BM_PlainCopyAndDelete(benchmark::State& state) {
  CarSimulation sim(static_cast<int>(state.range(0)));
  const QString item = sim.package + QStringLiteral("/Complete Car/");
  const QString team = SimFolder + QStringLiteral("cars/cars67/ferrari/");
  const QStringList names = files::ListFiles(item);
  for (auto _ : state) {
    for (const QString& name : names) files::CopyFile(item + name, team + name);
    for (const QString& name : names) files::DeleteFileForced(team + name);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainCopyAndDelete)->Arg(300)->Unit(benchmark::kMillisecond);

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

// "Copy" with "delete current": the demo car folder copied in from beside the simulation.
void BM_CopyDemoCarFolder(benchmark::State& state) {
  CarSimulation sim(0);
  const QString source = sim.dir.path() + QStringLiteral("/otherset/");
  demosim::WriteCarFolder(source);
  cars::CarFolderChange change;
  change.carFolder = SimFolder + QStringLiteral("cars/cars67");
  change.source = source + QStringLiteral("cars/cars67");
  change.deleteCurrent = true;
  for (auto _ : state) cars::SwapCarFolder(change, false);
}
BENCHMARK(BM_CopyDemoCarFolder)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
