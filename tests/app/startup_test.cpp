/*
 * Runs the program's start, Main(), against a temporary folder that plays the drives, and checks
 * how it finds the AI file and the driver file. A stored path comes first, then for the driver
 * file the AI file's own folder, then a search of the drives, and at last a picker. Tests lay out
 * files and stored settings, call Main(), and compare its outcome with the global paths, the
 * stored settings and the boxes shown. These are shared state, so tests that call Main() several
 * times reset what the round before left. The last test checks the path helpers on plain strings.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "app/clsreg.h"
#include "app/globals.h"
#include "app/workingcopies.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "support/fixtures.h"

namespace {

using namespace tavrin;
using testsupport::Shown;

// Gives each test three drives, c:, d: and e:, that are folders below the temporary one, and
// helpers to put files on them and to read back the boxes shown.
class StartupTest : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // The folders are made before the list is built, because Canon() gives an empty text for a
    // path that does not exist. For the same reason the missing folder of e: is named with Path().
    for (const char* d : {"c", "d", "e"}) QDir().mkpath(Path(QString::fromLatin1(d)));
    // Drive e: is listed but its folder is gone, like a drive without a medium.
    platform::drives::SetCurrent(platform::drives::DriveList({{QStringLiteral("c:"), Canon(QStringLiteral("c"))},
                                                              {QStringLiteral("d:"), Canon(QStringLiteral("d"))},
                                                              {QStringLiteral("e:"), Path(QStringLiteral("gone"))}}));
  }
  void TearDown() override {
    // The drive list is set for the whole program, so it is put back before the temporary folder's
    // own tear-down.
    platform::drives::ResetCurrent();
    TempFolderTest::TearDown();
  }
  // Resolves symbolic links, so that expected paths still match when the temporary folder is
  // itself reached through a link. The file or folder must exist, else the result is empty.
  QString Canon(const QString& name) const { return QFileInfo(Path(name)).canonicalFilePath(); }
  // Installs a file at a drive's first ("") or second ("games/") default folder.
  QString Install(const QString& drive, const QString& games, const QString& file) {
    // The middle part brings its own slash: "d" with "games/" gives d/games/Tallwater/Orvo, and
    // with "" it gives d/Tallwater/Orvo.
    const QString folder = drive + QLatin1Char('/') + games + QStringLiteral("Tallwater/Orvo");
    QDir().mkpath(Path(folder));
    Write(folder + QLatin1Char('/') + file, "[ a ]\r\nk = 1\r\n");
    // The path is resolved after the write, since the file has to exist by then.
    return Canon(folder + QLatin1Char('/') + file);
  }
  QStringList Messages() const {
    // Message boxes and pickers go into one list in the order shown, with pickers marked by a
    // prefix, so a single comparison checks texts, kinds and order.
    QStringList out;
    for (const Shown& s : dialogs_->shown())
      out << (s.kind == Shown::Picker ? QStringLiteral("picker:") + s.text : s.text);
    return out;
  }
};

// Texts 105 and 106 of the string table, written out with their runs of blanks.
const QString kAI105 = QStringLiteral("Unable to find orvo_ai.ini         Please locate file.");
const QString kDriver106 = QStringLiteral("Unable to find driver.ini           Please locate file.");
// The blank after the colon belongs to the picker's own text, which follows the prefix that
// Messages() puts before it.
const QString kAIPicker = QStringLiteral("picker: Please select the orvo_ai.ini file...");
const QString kDriverPicker = QStringLiteral("picker: Please select the driver.ini file...");

TEST_F(StartupTest, StoredPathsAreUsedWithoutSearching) {
  // Neither file has the default name, so a search could not find them and only the stored paths
  // lead here.
  const QString ai = Install(QStringLiteral("d"), {}, QStringLiteral("ai_mine.ini"));
  const QString driver = Install(QStringLiteral("d"), {}, QStringLiteral("driver_mine.ini"));
  RegWrite(reg::SectionTavrin, reg::AIIniFile, ai);
  RegWrite(reg::SectionTavrin, reg::DriverIniFile, driver);
  // A decoy: a search would find this file on the first drive, so the AI path checked below shows
  // that none replaced the stored one.
  Install(QStringLiteral("c"), {}, QStringLiteral("orvo_ai.ini"));
  ASSERT_EQ(Main(), StartupOutcome::ShowSplash);
  EXPECT_EQ(AIFilePath, ai);
  EXPECT_EQ(DriverFilePath, driver);
  // The folder of the simulation follows from the stored files and ends in a slash.
  EXPECT_EQ(SimFolder, Canon(QStringLiteral("d/Tallwater/Orvo")) + QLatin1Char('/'));
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_EQ(AppTitle, QStringLiteral("Tavrin"));
  EXPECT_TRUE(ProgramFolder.endsWith(QLatin1Char('/')));
}

// Leftovers of an earlier run that can be read but not moved aside (a shared
// folder that keeps another user's files, as root's leftovers in a sticky
// folder): the start opens nothing, names every one in one box and moves none;
// one that can be moved is set aside and the start goes on. A circuit's
// working copy, published at every save, keeps nothing from starting: the
// start neither looks at it nor claims it (its page makes it, or says why not).
TEST_F(StartupTest, TheStartOpensNoFileWhoseLeftoverItCannotSetAside) {
  // The working copy of ai_mine.ini is ai_mine.vesk in the same folder, so the files written in
  // each round below are what Main() meets as leftovers.
  const QString ai = Install(QStringLiteral("d"), {}, QStringLiteral("ai_mine.ini"));
  const QString driver = Install(QStringLiteral("d"), {}, QStringLiteral("driver_mine.ini"));
  RegWrite(reg::SectionTavrin, reg::AIIniFile, ai);
  RegWrite(reg::SectionTavrin, reg::DriverIniFile, driver);
  QDir().mkpath(Path(QStringLiteral("d/Tallwater/Orvo/Tracks/Fenmoor")));
  Write(QStringLiteral("d/Tallwater/Orvo/Tracks/Fenmoor/track.ini"), "[track]\r\ntrack_name_short=Fenmoor\r\n");
  const QByteArray circuitCopy = "[track]\r\ntrack_name_short=an earlier run's Fenmoor\r\n";
  Write(QStringLiteral("d/Tallwater/Orvo/Tracks/Fenmoor/track.vesk"), circuitCopy);
  const QString circuitLeftover =
      Canon(QStringLiteral("d/Tallwater/Orvo")) + QStringLiteral("/Tracks/Fenmoor/track.vesk");
  const QString aiLeftover = WorkingCopyName(ai), driverLeftover = WorkingCopyName(driver);
  const QByteArray edits = "[a]\r\nk = an earlier run's edit\r\n";
  // Each flag says that this leftover cannot be moved aside. The AI and driver leftovers are there
  // in every round, whatever their flags.
  const struct {
    const char* what;
    bool aiStands, driverStands, circuitStands;
  } rows[] = {{"the AI file's leftover", true, false, false},
              {"both leftovers", true, true, false},
              {"a circuit's leftover", false, false, true},
              {"every leftover", true, true, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    dialogs_->Clear();
    // A round that reaches the splash window may hold its working copies, and a claim carried over
    // would hide what the next round does.
    ReleaseWorkingCopies();
    // Both are written anew because the third round, where neither stands, moves them away.
    Write(QStringLiteral("d/Tallwater/Orvo/ai_mine.vesk"), edits);
    Write(QStringLiteral("d/Tallwater/Orvo/driver_mine.vesk"), edits);
    // Files set aside by an earlier round are removed, so every round starts from the same folder.
    for (const QString& kept :
         QDir(Path(QStringLiteral("d/Tallwater/Orvo"))).entryList({QStringLiteral("*unsaved_*")}, QDir::Files))
      QFile::remove(Path(QStringLiteral("d/Tallwater/Orvo/")) + kept);
    // Taken after the leftovers are written and before Main() runs, to show afterwards that no
    // file was moved, added or lost.
    const QStringList before = QDir(Path(QStringLiteral("d/Tallwater/Orvo"))).entryList(QDir::Files, QDir::Name);
    // Returning true makes the operation fail. The AI and driver rules match the name a leftover
    // would get when set aside, for a rename and a write alike, so neither a move nor a copy to
    // that name succeeds.
    platform::files::SetFaultRule([&row](platform::files::Op op, const QString& p) {
      return (op == platform::files::Op::Rename || op == platform::files::Op::Write) &&
             ((row.aiStands && p.contains(QStringLiteral("/ai_unsaved_"))) ||
              (row.driverStands && p.contains(QStringLiteral("/driver_unsaved_"))) ||
              (row.circuitStands && p.endsWith(QStringLiteral("/Fenmoor/track.vesk"))));
    });
    // The circuit's flag is left out on purpose: with only that one set, the start must still
    // reach the splash window.
    const bool stands = row.aiStands || row.driverStands;
    EXPECT_EQ(Main(), stands ? StartupOutcome::Exit : StartupOutcome::ShowSplash);
    // The faults are lifted at once, as the next round has to write its files again.
    platform::files::SetFaultRule({});
    EXPECT_EQ(Read(QStringLiteral("d/Tallwater/Orvo/Tracks/Fenmoor/track.vesk")), circuitCopy);
    EXPECT_FALSE(HoldsWorkingCopy(circuitLeftover)) << "no circuit claimed at the start";
    // A claim would also leave a lock file beside the copy, so its absence is checked separately.
    EXPECT_FALSE(QFile::exists(WorkingCopyLockPath(circuitLeftover)));
    if (!stands) {
      // The AI and driver leftovers were set aside, each said once; nothing of the circuit.
      EXPECT_EQ(Messages().size(), 2) << Messages().join(QStringLiteral("\n--\n")).toStdString();
      for (const QString& box : Messages()) EXPECT_FALSE(box.contains(QStringLiteral("Fenmoor"))) << box.toStdString();
      continue;
    }
    ASSERT_EQ(Messages().size(), 1) << Messages().join(QStringLiteral("\n--\n")).toStdString();
    const QString box = Messages()[0];
    EXPECT_TRUE(box.startsWith(QStringLiteral("Changes of an earlier run of Tavrin"))) << box.toStdString();
    // The box must name a leftover exactly when it stands. In the first round the driver's could
    // be moved, so it is not named.
    EXPECT_EQ(box.contains(aiLeftover + QStringLiteral(": it cannot be moved aside")), row.aiStands);
    EXPECT_EQ(box.contains(driverLeftover + QStringLiteral(": it cannot be moved aside")), row.driverStands);
    EXPECT_FALSE(box.contains(QStringLiteral("Fenmoor"))) << box.toStdString();
    EXPECT_TRUE(box.endsWith(QStringLiteral("; then start Tavrin again."))) << box.toStdString();
    // All or nothing: in the first round the driver's leftover stays in place too, although it
    // could have been moved, because the AI file's could not.
    EXPECT_EQ(QDir(Path(QStringLiteral("d/Tallwater/Orvo"))).entryList(QDir::Files, QDir::Name), before);
    EXPECT_EQ(Read(QStringLiteral("d/Tallwater/Orvo/ai_mine.vesk")), edits);
    EXPECT_FALSE(HoldsWorkingCopy(aiLeftover));
    EXPECT_FALSE(HoldsWorkingCopy(driverLeftover));
  }
  ReleaseWorkingCopies();
}

TEST_F(StartupTest, SearchesEveryDriveWithTheFirstFolderBeforeTheSecond) {
  // The first drive has both files in the second folder and the next drive has them in the first.
  // The next drive must win, so all drives are tried with one folder before the other folder is
  // tried at all.
  Install(QStringLiteral("c"), QStringLiteral("games/"), QStringLiteral("orvo_ai.ini"));
  Install(QStringLiteral("c"), QStringLiteral("games/"), QStringLiteral("driver.ini"));
  const QString ai = Install(QStringLiteral("d"), {}, QStringLiteral("orvo_ai.ini"));
  const QString driver = Install(QStringLiteral("d"), {}, QStringLiteral("driver.ini"));
  ASSERT_EQ(Main(), StartupOutcome::ShowSplash);
  EXPECT_EQ(AIFilePath, ai);
  EXPECT_EQ(DriverFilePath, driver);
  // What the search finds is stored, so that the next start can use it without searching.
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::AIIniFile), ai);
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::DriverIniFile), driver);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(StartupTest, FindsFilesWhateverTheirLetterCaseAndInTheSecondFolder) {
  // The folders and files differ in letter case from the default names, so on a file system that
  // tells case apart an exact lookup would miss them. The paths expected below keep the spelling
  // on disk.
  QDir().mkpath(Path(QStringLiteral("d/GAMES/tallwater/ORVO")));
  Write(QStringLiteral("d/GAMES/tallwater/ORVO/Orvo_AI.INI"), "x");
  Write(QStringLiteral("d/GAMES/tallwater/ORVO/DRIVER.ini"), "x");
  ASSERT_EQ(Main(), StartupOutcome::ShowSplash);
  EXPECT_EQ(AIFilePath, Canon(QStringLiteral("d/GAMES/tallwater/ORVO/Orvo_AI.INI")));
  EXPECT_EQ(DriverFilePath, Canon(QStringLiteral("d/GAMES/tallwater/ORVO/DRIVER.ini")));
}

TEST_F(StartupTest, AStoredPathWhoseFileIsGoneIsSearchedAgain) {
  // Nothing is ever created under "moved", so this path is stored but leads to no file.
  RegWrite(reg::SectionTavrin, reg::AIIniFile, Path(QStringLiteral("moved/orvo_ai.ini")));
  const QString ai = Install(QStringLiteral("c"), {}, QStringLiteral("orvo_ai.ini"));
  const QString driver = Install(QStringLiteral("c"), {}, QStringLiteral("driver.ini"));
  RegWrite(reg::SectionTavrin, reg::DriverIniFile, driver);
  ASSERT_EQ(Main(), StartupOutcome::ShowSplash);
  EXPECT_EQ(AIFilePath, ai);
  // The path found replaces the dead one in the settings.
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::AIIniFile), ai);
}

TEST_F(StartupTest, TheDriverFileBesideTheAIFileNeedsNoSearch) {
  QDir().mkpath(Path(QStringLiteral("elsewhere")));
  const QString ai = Write(QStringLiteral("elsewhere/orvo_ai.ini"), "x");
  // Built from the folder, which exists already; the file itself is written on the next line and
  // could not be resolved yet.
  const QString driver = Canon(QStringLiteral("elsewhere")) + QStringLiteral("/driver.ini");
  Write(QStringLiteral("elsewhere/driver.ini"), "x");
  // A decoy on the first drive: a search would find this one, so the file beside the AI file must
  // be looked for first.
  Install(QStringLiteral("c"), {}, QStringLiteral("driver.ini"));
  RegWrite(reg::SectionTavrin, reg::AIIniFile, ai);
  ASSERT_EQ(Main(), StartupOutcome::ShowSplash);
  EXPECT_EQ(DriverFilePath, driver);
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::DriverIniFile), driver);
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::AIIniFile), ai);
}

TEST_F(StartupTest, MissingFilesAreAskedForAndEndTheRunWhenStillMissing) {
  // The picked file has neither default name; a picker's answer is taken as it is.
  const QString picked = Write(QStringLiteral("picked.ini"), "x");
  // An empty pick is a cancelled picker, and the messages are listed in the order they must
  // appear. In the second case the driver's path is stored although the run ends, so the next
  // start need not ask for it.
  const struct {
    const char* name;
    bool aiOnDisk;
    QString aiPick, driverPick;
    QStringList messages;
    StartupOutcome outcome;
    bool aiStored, driverStored;
  } cases[] = {
      {"both pickers cancelled",
       false,
       {},
       {},
       {kAI105, kAIPicker, kDriver106, kDriverPicker,
        QStringLiteral("The orvo_ai.ini and driver.ini files have not been located.  The program is terminating.")},
       StartupOutcome::Exit,
       false,
       false},
      {"AI picker cancelled, driver picked",
       false,
       {},
       picked,
       {kAI105, kAIPicker, kDriver106, kDriverPicker,
        QStringLiteral("The orvo_ai.ini file has not been located.  The program is terminating.")},
       StartupOutcome::Exit,
       false,
       true},
      {"AI found, driver picker cancelled",
       true,
       {},
       {},
       {kDriver106, kDriverPicker,
        QStringLiteral("The driver.ini file has not been located.  The program is terminating.")},
       StartupOutcome::Exit,
       true,
       false},
      {"both picked",
       false,
       picked,
       picked,
       {kAI105, kAIPicker, kDriver106, kDriverPicker},
       StartupOutcome::ShowSplash,
       true,
       true},
  };
  for (const auto& c : cases) {
    dialogs_->Clear();
    // An empty setting counts as no stored path, so every case starts without the paths that the
    // case before it stored.
    RegWrite(reg::SectionTavrin, reg::AIIniFile, {});
    RegWrite(reg::SectionTavrin, reg::DriverIniFile, {});
    // The third case puts the AI file on the disk; left there, it would be found in the fourth and
    // its picker would not open.
    QDir(Path(QStringLiteral("c/Tallwater"))).removeRecursively();
    if (c.aiOnDisk) Install(QStringLiteral("c"), {}, QStringLiteral("orvo_ai.ini"));
    // Answers are handed out in order. With the AI file on disk only the driver's picker opens,
    // and an answer meant for the AI file would go to it.
    if (!c.aiOnDisk) dialogs_->PickFile(c.aiPick);
    dialogs_->PickFile(c.driverPick);
    EXPECT_EQ(Main(), c.outcome) << c.name;
    EXPECT_EQ(Messages(), c.messages) << c.name;
    EXPECT_EQ(!RegRead(reg::SectionTavrin, reg::AIIniFile).isEmpty(), c.aiStored) << c.name;
    EXPECT_EQ(!RegRead(reg::SectionTavrin, reg::DriverIniFile).isEmpty(), c.driverStored) << c.name;
  }
  // The pickers start on the first drive and offer only the file of that name.
  const Shown& picker = dialogs_->shown()[1];
  EXPECT_EQ(picker.title, Canon(QStringLiteral("c")));
  EXPECT_EQ(picker.pattern, QStringLiteral("orvo_ai.ini"));
}

TEST_F(StartupTest, FirstRunAssistantAndWebsiteSettings) {
  // Both files are in place, so that each call of Main() below gets through and shows no box.
  Install(QStringLiteral("c"), {}, QStringLiteral("orvo_ai.ini"));
  Install(QStringLiteral("c"), {}, QStringLiteral("driver.ini"));
  // Only an empty first setting counts as a first run; "0" and "x" do not. The assistant is hidden
  // by exactly "False": "false", "FALSE" and "0" leave it shown.
  const struct {
    const char* firstTime;
    const char* showMerlin;
    bool firstRun;
    bool showAssistant;
  } cases[] = {{"", "", true, true},        {"False", "False", false, false},
               {"x", "false", false, true}, {"False", "FALSE", false, true},
               {"0", "0", false, true},     {"", "True", true, true}};
  for (const auto& c : cases) {
    // Both settings are written before each start, so no case depends on what an earlier start
    // recorded.
    RegWrite(reg::SectionTavrin, reg::FirstTime, QString::fromLatin1(c.firstTime));
    RegWrite(reg::SectionTavrin, reg::ShowMerlin, QString::fromLatin1(c.showMerlin));
    ASSERT_EQ(Main(), StartupOutcome::ShowSplash);
    EXPECT_EQ(FirstRun, c.firstRun) << c.firstTime;
    EXPECT_EQ(ShowAssistant, c.showAssistant) << c.showMerlin;
  }
  // The first run is recorded and goes on; the website address is stored once.
  EXPECT_EQ(RegRead(reg::SectionVeskMerlin, reg::RunMerlinPrograms), QStringLiteral("False"));
  EXPECT_EQ(RegRead(reg::SectionVesk, reg::VeskURL), DefaultWebsiteURL);
  // An address that is already stored must survive the next start and be the one in use, not be
  // replaced by the default.
  RegWrite(reg::SectionVesk, reg::VeskURL, QStringLiteral("https://mirror.example"));
  Main();
  EXPECT_EQ(WebsiteURL, QStringLiteral("https://mirror.example"));
  EXPECT_TRUE(Messages().isEmpty());
}

// The folder keeps its last separator, and the base name loses only its last extension:
// "ai_fast.v2.ini" gives "ai_fast.v2". Without a separator the folder is empty; with nothing after
// the last one the base name is.
TEST(PathProcedures, SplitAtEitherSeparator) {
  const struct {
    const char* path;
    const char* folder;
    const char* base;
  } cases[] = {
      {"/sim/Orvo/driver.ini", "/sim/Orvo/", "driver"},
      {"C:\\Orvo\\driver.ini", "C:\\Orvo\\", "driver"},
      {"C:\\", "C:\\", ""},
      {"/", "/", ""},
      {"/sim/Orvo/", "/sim/Orvo/", ""},
      {"driver.ini", "", "driver"},
      {"", "", ""},
      {"/sim/ai_fast.v2.ini", "/sim/", "ai_fast.v2"},
      {"/sim/README", "/sim/", "README"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFolderOfPath(QString::fromLatin1(c.path)), QString::fromLatin1(c.folder)) << c.path;
    EXPECT_EQ(GetBaseName(QString::fromLatin1(c.path)), QString::fromLatin1(c.base)) << c.path;
  }
  EXPECT_EQ(GetFirstChar(QStringLiteral("C:\\Orvo")), QStringLiteral("C"));
  // An empty text has no first character, so the result is empty as well.
  EXPECT_EQ(GetFirstChar(QString()), QString());
}

}  // namespace
