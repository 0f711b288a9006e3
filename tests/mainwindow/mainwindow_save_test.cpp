/*
 * Drives the real main window from a loaded start through slider edits, Save clicks and closing,
 * then checks what reached the disk. An edit passes through two stages: Save writes the page into
 * the AI working copy, and the close commits that copy over the simulation's file. Answers to the
 * questions are queued before the action that asks them, in the order they will be asked. The last
 * case picks another AI file while a driver edit is still uncommitted.
 */
#include <gtest/gtest.h>

#include "app/inifile.h"
#include "catalogue/catalogue.h"
#include "catalogue/cataloguetable.h"
#include "mainwindow_fixture.h"

namespace mainwindowtest {
namespace {

// The editing loop through the window itself: move a slider, press Save,
// close, commit.
class MainWindowSaveTest : public MainWindowTest {
 protected:
  const catalogue::SliderRow& Row(const char* key) {
    // Compares the key's text, not its pointer. An unknown key throws, so a misspelt name fails
    // the test instead of testing another slider.
    for (const catalogue::SliderRow& row : catalogue::Sliders())
      if (qstrcmp(row.key, key) == 0) return row;
    throw std::runtime_error(key);
  }
};

TEST_F(MainWindowSaveTest, EditSaveAndCommitOnClose) {
  frmAI& w = StartAndLoad();
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QLatin1Char('|')).toStdString();
  for (const catalogue::GroupRow& g : catalogue::Groups()) EXPECT_FALSE(w.cmd(g.save)->isEnabled()) << g.key;

  const auto& row = Row("nominal_downforce_coeff");
  // The starting value matters: Qt signals a slider change only when the value differs, so 5701 to
  // 5702 counts as an edit.
  EXPECT_EQ(w.hsc(row.slider)->value(), 5701);
  w.hsc(row.slider)->setValue(5702);
  QPushButton* save = w.cmd(catalogue::Info(row.group).save);
  // Must stop here if disabled, since click() on a disabled button does nothing and the later
  // checks would mislead.
  ASSERT_TRUE(save->isEnabled());
  save->click();
  EXPECT_FALSE(save->isEnabled());
  EXPECT_TRUE(w.saving.AIFileChanged);
  // The slider's whole number is stored with six decimals, so 5702 becomes 5702.000000.
  EXPECT_EQ(GetIniValue(QStringLiteral("physics"), QStringLiteral("nominal_downforce_coeff"), AIWorkingCopy),
            QStringLiteral("5702.000000"));

  const QString simFile = sim + QStringLiteral("orvo_ai.ini");
  // Read before the close, because the commit replaces this file and the backup is compared with
  // these bytes.
  const QByteArray before = testsupport::ReadBytes(simFile);
  dialogs_->AnswerYes();  // shut down
  dialogs_->AnswerYes();  // overwrite the simulation's files
  EXPECT_TRUE(w.close());
  EXPECT_EQ(GetIniValue(QStringLiteral("physics"), QStringLiteral("nominal_downforce_coeff"), simFile),
            QStringLiteral("5702.000000"));
  EXPECT_EQ(testsupport::ReadBytes(simFile + QStringLiteral("_backup")), before);
  EXPECT_FALSE(platform::files::FileExists(AIWorkingCopy));
}

TEST_F(MainWindowSaveTest, AnUnsavedPageIsOfferedOnCloseAndNoKeepsTheFiles) {
  frmAI& w = StartAndLoad();
  const auto& row = Row("min_dlat_sep_back");
  // Save is not clicked, so the close has one more question to ask than in the case above.
  w.hsc(row.slider)->setValue(w.hsc(row.slider)->value() + 1);
  const QString simFile = sim + QStringLiteral("orvo_ai.ini");
  const QByteArray before = testsupport::ReadBytes(simFile);
  dialogs_->AnswerYes();  // shut down
  dialogs_->AnswerYes();  // save the page into the working copy
  dialogs_->AnswerNo();   // but do not overwrite the simulation's files
  EXPECT_TRUE(w.close());
  EXPECT_EQ(testsupport::ReadBytes(simFile), before);
  EXPECT_FALSE(platform::files::FileExists(simFile + QStringLiteral("_backup")));
  EXPECT_FALSE(platform::files::FileExists(AIWorkingCopy));
}

TEST_F(MainWindowSaveTest, AFailedCommitOnCloseKeepsTheWorkingCopyAndSaysWhere) {
  frmAI& w = StartAndLoad();
  const auto& row = Row("nominal_downforce_coeff");
  w.hsc(row.slider)->setValue(5702);
  w.cmd(catalogue::Info(row.group).save)->click();
  const QString simFile = sim + QStringLiteral("orvo_ai.ini");
  const QByteArray before = testsupport::ReadBytes(simFile);
  // Fails only a rename reported for the simulation's AI file; other file operations go on as
  // usual.
  platform::files::SetFaultRule([simFile](platform::files::Op op, const QString& p) {
    return op == platform::files::Op::Rename && p == simFile;
  });
  // Two answers are enough: the page was already saved, leaving only the shutdown and overwrite
  // questions.
  dialogs_->AnswerYes();
  dialogs_->AnswerYes();
  EXPECT_TRUE(w.close());
  // Lifted before the checks so that the rule cannot affect later file work.
  platform::files::SetFaultRule({});
  EXPECT_EQ(testsupport::ReadBytes(simFile), before);
  ASSERT_TRUE(platform::files::FileExists(AIWorkingCopy));
  EXPECT_TRUE(dialogs_->shown().last().text.contains(AIWorkingCopy));
  EXPECT_EQ(GetIniValue(QStringLiteral("physics"), QStringLiteral("nominal_downforce_coeff"), AIWorkingCopy),
            QStringLiteral("5702.000000"));
}

}  // namespace
}  // namespace mainwindowtest

namespace mainwindowtest {
namespace {

// File management reached through the window: "Get File..." for the AI file
// opens only that file; the driver file's edits stay.
TEST_F(MainWindowSaveTest, ChoosingAnotherAIFileThroughTheWindowKeepsTheDriverCopy) {
  frmAI& w = StartAndLoad();
  // The edit is made by hand, in the file and in its flag, without opening the driver page.
  testsupport::WriteBytes(DriverWorkingCopy, "[driver_1]\r\nfirst_name = Edited\r\n");
  w.saving.DriverFileChanged = true;
  const QString other = sim + QStringLiteral("ai_other.ini");
  platform::files::CopyFile(sim + QStringLiteral("orvo_ai.ini"), other);
  WriteIniValue(QStringLiteral("physics"), QStringLiteral("nominal_downforce_coeff"), QStringLiteral("5800.0"), other);

  dialogs_->AnswerNo();  // not now: the driver file stays uncommitted
  dialogs_->PickFile(other);
  w.cmd(167)->click();
  EXPECT_EQ(AIFilePath, other);
  EXPECT_EQ(w.txt(0)->text(), other);
  EXPECT_TRUE(w.cmd(176)->isEnabled()) << "an alternative file can be deleted";
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::AIIniFile), other);
  // The original file gives 5701, so 5800 shows that the slider was reloaded from the chosen file.
  EXPECT_EQ(w.hsc(Row("nominal_downforce_coeff").slider)->value(), 5800);
  EXPECT_EQ(testsupport::ReadBytes(DriverWorkingCopy), QByteArray("[driver_1]\r\nfirst_name = Edited\r\n"));
  EXPECT_TRUE(w.saving.DriverFileChanged);
}

}  // namespace
}  // namespace mainwindowtest
