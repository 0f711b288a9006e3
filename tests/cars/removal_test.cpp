#include <QFile>

#include "carfixture.h"
#include "cars/recovery.h"
#include "platform/files.h"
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

TEST_F(RemovalTest, WorkStoppedAfterAnyStepIsRolledBackOrClearedUpAtTheNextStart) {
  const QString pkg = CarPackage();
  const QString solo = Package("solo", "", {{"Mirrors", {{"fer12.3do", "mirror"}, {"m.3do", "m"}}}});
  const struct {
    const char* what;
    std::function<void()> setUp, work;
  } cases[] = {
      {"installing a complete car over the standard car", [] {}, [&] { Car(pkg); }},
      {"installing a set over the standard car", [] {}, [&] { Set(solo, "Mirrors"); }},
      {"removing a complete car", [&] { Car(pkg); }, [] { RemoveAddOnFiles("Ferrari", "Complete Car"); }},
      {"removing a set", [&] { Set(solo, "Mirrors"); }, [] { RemoveAddOnFiles("Ferrari", "Mirrors"); }},
  };
  const auto original = Snapshot("sim");
  const auto restore = [&](const QMap<QString, QByteArray>& tree) {
    QDir(Path("sim")).removeRecursively();
    for (auto it = tree.begin(); it != tree.end(); ++it) {
      if (it.key().endsWith('/')) {
        QDir().mkpath(Path("sim/" + it.key()));
      } else {
        QDir().mkpath(QFileInfo(Path("sim/" + it.key())).path());
        Write("sim/" + it.key(), it.value());
      }
    }
  };
  for (const auto& c : cases) {
    restore(original);
    c.setUp();
    const auto before = Snapshot("sim");
    c.work();
    const auto after = Snapshot("sim");
    ASSERT_NE(after, before) << c.what;
    bool finished = false;
    for (int stopAt = 1; !finished && stopAt < 500; ++stopAt) {
      const std::string at = std::string(c.what) + ", stopped at check " + std::to_string(stopAt);
      restore(before);
      int checks = 0;
      platform::files::SetFaultRule([&](platform::files::Op, const QString&) {
        if (++checks == stopAt) throw Killed{};
        return false;
      });
      try {
        c.work();
        finished = true;
      } catch (const Killed&) {
      }
      platform::files::SetFaultRule({});
      dialogs_->Clear();
      const QString said = tavrin::cars::RecoverInterruptedWork();
      const auto now = Snapshot("sim");
      EXPECT_TRUE(now == before || now == after)
          << at << " " << said.toStdString() << " " << QStringList(now.keys()).join(" ").toStdString();
      EXPECT_LE(dialogs_->shown().size(), 1) << at;
      if (now != (finished ? after : before)) EXPECT_FALSE(said.isEmpty()) << at;
    }
    EXPECT_TRUE(finished) << c.what;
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
  EXPECT_EQ(RemoveAddOnFiles("Ferrari", "Evil"),
            "The accessory \"Evil\" has not been removed: its state file names " + QDir::toNativeSeparators(Path("")) +
                " as the place of the files it replaced, which is not a backup folder of Tavrin under "
                "cars\\replacedaccessories.");
  EXPECT_TRUE(QFileInfo::exists(TeamDir("ferrari") + "/veskacc_Evil.vesk"));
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

}  // namespace
}  // namespace carstest
