#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QWindow>

#include "catalogue/cataloguetable.h"
#include "app/resources.h"
#include "platform/files.h"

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

// The boxes that are no questions.
// The boxes that only tell; each is the skinned box of the close's questions.
QStringList Boxes(const testsupport::ScriptedDialogs& d) {
  QStringList out;
  for (const auto& shown : d.shown()) {
    if (shown.kind == testsupport::Shown::YesNo) continue;
    EXPECT_EQ(shown.kind, testsupport::Shown::Message) << shown.text.toStdString();
    out << shown.text;
  }
  return out;
}

// A close whose commit is refused everywhere (a full disk, a read-only
// folder: every write, copy, rename and remove refused): one box that names
// what failed and where the edits are kept; the settings all old.
TEST_F(MainWindowCloseTest, AFailingCloseSaysItInOneBox) {
  frmAI& w = LoadWithStandardFiles();
  for (const catalogue::SliderRow& row : catalogue::Sliders())
    if (qstrcmp(row.key, "nominal_downforce_coeff") == 0) {
      w.hsc(row.slider)->setValue(w.hsc(row.slider)->value() + 1);
      w.cmd(catalogue::Info(row.group).save)->click();
    }
  ASSERT_TRUE(w.saving.AIFileChanged);
  const QStringList before = StoredValues();
  platform::files::SetFaultRule([](platform::files::Op, const QString&) { return true; });
  dialogs_->AnswerYes();  // shut down
  dialogs_->AnswerYes();  // overwrite the chosen files
  EXPECT_TRUE(w.close());
  platform::files::SetFaultRule({});
  const QStringList boxes = Boxes(*dialogs_);
  ASSERT_EQ(boxes.size(), 1) << dialogs_->Texts().join(QStringLiteral("\n----\n")).toStdString();
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("orvo_ai.ini"))) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].contains(reg::App + QStringLiteral(".ini"))) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("they have been kept in:\n") + AIWorkingCopy)) << boxes[0].toStdString();
  EXPECT_EQ(StoredValues(), before);
  EXPECT_TRUE(platform::files::FileExists(AIWorkingCopy));
}

// A close whose save of unsaved page edits fails (a full disk refuses writes
// only; a read-only folder refuses removes too) must not lose them: the
// window stays open with the edits on the page and says so in one box; the
// next close, once the disk takes writes again, saves and commits them.
TEST_F(MainWindowCloseTest, ACloseWhoseSaveFailsStaysOpenWithTheEdits) {
  const struct {
    const char* name;
    bool removesRefused;
  } cases[] = {{"full disk", false}, {"read-only folder", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window.reset();
    frmAI& w = LoadWithStandardFiles();
    w.show();
    const catalogue::SliderRow* moved = nullptr;
    for (const catalogue::SliderRow& row : catalogue::Sliders())
      if (qstrcmp(row.key, "nominal_downforce_coeff") == 0) moved = &row;
    ASSERT_NE(moved, nullptr);
    const int edited = w.hsc(moved->slider)->value() + 1;
    w.hsc(moved->slider)->setValue(edited);
    QPushButton* save = w.cmd(catalogue::Info(moved->group).save);
    ASSERT_TRUE(save->isEnabled());
    const QStringList before = StoredValues();
    const QByteArray chosenBefore = testsupport::ReadBytes(AIFilePath);
    const bool refuseRemoves = c.removesRefused;
    platform::files::SetFaultRule([refuseRemoves](platform::files::Op op, const QString&) {
      return op != platform::files::Op::Remove || refuseRemoves;
    });
    dialogs_->Clear();
    dialogs_->AnswerYes();  // shut down
    dialogs_->AnswerYes();  // save the changed pages
    EXPECT_FALSE(w.close());
    platform::files::SetFaultRule({});
    EXPECT_FALSE(w.unloaded());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.hsc(moved->slider)->value(), edited);
    EXPECT_TRUE(save->isEnabled()) << "the edit is still pending";
    const QStringList boxes = Boxes(*dialogs_);
    ASSERT_EQ(boxes.size(), 1) << dialogs_->Texts().join(QStringLiteral("\n----\n")).toStdString();
    EXPECT_TRUE(boxes[0].endsWith(saving::EditsStayOpenMessage())) << boxes[0].toStdString();
    EXPECT_FALSE(dialogs_->Texts().contains(LoadResString(119))) << "no commit question after a failed save";
    EXPECT_EQ(StoredValues(), before);
    EXPECT_EQ(testsupport::ReadBytes(AIFilePath), chosenBefore);
    for (const QString& copy : WorkingCopies()) EXPECT_TRUE(platform::files::FileExists(copy)) << copy.toStdString();

    // Room again: the next close saves the edit and commits it.
    dialogs_->Clear();
    dialogs_->AnswerYes();  // shut down
    dialogs_->AnswerYes();  // save the changed pages
    dialogs_->AnswerYes();  // overwrite the chosen files
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(w.unloaded());
    EXPECT_TRUE(Boxes(*dialogs_).isEmpty()) << dialogs_->Texts().join(QStringLiteral("\n----\n")).toStdString();
    EXPECT_NE(testsupport::ReadBytes(AIFilePath), chosenBefore);
    EXPECT_FALSE(platform::files::FileExists(AIWorkingCopy));
  }
}

// A close from the window manager that arrives while a control's work yields
// (opening a file, applying a file type) waits for it and then runs once:
// nothing of the close runs inside the work, and no box comes after it.
TEST_F(MainWindowCloseTest, ACloseDuringAFileOperationRunsOnceAfterIt) {
  const QString otherAI = sim + QStringLiteral("ai_other.ini");
  const QString otherDriver = sim + QStringLiteral("driver_other.ini");
  const struct {
    const char* name;
    bool yields;  // lets events run while it works
    std::function<void(frmAI&)> act;
  } cases[] = {
      {"opening another AI file", true,
       [&](frmAI& w) {
         dialogs_->PickFile(otherAI);
         w.cmd(167)->click();
       }},
      {"opening another driver file", true,
       [&](frmAI& w) {
         dialogs_->PickFile(otherDriver);
         w.cmd(168)->click();
       }},
      {"committing the edits before another AI file opens", true,
       [&](frmAI& w) {
         w.saving.AIFileChanged = true;
         dialogs_->AnswerYes();  // overwrite the chosen file
         dialogs_->PickFile(otherAI);
         w.cmd(167)->click();
         EXPECT_TRUE(dialogs_->Texts().contains(LoadResString(119)));
       }},
      {"applying a file type", false,
       [&](frmAI& w) {
         w.opt(15)->setChecked(true);
         w.opt(17)->setChecked(true);
         w.cbo(11)->setCurrentIndex(13);
         w.cmd(184)->click();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window.reset();
    platform::files::CopyFile(sim + QStringLiteral("orvo_ai.ini"), otherAI);
    platform::files::CopyFile(sim + QStringLiteral("driver.ini"), otherDriver);
    frmAI& w = StartAndLoad();
    w.show();
    dialogs_->Clear();
    struct Watch : QObject {
      frmAI* w;
      int during = 0;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Close && !w->unloaded() && w->router().Running()) ++during;
        return false;
      }
    } watch;
    watch.w = &w;
    w.installEventFilter(&watch);
    QCoreApplication::postEvent(w.windowHandle(), new QCloseEvent);
    c.act(w);
    if (c.yields) EXPECT_GT(watch.during, 0) << "the close came in during the work";
    EXPECT_FALSE(w.unloaded());
    EXPECT_FALSE(dialogs_->Texts().contains(QStringLiteral("Do you wish to exit this program?")));
    const int shownBefore = int(dialogs_->shown().size());
    // Nothing left to commit: the close asks only whether to exit.
    w.saving.AIFileChanged = w.saving.DriverFileChanged = false;
    dialogs_->AnswerYes();
    for (int i = 0; i < 20 && !w.unloaded(); ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(w.unloaded()) << "visible " << w.isVisible() << " loading " << w.loading();
    const QList<testsupport::Shown> shown = dialogs_->shown().mid(shownBefore);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown[0].text, QStringLiteral("Do you wish to exit this program?"));
    for (const testsupport::Shown& later : shown)
      EXPECT_EQ(later.kind, testsupport::Shown::YesNo) << later.text.toStdString();
    w.removeEventFilter(&watch);
  }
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
