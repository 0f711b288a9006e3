/*
 * Checks how edited slider and tick box values travel to disk: from the controls to a working copy
 * when a group is saved, and from the working copy to the chosen file, with a backup, when editing
 * ends. The fixture builds real parameter pages over a temporary folder, and the tests follow the
 * pending state through the save buttons, the changed and failed flags and the file bytes. Answers
 * to the question boxes are queued before the call that asks them, in the order the questions
 * come. Fault rules make chosen file operations fail, to show that edits survive in some file or
 * in the window.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <memory>

#include "app/globals.h"
#include "app/inifile.h"
#include "app/mainwindowstate.h"
#include "app/workingcopies.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogueview.h"
#include "catalogue/parameters.h"
#include "defaults/defaultaifile.h"
#include "defaults/defaultdriverfile.h"
#include "files/newaifile.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "saving/groupwriters.h"
#include "saving/leaving.h"
#include "saving/pendingchanges.h"
#include "support/fixtures.h"

namespace {

using namespace tavrin;
using namespace tavrin::saving;
using catalogue::Group;

// The number of decimals is the larger of what the default file shows for the key and what the
// scale needs to be exact. Position 7 at scale 1000 is 0.007, so the two decimals of the file's
// entry grow to three, while 74 at scale 100 stays at two.
TEST(FileValueText, AsManyDecimalsAsTheDefaultFileOrTheScaleNeed) {
  const struct {
    const char* section;
    const char* key;
    int position;
    // The divisor between position and file value: -5 at scale 10 is -0.5, written with the four
    // decimals of its key. Zero means no division, so 5701 stays 5701.
    int32_t scale;
    const char* text;
  } cases[] = {
      {"physics", "nominal_downforce_coeff", 5701, 0, "5701.000000"},  // scale 0: the position itself
      {"behavior", "auto_blocker_line_speed_pct", 74, 100, "0.74"},    // the file's two decimals
      {"behavior", "auto_blocker_line_speed_pct", 7, 1000, "0.007"},   // the scale needs three
      {"behavior", "base_race_start_hiatus", -5, 10, "-0.5000"},
      {"nowhere", "no_such_key", 12345, 10000, "1.2345"},  // not in the default file
      {"nowhere", "no_such_key", 3, 0, "3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileValueText(QString::fromLatin1(c.section), QString::fromLatin1(c.key), c.position, c.scale),
              QString::fromLatin1(c.text))
        << c.section << "/" << c.key;
}

// Tries the two ends, the middle and the default of each slider that has a key. The text must
// carry enough decimals for ConvertValue to land on the same position, or a save followed by a
// load would shift a slider nobody touched.
TEST(FileValueText, EveryPositionOfEverySliderReadsBackUnchanged) {
  for (const catalogue::SliderRow& row : catalogue::Sliders()) {
    // A row with no key has no entry in a file, so there is no text to convert.
    if (!row.key || !*row.key) continue;
    for (int position : {int(row.min), int(row.max), (row.min + row.max) / 2, int(row.loadDefault)}) {
      const QString text =
          FileValueText(QString::fromLatin1(row.section), QString::fromLatin1(row.key), position, row.scale);
      const auto back = catalogue::ConvertValue(text, row.scale, row.min, row.max);
      // Asserted rather than expected: without a successful conversion the position compared next
      // would mean nothing.
      ASSERT_EQ(back.outcome, catalogue::LoadOutcome::Success) << row.key << " " << text.toStdString();
      EXPECT_EQ(back.position, position) << row.section << "/" << row.key << " as " << text.toStdString();
    }
  }
}

// The parameter pages on a plain host, a simulation folder with its own files,
// an alternative AI file chosen and its working copy open.
class SavingTest : public testsupport::TempFolderTest {
 protected:
  // The order matters: the pages and their controls must exist before the catalogue is built on
  // them, and both default files must be on disk before Choose copies and opens them.
  void SetUp() override {
    TempFolderTest::SetUp();
    host = std::make_unique<QWidget>();
    for (int f : catalogue::PageFrames()) frames[f] = new QWidget(host.get());
    // A frame index that is not in the map yields null instead of an exception from at().
    catalogue::BuildCataloguePages([this](int i) { return frames.count(i) ? frames.at(i) : nullptr; }, w.hsc, w.lbl,
                                   w.chk, w.cmd);
    // These two boxes are made by hand next to the catalogue's own; the leaving tests tick box 11.
    for (int i : {11, 12}) w.chk.Set(i, new QCheckBox(host.get()));
    cat = std::make_unique<catalogue::Catalogue>(w.hsc, w.lbl, w.chk, w.cmd, w.GroupLoading);
    cat->ConnectDirect(host.get());
    w.catalogue = cat.get();

    // The folder carries its trailing slash, so the simulation's own files are looked for in the
    // same temporary folder as the chosen ones.
    SimFolder = dir_.path() + QLatin1Char('/');
    defaults::WriteDefaultAIFile(Path(QStringLiteral("orvo_ai.ini")));
    defaults::WriteDefaultDriverFile(Path(QStringLiteral("driver.ini")));
    // The AI file is an alternative, while the driver file is the simulation's own. Tests can
    // therefore tell a commit to the chosen AI file from one to orvo_ai.ini.
    Choose(Path(QStringLiteral("ai_mine.ini")), Path(QStringLiteral("driver.ini")));
  }
  // The catalogue goes before the host, since it works on widgets that the host owns and deletes.
  void TearDown() override {
    cat.reset();
    host.reset();
    TempFolderTest::TearDown();
  }
  // Makes a pair of files the current one and leaves the window with nothing pending. A failed
  // ASSERT here returns from this helper only; the calling test runs on.
  void Choose(const QString& aiFile, const QString& driverFile) {
    // An existing file is left as it is, so choosing a file again keeps what earlier commits wrote
    // to it. A missing one starts as a copy of the simulation's file.
    if (!platform::files::FileExists(aiFile)) platform::files::CopyFile(Path(QStringLiteral("orvo_ai.ini")), aiFile);
    AIFilePath = aiFile;
    DriverFilePath = driverFile;
    AIWorkingCopy = WorkingCopyName(aiFile);
    DriverWorkingCopy = WorkingCopyName(driverFile);
    // As the program opens them: their locks first, then the copies.
    ASSERT_TRUE(MakeWorkingCopiesCurrent({{AIFilePath, AIWorkingCopy, QStringLiteral("ai_")},
                                          {DriverFilePath, DriverWorkingCopy, QStringLiteral("driver_")}},
                                         MakeCurrentAt::Picker, true)
                    .made);
    cat->LoadAllGroups();
    // Comes after the load, so that whatever filling the controls did to the buttons is undone and
    // a later enabled button can only stem from the test's own edit.
    cat->DisableSaveButtons();
    w.saving.AIFileChanged = w.saving.DriverFileChanged = false;
  }
  // Moves a slider as a user would and returns its row.
  const catalogue::SliderRow& Edit(const char* key, int delta = 1) {
    // Searches by key alone and takes the first match. The scroll bar clamps to its range, so a
    // slider already at its maximum would not move with the default step and no change would be
    // signalled.
    for (const catalogue::SliderRow& row : catalogue::Sliders())
      if (row.key && qstrcmp(row.key, key) == 0) {
        QScrollBar* s = w.hsc(row.slider);
        s->setValue(s->value() + delta);
        return row;
      }
    // An unknown key ends the test with an exception, because there is no row to return a
    // reference to.
    throw std::runtime_error(key);
  }
  // The save button doubles as the pending mark of its group: enabled means there are edits not
  // yet in the working copy.
  bool SaveEnabled(Group g) { return w.cmd(catalogue::Info(g).save)->isEnabled(); }

  // Declared first and so destroyed last: its control arrays and catalogue pointer refer to
  // objects held by the members below.
  MainWindowState w;
  std::unique_ptr<QWidget> host;
  // Plain pointers for lookup; the widgets belong to the host through Qt's parent ownership.
  std::map<int, QWidget*> frames;
  std::unique_ptr<catalogue::Catalogue> cat;
};

// Rebuilds the expected file from the bytes before the save and compares the whole, so a lost
// comment, a moved line or a changed line ending fails as surely as a wrong value.
TEST_F(SavingTest, SaveWritesTheEditedValueAndKeepsEveryOtherByte) {
  const QByteArray before = testsupport::ReadBytes(AIWorkingCopy);
  const auto& row = Edit("nominal_downforce_coeff");
  const Group g = row.group;
  ASSERT_TRUE(SaveEnabled(g));
  ASSERT_TRUE(SaveGroup(w, g));
  EXPECT_FALSE(SaveEnabled(g));
  EXPECT_TRUE(w.saving.AIFileChanged);

  // Every slider of the group is written back; only the edited one changes its value.
  QByteArray expected = before;
  const QList<QByteArray> lines = platform::files::SplitLines(before);
  QByteArray section;
  for (const QByteArray& line : lines) {
    // The section is tracked because a key name alone does not identify a slider. For "[physics]"
    // the bracket is at 8, so seven characters from position 1 give "physics".
    if (line.startsWith('[')) section = line.mid(1, line.indexOf(']') - 1);
    const int eq = line.indexOf('=');
    // Comment lines may contain an equals sign too, so they are skipped before the key is cut out.
    if (line.startsWith(';') || eq < 0) continue;
    const QByteArray key = line.left(eq).trimmed();
    for (const catalogue::SliderRow& r : catalogue::SlidersOf(g))
      if (key == r.key && section == r.section) {
        // The expected text comes from the slider's present position, so unedited sliders of the
        // group are also expected in the form FileValueText gives them.
        const QString text = FileValueText(QString::fromLatin1(r.section), QString::fromLatin1(r.key),
                                           w.hsc(r.slider)->value(), r.scale);
        expected.replace(line + "\r\n", key + "=" + text.toLatin1() + "\r\n");
      }
  }
  EXPECT_EQ(testsupport::ReadBytes(AIWorkingCopy), expected);
  // The slider is loaded at 5701 and Edit adds one. Scale 0 writes the position itself, with the
  // six decimals of the default file.
  EXPECT_EQ(GetIniValue(QStringLiteral("physics"), QStringLiteral("nominal_downforce_coeff"), AIWorkingCopy),
            QStringLiteral("5702.000000"));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(SavingTest, MagicSwitchesAreWrittenAsOneAndZeroWithTheirInvertedKeys) {
  // Ticking all boxes covers both senses in one save: an ordinary key must become one, an inverted
  // key zero.
  for (const catalogue::SwitchRow& row : catalogue::Switches()) w.chk(row.box)->setChecked(true);
  ASSERT_TRUE(SaveGroup(w, Group::MagicFlags));
  for (const catalogue::SwitchRow& row : catalogue::Switches()) {
    const QString v = GetIniValue(QStringLiteral("magic"), QString::fromLatin1(row.key), AIWorkingCopy);
    // Compared as a number first, so that the varying count of decimals does not matter; the exact
    // text is checked below for the keys that are not inverted.
    EXPECT_EQ(platform::vb::Val(v), row.tickedWhenZero ? 0.0 : 1.0) << row.key;
    const QString pattern = qstrcmp(row.key, "npt_override") == 0               ? QStringLiteral("1.00")
                            : qstrcmp(row.key, "override_difficulty_hype") == 0 ? QStringLiteral("1.0")
                                                                                : QStringLiteral("1.000000");
    if (!row.tickedWhenZero) {
      EXPECT_EQ(v, pattern) << row.key;
    }
  }
}

TEST_F(SavingTest, TheSavePromptWritesOnYesAndReloadsOnNo) {
  Edit("nominal_downforce_coeff");
  const auto& other = Edit("min_dlat_sep_back");
  // Remembered after the edit: first to show that No discards it, later as the position that Yes
  // must write.
  const int edited = w.hsc(other.slider)->value();

  dialogs_->AnswerNo();
  AskSaveAIChanges(w, false);
  EXPECT_EQ(dialogs_->shown().last().text, SaveAIChangesQuestion);
  EXPECT_EQ(dialogs_->shown().last().yesNo.myWidth, 4300);
  EXPECT_NE(w.hsc(other.slider)->value(), edited) << "No reloads the page from the working copy";
  EXPECT_FALSE(SaveEnabled(other.group));
  EXPECT_FALSE(w.saving.AIFileChanged);

  // The reload put the slider back to its stored position, so the same single step reaches the
  // remembered value again.
  Edit("min_dlat_sep_back");
  dialogs_->AnswerYes();
  AskSaveAIChanges(w, false);
  EXPECT_TRUE(w.saving.AIFileChanged);
  // Read back through ConvertValue, so the check is on the position and does not depend on how
  // many decimals were written.
  EXPECT_EQ(catalogue::ConvertValue(
                GetIniValue(QStringLiteral("behavior"), QStringLiteral("min_dlat_sep_back"), AIWorkingCopy),
                other.scale, other.min, other.max)
                .position,
            edited);
  // One Yes covers all groups with pending edits, so no save button may stay enabled.
  for (const catalogue::GroupRow& g : catalogue::Groups()) EXPECT_FALSE(SaveEnabled(g.group)) << g.key;

  // Nothing pending: no question at all.
  dialogs_->Clear();
  AskSaveAIChanges(w, false);
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

// Follows one edit through the page save, the commit to the chosen file and the copy to the
// simulation's file, then repeats it with both being one file. The backups are what show how often
// a file was written.
TEST_F(SavingTest, LeavingCommitsWithABackupAndOverwritesTheSimulationsFileOnce) {
  const QByteArray original = testsupport::ReadBytes(AIFilePath);
  const QByteArray simOriginal = testsupport::ReadBytes(Path(QStringLiteral("orvo_ai.ini")));
  // The tick as the window's route records it ("Overwrite" lives in the state).
  w.chk(11)->setChecked(true);
  w.fileManagement.OverwriteAI = true;
  Edit("nominal_downforce_coeff");
  dialogs_->AnswerYes();  // save the page
  dialogs_->AnswerYes();  // overwrite the chosen files
  EXPECT_TRUE(EndEditing(w, FileKind::AI | FileKind::Driver, Farewell::No));
  const QByteArray committed = testsupport::ReadBytes(AIFilePath);
  EXPECT_NE(committed, original);
  // The backup holds the content from just before the commit. A second commit of the same file
  // would replace it with the edited content.
  EXPECT_EQ(testsupport::ReadBytes(BackupName(AIFilePath)), original);
  EXPECT_EQ(testsupport::ReadBytes(Path(QStringLiteral("orvo_ai.ini"))), committed);
  EXPECT_EQ(testsupport::ReadBytes(Path(QStringLiteral("orvo_ai.ini_backup"))), simOriginal);
  EXPECT_FALSE(platform::files::FileExists(AIWorkingCopy)) << "published: the working copy has done its job";
  EXPECT_EQ(dialogs_->shown().size(), 2);
  EXPECT_EQ(dialogs_->shown()[1].text,
            QStringLiteral("Do you wish to overwrite the Orvo Files with the changes you have made?"));

  // The simulation's own file chosen, spelt in other letters: committed once, so
  // its backup keeps the old content.
  dialogs_->Clear();
  QFile::rename(Path(QStringLiteral("orvo_ai.ini")), Path(QStringLiteral("ORVO_AI.INI")));
  // The backup left by the first half is removed, so it cannot be taken for the one the next
  // commit has to make.
  QFile::remove(Path(QStringLiteral("orvo_ai.ini_backup")));
  Choose(Path(QStringLiteral("ORVO_AI.INI")), Path(QStringLiteral("driver.ini")));
  const QByteArray before = testsupport::ReadBytes(AIFilePath);
  SimFolder = dir_.path() + QLatin1Char('/');
  Edit("nominal_downforce_coeff");
  dialogs_->AnswerYes();
  dialogs_->AnswerYes();
  EXPECT_TRUE(EndEditing(w, FileKind::AI | FileKind::Driver, Farewell::No));
  // This fails if the file is committed once as the chosen file and again as the simulation's: the
  // second backup would already hold the edit.
  EXPECT_EQ(testsupport::ReadBytes(BackupName(AIFilePath)), before);
  EXPECT_NE(testsupport::ReadBytes(AIFilePath), before);
}

// The simulation's own file is claimed like a chosen file: while another copy
// has it open, a commit from an alternative file writes the chosen file only,
// leaves the simulation's file byte for byte as that copy left it (no backup
// either) and says so in one box; once that copy has closed, it is written.
TEST_F(SavingTest, ACommitLeavesTheSimulationsOwnFileWhileAnotherCopyHasItOpen) {
  // The AI and the driver file have separate flags, paths and overwrite ticks, so the same steps
  // run for both.
  const struct {
    FileKind kind;
    const char* simName;
  } rows[] = {{FileKind::AI, "orvo_ai.ini"}, {FileKind::Driver, "driver.ini"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.simName);
    const bool ai = row.kind == FileKind::AI;
    const QString sim = Path(QString::fromLatin1(row.simName));
    // Gives the driver side an alternative file as well; otherwise the chosen driver file would be
    // the simulation's own and there would be no second file to leave alone.
    platform::files::CopyFile(Path(QStringLiteral("driver.ini")), Path(QStringLiteral("driver_mine.ini")));
    ReleaseWorkingCopies();  // the simulation's files are no longer open here
    Choose(Path(QStringLiteral("ai_mine.ini")), Path(QStringLiteral("driver_mine.ini")));
    const QByteArray simBefore = testsupport::ReadBytes(sim);
    // References to the globals, chosen once per row, so that the lambda below reads and writes
    // the right pair.
    const QString& chosen = ai ? AIFilePath : DriverFilePath;
    const QString& workingCopy = ai ? AIWorkingCopy : DriverWorkingCopy;
    const QString section = ai ? QStringLiteral("physics") : QStringLiteral("driver_1");
    const QString key = ai ? QStringLiteral("nominal_downforce_coeff") : QStringLiteral("team_number");
    w.fileManagement.OverwriteAI = w.fileManagement.OverwriteDriver = true;
    // Goes round the sliders and the questions: it writes the value straight into the working copy
    // and sets the flags that a save and a Yes would have left, then commits. Leaving the
    // simulation's file out must count as success, so the changed flag is cleared and no failure
    // is recorded.
    const auto commit = [&](const QString& value) {
      ASSERT_TRUE(WriteIniValue(section, key, value, workingCopy));
      (ai ? w.saving.AIFileChanged : w.saving.DriverFileChanged) = true;
      w.saving.CommitAIFile = w.saving.CommitDriverFile = true;
      CommitWorkingCopies(w);
      EXPECT_FALSE(ai ? w.saving.AICommitFailed : w.saving.DriverCommitFailed);
      EXPECT_FALSE(ai ? w.saving.AIFileChanged : w.saving.DriverFileChanged);
      EXPECT_EQ(GetIniValue(section, key, chosen), value);
    };
    dialogs_->Clear();
    {
      // Holding the lock that belongs to the simulation file's working copy stands for another
      // running copy of the program. The block's end releases it, so the second commit finds the
      // file free.
      platform::filelock::Lock other(WorkingCopyLockPath(WorkingCopyName(sim)));
      ASSERT_TRUE(other.locked());
      commit(QStringLiteral("77"));
      EXPECT_EQ(testsupport::ReadBytes(sim), simBefore);
      EXPECT_FALSE(platform::files::FileExists(BackupName(sim)));
      ASSERT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
      EXPECT_EQ(dialogs_->shown()[0].text, SimulationFilesLeftMessage({{sim, {false, true, {}}}}));
      EXPECT_TRUE(dialogs_->shown()[0].text.contains(sim));
      EXPECT_TRUE(platform::files::FileExists(workingCopy)) << "the chosen file's copy stays while it is open";
      // The commit must not have removed or replaced the lock file under its holder.
      EXPECT_TRUE(other.heldAtPath());
    }
    // That copy closed: the next commit writes the file, and gives its claim back.
    dialogs_->Clear();
    commit(QStringLiteral("78"));
    EXPECT_EQ(GetIniValue(section, key, sim), QStringLiteral("78"));
    // The backup equals the bytes from before both commits, which also shows that the first commit
    // did not touch the file.
    EXPECT_EQ(testsupport::ReadBytes(BackupName(sim)), simBefore);
    EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(HoldsWorkingCopy(WorkingCopyName(sim)));
    // Puts the simulation's file back and removes its backup, so the next row does not start from
    // this row's results.
    testsupport::WriteBytes(sim, simBefore);
    QFile::remove(BackupName(sim));
  }
}

// The first answer saves the page into the working copy, the second refuses the commit. Leaving
// still goes ahead, and the changed flag stays set because the edits are in the working copy but
// not in the chosen file.
TEST_F(SavingTest, NoLeavesTheChosenFilesUntouched) {
  const QByteArray original = testsupport::ReadBytes(AIFilePath);
  Edit("nominal_downforce_coeff");
  dialogs_->AnswerYes();
  dialogs_->AnswerNo();
  EXPECT_TRUE(EndEditing(w, FileKind::AI | FileKind::Driver, Farewell::No));
  EXPECT_EQ(testsupport::ReadBytes(AIFilePath), original);
  EXPECT_FALSE(platform::files::FileExists(BackupName(AIFilePath)));
  EXPECT_TRUE(w.saving.AIFileChanged);
  // Without changes nothing is asked.
  w.saving.AIFileChanged = false;
  dialogs_->Clear();
  EXPECT_TRUE(EndEditing(w, FileKind::AI | FileKind::Driver, Farewell::No));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(SavingTest, AFailedWriteStopsTheGroupWithOneMessage) {
  const QByteArray before = testsupport::ReadBytes(AIWorkingCopy);
  const auto& row = Edit("nominal_downforce_coeff");
  // Refuses writes by file name ending, which hits the working copy and leaves the other files
  // writable. The rule stays in force until an empty one replaces it.
  platform::files::SetFaultRule(
      [](platform::files::Op op, const QString& p) { return op == platform::files::Op::Write && p.endsWith(".vesk"); });
  EXPECT_FALSE(SaveGroup(w, row.group));
  platform::files::SetFaultRule({});
  EXPECT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].text, testsupport::WithPath(UnableToWriteText, AIWorkingCopy));
  EXPECT_TRUE(SaveEnabled(row.group)) << "still pending";
  EXPECT_FALSE(w.saving.AIFileChanged);
  // A group save is all or nothing here: after the refusal the working copy has the same bytes as
  // before.
  EXPECT_EQ(testsupport::ReadBytes(AIWorkingCopy), before);
}

TEST_F(SavingTest, AFailedCommitKeepsTheFlagsAndTheWorkingCopy) {
  const QByteArray original = testsupport::ReadBytes(AIFilePath);
  Edit("nominal_downforce_coeff");
  // Copied out of the global, so the rule keeps matching this path whatever the global holds
  // later.
  const QString target = AIFilePath;
  platform::files::SetFaultRule(
      [target](platform::files::Op op, const QString& p) { return op == platform::files::Op::Rename && p == target; });
  dialogs_->AnswerYes();
  dialogs_->AnswerYes();
  // A failed commit does not stop the leaving, since the edits are still on disk in the working
  // copy. Compare the case where they are in no file, where EndEditing returns false.
  EXPECT_TRUE(EndEditing(w, FileKind::AI | FileKind::Driver, Farewell::No));
  platform::files::SetFaultRule({});
  EXPECT_EQ(testsupport::ReadBytes(AIFilePath), original);
  EXPECT_TRUE(w.saving.AIFileChanged);
  EXPECT_TRUE(w.saving.AICommitFailed);
  EXPECT_TRUE(platform::files::FileExists(AIWorkingCopy));
  EXPECT_EQ(dialogs_->shown().size(), 3);  // the two questions and SaveIniFile's one message
  EXPECT_TRUE(KeptWorkingCopiesMessage(w).contains(AIWorkingCopy));

  // The next start sets the kept copy aside under a name of its own and says where.
  dialogs_->Clear();
  // Called directly, as a start would do on finding this working copy. Its content differs from
  // the chosen file, so it is moved away and not overwritten.
  const QString kept = KeepLeftoverWorkingCopy(AIFilePath, AIWorkingCopy, QStringLiteral("ai_")).kept;
  ASSERT_FALSE(kept.isEmpty());
  EXPECT_TRUE(QFileInfo(kept).fileName().startsWith(QStringLiteral("ai_unsaved_")));
  EXPECT_FALSE(platform::files::FileExists(AIWorkingCopy));
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_TRUE(dialogs_->shown()[0].text.contains(kept));
  EXPECT_EQ(GetIniValue(QStringLiteral("physics"), QStringLiteral("nominal_downforce_coeff"), kept),
            QStringLiteral("5702.000000"));
}

// A commit that wrote the chosen file but not the simulation's own file (a
// full disk) is tried again at the next leaving: the chosen file, which holds
// the edits already, is not written again, so its backup keeps the file as it
// was before them.
TEST_F(SavingTest, ACommitTriedAgainAfterTheSimulationsFileFailedKeepsTheChosenFilesBackup) {
  const QByteArray original = testsupport::ReadBytes(AIFilePath);
  const QString simFile = Path(QStringLiteral("orvo_ai.ini"));
  const QByteArray simOriginal = testsupport::ReadBytes(simFile);
  w.chk(11)->setChecked(true);
  w.fileManagement.OverwriteAI = true;
  Edit("nominal_downforce_coeff");
  // Fails writes to the simulation's file alone, so the commit gets half way: the chosen file
  // takes the edit and the other keeps its old bytes.
  platform::files::SetFaultRule(
      [simFile](platform::files::Op op, const QString& p) { return op == platform::files::Op::Write && p == simFile; });
  dialogs_->AnswerYes();  // save the page
  dialogs_->AnswerYes();  // overwrite the chosen files
  EXPECT_TRUE(EndEditing(w, FileKind::AI | FileKind::Driver, Farewell::No));
  platform::files::SetFaultRule({});
  const QByteArray committed = testsupport::ReadBytes(AIFilePath);
  ASSERT_NE(committed, original);
  ASSERT_EQ(testsupport::ReadBytes(simFile), simOriginal);
  ASSERT_TRUE(w.saving.AICommitFailed);

  dialogs_->Clear();
  // One answer is enough this time: the page was saved in the first round, so only the overwrite
  // question is left.
  dialogs_->AnswerYes();  // overwrite the chosen files, asked again
  EXPECT_TRUE(EndEditing(w, FileKind::AI | FileKind::Driver, Farewell::No));
  EXPECT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(w.saving.AICommitFailed);
  EXPECT_EQ(testsupport::ReadBytes(AIFilePath), committed);
  // Writing the chosen file a second time would back up the content that already has the edit, and
  // the original would be lost.
  EXPECT_EQ(testsupport::ReadBytes(BackupName(AIFilePath)), original);
  EXPECT_EQ(testsupport::ReadBytes(simFile), committed);
  EXPECT_EQ(testsupport::ReadBytes(BackupName(simFile)), simOriginal);
}

// Saved edits whose working copy was removed, or taken by another copy after
// its lock file went, and which cannot be written again (every write refused):
// the leaving says so in one box, asks nothing and stops, so that nothing
// drops them. Once writes succeed, the next leaving commits them (removed) or
// keeps them in a file of their own, named (taken).
TEST_F(SavingTest, ALeavingStopsWhileSavedEditsAreInNoFile) {
  const struct {
    const char* what;
    bool taken;
  } cases[] = {{"removed", false}, {"taken by another copy", true}};
  const QString edited = QStringLiteral("5702.000000");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReleaseWorkingCopies();
    // The clean-up at the end of the loop deleted ai_mine.ini, so each round begins with a new
    // copy of the simulation's file.
    Choose(Path(QStringLiteral("ai_mine.ini")), Path(QStringLiteral("driver.ini")));
    const QByteArray original = testsupport::ReadBytes(AIFilePath);
    const auto& row = Edit("nominal_downforce_coeff");
    // From here the edit is in the working copy and in the controls, but not in the chosen file.
    // Taking the working copy away leaves the window as its last holder.
    ASSERT_TRUE(SaveGroup(w, row.group));
    ASSERT_TRUE(w.saving.AIFileChanged);
    // Keeps the old path, because in the taken case AIWorkingCopy later names a different file.
    const QString wc = AIWorkingCopy;
    std::unique_ptr<platform::filelock::Lock> other;
    if (c.taken) {
      // With the lock file gone, a new one can be made and locked at the same path although this
      // window claimed it before.
      ASSERT_TRUE(QFile::remove(WorkingCopyLockPath(wc)));
      other = std::make_unique<platform::filelock::Lock>(WorkingCopyLockPath(wc));
      ASSERT_TRUE(other->locked());
      ASSERT_TRUE(QFile::remove(wc));
      // The path is occupied again, but by the other copy's content without the edit. Existence
      // alone therefore does not prove that the edits are stored.
      testsupport::WriteBytes(wc, original);
    } else {
      ASSERT_TRUE(QFile::remove(wc));
    }
    dialogs_->Clear();
    platform::files::SetFaultRule([](platform::files::Op op, const QString&) { return op == platform::files::Op::Write; });
    EXPECT_FALSE(EndEditing(w, FileKind::AI | FileKind::Driver, Farewell::No));
    platform::files::SetFaultRule({});
    ASSERT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join(QStringLiteral("\n----\n")).toStdString();
    EXPECT_TRUE(dialogs_->shown()[0].text.contains(QStringLiteral("Your changes stay in this window")))
        << dialogs_->shown()[0].text.toStdString();
    EXPECT_EQ(testsupport::ReadBytes(AIFilePath), original);
    EXPECT_TRUE(w.saving.AIFileChanged);

    dialogs_->Clear();
    // In the taken case no answer is queued, because the edits go to a file of their own and no
    // overwrite question is asked.
    if (!c.taken) dialogs_->AnswerYes();  // overwrite the chosen files
    EXPECT_TRUE(EndEditing(w, FileKind::AI | FileKind::Driver, Farewell::No));
    ASSERT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join(QStringLiteral("\n----\n")).toStdString();
    if (c.taken) {
      // The global now names the file that received the edits, so the checks below read it and not
      // the path remembered in wc.
      ASSERT_TRUE(IsKeptLostCopy(AIWorkingCopy));
      EXPECT_TRUE(dialogs_->shown()[0].text.contains(AIWorkingCopy)) << dialogs_->shown()[0].text.toStdString();
      EXPECT_EQ(GetIniValue(QStringLiteral("physics"), QStringLiteral("nominal_downforce_coeff"), AIWorkingCopy), edited);
      EXPECT_EQ(testsupport::ReadBytes(AIFilePath), original);
      EXPECT_EQ(testsupport::ReadBytes(wc), original) << "the other copy's working copy stays";
      EXPECT_TRUE(KeptWorkingCopiesMessage(w).contains(AIWorkingCopy));
    } else {
      EXPECT_EQ(GetIniValue(QStringLiteral("physics"), QStringLiteral("nominal_downforce_coeff"), AIFilePath), edited);
      EXPECT_FALSE(w.saving.AIFileChanged);
    }
    // The other lock is given up before its files are deleted and before the next round opens the
    // same names.
    other.reset();
    // The pattern covers the chosen file, its backup and any kept copy, but not orvo_ai.ini, which
    // does not begin with "ai_". entryList returns bare names, hence Path.
    for (const QString& f : QDir(dir_.path()).entryList({QStringLiteral("ai_*")}, QDir::Files)) QFile::remove(Path(f));
  }
}

// Making a new AI file switches away from the current one, which first asks about its saved edits.
// The commit fails here, yet the new file is still made, so the edits must turn up in a kept file.
TEST_F(SavingTest, ANewFileNeverDeletesEditsWhoseCommitFailed) {
  const auto& row = Edit("nominal_downforce_coeff");
  ASSERT_TRUE(SaveGroup(w, row.group));
  const QString target = AIFilePath;
  platform::files::SetFaultRule(
      [target](platform::files::Op op, const QString& p) { return op == platform::files::Op::Rename && p == target; });
  dialogs_->AnswerYes();  // overwrite the chosen file: it fails
  ASSERT_TRUE(files::WriteNewAIFile(w, QStringLiteral("fresh")));
  platform::files::SetFaultRule({});
  const QStringList kept = QDir(dir_.path()).entryList({QStringLiteral("ai_unsaved_*.ini")});
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(GetIniValue(QStringLiteral("physics"), QStringLiteral("nominal_downforce_coeff"), Path(kept[0])),
            QStringLiteral("5702.000000"));
  // The name given is only the middle part: "fresh" becomes ai_fresh.ini, and that file is now the
  // chosen one.
  EXPECT_EQ(AIFilePath, Path(QStringLiteral("ai_fresh.ini")));
}

// Nothing was edited, so the working copy matches the chosen file. No kept file is made and no box
// appears, because there is nothing to rescue.
TEST_F(SavingTest, ALeftoverThatHoldsNothingNewIsSimplyReplaced) {
  EXPECT_TRUE(KeepLeftoverWorkingCopy(AIFilePath, AIWorkingCopy, QStringLiteral("ai_")).kept.isEmpty());
  EXPECT_TRUE(platform::files::FileExists(AIWorkingCopy));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

}  // namespace
