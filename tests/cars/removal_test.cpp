#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <functional>
#include <iostream>
#include <memory>

#include "carfixture.h"
#include "cars/journal.h"
#include "cars/recovery.h"
#include "app/clsreg.h"
#include "platform/files.h"
#include "platform/settingsstore.h"
#include "platform/vb.h"

namespace carstest {
namespace {

using tavrin::cars::InstallAddOnCar;
using tavrin::cars::InstallResult;
using tavrin::cars::RemoveAddOnFiles;

class RemovalTest : public CarFixture {
 protected:
  QString CarPackage(const QMap<QString, QByteArray>& car = {{"fer12.3do", "new model"},
                                                             {"fer12.mip", "new texture"}}) {
    return Package(
        "pack", "[header]\r\nteam = Ferrari\r\n[files]\r\nfile1desc = Complete Car\r\nfile2desc = Red Wheels\r\n",
        {{"Complete Car", car}, {"Red Wheels", {{"fer12.mip", "red"}, {"wheel.3do", "w"}, {"vesk.bmp", "B"}}}},
        {{"veskferrari1.vesk", "Car.\r\n"}, {"veskferrari2.vesk", "Wheels.\r\n"}});
  }
  void Car(const QString& pkg) {
    ASSERT_EQ(InstallAddOnCar(false, "ferrari", pkg + "/Complete Car", "Complete Car", "", pkg, clock),
              InstallResult::Installed);
  }
  void Set(const QString& pkg, const QString& caption, const QString& carFolder = "") {
    ASSERT_EQ(InstallAddOnCar(true, "Ferrari", pkg + "/" + caption, caption, carFolder, pkg, clock),
              InstallResult::Installed);
  }
};

// A second name of a private file at either lock's path (beside the settings
// store, in the cars folder) is locked as it is: the work goes ahead, and the
// file keeps its mode, its bytes and both its names.
TEST_F(RemovalTest, ALockPathThatNamesAPrivateFileLeavesThatFileAsItIs) {
  const QString pkg = CarPackage();
  QString storeLock = platform::settingsstore::LockFile(tavrin::reg::App);
  storeLock.chop(5);
  storeLock += ".cars.lock";
  QDir().mkpath(QFileInfo(storeLock).path());
  const QString secret = Path("secret");
  for (const QString& lock : {storeLock, Path("sim/cars/.tavrin-lock")}) {
    SCOPED_TRACE(lock.toStdString());
    Write("secret", "private bytes");
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    ASSERT_EQ(::link(QFile::encodeName(secret).constData(), QFile::encodeName(lock).constData()), 0);
    Car(pkg);
    EXPECT_EQ(RemoveAddOnFiles("Ferrari", "Complete Car"), "");
    struct stat s {};
    ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &s), 0) << "the lock's path lost the file";
    EXPECT_EQ(s.st_mode & 07777, mode_t(0600));
    EXPECT_EQ(s.st_nlink, nlink_t(2));
    EXPECT_EQ(Read("secret"), "private bytes");
    QFile::remove(lock);
  }
}

// A simulation whose cars folder is spelt "Cars": a car and a set are added
// into it and taken out again, the backups and the lock go there, and no
// second cars folder is made.
TEST_F(RemovalTest, ACarsFolderSpeltWithACapitalIsTheCarsFolder) {
  const auto before = Snapshot("sim");
  ASSERT_TRUE(QDir().rename(Path("sim/cars"), Path("sim/Cars")));
  const QString pkg = CarPackage();
  Car(pkg);
  Set(pkg, "Red Wheels", pkg.toLower() + "/complete car");
  EXPECT_EQ(Read("sim/Cars/cars67/ferrari/fer12.3do"), "new model");
  EXPECT_EQ(Read("sim/Cars/cars67/ferrari/fer12.mip"), "red");
  EXPECT_FALSE(QDir(Path("sim/Cars/replacedcars")).isEmpty());
  EXPECT_EQ(RemoveAddOnFiles("Ferrari", "Red Wheels"), "");
  EXPECT_EQ(RemoveAddOnFiles("Ferrari", "Complete Car"), "");
  EXPECT_EQ(QDir(Path("sim")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter("cars", Qt::CaseInsensitive),
            QStringList{"Cars"});
  EXPECT_TRUE(QDir(Path("sim/Cars")).entryList({".tavrin-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
  ASSERT_TRUE(QDir().rename(Path("sim/Cars"), Path("sim/cars")));
  auto now = Snapshot("sim");
  // What the removal keeps: the emptied backup folders under their roots.
  for (const QString& key : now.keys())
    if (key.startsWith("cars/replaced")) now.remove(key);
  EXPECT_EQ(now, before);
}

TEST_F(RemovalTest, InstallThenRemoveRestoresEveryByte) {
  const struct {
    const char* name;
    QMap<QString, QByteArray> extra;  // more files in the team folder first
    QMap<QString, QByteArray> car;    // the package's car
  } cases[] = {
      {"over the standard car", {}, {{"fer12.3do", "new"}, {"fer12.mip", "newtex"}}},
      {"bringing its own .dat", {}, {{"fer12.3do", "new"}, {"FERRARI.DAT", "new dat"}}},
      {"over one holding only its .dat", {}, {{"fer99.3do", "new"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (QString(c.name).contains("only")) {
      QFile::remove(TeamDir("ferrari") + "/fer12.3do");
      QFile::remove(TeamDir("ferrari") + "/fer12.mip");
    }
    const auto before = TeamSnapshot("ferrari");
    const QString pkg = CarPackage(c.car);
    Car(pkg);
    EXPECT_NE(TeamSnapshot("ferrari"), before);
    RemoveAddOnFiles("Ferrari", "Complete Car");
    EXPECT_EQ(TeamSnapshot("ferrari"), before);
    EXPECT_FALSE(QFileInfo::exists(tavrin::cars::ReplacedCarRecord("ferrari")));
    QDir(Path("packages")).removeRecursively();
  }
}

TEST_F(RemovalTest, ASecondCarOverAnAddOnCarKeepsTheRecordOfTheStandardCar) {
  const auto before = TeamSnapshot("ferrari");
  Car(CarPackage({{"fer12.3do", "first"}}));
  Set(Package("solo", "", {{"Mirrors", {{"m.3do", "m"}}}}), "Mirrors");
  QDir(Path("packages")).removeRecursively();
  Car(CarPackage({{"fer12.3do", "second"}, {"ferrari.dat", "second dat"}}));
  // The first car and every accessory record are gone.
  EXPECT_EQ(TeamSnapshot("ferrari").keys(), (QStringList{"fer12.3do", "ferrari.dat", "veskcardesc.vesk"}));
  RemoveAddOnFiles("Ferrari", "Complete Car");
  EXPECT_EQ(TeamSnapshot("ferrari"), before);
}

TEST_F(RemovalTest, EachAccessoryCaseComesOffWhole) {
  // Case C over the standard car, replacing the .dat too.
  {
    const auto before = TeamSnapshot("ferrari");
    Set(Package("c", "", {{"Set", {{"fer12.mip", "red"}, {"ferrari.dat", "set dat"}, {"x.3do", "x"}}}}), "Set");
    RemoveAddOnFiles("Ferrari", "Set");
    EXPECT_EQ(TeamSnapshot("ferrari"), before);
  }
  // Cases A and B over an add-on car.
  const QString pkg = CarPackage();
  Car(pkg);
  const auto withCar = TeamSnapshot("ferrari");
  Set(pkg, "Red Wheels", pkg.toLower() + "/complete car");
  RemoveAddOnFiles("Ferrari", "Red Wheels");
  EXPECT_EQ(TeamSnapshot("ferrari"), withCar);
  Set(Package("b", "", {{"Mirrors", {{"fer12.3do", "mirror"}, {"m.3do", "m"}}}}), "Mirrors");
  RemoveAddOnFiles("Ferrari", "Mirrors");
  EXPECT_EQ(TeamSnapshot("ferrari"), withCar);
}

TEST_F(RemovalTest, TeamDisplayNamesAndAMissingTeamFolder) {
  const QString pkg = Package("p", "", {{"Car", {{"cov1.3do", "m"}}}});
  ASSERT_EQ(InstallAddOnCar(false, "cooper", pkg + "/Car", "Car", "", pkg, clock), InstallResult::Installed);
  RemoveAddOnFiles("Cooper", "Complete Car");
  EXPECT_EQ(TeamSnapshot("coventry").keys(), QStringList{"coventry.dat"});
  QDir(TeamDir("lotus")).removeRecursively();
  EXPECT_THROW(RemoveAddOnFiles("Lotus", "Complete Car"), platform::vb::Error);
  EXPECT_THROW(RemoveAddOnFiles("../ferrari", "Complete Car"), platform::vb::Error);
}

TEST_F(RemovalTest, AFailureChangesNothingAndASecondRemovalFinishes) {
  using platform::files::Op;
  const auto before = TeamSnapshot("ferrari");
  Set(Package("c", "", {{"Set", {{"fer12.mip", "red"}, {"a.3do", "a"}, {"z.3do", "z"}}}}), "Set");
  const auto withSet = Snapshot("sim");
  platform::files::SetFaultRule([](Op op, const QString& path) { return op == Op::Rename && path.endsWith("z.3do"); });
  EXPECT_THROW(RemoveAddOnFiles("Ferrari", "Set"), platform::vb::Error);
  platform::files::SetFaultRule({});
  EXPECT_EQ(Snapshot("sim"), withSet);
  RemoveAddOnFiles("Ferrari", "Set");
  EXPECT_EQ(TeamSnapshot("ferrari"), before);

  // The same for a complete car.
  Car(CarPackage());
  const auto withCar = Snapshot("sim");
  platform::files::SetFaultRule(
      [](Op op, const QString& path) { return op == Op::Copy && path.endsWith("fer12.mip"); });
  EXPECT_THROW(RemoveAddOnFiles("Ferrari", "Complete Car"), platform::vb::Error);
  platform::files::SetFaultRule({});
  EXPECT_EQ(Snapshot("sim"), withCar);
  RemoveAddOnFiles("Ferrari", "Complete Car");
  EXPECT_EQ(TeamSnapshot("ferrari"), before);
}

// Thrown from the file layer's fault rule: the work stops there as a kill would
// stop it, with no rollback running.
struct Killed {};

// Stops everything at the given check of the file layer (0: never), as a kill would.
void StopAtCheck(int stopAt) {
  if (stopAt == 0) return platform::files::SetFaultRule({});
  auto checks = std::make_shared<int>(0);
  platform::files::SetFaultRule([checks, stopAt](platform::files::Op, const QString&) {
    if (++*checks == stopAt) throw Killed{};
    return false;
  });
}

// The work is stopped at each check; the next start's repair is stopped at each
// of its own checks; a second repair then leaves every file as before or as
// after, no scratch folder and at most one message. Work stopped with its
// journal there or a team folder changed (after its last rename too) is told
// of by the repair or the start after it.
class StoppedWorkTest : public RemovalTest {
 protected:
  struct Case {
    const char* what;
    std::function<void()> setUp, work;
  };
  QString pkg, solo, second;
  void SetUp() override {
    RemovalTest::SetUp();
    pkg = CarPackage();
    solo = Package("solo", "", {{"Mirrors", {{"fer12.3do", "mirror"}, {"m.3do", "m"}}}});
    second = Package("second", "", {{"Complete Car", {{"fer12.3do", "second model"}, {"x.mip", "x"}}}});
    pristine = Moment();
  }
  QMap<QString, QByteArray> pristine;
  // The simulation and the settings store (which proves the journals) as they were at a moment.
  QMap<QString, QByteArray> Moment() {
    auto tree = Snapshot("sim");
    const auto settings = Snapshot("settings");
    for (auto it = settings.begin(); it != settings.end(); ++it) tree.insert("../settings/" + it.key(), it.value());
    return tree;
  }
  static QMap<QString, QByteArray> SimOnly(QMap<QString, QByteArray> tree) {
    for (const QString& key : tree.keys())
      if (key.startsWith("../")) tree.remove(key);
    return tree;
  }
  void Restore(const QMap<QString, QByteArray>& tree) {
    QDir(Path("sim")).removeRecursively();
    QDir(Path("settings")).removeRecursively();
    QDir().mkpath(Path("settings"));
    for (auto it = tree.begin(); it != tree.end(); ++it) {
      if (it.key().endsWith('/')) {
        QDir().mkpath(Path("sim/" + it.key()));
      } else {
        QDir().mkpath(QFileInfo(Path("sim/" + it.key())).path());
        Write("sim/" + it.key(), it.value());
      }
    }
  }
  // A complete car's install and its removal, each run from the pristine simulation.
  QList<Case> InstallAndRemoval() {
    return {{"installing a complete car", [] {}, [&] { Car(pkg); }},
            {"removing a complete car", [&] { Car(pkg); }, [] { RemoveAddOnFiles("Ferrari", "Complete Car"); }}};
  }
  // Runs the work, killed at the second line added to its journal after a rename (two renames made, one
  // said); `earlier` gets the journal as it was before its last whole write.
  static void KillAtTheSecondLineAdded(const Case& work, QByteArray* earlier = nullptr) {
    auto appends = std::make_shared<int>(0);
    platform::files::SetFaultRule([earlier, appends](platform::files::Op op, const QString& path) {
      if (!path.endsWith("/.tavrin-journal")) return false;
      // A whole write checks a write and then its rename; a line added checks a write alone.
      if (op == platform::files::Op::Rename) {
        if (earlier) *earlier = testsupport::ReadBytes(path);
        *appends = 0;
      }
      if (op == platform::files::Op::Write && ++*appends == 2) throw Killed{};
      return false;
    });
    EXPECT_THROW(work.work(), Killed);
    platform::files::SetFaultRule({});
  }
  QStringList ScratchLeft() {
    return QDir(Path("sim/cars")).entryList({".tavrin-*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  void StopEverywhere(const Case& c) {
    Restore(pristine);
    c.setUp();
    const auto start = Moment();
    const auto before = SimOnly(start);
    c.work();
    const auto after = Snapshot("sim");
    ASSERT_NE(after, before) << c.what;
    // The team folders of a moment.
    const auto teams = [](QMap<QString, QByteArray> tree) {
      tree.removeIf([](const auto& entry) { return !entry.key().startsWith("cars/cars67/"); });
      return tree;
    };
    bool finished = false;
    for (int stopAt = 1; !finished && stopAt < 500; ++stopAt) {
      Restore(start);
      StopAtCheck(stopAt);
      try {
        c.work();
        finished = true;
      } catch (const Killed&) {
      }
      StopAtCheck(0);
      const auto stopped = Moment();
      // A stop that left its journal, or a changed team folder (after the last rename too), is told of.
      const bool mustTell =
          !finished && (stopped.contains("cars/.tavrin-journal") || teams(stopped) != teams(before));
      bool repaired = false;
      for (int repairStop = 1; !repaired && repairStop < 500; ++repairStop) {
        const std::string at = std::string(c.what) + ", stopped at check " + std::to_string(stopAt) +
                               ", its repair at " + std::to_string(repairStop);
        Restore(stopped);
        dialogs_->Clear();
        StopAtCheck(repairStop);
        try {
          tavrin::cars::RecoverInterruptedWork();
          repaired = true;
        } catch (const Killed&) {
        }
        StopAtCheck(0);
        const qsizetype first = dialogs_->shown().size();
        dialogs_->Clear();
        const QString said = tavrin::cars::RecoverInterruptedWork();
        const auto now = Snapshot("sim");
        // Told by the repair or by the next start (again only when a repair was stopped after its box).
        if (mustTell) EXPECT_GE(first + dialogs_->shown().size(), 1) << at;
        EXPECT_TRUE(now == before || now == after)
            << at << " " << said.toStdString() << " " << QStringList(now.keys()).join(" ").toStdString();
        EXPECT_TRUE(ScratchLeft().isEmpty()) << at << " " << ScratchLeft().join(" ").toStdString();
        EXPECT_LE(dialogs_->shown().size(), 1) << at;
        if (HasFailure()) return;
      }
      EXPECT_TRUE(repaired) << c.what;
    }
    EXPECT_TRUE(finished) << c.what;
  }
};

// A copy killed while it installs or removes, then one start with another
// settings store (another user's, or root's own) before the killed copy's
// next: that start neither follows nor renames the journal, changes nothing,
// says so once naming it, and its install waits; the killed copy's next start
// puts the team back whole. A journal that an earlier version's start with
// another store had set aside ("-refused") is taken back by the same start.
TEST_F(StoppedWorkTest, AStartWithAnotherSettingsStoreLeavesAStoppedJournalToItsOwner) {
  const QString journal = Path("sim/cars/.tavrin-journal");
  const QString waiting = "is waiting in the cars folder: " + QDir::toNativeSeparators(journal);
  for (const Case& work : InstallAndRemoval()) {
    Restore(pristine);
    work.setUp();
    const auto before = SimOnly(Moment());
    KillAtTheSecondLineAdded(work);
    const auto stopped = Moment();
    ASSERT_NE(SimOnly(stopped), before);
    for (const bool setAsideEarlier : {false, true}) {
      SCOPED_TRACE(std::string(work.what) + (setAsideEarlier ? ", set aside by an earlier version" : ""));
      Restore(stopped);
      if (setAsideEarlier) {
        ASSERT_TRUE(QFile::rename(journal, journal + "-refused"));
      } else {
        platform::settingsstore::SetFolder(Path("settings-other"));
        dialogs_->Clear();
        EXPECT_TRUE(tavrin::cars::RecoverInterruptedWork().contains(waiting));
        EXPECT_EQ(InstallAddOnCar(false, "ferrari", second + "/Complete Car", "Complete Car", "", second, clock),
                  InstallResult::Refused);
        EXPECT_EQ(tavrin::cars::RecoverInterruptedWork(), "");
        ASSERT_EQ(dialogs_->shown().size(), 2) << dialogs_->Texts().join("|").toStdString();
        EXPECT_TRUE(dialogs_->shown()[1].text.contains(QDir::toNativeSeparators(journal) +
                                                       "), so the files have not been added"))
            << dialogs_->shown()[1].text.toStdString();
        // Whose it is cannot be told from here: no box advises removing it.
        for (const QString& text : dialogs_->Texts()) EXPECT_FALSE(text.contains("please remove"));
        EXPECT_EQ(SimOnly(Moment()), SimOnly(stopped));
        platform::settingsstore::SetFolder(Path("settings"));
        // The store that recorded it, its repair stopped by a folder it cannot write yet: new work waits
        // and says the start carries it on, never that the journal may go.
        platform::files::SetFaultRule(
            [](platform::files::Op op, const QString&) { return op == platform::files::Op::Rename; });
        dialogs_->Clear();
        EXPECT_TRUE(tavrin::cars::RecoverInterruptedWork().contains("could not be undone yet"));
        platform::files::SetFaultRule({});
        const QString refused = tavrin::cars::ChangeWaiting(tavrin::cars::journal::Doing::AddFiles);
        EXPECT_TRUE(refused.contains("recorded in these settings")) << refused.toStdString();
        EXPECT_TRUE(refused.contains("Please do not remove that file")) << refused.toStdString();
        // The repair wrote its progress into the journal; every car file stands as the stop left it.
        auto now = SimOnly(Moment()), then = SimOnly(stopped);
        EXPECT_TRUE(now.remove("cars/.tavrin-journal") && then.remove("cars/.tavrin-journal"));
        EXPECT_EQ(now, then);
      }
      dialogs_->Clear();
      const QString said = tavrin::cars::RecoverInterruptedWork();
      EXPECT_TRUE(said.contains("Everything has been put back as it was before.")) << said.toStdString();
      EXPECT_EQ(dialogs_->shown().size(), 1);
      EXPECT_EQ(SimOnly(Moment()), before);
      EXPECT_TRUE(ScratchLeft().isEmpty()) << ScratchLeft().join(" ").toStdString();
      QDir(Path("settings-other")).removeRecursively();
    }
  }
}

// A run as root with a user's settings (through sudo, under umask 077), killed
// while it installs or removes: what it made (the settings store, the journal,
// the scratch folders and what they hold) is the user's, and the user's own
// next start (a process with the user's id) puts the team back whole with one
// true box. A journal such a run left root's (as an earlier version did) is
// named in the box as written by a run as another user, with what puts it
// right and no advice to remove it, and nothing changes.
TEST_F(StoppedWorkTest, ARunAsRootStoppedMidWorkIsPutRightByTheUsersOwnStart) {
  const passwd* user = ::getpwnam("nobody");
  if (::geteuid() != 0 || !user) GTEST_SKIP() << "it needs root, to run the user's start as the user nobody";
  const uid_t uid = user->pw_uid;
  const gid_t gid = user->pw_gid;
  const QString journal = Path("sim/cars/.tavrin-journal");
  const QString owner = QString::number(uid) + ":" + QString::number(gid);
  const struct {
    const char* what;
    bool leftToRoot;
    QStringList said;
  } rows[] = {
      {"what the run made is the user's", false, {"Everything has been put back as it was before."}},
      {"its journal left root's", true,
       {"A change of the cars that was stopped, recorded in these settings, is waiting in the cars folder: " +
            QDir::toNativeSeparators(journal),
        "This user cannot read that file: it was written by Tavrin run as another user (for example root, through "
        "sudo).",
        "sudo chown -R nobody " + QDir::toNativeSeparators(Path("sim/cars")),
        "Please do not remove the file"}},
  };
  for (const Case& work : InstallAndRemoval())
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(work.what) + ", " + row.what);
      Restore(pristine);
      work.setUp();
      // The run as root makes the settings store afresh where none was.
      if (std::string(work.what).starts_with("installing")) QDir(Path("settings")).removeRecursively();
      ASSERT_EQ(QProcess::execute("chown", {"-R", owner, dir_.path()}), 0);
      const auto before = SimOnly(Moment());
      const mode_t mask = ::umask(077);
      KillAtTheSecondLineAdded(work);
      ::umask(mask);
      const auto stopped = Moment();
      ASSERT_NE(SimOnly(stopped), before);
      QStringList roots;
      QDirIterator all(dir_.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
      while (all.hasNext()) {
        struct stat st {};
        const QString path = all.next();
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid != uid) roots << path;
      }
      EXPECT_TRUE(roots.isEmpty()) << "left root's: " << roots.join(" ").toStdString();
      if (row.leftToRoot) {
        ASSERT_EQ(::chown(QFile::encodeName(journal).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0600), 0);
      }
      dialogs_->Clear();
      const int answer = AsUser(uid, gid, [&] {
        const QString said = tavrin::cars::RecoverInterruptedWork();
        int wrong = dialogs_->shown().size() == 1 && dialogs_->shown()[0].text == said ? 0 : 1;
        for (const QString& words : row.said)
          if (!said.contains(words)) wrong |= 2;
        if (said.contains("remove that file")) wrong |= 4;
        // The journal left root's is unreadable here: the rest is compared.
        const auto butJournal = [&](QMap<QString, QByteArray> tree) {
          if (row.leftToRoot) tree.remove("cars/.tavrin-journal");
          return tree;
        };
        if (butJournal(SimOnly(Moment())) != butJournal(row.leftToRoot ? SimOnly(stopped) : before)) wrong |= 8;
        if (!row.leftToRoot && !ScratchLeft().isEmpty()) wrong |= 16;
        // New work waits, saying the same of the journal.
        if (row.leftToRoot) {
          dialogs_->Clear();
          const bool refused = InstallAddOnCar(false, "ferrari", second + "/Complete Car", "Complete Car", "", second,
                                               clock) == InstallResult::Refused;
          const QStringList boxes = dialogs_->Texts();
          if (!refused || boxes.size() != 1 || !boxes[0].contains(row.said[1]) || boxes[0].contains("remove that file"))
            wrong |= 32;
        }
        if (wrong) std::cout << "the user's start said: " << said.toStdString() << "\n";
        return wrong;
      });
      EXPECT_EQ(answer, 0) << "1: not one box, 2: words missing, 4: told to remove it, 8: wrong tree, 16: scratch "
                              "left, 32: new work not refused in those words";
    }
}

TEST_F(StoppedWorkTest, InstallingACompleteCar) {
  StopEverywhere({"installing a complete car over the standard car", [] {}, [&] { Car(pkg); }});
  StopEverywhere({"installing a second car over an add-on car", [&] { Car(pkg); }, [&] { Car(second); }});
}

TEST_F(StoppedWorkTest, InstallingAnAccessorySet) {
  StopEverywhere({"installing a set over the standard car", [] {}, [&] { Set(solo, "Mirrors"); }});
  StopEverywhere({"installing a set over an add-on car", [&] { Car(pkg); },
                  [&] { Set(pkg, "Red Wheels", pkg.toLower() + "/complete car"); }});
}

TEST_F(StoppedWorkTest, RemovingACarOrASet) {
  StopEverywhere({"removing a complete car", [&] { Car(pkg); }, [] { RemoveAddOnFiles("Ferrari", "Complete Car"); }});
  StopEverywhere({"removing a set", [&] { Set(solo, "Mirrors"); }, [] { RemoveAddOnFiles("Ferrari", "Mirrors"); }});
}

// A real install and a real removal, each stopped after two renames (the
// journal's last line says one): the journal is then edited, replaced by the
// run's earlier one, torn, replaced by something that is no file, or the
// simulation folder is moved. The record's phase and the folders decide: the
// team comes back whole with "put back" said, or nothing changes and what is
// kept beside the car folder is named; one box at most, and nothing at the next start.
// One settings store, two simulations: an install stopped at home after two
// renames is neither forgotten nor acted on by a start in another simulation
// folder, whose own install waits for it and says why; the next start at home
// puts the team back whole, and then the other simulation's install goes ahead.
TEST_F(StoppedWorkTest, TwoSimulationsSharingOneSettingsStoreKeepEachOthersRecords) {
  const auto before = Snapshot("sim");
  auto appends = std::make_shared<int>(0);
  platform::files::SetFaultRule([appends](platform::files::Op op, const QString& path) {
    if (!path.endsWith("/.tavrin-journal")) return false;
    if (op == platform::files::Op::Rename) *appends = 0;
    if (op == platform::files::Op::Write && ++*appends == 2) throw Killed{};
    return false;
  });
  EXPECT_THROW(Car(pkg), Killed);
  platform::files::SetFaultRule({});
  const auto stopped = Snapshot("sim");
  ASSERT_NE(stopped, before);
  const QString record =
      platform::settingsstore::Get(tavrin::reg::App, tavrin::reg::SectionTavrin, "CarInstallJournal");
  ASSERT_TRUE(record.endsWith("\t" + Path("sim"))) << record.toStdString();

  QDir().mkpath(Path("other/cars/cars67/ferrari"));
  Write("other/cars/cars67/ferrari/ferrari.dat", "other dat");
  Write("other/cars/cars67/ferrari/fer12.3do", "other model");
  const auto other = Snapshot("other");
  tavrin::SimFolder = Path("other/");
  dialogs_->Clear();
  EXPECT_EQ(tavrin::cars::RecoverInterruptedWork(), "");
  EXPECT_EQ(platform::settingsstore::Get(tavrin::reg::App, tavrin::reg::SectionTavrin, "CarInstallJournal"), record);
  EXPECT_EQ(InstallAddOnCar(false, "ferrari", pkg + "/Complete Car", "Complete Car", "", pkg, clock),
            InstallResult::Refused);
  ASSERT_EQ(dialogs_->Texts().size(), 1);
  EXPECT_TRUE(dialogs_->Texts()[0].startsWith("Tavrin has not yet put right a change of the cars that was stopped "
                                              "in the Orvo folder " +
                                              QDir::toNativeSeparators(Path("sim"))))
      << dialogs_->Texts()[0].toStdString();
  EXPECT_EQ(Snapshot("other"), other);
  EXPECT_EQ(Snapshot("sim"), stopped);

  tavrin::SimFolder = Path("sim/");
  EXPECT_TRUE(tavrin::cars::RecoverInterruptedWork().contains("Everything has been put back as it was before."));
  EXPECT_EQ(Snapshot("sim"), before);
  tavrin::SimFolder = Path("other/");
  EXPECT_EQ(InstallAddOnCar(false, "ferrari", pkg + "/Complete Car", "Complete Car", "", pkg, clock),
            InstallResult::Installed);
  EXPECT_EQ(Read("other/cars/cars67/ferrari/fer12.3do"), "new model");
  tavrin::SimFolder = Path("sim/");
}

TEST_F(StoppedWorkTest, AStoppedJournalIsJudgedByItsRecordAndTheFoldersNotByItsLines) {
  const QString journal = Path("sim/cars/.tavrin-journal");
  const auto replaceLast = [&](const QByteArray& state) {
    QByteArray text = Read("sim/cars/.tavrin-journal");
    text.truncate(text.lastIndexOf("state\t"));
    Write("sim/cars/.tavrin-journal", text + "state\t" + state + "\r\n");
  };
  QByteArray earlier;  // the journal as it was before the run's last whole write
  enum Outcome { PutBack, SetAside, LeftWaiting };  // set aside: the stopped work kept and named
  struct Row {
    const char* what;
    std::function<void()> edit;
    Outcome outcome;
  };
  const Row rows[] = {
      {"its last state edited to done", [&] { replaceLast("done"); }, PutBack},
      {"its last state edited to undone", [&] { replaceLast("undone"); }, PutBack},
      {"the run's earlier journal replayed", [&] { Write("sim/cars/.tavrin-journal", earlier); }, SetAside},
      {"a torn append, then a repair stopped half way",
       [&] {
         QFile f(journal);
         ASSERT_TRUE(f.open(QIODevice::Append));
         f.write("state\tund");
         f.close();
         StopAtCheck(6);
         EXPECT_THROW(tavrin::cars::RecoverInterruptedWork(), Killed);
         StopAtCheck(0);
       },
       PutBack},
      {"the simulation folder moved",
       [&] {
         ASSERT_TRUE(QDir().rename(Path("sim"), Path("moved")));
         tavrin::SimFolder = Path("moved/");
       },
       PutBack},
      {"a pipe as the journal",
       [&] {
         QFile::remove(journal);
         ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0644), 0);
       },
       LeftWaiting},
      {"a link to an endless device as the journal",
       [&] {
         QFile::remove(journal);
         ASSERT_TRUE(QFile::link("/dev/zero", journal));
       },
       LeftWaiting},
  };
  for (const Case& work : InstallAndRemoval()) {
    Restore(pristine);
    work.setUp();
    const auto before = SimOnly(Moment());
    KillAtTheSecondLineAdded(work, &earlier);
    const auto stopped = Moment();
    ASSERT_NE(SimOnly(stopped), before);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(work.what) + ": " + row.what);
      Restore(stopped);
      tavrin::SimFolder = Path("sim/");
      dialogs_->Clear();
      row.edit();
      const QString sim = QDir::cleanPath(tavrin::SimFolder);
      const QString said = tavrin::cars::RecoverInterruptedWork();
      EXPECT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join("|").toStdString();
      // Whatever was set aside is looked at, then taken away (a pipe cannot be read whole).
      struct stat st {};
      const bool refused = ::lstat(QFile::encodeName(sim + "/cars/.tavrin-journal-refused").constData(), &st) == 0;
      QFile::remove(sim + "/cars/.tavrin-journal-refused");
      if (row.outcome == LeftWaiting) {
        // Left as it is and told of once; taken away here only so that the folders can be read.
        EXPECT_TRUE(tavrin::cars::journal::Present(journal));
        dialogs_->Clear();
        EXPECT_EQ(tavrin::cars::RecoverInterruptedWork(), "");
        EXPECT_TRUE(tavrin::cars::journal::Present(journal));
        QFile::remove(journal);
      }
      auto now = Snapshot(QDir(dir_.path()).relativeFilePath(sim));
      if (row.outcome == PutBack) {
        EXPECT_TRUE(said.contains("Everything has been put back as it was before.")) << said.toStdString();
        EXPECT_EQ(now, before);
      } else if (row.outcome == LeftWaiting) {
        // Neither followed nor renamed: what stands there stays, and so does every file.
        EXPECT_FALSE(refused);
        EXPECT_TRUE(said.contains("is waiting in the cars folder: " + QDir::toNativeSeparators(journal)))
            << said.toStdString();
        auto kept = SimOnly(stopped);
        kept.remove("cars/.tavrin-journal");
        EXPECT_EQ(now, kept);
        if (sim != Path("sim")) QDir(sim).removeRecursively();
        continue;
      } else {
        EXPECT_TRUE(refused);
        EXPECT_TRUE(said.contains("set aside") && said.contains(".tavrin-displaced") &&
                    said.contains("does not delete them"))
            << said.toStdString();
        // Each kept folder is named once; a record that says renames were made is not "nothing changed",
        // and names the team folder.
        EXPECT_EQ(said.count(".tavrin-displaced"), 1) << said.toStdString();
        if (QString(row.what).contains("earlier journal"))
          EXPECT_TRUE(said.contains("had begun moving files") &&
                      said.contains(QDir::toNativeSeparators(sim + "/cars/cars67/ferrari")))
              << said.toStdString();
        auto kept = SimOnly(stopped);
        kept.remove("cars/.tavrin-journal");
        EXPECT_EQ(now, kept);
      }
      dialogs_->Clear();
      EXPECT_EQ(tavrin::cars::RecoverInterruptedWork(), "");
      EXPECT_EQ(Snapshot(QDir(dir_.path()).relativeFilePath(sim)), now);
      if (sim != Path("sim")) QDir(sim).removeRecursively();
      tavrin::SimFolder = Path("sim/");
    }
  }
}

TEST_F(RemovalTest, AListedFileDeletedByHandIsSkipped) {
  const auto before = TeamSnapshot("ferrari");
  Set(Package("c", "", {{"Set", {{"a.3do", "a"}, {"b.3do", "b"}}}}), "Set");
  QFile::remove(TeamDir("ferrari") + "/a.3do");
  RemoveAddOnFiles("Ferrari", "Set");
  EXPECT_EQ(TeamSnapshot("ferrari"), before);
}

TEST_F(RemovalTest, AForgedStateFileTouchesNothingOutsideTheTeamFolder) {
  Write("sim/cars/cars67/outside.3do", "keep");
  Write("victim.3do", "keep");
  Write("sim/cars/cars67/ferrari/veskacc_Evil.vesk",
        "[standardfile]\r\nstandard = " + Path("").toLatin1() +
            "\r\n[accessories]\r\n"
            "file1 = ../outside.3do\r\n../outside.3do = just added\r\nfile2 = /etc/passwd\r\n"
            "file3 = ..\r\n.. = just added\r\nfile4 = victim.3do\r\nvictim.3do = replaced existing\r\n");
  // A gap ends the list: file6 is never reached.
  Write("sim/cars/cars67/ferrari/veskacc_Gap.vesk",
        "[accessories]\r\nfile1 = g1.3do\r\ng1.3do = just added\r\nfile3 = fer12.3do\r\nfer12.3do = just added\r\n");
  Write("sim/cars/cars67/ferrari/g1.3do", "g");
  QDir().mkpath(Path("sim/cars/replacedcars"));
  testsupport::WriteBytes(tavrin::cars::ReplacedCarRecord("brm"),
                          "[standardfile]\r\nstandard = " + Path("").toLatin1() + "\r\n");
  // A place that is not a backup folder of ours gives nothing back: the set's files just go.
  EXPECT_EQ(RemoveAddOnFiles("Ferrari", "Evil"), "");
  EXPECT_FALSE(QFileInfo::exists(TeamDir("ferrari") + "/veskacc_Evil.vesk"));
  EXPECT_EQ(RemoveAddOnFiles("Ferrari", "Gap"), "");
  // No add-on car is installed: the standard car is never taken out, whatever a record says.
  EXPECT_EQ(RemoveAddOnFiles("BRM", "Complete Car"),
            "The car of BRM is the standard car, not an add-on car: nothing has been removed.");
  EXPECT_EQ(Read("sim/cars/cars67/outside.3do"), "keep");
  EXPECT_EQ(Read("victim.3do"), "keep");
  EXPECT_FALSE(QFileInfo::exists(TeamDir("ferrari") + "/victim.3do"));
  EXPECT_EQ(Read("sim/cars/cars67/ferrari/fer12.3do"), "std model");
  EXPECT_FALSE(QFileInfo::exists(TeamDir("ferrari") + "/g1.3do"));
  EXPECT_EQ(TeamSnapshot("brm").keys(), QStringList{"brm.dat"});
}

TEST_F(RemovalTest, AnAccessoryCalledCompleteCarNeverTakesTheCarsRoad) {
  // A set planted under the car's name, as an older install could leave it: the standard car stays.
  const auto before = TeamSnapshot("ferrari");
  Write("sim/cars/cars67/ferrari/veskacc_Complete Car.vesk", "[accessories]\r\nfile1 = x.3do\r\n");
  EXPECT_EQ(RemoveAddOnFiles("Ferrari", "Complete Car"),
            "The car of Ferrari is the standard car, not an add-on car: nothing has been removed.");
  EXPECT_EQ(TeamSnapshot("ferrari").value("fer12.3do"), before.value("fer12.3do"));
  EXPECT_EQ(TeamSnapshot("ferrari").value("fer12.mip"), before.value("fer12.mip"));
}

TEST_F(RemovalTest, ARestoredFileComesBackUnderItsOwnNameAndCaseAFromItsOwnBackup) {
  const auto before = TeamSnapshot("ferrari");
  Set(Package("c", "", {{"Set", {{"FER12.MIP", "red"}}}}), "Set");
  EXPECT_EQ(TeamSnapshot("ferrari").value("FER12.MIP"), "red");
  EXPECT_EQ(RemoveAddOnFiles("Ferrari", "Set"), "");
  EXPECT_EQ(TeamSnapshot("ferrari"), before);
  // Case A: the package is moved away after the install; the removal still restores from the backup.
  const QString pkg = CarPackage();
  Car(pkg);
  const auto withCar = TeamSnapshot("ferrari");
  Set(pkg, "Red Wheels", pkg.toLower() + "/complete car");
  QDir(Path("packages")).removeRecursively();
  EXPECT_EQ(RemoveAddOnFiles("Ferrari", "Red Wheels"), "");
  EXPECT_EQ(TeamSnapshot("ferrari"), withCar);
}

// A link planted in a set's backup folder in place of the file it keeps, leading
// to a private file (root's, for a run through sudo): the removal copies nothing
// it leads to, names that file as not put back, and leaves the link and the
// private file as they were. The file copies follow no link of their own.
TEST_F(RemovalTest, ALinkPlantedInABackupIsNeverFollowed) {
  Set(Package("solo", "", {{"Mirrors", {{"fer12.mip", "mirror"}}}}), "Mirrors");
  Write("private.txt", "private bytes");
  ASSERT_EQ(::chmod(QFile::encodeName(Path("private.txt")).constData(), 0600), 0);
  QDirIterator backups(Path("sim/cars/replacedaccessories"), {"fer12.mip"}, QDir::Files, QDirIterator::Subdirectories);
  ASSERT_TRUE(backups.hasNext());
  const QString backup = backups.next();
  ASSERT_TRUE(QFile::remove(backup));
  ASSERT_TRUE(QFile::link(Path("private.txt"), backup));
  QString lost;
  EXPECT_EQ(RemoveAddOnFiles("Ferrari", "Mirrors", &lost), "");
  EXPECT_TRUE(lost.contains("fer12.mip")) << lost.toStdString();
  EXPECT_FALSE(QFileInfo::exists(TeamDir("ferrari") + "/fer12.mip"));
  EXPECT_EQ(QFileInfo(backup).symLinkTarget(), Path("private.txt"));
  EXPECT_EQ(Read("private.txt"), "private bytes");
  try {
    platform::files::CopyFilesUnsynced({{backup, Path("copied.mip")}});
    ADD_FAILURE() << "a link was copied";
  } catch (const platform::vb::Error& e) {
    EXPECT_EQ(e.number(), platform::vb::ErrPathFileAccess);
  }
  EXPECT_FALSE(QFileInfo::exists(Path("copied.mip")));
}

// A run as root (through sudo, with the user's settings) that adds a car or a
// set over another user's private file in the team folder and then removes
// it gives that file back as it was: its owner, its mode and its bytes, never
// a copy that the user of the settings owns and may read.
TEST_F(RemovalTest, AnotherUsersFileComesBackTheirsThroughSudo) {
  if (::geteuid() != 0) GTEST_SKIP() << "it needs root, to make the file another user's";
  const QString mip = TeamDir("ferrari") + "/fer12.mip";
  for (bool set : {false, true}) {
    SCOPED_TRACE(set ? "a set" : "a car");
    ASSERT_EQ(QProcess::execute("chown", {"-R", "4242:4242", dir_.path()}), 0);
    ASSERT_EQ(::chown(QFile::encodeName(mip).constData(), 4343, 4343), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(mip).constData(), 0600), 0);
    const auto before = TeamSnapshot("ferrari");
    const QString pkg = CarPackage();
    if (set)
      Set(pkg, "Red Wheels");
    else
      Car(pkg);
    QString lost;
    EXPECT_EQ(RemoveAddOnFiles("Ferrari", set ? "Red Wheels" : "Complete Car", &lost), "");
    EXPECT_EQ(lost, "");
    EXPECT_EQ(TeamSnapshot("ferrari"), before);
    struct stat s {};
    ASSERT_EQ(::lstat(QFile::encodeName(mip).constData(), &s), 0);
    EXPECT_EQ(s.st_uid, 4343u);
    EXPECT_EQ(s.st_gid, 4343u);
    EXPECT_EQ(s.st_mode & 07777, 0600u);
    QDir(Path("packages")).removeRecursively();
  }
}

// The user adds a car over another user's private file in the team folder
// (the rename takes it into the backup as it is); the user's removal may not
// read that backup: it is refused naming the file, its owner and the run that
// can put it back, and nothing changes. That remedy followed (the removal run
// as root with the same settings) puts the file back with its owner, mode and
// bytes.
TEST_F(RemovalTest, ABackupFileThisUserMayNotReadIsNamedAndARunAsRootPutsItBack) {
  const passwd* user = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
  if (!user) GTEST_SKIP() << "it needs root, to make the file another user's and remove as the user nobody";
  const QString mip = TeamDir("ferrari") + "/fer12.mip";
  const QString pkg = CarPackage();
  ASSERT_EQ(QProcess::execute("chown", {"-R", QString::number(user->pw_uid) + ":" + QString::number(user->pw_gid),
                                        dir_.path()}),
            0);
  ASSERT_EQ(::chown(QFile::encodeName(mip).constData(), 4343, 4343), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(mip).constData(), 0600), 0);
  const auto before = TeamSnapshot("ferrari");
  const int answer = AsUser(user->pw_uid, user->pw_gid, [&] {
    if (InstallAddOnCar(false, "ferrari", pkg + "/Complete Car", "Complete Car", "", pkg, clock) !=
        InstallResult::Installed)
      return 1;
    const auto installed = Snapshot("sim");
    QDirIterator backups(Path("sim/cars/replacedcars"), {"fer12.mip"}, QDir::Files, QDirIterator::Subdirectories);
    const QString backup = backups.hasNext() ? backups.next() : QString();
    const QString said = RemoveAddOnFiles("Ferrari", "Complete Car");
    int wrong = 0;
    for (const QString& words : {QDir::toNativeSeparators(backup) + " belongs to the user 4343, and this user may "
                                                                    "not read it",
                                 QString("Tavrin run as root with the same settings"),
                                 QString("Nothing has been changed.")})
      if (backup.isEmpty() || !said.contains(words)) wrong |= 2;
    if (wrong) std::cout << "the removal said: " << said.toStdString() << std::endl;
    if (Snapshot("sim") != installed) wrong |= 4;
    return wrong;
  });
  EXPECT_EQ(answer, 0) << "1: not added, 2: the refusal's words, 4: something changed";
  // The remedy: the removal run as root with the same settings.
  EXPECT_EQ(RemoveAddOnFiles("Ferrari", "Complete Car"), "");
  EXPECT_EQ(TeamSnapshot("ferrari"), before);
  struct stat s {};
  ASSERT_EQ(::lstat(QFile::encodeName(mip).constData(), &s), 0);
  EXPECT_EQ(s.st_uid, 4343u);
  EXPECT_EQ(s.st_mode & 07777, 0600u);
}

}  // namespace
}  // namespace carstest

namespace carstest {
namespace {

// Journals planted in the cars folder (no record of this settings store holds
// their token): each is left where it is and told of once, nothing outside or
// inside the car folder changes, and new work waits until it is removed.
TEST_F(RemovalTest, AForgedInstallJournalIsLeftWhereItIsAndFollowedNowhere) {
  const QString cars = Path("sim/cars");
  const QString team = TeamDir("ferrari");
  const auto row = [&](const QByteArray& body) {
    return "what\tit installed\r\ntoken\t0123456789abcdef0123\r\n" + body;
  };
  const QByteArray staging = (cars + "/.tavrin-staging").toUtf8();
  const QByteArray backup = (cars + "/replacedcars/ferrari5320021479").toUtf8();
  // A journal that plants its own scratch folder, marker and all, and names a rename out of it.
  const auto planted = [&](const QByteArray& name, const QByteArray& to, const QByteArray& state) {
    return row("scratch\t" + staging + "\r\nstaged\t" + staging + "/" + name + "\r\nmove\t" + staging + "/" +
               name + "\t" + to + "\r\nstate\t" + state + "\r\n");
  };
  const struct {
    const char* what;
    QByteArray journal;
    bool plantsScratch = false;
  } cases[] = {
      {"its own marker, and a made rename onto the team's model",
       planted("fer12.3do", team.toUtf8() + "/fer12.3do", "ran\t1"), true},
      {"its own marker, and a rename to undo onto the team's .dat",
       planted("ferrari.dat", team.toUtf8() + "/ferrari.dat", "undo\t1"), true},
      {"its own marker, and a made rename onto the only backup of a standard model",
       planted("fer12.3do", backup + "/fer12.3do", "ran\t1"), true},
      {"a team folder as its scratch folder", row("scratch\t" + team.toUtf8() + "\r\nstate\tdone\r\n")},
      {"a scratch folder below another folder",
       row("scratch\t" + (cars + "/cars67/.tavrin-staging").toUtf8() + "\r\nstate\tundone\r\n")},
      {"a rename from outside the simulation",
       row("move\t" + Path("outside/victim.3do").toUtf8() + "\t" + (team + "/victim.3do").toUtf8() +
           "\r\nstate\tran\t1\r\n")},
      {"a rename of a team file out of the cars folder",
       row("move\t" + Path("outside/fer12.3do").toUtf8() + "\t" + (team + "/fer12.3do").toUtf8() +
           "\r\nstate\tundo\t1\r\n")},
      {"a team folder as a backup folder it made", row("made\t" + team.toUtf8() + "\r\nstate\tundone\r\n")},
      {"more renames made than planned", row("state\tran\t3\r\n")},
      {"no token (an earlier build's journal)",
       "what\tx\r\nmove\t" + (team + "/fer12.mip").toUtf8() + "\t" + (cars + "/.tavrin-staging/fer12.mip").toUtf8() +
           "\r\n"},
  };
  QDir().mkpath(Path("outside"));
  Write("outside/victim.3do", "keep");
  QDir().mkpath(QString::fromUtf8(backup));
  Write("sim/cars/replacedcars/ferrari5320021479/fer12.3do", "std model");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.plantsScratch) {
      QDir().mkpath(QString::fromUtf8(staging));
      Write("sim/cars/.tavrin-staging/.tavrin-token", "0123456789abcdef0123");
    }
    const auto before = FilesButSettings();
    Write("sim/cars/.tavrin-journal", c.journal);
    dialogs_->Clear();
    tavrin::cars::RecoverInterruptedWork();
    ASSERT_EQ(dialogs_->shown().size(), 1);
    const QString journalShown = QDir::toNativeSeparators(Path("sim/cars/.tavrin-journal"));
    EXPECT_TRUE(dialogs_->shown()[0].text.contains("is waiting in the cars folder: " + journalShown))
        << dialogs_->shown()[0].text.toStdString();
    auto now = FilesButSettings();
    EXPECT_EQ(now.take("sim/cars/.tavrin-journal"), c.journal);
    EXPECT_EQ(now, before);
    dialogs_->Clear();
    EXPECT_EQ(tavrin::cars::RecoverInterruptedWork(), "");
    EXPECT_EQ(RemoveAddOnFiles("Ferrari", "Complete Car"),
              "A change of the cars that was stopped is waiting in the cars folder to be put right (" + journalShown +
                  "), so nothing has been removed. Tavrin puts it right when it starts with the settings store that "
                  "recorded it (another user's, or one that Tavrin used before), so please start Tavrin once that "
                  "way. Please keep that file while any copy of Tavrin may have recorded it: without it the change "
                  "would stay half made.");
    now = FilesButSettings();
    now.remove("sim/cars/.tavrin-journal");
    EXPECT_EQ(now, before);
    QFile::remove(Path("sim/cars/.tavrin-journal"));
    QDir(QString::fromUtf8(staging)).removeRecursively();
    dialogs_->Clear();
    tavrin::cars::RecoverInterruptedWork();
    EXPECT_TRUE(dialogs_->shown().isEmpty());
  }
}

// A proof in the settings store whose journal is gone is forgotten, and proves no journal planted later.
TEST_F(RemovalTest, AProofWithoutItsJournalIsForgotten) {
  platform::settingsstore::Save(tavrin::reg::App, tavrin::reg::SectionTavrin, "CarInstallJournal",
                                "0123456789abcdef0123\tdigest\t");
  EXPECT_EQ(tavrin::cars::RecoverInterruptedWork(), "");
  EXPECT_EQ(platform::settingsstore::Get(tavrin::reg::App, tavrin::reg::SectionTavrin, "CarInstallJournal"), "");
}

// Leftover folders with the names of scratch folders: only those that carry our
// marker go; "removed" is said only when something was, and what stays is named once.
TEST_F(RemovalTest, LeftoverScratchFoldersGoOnlyWithOurMarkerAndWhatStaysIsNamedOnce) {
  const auto sweep = [&] {
    dialogs_->Clear();
    return tavrin::cars::RecoverInterruptedWork();
  };
  QDir().mkpath(Path("sim/cars/.tavrin-staging"));
  Write("sim/cars/.tavrin-staging/fer12.3do", "copy");
  Write("sim/cars/.tavrin-staging/.tavrin-token", "0123456789abcdef0123");
  QDir().mkpath(Path("sim/cars/.tavrin-displaced"));
  // A run whose journal was set aside never finished: its folder and what it holds stay.
  QDir().mkpath(Path("sim/cars/.tavrin-displaced5"));
  Write("sim/cars/.tavrin-displaced5/fer12.3do", "the team's own model");
  Write("sim/cars/.tavrin-displaced5/.tavrin-token", "fedcba9876543210fedc");
  QString said = sweep();
  EXPECT_TRUE(said.contains(".tavrin-staging") && said.contains(".tavrin-displaced5")) << said.toStdString();
  EXPECT_EQ(Read("sim/cars/.tavrin-staging/fer12.3do"), "copy");
  // Only the run that finished (its token in the settings store) has its folders swept.
  platform::settingsstore::Save(tavrin::reg::App, tavrin::reg::SectionTavrin, "CarFinishedRuns",
                                "0123456789abcdef0123");
  said = sweep();
  EXPECT_TRUE(said.contains("have been removed")) << said.toStdString();
  EXPECT_EQ(QDir(Path("sim/cars")).entryList({".tavrin-*"}, QDir::AllEntries | QDir::Hidden),
            QStringList{".tavrin-displaced5"});
  EXPECT_EQ(Read("sim/cars/.tavrin-displaced5/fer12.3do"), "the team's own model");
  EXPECT_EQ(platform::settingsstore::Get(tavrin::reg::App, tavrin::reg::SectionTavrin, "CarFinishedRuns"), "");
  QDir(Path("sim/cars/.tavrin-displaced5")).removeRecursively();
  sweep();

  QDir().mkpath(Path("outside"));
  Write("outside/precious.txt", "keep");
  QDir().mkpath(Path("sim/cars/.tavrin-staging3"));
  Write("sim/cars/.tavrin-staging3/precious.txt", "no marker");
  ASSERT_TRUE(QFile::link(Path("outside"), Path("sim/cars/.tavrin-staging7")));
  said = sweep();
  EXPECT_FALSE(said.contains("have been removed")) << said.toStdString();
  EXPECT_TRUE(said.contains(".tavrin-staging3") && said.contains(".tavrin-staging7")) << said.toStdString();
  EXPECT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(sweep(), "");
  EXPECT_EQ(Read("sim/cars/.tavrin-staging3/precious.txt"), "no marker");
  EXPECT_EQ(Read("outside/precious.txt"), "keep");
}

// Records hold whole paths: after the simulation folder is moved, a backup of
// the team is found by its name under the backup root of the simulation as it
// is now. A record may name only the team's own backup.
TEST_F(RemovalTest, BackupsAreFoundAfterTheSimulationMovedAndOnlyTheTeamsOwnAreTaken) {
  const auto original = TeamSnapshot("ferrari");
  const QString pkg = CarPackage();
  const QString solo = Package("solo", "", {{"Mirrors", {{"fer12.mip", "mirror"}}}});
  const auto moveSimulation = [&](const QString& to) {
    ASSERT_TRUE(QDir().rename(QDir::cleanPath(tavrin::SimFolder), Path(to)));
    tavrin::SimFolder = Path(to + "/");
  };
  const struct {
    const char* what;
    std::function<void()> install;
    QString item;
  } cases[] = {
      {"an accessory set", [&] { Set(solo, "Mirrors"); }, "Mirrors"},
      {"a complete car", [&] { Car(pkg); }, "Complete Car"},
  };
  int moves = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.install();
    moveSimulation(QStringLiteral("moved%1").arg(++moves));
    QString lost;
    EXPECT_EQ(RemoveAddOnFiles("Ferrari", c.item, &lost), "");
    EXPECT_EQ(lost, "");
    EXPECT_EQ(Snapshot(QStringLiteral("moved%1/cars/cars67/ferrari").arg(moves)), original);
  }
  {
    SCOPED_TRACE("a record copied from another team's");
    moveSimulation("sim");
    Team("lotus", {{"lot12.3do", "lotus model"}});
    const QString lotusPkg = Package("lotuspack", "", {{"Complete Car", {{"lot12.3do", "new lotus"}}}});
    ASSERT_EQ(InstallAddOnCar(false, "lotus", lotusPkg + "/Complete Car", "Complete Car", "", lotusPkg, clock),
              InstallResult::Installed);
    Car(pkg);
    const auto withCar = TeamSnapshot("ferrari");
    QFile::remove(Path("sim/cars/replacedcars/ferrari.vesk"));
    ASSERT_TRUE(QFile::copy(Path("sim/cars/replacedcars/lotus.vesk"), Path("sim/cars/replacedcars/ferrari.vesk")));
    const QString said = RemoveAddOnFiles("Ferrari", "Complete Car");
    EXPECT_TRUE(said.contains("has not been removed")) << said.toStdString();
    EXPECT_EQ(TeamSnapshot("ferrari"), withCar);
  }
}

// A finished install or removal whose journal cannot be deleted is nothing to undo.
TEST_F(RemovalTest, AFinishedJournalThatCannotBeDeletedIsNothingToUndo) {
  const QString pkg = CarPackage();
  const struct {
    const char* what;
    std::function<void()> work;
  } cases[] = {
      {"an install", [&] { Car(pkg); }},
      {"a removal", [] { EXPECT_EQ(RemoveAddOnFiles("Ferrari", "Complete Car"), ""); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::files::SetFaultRule(
        [](platform::files::Op op, const QString& path) {
          return op == platform::files::Op::Remove && path.endsWith(".tavrin-journal");
        });
    c.work();
    platform::files::SetFaultRule({});
    const auto after = Snapshot("sim/cars/cars67");
    dialogs_->Clear();
    tavrin::cars::RecoverInterruptedWork();
    EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join("|").toStdString();
    EXPECT_EQ(Snapshot("sim/cars/cars67"), after);
    EXPECT_EQ(QDir(Path("sim/cars")).entryList({".tavrin-*"}, QDir::AllEntries | QDir::Hidden), QStringList{});
  }
}

TEST_F(RemovalTest, RemovalsPutBackWhatTheyCanAndNeverLeaveATeamWithoutItsCar) {
  const auto original = TeamSnapshot("ferrari");
  const QString pkg = CarPackage();
  const QString solo = Package("solo", "", {{"Mirrors", {{"fer12.mip", "mirror"}}}});
  {
    SCOPED_TRACE("a set on the standard car, then a car over it, then the car removed");
    Set(solo, "Mirrors");
    const auto withSet = TeamSnapshot("ferrari");
    Car(pkg);
    EXPECT_EQ(RemoveAddOnFiles("Ferrari", "Complete Car"), "");
    EXPECT_EQ(TeamSnapshot("ferrari"), withSet);
    EXPECT_EQ(RemoveAddOnFiles("Ferrari", "Mirrors"), "");
    EXPECT_EQ(TeamSnapshot("ferrari"), original);
  }
  {
    SCOPED_TRACE("a set whose backup folder was deleted by hand");
    Set(solo, "Mirrors");
    QDir(Path("sim/cars/replacedaccessories")).removeRecursively();
    QString lost;
    EXPECT_EQ(RemoveAddOnFiles("Ferrari", "Mirrors", &lost), "");
    EXPECT_TRUE(lost.contains("fer12.mip")) << lost.toStdString();
    auto expected = original;
    expected.remove("fer12.mip");
    EXPECT_EQ(TeamSnapshot("ferrari"), expected);
  }
  {
    SCOPED_TRACE("a set of an earlier build whose state file names the package's car folder");
    Team("ferrari", {{"fer12.mip", "std texture"}, {"w.3do", "w"}});
    Write("sim/cars/cars67/ferrari/veskacc_Old.vesk",
          "[standardfile]\r\nstandard = " + (pkg + "/Complete Car/").toLatin1() +
              "\r\n[accessories]\r\nfile1 = fer12.mip\r\nfer12.mip = replaced existing\r\nfile2 = w.3do\r\n"
              "w.3do = just added\r\n");
    const auto package = Snapshot("packages");
    QString lost;
    EXPECT_EQ(RemoveAddOnFiles("Ferrari", "Old", &lost), "");
    EXPECT_TRUE(lost.contains("fer12.mip"));
    EXPECT_FALSE(QFileInfo::exists(TeamDir("ferrari") + "/fer12.mip"));
    EXPECT_FALSE(QFileInfo::exists(TeamDir("ferrari") + "/w.3do"));
    EXPECT_FALSE(QFileInfo::exists(TeamDir("ferrari") + "/veskacc_Old.vesk"));
    EXPECT_EQ(Snapshot("packages"), package);
  }
  {
    SCOPED_TRACE("a car whose standard car's backup is gone");
    Car(pkg);
    const auto withCar = TeamSnapshot("ferrari");
    for (const QString& d : QDir(Path("sim/cars/replacedcars")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      QDir(Path("sim/cars/replacedcars/" + d)).removeRecursively();
    const QString said = RemoveAddOnFiles("Ferrari", "Complete Car");
    EXPECT_TRUE(said.contains("backup of the standard car")) << said.toStdString();
    EXPECT_EQ(TeamSnapshot("ferrari"), withCar);
  }
}

}  // namespace
}  // namespace carstest

namespace carstest {
namespace {

// A set stopped after its last rename, then a rollback at the next start whose
// removal of the staging folder is refused, then a start after that: the
// standard file is back and stays, whatever the order.
TEST_F(RemovalTest, ARollbackWhoseCleanUpFailsIsCarriedOnWithoutLosingTheStandardFile) {
  using platform::files::Op;
  const QString solo = Package("solo", "", {{"Mirrors", {{"fer12.mip", "mirror"}}}});
  const auto before = Snapshot("sim");
  platform::files::SetFaultRule([&](Op op, const QString& path) {
    if (op == Op::Write && path.endsWith(".tavrin-journal") &&
        QFileInfo::exists(TeamDir("ferrari") + "/veskacc_Mirrors.vesk"))
      throw Killed{};
    return false;
  });
  EXPECT_THROW(InstallAddOnCar(true, "Ferrari", solo + "/Mirrors", "Mirrors", "", solo, clock), Killed);
  EXPECT_EQ(Read("sim/cars/cars67/ferrari/fer12.mip"), "mirror");
  platform::files::SetFaultRule(
      [](Op op, const QString& path) { return op == Op::RemoveFolder && path.contains(".tavrin-staging"); });
  dialogs_->Clear();
  const QString first = tavrin::cars::RecoverInterruptedWork();
  EXPECT_TRUE(first.contains("put back")) << first.toStdString();
  EXPECT_EQ(Read("sim/cars/cars67/ferrari/fer12.mip"), "std texture");
  platform::files::SetFaultRule({});
  dialogs_->Clear();
  EXPECT_EQ(tavrin::cars::RecoverInterruptedWork(), "");
  EXPECT_EQ(Snapshot("sim"), before);
}

}  // namespace
}  // namespace carstest
