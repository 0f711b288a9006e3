#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <iostream>

#include <QFile>
#include <QRegularExpression>

#include "app/resources.h"
#include "carfixture.h"
#include "cars/carteams.h"
#include "platform/files.h"

namespace carstest {
namespace {

using tavrin::cars::InstallAddOnCar;
using tavrin::cars::InstallResult;
using testsupport::Shown;

const QByteArray kCarPackage =
    "[header]\r\nteam = Ferrari\r\n[files]\r\nfile1desc = Complete Car\r\nfile2desc = Red Wheels\r\n"
    "completecar = car\r\nredwheels = accessory\r\n1 = veskferrari1\r\n2 = veskferrari2\r\n";

class InstallerTest : public CarFixture {
 protected:
  // The demo package: a complete car with a picture and a description, and a wheel set.
  QString CarPackage() {
    return Package("pack", kCarPackage,
                   {{"Complete Car", {{"fer12.3do", "new model"}, {"fer12.mip", "new texture"}, {"vesk.bmp", "BMcar"}}},
                    {"Red Wheels", {{"fer12.mip", "red texture"}, {"wheel.3do", "wheel"}, {"vesk.bmp", "BMwheel"}}}},
                   {{"veskferrari1.vesk", "A fast car.\r\n"}, {"veskferrari2.vesk", "Red\r\nwheels\r\n"}});
  }
  InstallResult InstallCar(const QString& pkg, const QString& team = "ferrari") {
    return InstallAddOnCar(false, team, pkg + "/Complete Car", "Complete Car", "", pkg, clock);
  }
  InstallResult InstallSet(const QString& pkg, const QString& caption, const QString& carFolder,
                           const QString& team = "ferrari") {
    return InstallAddOnCar(true, team, pkg + "/" + caption, caption, carFolder, pkg, clock);
  }
  QString FerrariFile(const QString& name) { return QString::fromLatin1(Read("sim/cars/cars67/ferrari/" + name)); }
};

TEST_F(InstallerTest, CompleteCarOverStandardFolderBacksUpAllButTheDat) {
  const QString pkg = CarPackage();
  ASSERT_EQ(InstallCar(pkg), InstallResult::Installed) << dialogs_->Texts().join("|").toStdString();
  EXPECT_EQ(dialogs_->Texts(), QStringList{tavrin::LoadResString(206)});
  const QMap<QString, QByteArray> team{{"ferrari.dat", "dat of ferrari"},
                                       {"fer12.3do", "new model"},
                                       {"fer12.mip", "new texture"},
                                       {"veskcarbmp.bmp", "BMcar"},
                                       {"veskcardesc.vesk", "A fast car.\r\n"}};
  EXPECT_EQ(TeamSnapshot("ferrari"), team);
  EXPECT_EQ(Snapshot("sim/cars/replacedcars"),
            (QMap<QString, QByteArray>{
                {"ferrari5320021479/fer12.3do", "std model"},
                {"ferrari5320021479/fer12.mip", "std texture"},
                {"ferrari.vesk", "[standardfile]\r\nstandard = " +
                                     Path("sim/cars/replacedcars/ferrari5320021479/").toLatin1() + "\r\n"}}));
  // No staging or holding folder is left behind.
  EXPECT_EQ(QDir(Path("sim/cars")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"cars67", "replacedcars"}));
}

TEST_F(InstallerTest, CompleteCarOverOnlyTheDatMakesNoBackupAndWritesThePlaceholderDescription) {
  const QString pkg = Package("bare", "", {{"Car", {{"bra1.3do", "m"}}}});
  ASSERT_EQ(InstallAddOnCar(false, "brabham", pkg + "/Car", "Car", "", pkg, clock), InstallResult::Installed);
  EXPECT_EQ(TeamSnapshot("brabham"),
            (QMap<QString, QByteArray>{{"brabham.dat", "dat of brabham"},
                                       {"bra1.3do", "m"},
                                       {"veskcardesc.vesk", "DO NOT DELETE OR MOVE THIS FOLDER\r\n"}}));
  EXPECT_FALSE(QFileInfo::exists(Path("sim/cars/replacedcars")));
}

TEST_F(InstallerTest, TeamNamesInAnyCaseAndUnknownTeams) {
  const struct {
    QString team;
    QString folder;  // empty: nothing may change
  } cases[] = {{"Cooper", "coventry"}, {"COOPER", "coventry"}, {"coventry", "coventry"}, {"Honda", "murasama"},
               {"Brabham", "brabham"}, {"not found!", ""},     {"Vantor", ""},           {" brm", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.team.toStdString());
    const QString pkg = Package("p", "", {{"Car", {{"x1.3do", "m"}}}});
    const auto before = Snapshot();
    const auto result = InstallAddOnCar(false, c.team, pkg + "/Car", "Car", "", pkg, clock);
    if (c.folder.isEmpty()) {
      EXPECT_EQ(result, InstallResult::NoTeam);
      EXPECT_EQ(Snapshot(), before);
      EXPECT_TRUE(dialogs_->shown().isEmpty());
    } else {
      EXPECT_EQ(result, InstallResult::Installed);
      EXPECT_EQ(testsupport::ReadBytes(TeamDir(c.folder) + "/x1.3do"), "m");
    }
    dialogs_->Clear();
  }
}

TEST_F(InstallerTest, AnEmptyTeamAsksTheChooser) {
  const QString pkg = Package("p", "", {{"Car", {{"x1.3do", "m"}}}});
  dialogs_->ChooseTeamAnswer("Honda");
  EXPECT_EQ(InstallAddOnCar(false, "", pkg + "/Car", "Car", "", pkg, clock), InstallResult::Installed);
  EXPECT_EQ(testsupport::ReadBytes(TeamDir("murasama") + "/x1.3do"), "m");
  // Closing the chooser installs nothing.
  dialogs_->Clear();
  const auto before = Snapshot();
  dialogs_->ChooseTeamAnswer("");
  EXPECT_EQ(InstallAddOnCar(false, "", pkg + "/Car", "Car", "", pkg, clock), InstallResult::NoTeam);
  EXPECT_EQ(Snapshot(), before);
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].kind, Shown::TeamChooser);
}

TEST_F(InstallerTest, AccessoryCaseCOverTheStandardCarBacksUpWhatItReplaces) {
  const QString pkg = Package("wheels", "[header]\r\nteam = ferrari\r\n[files]\r\nfile1desc = Red Wheels\r\n",
                              {{"Red Wheels", {{"fer12.mip", "red"}, {"wheel.3do", "w"}, {"vesk.bmp", "BM"}}}},
                              {{"veskferrari1.vesk", "Red wheels.\r\n"}});
  ASSERT_EQ(InstallSet(pkg, "Red Wheels", ""), InstallResult::Installed);
  EXPECT_EQ(dialogs_->Texts(), QStringList{tavrin::LoadResString(207)});
  const QString backup = Path("sim/cars/replacedaccessories/ferrari5320021479/");
  EXPECT_EQ(FerrariFile("veskacc_Red Wheels.vesk"),
            "[standardfile]\r\nstandard = " + backup +
                "\r\n\r\n[accessories]\r\nfile1 = fer12.mip\r\n"
                "fer12.mip = replaced existing\r\nfile2 = wheel.3do\r\nwheel.3do = just added\r\n");
  EXPECT_EQ(FerrariFile("fer12.mip"), "red");
  EXPECT_EQ(FerrariFile("veskbmp_Red Wheels.bmp"), "BM");
  EXPECT_EQ(FerrariFile("veskdesc_Red Wheels.vesk"), "Red wheels.\r\n");
  EXPECT_EQ(testsupport::ReadBytes(backup + "fer12.mip"), "std texture");
}

TEST_F(InstallerTest, AccessoryCaseCWithoutCollisionWritesNoStandardSection) {
  const QString pkg = Package("w", "", {{"Mirrors", {{"mirror.3do", "m"}}}});
  ASSERT_EQ(InstallSet(pkg, "Mirrors", ""), InstallResult::Installed);
  EXPECT_EQ(FerrariFile("veskacc_Mirrors.vesk"), "[accessories]\r\nfile1 = mirror.3do\r\nmirror.3do = just added\r\n");
  EXPECT_FALSE(QFileInfo::exists(Path("sim/cars/replacedaccessories")));
}

TEST_F(InstallerTest, AccessoryCasesAAndBOverAnAddOnCar) {
  const QString pkg = CarPackage();
  ASSERT_EQ(InstallCar(pkg), InstallResult::Installed);
  // Case A: what the set replaces is kept under cars/replacedaccessories, not left to the package's car folder.
  ASSERT_EQ(InstallSet(pkg, "Red Wheels", pkg.toLower() + "/complete car"), InstallResult::Installed);
  const QString backupA = Path("sim/cars/replacedaccessories/ferrari5320021479/");
  EXPECT_EQ(
      FerrariFile("veskacc_Red Wheels.vesk"),
      "[standardfile]\r\nstandard = " + backupA +
          "\r\n\r\n[accessories]\r\n"
          "file1 = fer12.mip\r\nfer12.mip = replaced existing\r\nfile2 = wheel.3do\r\nwheel.3do = just added\r\n");
  EXPECT_EQ(testsupport::ReadBytes(backupA + "fer12.mip"), "new texture");
  // Case B: a set from a package without a car; what it replaces is backed up.
  const QString solo = Package("solo", "", {{"Mirrors", {{"fer12.3do", "mirror model"}, {"mirror.3do", "m"}}}});
  ASSERT_EQ(InstallSet(solo, "Mirrors", ""), InstallResult::Installed);
  const QString backup = Path("sim/cars/replacedaccessories/ferrari53200214791/");
  EXPECT_EQ(FerrariFile("veskacc_Mirrors.vesk"),
            "[standardfile]\r\nstandard = " + backup +
                "\r\n\r\n[accessories]\r\nfile1 = fer12.3do\r\n"
                "fer12.3do = replaced existing\r\nfile2 = mirror.3do\r\nmirror.3do = just added\r\n");
  EXPECT_EQ(testsupport::ReadBytes(backup + "fer12.3do"), "new model");
  // Case B with nothing replaced: an empty standard line.
  const QString plain = Package("plain", "", {{"Badge", {{"badge.3do", "b"}}}});
  ASSERT_EQ(InstallSet(plain, "Badge", ""), InstallResult::Installed);
  EXPECT_EQ(FerrariFile("veskacc_Badge.vesk"),
            "[standardfile]\r\nstandard = \r\n\r\n[accessories]\r\nfile1 = badge.3do\r\nbadge.3do = just added\r\n");
}

TEST_F(InstallerTest, AccessoryOfACarPackageIsRefusedOverTheStandardCar) {
  const QString pkg = CarPackage();
  const auto before = Snapshot();
  EXPECT_EQ(InstallSet(pkg, "Red Wheels", pkg.toLower() + "/complete car"), InstallResult::Refused);
  EXPECT_EQ(Snapshot(), before);
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].text, tavrin::LoadResString(210));
  ASSERT_TRUE(dialogs_->shown()[0].size.has_value());
  EXPECT_EQ(dialogs_->shown()[0].size->width, 4500);
  EXPECT_EQ(dialogs_->shown()[0].size->height, 2000);
}

TEST_F(InstallerTest, BackupsWithinOneSecondGetNumbered) {
  for (int i = 0; i < 3; ++i) {
    const QString pkg = Package(QString("w%1").arg(i), "", {{"Set", {{"fer12.mip", QByteArray::number(i)}}}});
    ASSERT_EQ(InstallSet(pkg, "Set", ""), InstallResult::Installed);
  }
  EXPECT_EQ(QDir(Path("sim/cars/replacedaccessories")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
            (QStringList{"ferrari5320021479", "ferrari53200214791", "ferrari53200214792"}));
  EXPECT_EQ(tavrin::cars::BackupStamp(QDateTime(QDate(2026, 12, 31), QTime(0, 0, 0))), "31122026000");
}

TEST_F(InstallerTest, CraftedCaptionsAndPlantedRecordsChangeNothing) {
  Write("outside.3do", "keep");
  const QString pkg = Package(
      "evil", "",
      {{"Plant", {{"veskacc_Other.vesk", "[accessories]\r\nfile1 = x\r\n"}}}, {"Plant2", {{"VeskCarDesc.vesk", "x"}}}});
  const auto before = FilesButSettings();
  const struct {
    QString caption;
    QString folder;
    bool accessory;
  } cases[] = {{"../../outside", pkg + "/../..", false},
               {"..", pkg + "/..", true},
               {"a/b", pkg + "/a/b", false},
               {"", pkg + "/", true},
               {"Plant", pkg + "/Plant", true},
               {"Plant2", pkg + "/Plant2", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption.toStdString());
    EXPECT_EQ(InstallAddOnCar(c.accessory, "ferrari", c.folder, c.caption, "", pkg, clock), InstallResult::Refused);
    ASSERT_EQ(dialogs_->shown().size(), 1);
    EXPECT_EQ(dialogs_->shown()[0].kind, Shown::Message);
    dialogs_->Clear();
    EXPECT_EQ(FilesButSettings(), before);
  }
}

TEST_F(InstallerTest, ItemsThatWouldPassForSomethingElseAreRefusedNamingTheFile) {
  const QString pkg = Package("odd", "",
                              {{"complete CAR", {{"fer12.mip", "red"}}},
                               {"Twins", {{"fer12.3do", "a"}, {"FER12.3do", "b"}}},
                               {"Linked", {{"fer12.mip", "red"}}},
                               {"Linked picture", {{"fer12.mip", "red"}}}});
  QFile::link(Path("sim/cars/cars67/ferrari/fer12.3do"), pkg + "/Linked/fer12.3do");
  // A picture that is a link is refused with the item's other files, also one that stays inside the package.
  QFile::link(pkg + "/Twins/fer12.3do", pkg + "/Linked picture/vesk.bmp");
  const auto before = FilesButSettings();
  const struct {
    QString caption;
    bool accessory;
    QString says;
  } cases[] = {
      {"complete CAR", true,
       "The files cannot be added: an accessory set may not be called \"complete CAR\", the name the car manager "
       "gives an installed car."},
      {"Twins", false,
       "The files cannot be added: the package holds both \"FER12.3do\" and \"fer12.3do\", names that Orvo cannot "
       "tell apart."},
      {"Twins", true,
       "The files cannot be added: the package holds both \"FER12.3do\" and \"fer12.3do\", names that Orvo cannot "
       "tell apart."},
      {"Linked", false,
       "The files cannot be added: \"" + QDir::toNativeSeparators(pkg + "/Linked/fer12.3do") +
           "\" is a link, not a file of the package."},
      {"Linked picture", true,
       "The files cannot be added: \"" + QDir::toNativeSeparators(pkg + "/Linked picture/vesk.bmp") +
           "\" is a link, not a file of the package."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption.toStdString());
    dialogs_->Clear();
    EXPECT_EQ(InstallAddOnCar(c.accessory, "ferrari", pkg + "/" + c.caption, c.caption, "", pkg, clock),
              InstallResult::Refused);
    EXPECT_EQ(dialogs_->Texts(), QStringList{c.says});
    EXPECT_EQ(FilesButSettings(), before);
  }
}

TEST_F(InstallerTest, AFailureAtAnyStepLeavesTheTreeAsItWas) {
  using platform::files::Op;
  const QString pkg = CarPackage();
  const QString solo = Package("solo", "", {{"Mirrors", {{"fer12.3do", "mirror model"}, {"mirror.3do", "m"}}}});
  const struct {
    const char* name;
    Op op;
    const char* pathPart;
  } faults[] = {{"copy into staging", Op::Copy, "fer12"},
                {"placeholder or state file", Op::Write, "vesk"},
                {"backup folder", Op::MakeFolder, "ferrari5"},
                {"move into backup", Op::Rename, "replaced"},
                {"move into the team folder", Op::Rename, "cars67/ferrari/vesk"},
                {"record", Op::Rename, "ferrari.vesk"}};
  for (bool accessory : {false, true}) {
    for (const auto& f : faults) {
      SCOPED_TRACE(std::string(f.name) + (accessory ? " (accessory)" : " (car)"));
      const auto before = Snapshot();
      // The step fails once; putting things back afterwards works.
      int hits = 0;
      platform::files::SetFaultRule(
          [&](Op op, const QString& path) { return op == f.op && path.contains(f.pathPart) && hits++ == 0; });
      const auto result = accessory ? InstallSet(solo, "Mirrors", "") : InstallCar(pkg);
      platform::files::SetFaultRule({});
      if (hits == 0) {
        // This step does not occur in this kind of installation.
        EXPECT_EQ(result, InstallResult::Installed);
        dialogs_->Clear();
        continue;
      }
      EXPECT_EQ(result, InstallResult::Failed);
      EXPECT_EQ(Snapshot(), before);
      ASSERT_EQ(dialogs_->shown().size(), 1);
      EXPECT_EQ(dialogs_->shown()[0].kind, Shown::Box);
      EXPECT_EQ(dialogs_->shown()[0].icon, platform::dialogs::Icon::Critical);
      EXPECT_EQ(dialogs_->shown()[0].title, tavrin::AppTitle);
      EXPECT_TRUE(QRegularExpression("^\\d+ \\S").match(dialogs_->shown()[0].text).hasMatch());
      // The box names the file and what was being done.
      EXPECT_TRUE(dialogs_->shown()[0].text.contains(f.pathPart)) << dialogs_->shown()[0].text.toStdString();
      EXPECT_TRUE(dialogs_->shown()[0].text.contains("This went wrong while "));
      EXPECT_TRUE(dialogs_->shown()[0].text.endsWith("Nothing has been changed."));
      dialogs_->Clear();
    }
  }
}

TEST_F(InstallerTest, AMissingItemFolderOrDescriptionChangesNothing) {
  const QString pkg = CarPackage();
  QFile::remove(pkg + "/veskferrari1.vesk");
  const auto before = Snapshot();
  EXPECT_EQ(InstallCar(pkg), InstallResult::Failed);
  EXPECT_EQ(InstallAddOnCar(false, "ferrari", pkg + "/Nothing", "Nothing", "", pkg, clock), InstallResult::Failed);
  EXPECT_EQ(Snapshot(), before);
  ASSERT_EQ(dialogs_->shown().size(), 2);
  EXPECT_EQ(dialogs_->shown()[0].text, "53 File not found\n\n" + QDir::toNativeSeparators(pkg + "/veskferrari1.vesk") +
                                           "\n\nThis went wrong while reading the package and the team folder for "
                                           "\"Complete Car\". Nothing has been changed.");
  EXPECT_EQ(dialogs_->shown()[1].text, "76 Path not found\n\n" + QDir::toNativeSeparators(pkg + "/Nothing") +
                                           "\n\nThis went wrong while reading the package and the team folder for "
                                           "\"Nothing\". Nothing has been changed.");
}

// A full disk (a low file-size limit) cuts neither the state file nor any other
// file of an accessory set or a complete car: one box, the tree as it was.
TEST_F(InstallerTest, AFullDiskLeavesTheTreeAsItWasWithOneBox) {
  const QString pkg = CarPackage();
  for (bool accessory : {false, true}) {
    SCOPED_TRACE(accessory ? "accessory" : "car");
    const auto before = Snapshot();
    InstallResult result;
    {
      testsupport::FileSizeLimit limit(64);
      result = accessory ? InstallSet(pkg, "Red Wheels", "") : InstallCar(pkg);
    }
    EXPECT_EQ(result, InstallResult::Failed);
    EXPECT_EQ(Snapshot(), before);
    ASSERT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join("|").toStdString();
    EXPECT_TRUE(dialogs_->shown()[0].text.startsWith("61 ")) << dialogs_->shown()[0].text.toStdString();
    dialogs_->Clear();
  }
}

}  // namespace
}  // namespace carstest

namespace carstest {
namespace {

// The installer reads the descriptor, the description and the picture by the
// same rule as the view: one that is not a plain file of its size is refused,
// named in one box, before anything changes.
TEST_F(InstallerTest, PackageFilesOverTheirSizeOrNotPlainFilesAreRefusedNamingTheFile) {
  const QByteArray bigText(tavrin::cars::PackageFileLimit(tavrin::cars::PackageFile::Text) + 1, 'x');
  const QByteArray bigPicture(tavrin::cars::PackageFileLimit(tavrin::cars::PackageFile::Picture) + 1, 'B');
  const struct {
    const char* file;  // in the package
    QByteArray bytes;  // empty: a FIFO
  } cases[] = {
      {"veskcar.vesk", kCarPackage + bigText},
      {"veskferrari1.vesk", bigText},
      {"veskferrari1.vesk", {}},
      {"Complete Car/vesk.bmp", bigPicture},
  };
  const auto before = Snapshot("sim");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString pkg = CarPackage();
    const QString path = pkg + "/" + c.file;
    QFile::remove(path);
    if (c.bytes.isEmpty())
      ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    else
      testsupport::WriteBytes(path, c.bytes);
    dialogs_->Clear();
    EXPECT_EQ(InstallCar(pkg), InstallResult::Refused);
    ASSERT_EQ(dialogs_->shown().size(), 1);
    EXPECT_TRUE(dialogs_->shown()[0].text.contains(QDir::toNativeSeparators(path)))
        << dialogs_->shown()[0].text.toStdString();
    EXPECT_EQ(Snapshot("sim"), before);
    QDir(Path("packages")).removeRecursively();
  }
}

}  // namespace
}  // namespace carstest

namespace carstest {
namespace {

// An item's own files are copied only when each is a plain file, each name one
// the program can carry, and all of them fit the disk: a pipe, a device node or
// a name that is not UTF-8 is named in one box before anything changes.
TEST_F(InstallerTest, AnItemFileThatIsNotAPlainFileOrDoesNotFitIsRefusedNamingIt) {
  const auto before = Snapshot("sim");
  const struct {
    const char* what;
    std::function<bool(const QByteArray&)> make;  // false: not possible here
    const char* says;
  } cases[] = {
      {"a pipe as the model", [](const QByteArray& p) { return ::mkfifo(p.constData(), 0644) == 0; }, "plain file"},
      {"a device node as the model",
       [](const QByteArray& p) { return ::mknod(p.constData(), S_IFCHR | 0644, makedev(1, 3)) == 0; }, "plain file"},
      {"a model whose name is not UTF-8",
       [](const QByteArray& p) {
         testsupport::PutAsBytes(p.left(p.lastIndexOf('/') + 1) + "fer\xe9" "12.3do", "a model", false);
         return true;
       },
       "not written in UTF-8"},
      {"more than the disk holds",
       [](const QByteArray& p) {
         platform::files::SetFreeBytesForTests(4);
         return testsupport::WriteBytes(QString::fromLocal8Bit(p), "a model"), true;
       },
       "MB free"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString pkg = CarPackage();
    const QString model = pkg + "/Complete Car/fer12.3do";
    QFile::remove(model);
    if (!c.make(QFile::encodeName(model))) {
      std::cout << "[  NOTE    ] " << c.what << " cannot be made here: that row was left out\n";
      testsupport::RemoveTreeAsBytes(QFile::encodeName(Path("packages")));  // names that are not UTF-8 too
      continue;
    }
    dialogs_->Clear();
    EXPECT_EQ(InstallCar(pkg), InstallResult::Refused);
    platform::files::SetFreeBytesForTests(std::nullopt);
    ASSERT_EQ(dialogs_->shown().size(), 1);
    const QString text = dialogs_->shown()[0].text;
    EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(pkg + "/Complete Car"))) << text.toStdString();
    EXPECT_EQ(Snapshot("sim"), before);
    testsupport::RemoveTreeAsBytes(QFile::encodeName(Path("packages")));  // names that are not UTF-8 too
  }
}

// A description that leads to a pipe gets the text of a pipe, wherever the pipe lies.
TEST_F(InstallerTest, ADescriptionLinkedToAPipeOutsideThePackageIsNotAPlainFile) {
  const QString pkg = CarPackage();
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe")).constData(), 0644), 0);
  QFile::remove(pkg + "/veskferrari1.vesk");
  ASSERT_TRUE(QFile::link(Path("pipe"), pkg + "/veskferrari1.vesk"));
  EXPECT_EQ(InstallCar(pkg), InstallResult::Refused);
  EXPECT_EQ(dialogs_->Texts(), QStringList{"The files cannot be added. The file " +
                                           QDir::toNativeSeparators(pkg + "/veskferrari1.vesk") +
                                           " is not read: it is not a plain file."});
}

// A description that is a link inside the package is judged where it leads and
// copied from that very place: a link put in the package's name for it, or in
// the place of the file it led to, once the checks are done (a package in a
// folder others may write, installed as root) never brings another file in.
TEST_F(InstallerTest, TheDescriptionIsCopiedFromThePlaceItWasJudgedAt) {
  using platform::files::Op;
  QDir().mkpath(Path("outside"));
  Write("outside/secret.txt", "root's own");
  const struct {
    const char* what;
    const char* swapped;  // in the package: made a link to the file outside once the checks are done
    InstallResult result;
  } rows[] = {
      {"the file it led to", "notes/first.txt", InstallResult::Failed},
      {"the package's name for it", "veskferrari1.vesk", InstallResult::Installed},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const QString pkg = CarPackage();
    QDir().mkpath(pkg + "/notes");
    Write("packages/pack/notes/first.txt", "A fast car.\r\n");
    QFile::remove(pkg + "/veskferrari1.vesk");
    ASSERT_TRUE(QFile::link(pkg + "/notes/first.txt", pkg + "/veskferrari1.vesk"));
    const auto before = Snapshot("sim");
    bool swapped = false;
    platform::files::SetFaultRule([&](Op op, const QString& path) {
      if (op == Op::MakeFolder && path.contains(".tavrin-staging") && !swapped) {
        swapped = QFile::remove(pkg + "/" + row.swapped) &&
                  QFile::link(Path("outside/secret.txt"), pkg + "/" + row.swapped);
      }
      return false;
    });
    dialogs_->Clear();
    EXPECT_EQ(InstallCar(pkg), row.result) << dialogs_->Texts().join("|").toStdString();
    platform::files::SetFaultRule({});
    EXPECT_TRUE(swapped);
    if (row.result == InstallResult::Installed)
      EXPECT_EQ(FerrariFile("veskcardesc.vesk"), "A fast car.\r\n");
    else
      EXPECT_EQ(Snapshot("sim"), before);
    for (const auto& [name, bytes] : Snapshot("sim").asKeyValueRange())
      EXPECT_NE(bytes, "root's own") << name.toStdString();
    QDir(Path("packages")).removeRecursively();
  }
}

// A large model is copied in chunks: the program's memory does not grow with it.
TEST_F(InstallerTest, ALargeModelIsCopiedWithoutHoldingItInMemory) {
  const QString pkg = CarPackage();
  const qint64 size = qint64(384) << 20;
  ASSERT_EQ(::truncate(QFile::encodeName(pkg + "/Complete Car/fer12.3do").constData(), size), 0);
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const long peakBefore = usage.ru_maxrss;
  EXPECT_EQ(InstallCar(pkg), InstallResult::Installed);
  ::getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss - peakBefore, 32 * 1024) << "KB more at the peak";
  EXPECT_EQ(QFileInfo(TeamDir("ferrari") + "/fer12.3do").size(), size);
}

// The plan is written whole a few times before the first rename; each rename
// then adds one line, so the journal grows with the files, not their square.
TEST_F(InstallerTest, TheJournalOfAThousandFilesIsWrittenWholeOnlyAFewTimes) {
  QMap<QString, QByteArray> files;
  for (int i = 0; i < 1000; ++i) files.insert(QStringLiteral("part%1.3do").arg(i), "p");
  const QString pkg = Package("big", kCarPackage, {{"Complete Car", files}}, {{"veskferrari1.vesk", "Big.\r\n"}});
  using platform::files::Op;
  int whole = 0, lines = 0;
  platform::files::SetFaultRule([&](Op op, const QString& path) {
    if (!path.endsWith("/.tavrin-journal")) return false;
    if (op == Op::Rename) ++whole;
    if (op == Op::Write) ++lines;
    return false;
  });
  EXPECT_EQ(InstallCar(pkg), InstallResult::Installed);
  platform::files::SetFaultRule({});
  EXPECT_LE(whole, 8);
  EXPECT_GE(lines - whole, 1000);
}

// The item folder renamed and a link to a folder only its owner may read put
// in its place by the package's owner while the files are staged: the install
// copies nothing from where the link leads. Swapped before the first file is
// read, the install is refused and nothing changes; swapped after it, the
// files come from the folder that was judged.
TEST_F(InstallerTest, AnItemFolderSwappedForALinkWhileItIsCopiedIsNeverReadThrough) {
  using platform::files::Op;
  QDir().mkpath(Path("private"));
  for (const char* name : {"fer12.3do", "fer12.mip", "vesk.bmp"}) Write(QString("private/") + name, "private bytes");
  ASSERT_EQ(::chmod(QFile::encodeName(Path("private")).constData(), 0700), 0);
  const struct {
    const char* what;
    Op op;  // the swap comes at the first step of this kind in the staging folder
    bool installed;
  } rows[] = {{"before the first file is read", Op::MakeFolder, false}, {"after the first file", Op::Copy, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const auto before = Snapshot("sim");
    const QString pkg = CarPackage();
    const QString item = pkg + "/Complete Car";
    bool swapped = false;
    platform::files::SetFaultRule([&](Op op, const QString& path) {
      if (op == row.op && path.contains(".tavrin-staging") && !swapped) {
        swapped = QDir().rename(item, pkg + "/aside") && QFile::link(Path("private"), item);
        EXPECT_TRUE(swapped);
      }
      return false;
    });
    dialogs_->Clear();
    const InstallResult result = InstallCar(pkg);
    platform::files::SetFaultRule({});
    ASSERT_TRUE(swapped);
    ASSERT_EQ(dialogs_->shown().size(), 1);
    const QString said = dialogs_->shown()[0].text;
    if (row.installed) {
      EXPECT_EQ(result, InstallResult::Installed) << said.toStdString();
      EXPECT_EQ(FerrariFile("fer12.3do"), "new model");
      EXPECT_EQ(FerrariFile("fer12.mip"), "new texture");
    } else {
      EXPECT_EQ(result, InstallResult::Failed);
      EXPECT_TRUE(said.contains(QDir::toNativeSeparators(item)) && said.endsWith("Nothing has been changed."))
          << said.toStdString();
      EXPECT_EQ(Snapshot("sim"), before);
    }
    QDirIterator all(Path("sim"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (all.hasNext()) EXPECT_NE(testsupport::ReadBytes(all.next()), "private bytes") << all.filePath().toStdString();
    QDir(Path("packages")).removeRecursively();
  }
}

}  // namespace
}  // namespace carstest
