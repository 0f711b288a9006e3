// The per-driver car files, made by a real commit of the driver file on the
// demo simulation's car folder.
#include <sys/stat.h>
#include <unistd.h>

#include "../mainwindow/mainwindow_fixture.h"
#include "app/inifile.h"
#include "platform/files.h"
#include "saving/leaving.h"
#include "support/scripteddialogs.h"

namespace {

using namespace mainwindowtest;

struct Driver {
  const char* team;
  const char* car;
  const char* last;  // nullptr: the key is missing
};

// A driver file of the given drivers in slots 1, 2, ...
QByteArray DriverFile(const QList<Driver>& drivers) {
  QByteArray out;
  int slot = 1;
  for (const Driver& d : drivers) {
    out += "[driver_" + QByteArray::number(slot++) + "]\r\nfirst_name = Test\r\n";
    if (d.last) out += QByteArray("last_name = ") + d.last + "\r\n";
    out += QByteArray("team_number = ") + d.team + "\r\ncar_number = " + d.car + "\r\n\r\n";
  }
  return out;
}

class DriverCarFilesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    cars = sim + "cars/cars67/";
    for (const char* team : {"brabham", "brm", "coventry", "eagle", "ferrari", "lotus", "murasama"})
      Put(QString::fromLatin1(team) + "/" + team + ".dat", "dat");
    for (const char* f : {"ferrari/fer12", "ferrari/fer7", "ferrari/fer3", "brabham/bra7", "brm/brm5", "coventry/cov4",
                          "murasama/mur8", "lotus/lot2"}) {
      Put(QString::fromLatin1(f) + ".3do", QByteArray("model ") + f);
      Put(QString::fromLatin1(f) + ".mip", QByteArray("texture ") + f);
    }
    Put("brabham/bra9.mip", "texture bra9");  // no bra9.3do
    Put("ferrari/kes7a.3do", "own model of Kestrel");
    Put("ferrari/orl3a.3do", "own model of Orlo");
    Put("ferrari/orl3a.mip", "own texture of Orlo");
  }
  void Put(const QString& rel, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(cars + rel).path());
    testsupport::WriteBytes(cars + rel, bytes);
  }
  QByteArray Get(const QString& rel) { return testsupport::ReadBytes(cars + rel); }
  QStringList Team(const QString& team) { return platform::files::ListFiles(cars + team); }

  // Commits the drivers as the driver file's edits (written as the program writes its working copy),
  // answering the overwrite question Yes.
  void Commit(frmAI& w, const QList<Driver>& drivers) {
    platform::files::WriteAtomic(DriverWorkingCopy, DriverFile(drivers));
    w.saving.DriverFileChanged = true;
    dialogs_->AnswerYes();
    EXPECT_TRUE(saving::EndEditing(w, FileKind::Driver, Farewell::No));
  }
  QString cars;
};

TEST_F(DriverCarFilesTest, ACommitOfTheSimulationsDriverFileGivesEachDriverHisOwnFiles) {
  frmAI& w = StartAndLoad();
  ASSERT_TRUE(platform::files::SameFile(DriverFilePath, sim + "driver.ini"));
  const auto teamFilesBefore = Team("ferrari");
  // A run as root leaves the files it makes to the team folder's owner, whose simulation reads them.
  const QByteArray ferrari = QFile::encodeName(cars + "ferrari");
  if (::geteuid() == 0) ASSERT_EQ(::chown(ferrari.constData(), 4242, 4343), 0);
  Commit(w, {{"4", "12", "Zorbin"},  // both files made
             {"4", "7", "Kestrel"},  // own model there as kes7a.3do: only the texture
             {"4", "3", "Orlo"},     // both there: nothing changes
             {"0", "9", "Marsh"},    // no team model: nothing
             {"0", "7", "Li"},       // a two-letter name is taken whole
             {"1", "5", "Vantor"},   // two drivers sharing one pair
             {"1", "5", "Vanelli"},
             {"2", "4", "Quill"},  // Cooper's folder and prefix
             {"6", "8", "Hale"},   // Honda's
             {"7", "2", "Outer"},  // bad values are skipped ...
             {"x", "2", "Outer"},
             {"5", "123", "Outer"},
             {"5", "../2", "Outer"},
             {"5", "2", "a/b"},
             {"5", "2", "..x"},
             {"5", "2", "c:d"},
             {"5", "2", nullptr},
             {"5", "2", "Tarn"}});  // ... and the next driver still served
  EXPECT_EQ(Get("ferrari/Zor12a.3do"), "model ferrari/fer12");
  EXPECT_EQ(Get("ferrari/Zor12a.mip"), "texture ferrari/fer12");
  struct stat made {};
  ASSERT_EQ(::stat((ferrari + "/Zor12a.3do").constData(), &made), 0);
  if (::geteuid() == 0) EXPECT_EQ(made.st_uid, 4242u);
  EXPECT_EQ(Get("ferrari/kes7a.3do"), "own model of Kestrel");
  EXPECT_EQ(Get("ferrari/Kes7a.mip"), "texture ferrari/fer7");
  EXPECT_EQ(Get("ferrari/orl3a.3do"), "own model of Orlo");
  EXPECT_EQ(Get("ferrari/orl3a.mip"), "own texture of Orlo");
  EXPECT_EQ(Team("ferrari").size(), teamFilesBefore.size() + 3);
  EXPECT_EQ(Team("brabham"), (QStringList{"bra7.3do", "bra7.mip", "bra9.mip", "brabham.dat", "Li7a.3do", "Li7a.mip"}));
  EXPECT_EQ(Get("brabham/Li7a.3do"), "model brabham/bra7");
  EXPECT_EQ(Team("brm"), (QStringList{"brm.dat", "brm5.3do", "brm5.mip", "Van5a.3do", "Van5a.mip"}));
  EXPECT_EQ(Get("coventry/Qui4a.3do"), "model coventry/cov4");
  EXPECT_EQ(Get("murasama/Hal8a.mip"), "texture murasama/mur8");
  EXPECT_EQ(Team("lotus"), (QStringList{"lot2.3do", "lot2.mip", "lotus.dat", "Tar2a.3do", "Tar2a.mip"}));
  // Nothing anywhere else in the simulation's folder.
  EXPECT_EQ(QDir(sim + "cars").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"cars67"});
  EXPECT_EQ(QDir(cars).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 7);
  // A second pass after an unchanged commit makes nothing, apart from a texture deleted in between.
  QFile::remove(cars + "ferrari/Zor12a.mip");
  Commit(w, {{"4", "12", "Zorbin"}});
  EXPECT_EQ(Get("ferrari/Zor12a.mip"), "texture ferrari/fer12");
  EXPECT_EQ(Team("ferrari").size(), teamFilesBefore.size() + 3);
}

TEST_F(DriverCarFilesTest, AnAlternativeFileRunsThePassOnlyWhenItOverwritesTheSimulationsFile) {
  frmAI& w = StartAndLoad();
  const QString alternative = sim + "driver_alt.ini";
  testsupport::WriteBytes(alternative, DriverFile({}));
  DriverFilePath = alternative;
  for (bool ticked : {false, true}) {
    w.chk(12)->setChecked(ticked);
    Commit(w, {{"4", "12", "Zorbin"}});
    EXPECT_EQ(platform::files::FileExists(cars + "ferrari/Zor12a.3do"), ticked) << ticked;
  }
}

TEST_F(DriverCarFilesTest, AFailedCommitMakesNoFilesAndAFailingCopyEndsThePass) {
  frmAI& w = StartAndLoad();
  platform::files::SetFaultRule([this](platform::files::Op op, const QString& path) {
    return op == platform::files::Op::Write && path.startsWith(sim + "driver.ini");
  });
  Commit(w, {{"4", "12", "Zorbin"}});
  EXPECT_FALSE(platform::files::FileExists(cars + "ferrari/Zor12a.3do"));
  // A missing team texture when a copy is due: one error report, the pass ends there.
  platform::files::SetFaultRule({});
  QFile::remove(cars + "ferrari/fer12.mip");
  dialogs_->Clear();
  Commit(w, {{"4", "12", "Zorbin"}, {"0", "7", "Li"}});
  EXPECT_TRUE(platform::files::FileExists(cars + "ferrari/Zor12a.3do"));
  EXPECT_FALSE(platform::files::FileExists(cars + "brabham/Li7a.3do"));
  ASSERT_EQ(dialogs_->shown().size(), 2);
  EXPECT_EQ(dialogs_->shown()[1].kind, testsupport::Shown::Box);
}

// A team's file that is a link (an entry another user may have put in the car
// folder) is never read through: no driver's file is made of what it leads to,
// and the one error box names the link.
TEST_F(DriverCarFilesTest, ATeamFileThatIsALinkIsNotCopied) {
  frmAI& w = StartAndLoad();
  const QString outside = sim + "private.txt";
  testsupport::WriteBytes(outside, "root's own");
  QFile::remove(cars + "ferrari/fer12.3do");
  ASSERT_TRUE(QFile::link(outside, cars + "ferrari/fer12.3do"));
  dialogs_->Clear();
  Commit(w, {{"4", "12", "Zorbin"}});
  EXPECT_FALSE(platform::files::FileExists(cars + "ferrari/Zor12a.3do"));
  EXPECT_FALSE(platform::files::FileExists(cars + "ferrari/Zor12a.mip"));
  ASSERT_EQ(dialogs_->shown().size(), 2);
  EXPECT_EQ(dialogs_->shown()[1].kind, testsupport::Shown::Box);
  EXPECT_TRUE(dialogs_->shown()[1].text.contains(QDir::toNativeSeparators(cars + "ferrari/fer12.3do")) &&
              dialogs_->shown()[1].text.contains("is a link"))
      << dialogs_->shown()[1].text.toStdString();
}

}  // namespace
