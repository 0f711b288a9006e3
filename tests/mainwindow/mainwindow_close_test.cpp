#include <gtest/gtest.h>

#include <QCloseEvent>

#include "mainwindow_fixture.h"
#include "saving/leaving.h"

namespace mainwindowtest {
namespace {

const QStringList kKeys = {reg::AIOverwrite,  reg::DriverOverwrite, reg::FirstTime,           reg::ShowMerlin,
                           reg::InternetHelp, reg::AddOnsOnly,      reg::CarManagerDirectory, reg::AutoLogon};

QStringList StoredValues() {
  QStringList out;
  for (const QString& k : kKeys) out << k + QLatin1Char('=') + RegRead(reg::SectionTavrin, k);
  return out;
}

class MainWindowCloseTest : public MainWindowTest {
 protected:
  // Both standard files recorded, so that all four working copies exist.
  frmAI& LoadWithStandardFiles() {
    RegWrite(reg::SectionTavrin, reg::StandardAIFile, sim + QStringLiteral("orvo_ai.ini"));
    RegWrite(reg::SectionTavrin, reg::StandardDriverFile, sim + QStringLiteral("driver.ini"));
    frmAI& w = StartAndLoad();
    for (const QString& copy : WorkingCopies()) EXPECT_TRUE(platform::files::FileExists(copy)) << copy.toStdString();
    return w;
  }
  static QStringList WorkingCopies() {
    return {AIWorkingCopy, DriverWorkingCopy, StandardAIWorkingCopy, StandardDriverWorkingCopy};
  }
};

TEST_F(MainWindowCloseTest, AnsweringNoChangesNothing) {
  frmAI& w = LoadWithStandardFiles();
  w.show();
  const QStringList before = StoredValues();
  // A pending change would make the leaving ask; nothing may end the editing here.
  w.saving.AIFileChanged = true;
  dialogs_->AnswerNo();
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(w.unloaded());
  EXPECT_FALSE(w.saving.CommitAIFile || w.saving.CommitDriverFile);
  EXPECT_EQ(StoredValues(), before);
  for (const QString& copy : WorkingCopies()) EXPECT_TRUE(platform::files::FileExists(copy));
  EXPECT_FALSE(w.assistant.ExitQuestionSpoken);
  // The exit box as the close asks it.
  ASSERT_EQ(dialogs_->shown().size(), 1);
  const platform::dialogs::YesNoRequest& box = dialogs_->shown()[0].yesNo;
  EXPECT_EQ(box.message, QStringLiteral("Do you wish to exit this program?"));
  EXPECT_EQ(box.myWidth, 4100);
  EXPECT_EQ(box.yesTooltip, QStringLiteral(" Click to Exit Program "));
  EXPECT_EQ(box.noTooltip, QStringLiteral(" Click to Return to Program "));
}

TEST_F(MainWindowCloseTest, AnsweringYesEndsEditingWritesTheSettingsAndRemovesTheWorkingCopies) {
  frmAI& w = LoadWithStandardFiles();
  w.show();
  w.chk(12)->setChecked(false);
  w.chk(25)->setChecked(true);
  w.chk(22)->setChecked(false);
  QString firstTimeAtEndEditing = QStringLiteral("unset");
  bool copiesPresentAtEndEditing = false;
  // The driver pages' prompts come inside the end of the editing.
  driverPrompts.onAskSave = [&](MainWindowState& state) {
    EXPECT_TRUE(state.saving.CommitAIFile && state.saving.CommitDriverFile);
    firstTimeAtEndEditing = RegRead(reg::SectionTavrin, reg::FirstTime);
    copiesPresentAtEndEditing =
        platform::files::FileExists(AIWorkingCopy) && platform::files::FileExists(DriverWorkingCopy);
  };
  dialogs_->AnswerYes();
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(w.unloaded());
  // Editing ended before anything was written or deleted.
  EXPECT_EQ(firstTimeAtEndEditing, QString());
  EXPECT_TRUE(copiesPresentAtEndEditing);
  const QStringList expected = {
      QStringLiteral("AIOverwrite=1"),
      QStringLiteral("DriverOverwrite=0"),
      QStringLiteral("FirstTime=False"),
      QStringLiteral("ShowMerlin=False"),
      QStringLiteral("InternetHelp=1"),
      QStringLiteral("AddOnsOnly=0"),
      QStringLiteral("CarManagerDirectory=") + w.dir(0)->path(),
      QStringLiteral("AutoLogon=1"),
  };
  EXPECT_EQ(StoredValues(), expected);
  for (const QString& copy : WorkingCopies()) EXPECT_FALSE(platform::files::FileExists(copy)) << copy.toStdString();
  EXPECT_TRUE(platform::files::FileExists(AIFilePath));
  EXPECT_TRUE(platform::files::FileExists(sim + QStringLiteral("driver.ini")));
  EXPECT_EQ(dialogs_->shown().size(), 1);  // the exit box only
}

TEST_F(MainWindowCloseTest, WithoutStandardFilesTheCloseStillLeavesNoWorkingCopy) {
  frmAI& w = StartAndLoad();
  EXPECT_TRUE(StandardAIWorkingCopy.isEmpty());
  dialogs_->AnswerYes();
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(platform::files::FileExists(AIWorkingCopy));
  EXPECT_FALSE(platform::files::FileExists(DriverWorkingCopy));
  EXPECT_EQ(dialogs_->shown().size(), 1);
}

TEST_F(MainWindowCloseTest, TheVisibleAssistantAsksOnceAndSaysGoodbye) {
  assistant.present = true;
  assistant.visibleAtLoad = true;
  frmAI& w = StartAndLoad();
  w.WaitForCharacter();
  const QString question = QStringLiteral("Speak:Are you sure you want to shut \\Map=\"Tav rin\"=\"Tavrin\"\\ down?");

  Calls().clear();
  dialogs_->AnswerNo();
  EXPECT_FALSE(w.close());
  EXPECT_EQ(Calls(), QStringList{question});

  // Through the assistant's own exit command the question is not spoken twice.
  Calls().clear();
  w.assistant.ExitQuestionSpoken = true;
  platform::vb::SeedRandom(7);
  dialogs_->AnswerYes();
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(Calls().contains(question));
  // Leaving the files says one of the farewells; the close then waves and hides.
  int farewells = 0;
  for (const QString& f : tavrin::saving::Farewells()) farewells += Calls().count(QStringLiteral("Speak:") + f);
  EXPECT_EQ(farewells, 1);
  ASSERT_GE(Calls().size(), 2);
  EXPECT_EQ(Calls()[Calls().size() - 2], QStringLiteral("Play:Wave"));
  EXPECT_EQ(Calls().last(), QStringLiteral("Hide"));
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::ShowMerlin), QStringLiteral("True"));
  EXPECT_FALSE(w.assistant.AssistantCharacter);
}

TEST_F(MainWindowCloseTest, TheWindowKeepsItsSize) {
  frmAI& w = StartAndLoad();
  w.show();
  const QSize design = w.size();
  EXPECT_EQ(design, QSize(625, 380));
  w.resize(800, 600);
  EXPECT_EQ(w.size(), design);
  w.showMinimized();
  w.showNormal();
  EXPECT_EQ(w.size(), design);
  dialogs_->AnswerYes();
  w.close();
}

}  // namespace
}  // namespace mainwindowtest
