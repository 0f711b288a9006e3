// What trying the program as a new user found: broken files chosen while it
// runs, a standard file that has gone, leaving the AI pages by their tab, a
// second leaving after a commit, and a folder where a file is expected.
#include <gtest/gtest.h>

#include <QDir>
#include <QTabWidget>

#include "app/clsreg.h"
#include "app/inifile.h"
#include "catalogue/catalogue.h"
#include "catalogue/cataloguetable.h"
#include "files/currentfiles.h"
#include "files/filemanagement.h"
#include "mainwindow_fixture.h"
#include "saving/leaving.h"
#include "support/input.h"

namespace mainwindowtest {
namespace {

const catalogue::SliderRow& Row(const char* key) {
  for (const catalogue::SliderRow& row : catalogue::Sliders())
    if (qstrcmp(row.key, key) == 0) return row;
  throw std::runtime_error(key);
}

int EnabledSliders(frmAI& w) {
  int n = 0;
  for (const catalogue::SliderRow& row : catalogue::Sliders())
    if (w.hsc(row.slider)->isEnabled()) ++n;
  return n;
}

class TryingTest : public MainWindowTest {};

// A file that is not a complete AI file, chosen while the program runs, gives
// one box however many of its values cannot be read, and its sliders stay off.
TEST_F(TryingTest, ABrokenFileChosenWhileRunningGivesOneBox) {
  frmAI& w = StartAndLoad();
  ASSERT_TRUE(dialogs_->shown().isEmpty());
  QByteArray utf16;
  for (char c : QByteArray("[physics]\r\nnominal_downforce_coeff = 5701\r\n")) utf16 += QByteArray(1, c) + '\0';
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"ai_empty.ini", QByteArray()},
      {"ai_binary.ini", QByteArrayLiteral("\x7f"
                                          "ELF\x02\x01\x01\0\0\0\xff\xfe\x10\x80")
                            .repeated(64)},
      {"ai_utf16.ini", QByteArray("\xff\xfe", 2) + utf16},
      {"ai_drivers.ini", DriverFileFixture()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = sim + QString::fromLatin1(c.name);
    testsupport::WriteBytes(path, c.bytes);
    dialogs_->Clear();
    files::GetNewAIFile(w, path);
    EXPECT_EQ(AIFilePath, path);
    ASSERT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogs_->shown()[0].text.contains(QString::fromLatin1(c.name)))
        << dialogs_->shown()[0].text.toStdString();
    EXPECT_EQ(EnabledSliders(w), 0);
  }
  // A good file afterwards enables them again, without a word.
  dialogs_->Clear();
  files::GetNewAIFile(w, sim + QStringLiteral("orvo_ai.ini"));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
  EXPECT_EQ(EnabledSliders(w), int(catalogue::Sliders().size()));
}

// The start-up load reads each working copy from disk once, however many of
// its values the pages read.
TEST_F(TryingTest, TheLoadReadsEachWorkingCopyOnce) {
  StartAndLoad();
  EXPECT_EQ(platform::files::ReadCount(AIWorkingCopy), 1);
  EXPECT_EQ(platform::files::ReadCount(DriverWorkingCopy), 1);
}

TEST_F(TryingTest, ARecordedStandardFileThatIsGoneIsNamedOnceAndForgotten) {
  const QString gone = sim + QStringLiteral("ai_gone.ini");
  RegWrite(reg::SectionTavrin, reg::StandardAIFile, gone);
  frmAI& w = StartAndLoad();
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].text, files::StandardFileGoneMessage(true, gone));
  EXPECT_TRUE(dialogs_->shown()[0].text.contains(gone));
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::StandardAIFile), QString());
  EXPECT_TRUE(StandardAIFilePath.isEmpty());
  EXPECT_TRUE(StandardAIWorkingCopy.isEmpty());
  EXPECT_FALSE(w.chk(13)->isChecked());
  // The next opening says nothing more.
  dialogs_->Clear();
  files::OpenCurrentAIFile(w);
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(TryingTest, LeavingTheAIPagesByTheirTabOffersTheUnsavedGroups) {
  frmAI& w = StartAndLoad();
  w.show();
  const auto& row = Row("nominal_downforce_coeff");
  QPushButton* save = w.cmd(catalogue::Info(row.group).save);
  QTabWidget* tabs = w.tabDrivers(0);
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    tabs->setCurrentIndex(0);
    const int before = w.hsc(row.slider)->value();
    w.hsc(row.slider)->setValue(before + 1);
    ASSERT_TRUE(save->isEnabled());
    dialogs_->Clear();
    yes ? dialogs_->AnswerYes() : dialogs_->AnswerNo();
    testsupport::ClickTab(tabs, 1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    ASSERT_EQ(dialogs_->shown().size(), 1);
    EXPECT_EQ(dialogs_->shown()[0].yesNo.message, saving::SaveAIChangesQuestion);
    EXPECT_FALSE(save->isEnabled());
    const QString stored =
        GetIniValue(QStringLiteral("physics"), QStringLiteral("nominal_downforce_coeff"), AIWorkingCopy);
    EXPECT_EQ(stored, QString::number(yes ? before + 1 : before) + QStringLiteral(".000000"));
    EXPECT_EQ(w.hsc(row.slider)->value(), yes ? before + 1 : before) << "No reloads the page";
  }
  // Nothing pending: leaving asks nothing.
  tabs->setCurrentIndex(0);
  dialogs_->Clear();
  testsupport::ClickTab(tabs, 2);
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

// A commit clears its file's changed mark: a second leaving does not commit
// the same copy again over the backup that holds the file before the edits.
TEST_F(TryingTest, TwoLeavingsAfterOneCommitKeepThePreEditBackup) {
  frmAI& w = StartAndLoad();
  const QString chosen = AIFilePath;
  const QByteArray preEdit = testsupport::ReadBytes(chosen);
  const auto& row = Row("nominal_downforce_coeff");
  w.hsc(row.slider)->setValue(w.hsc(row.slider)->value() + 1);
  w.cmd(catalogue::Info(row.group).save)->click();
  dialogs_->AnswerYes();  // overwrite the chosen file
  EXPECT_TRUE(saving::EndEditing(w, FileKind::AI, Farewell::No));
  EXPECT_FALSE(w.saving.AIFileChanged);
  const QByteArray committed = testsupport::ReadBytes(chosen);
  ASSERT_NE(committed, preEdit);
  EXPECT_EQ(testsupport::ReadBytes(chosen + QStringLiteral("_backup")), preEdit);
  dialogs_->Clear();
  EXPECT_TRUE(saving::EndEditing(w, FileKind::AI, Farewell::No));  // nothing asked, nothing written
  EXPECT_TRUE(dialogs_->shown().isEmpty());
  EXPECT_EQ(testsupport::ReadBytes(chosen + QStringLiteral("_backup")), preEdit);
  EXPECT_EQ(testsupport::ReadBytes(chosen), committed);
}

TEST_F(TryingTest, AFolderWhereAFileIsExpectedIsAnAccessErrorNamingIt) {
  frmAI& w = StartAndLoad();
  const QString folder = sim + QStringLiteral("ai_folder.ini");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString current = AIFilePath;
  dialogs_->Clear();
  files::GetNewAIFile(w, folder);
  EXPECT_EQ(AIFilePath, current);
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(QStringLiteral("75\n"))) << dialogs_->shown()[0].text.toStdString();
  EXPECT_TRUE(dialogs_->shown()[0].text.endsWith(QDir::toNativeSeparators(folder)));
}

}  // namespace
}  // namespace mainwindowtest
