// The real main window on the demo simulation with the real agent: the
// spoken overwrite question and its commit prompt, whatever the character is
// doing when the question comes.
#include <QElapsedTimer>
#include <QTest>

#include "app/resources.h"
#include "assistant/agent.h"
#include "assistant/assistant.h"
#include "catalogue/catalogue.h"
#include "catalogue/cataloguetable.h"
#include "mainwindow/mainwindow_fixture.h"
#include "support/input.h"
#include "web/mainmenu.h"

namespace tavrin::assistant {
namespace {

// A voice that answers at once, or fails every time it is asked.
struct TestVoice : Voice {
  explicit TestVoice(bool fails) : fails_(fails) {}
  void Say(const QString&) override {
    QTimer::singleShot(0, this, [this] { fails_ ? emit Failed() : emit Done(); });
  }
  void Stop() override {}
  bool fails_;
};

enum class While { Idle, VoiceFails, HiddenDuringQuestion, IntroductionSpoken };

// The window deletes its character when it closes; this one leaves its
// transcript behind so a test can read what was said during the close.
class KeptAgent : public AssistantAgent {
 public:
  KeptAgent(std::unique_ptr<TestVoice> voice, QStringList* keep)
      : AssistantAgent(std::move(voice), AssistantAgent::Timing::Instant), keep_(keep) {}
  ~KeptAgent() override { *keep_ = Transcript(); }

 private:
  QStringList* keep_;
};

class AssistantWindowTest : public mainwindowtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    characterLoader = [this](const QString&, const QString&) -> std::unique_ptr<Assistant> {
      auto a = std::make_unique<KeptAgent>(std::make_unique<TestVoice>(voiceFails), &closedTranscript);
      a->SetVoiceGraceMs(20);
      agent = a.get();
      return a;
    };
  }

  // Loaded and shown, with one saved change in the AI working copy.
  frmAI& LoadWithSavedChange() {
    frmAI& w = StartAndLoad();
    w.WaitForCharacter();
    w.show();
    w.tmr(0)->stop();
    agent->ShowCharacter();
    Settle();
    for (const catalogue::SliderRow& row : catalogue::Sliders()) {
      if (qstrcmp(row.key, "nominal_downforce_coeff") != 0) continue;
      w.hsc(row.slider)->setValue(w.hsc(row.slider)->value() + 1);
      w.cmd(catalogue::Info(row.group).save)->click();
    }
    EXPECT_TRUE(w.saving.AIFileChanged);
    w.tmr(2)->start();
    web::SelectMainPage(w, true);  // the file page, with "Get File..."
    return w;
  }
  void Settle() {
    QElapsedTimer t;
    t.start();
    while (!agent->Idle() && t.elapsed() < 5000) QTest::qWait(1);
    ASSERT_TRUE(agent->Idle());
  }
  QList<testsupport::Shown::Kind> Kinds() const {
    QList<testsupport::Shown::Kind> out;
    for (const testsupport::Shown& s : dialogs_->shown()) out << s.kind;
    return out;
  }

  bool voiceFails = false;
  AssistantAgent* agent = nullptr;  // gone once the window closes
  QStringList closedTranscript;     // what it said, once it is gone
};

TEST_F(AssistantWindowTest, AnotherAIFileBringsTheSpokenQuestionAndItsCommitPrompt) {
  const QString overwrite = QStringLiteral("Do you wish to overwrite the Orvo Files with the changes you have made?");
  for (While when : {While::Idle, While::VoiceFails, While::HiddenDuringQuestion, While::IntroductionSpoken}) {
    for (bool yes : {true, false}) {
      SCOPED_TRACE(int(when) * 10 + yes);
      voiceFails = when == While::VoiceFails;
      frmAI& w = LoadWithSavedChange();
      const QString simFile = sim + QStringLiteral("orvo_ai.ini");
      const QByteArray before = testsupport::ReadBytes(simFile);
      QMetaObject::Connection hider;
      if (when == While::HiddenDuringQuestion) {
        // The user hides the character from its menu while it asks.
        hider = QObject::connect(agent, &AssistantAgent::RequestStart, agent, [this, &w](int r) {
          if (r != w.assistant.OverwriteRequest) return;
          agent->Stop();
          agent->HideCharacter();
        });
      }
      if (when == While::IntroductionSpoken) Agent1_Command(w, QStringLiteral("Introduction"));
      dialogs_->Clear();
      yes ? dialogs_->AnswerYes() : dialogs_->AnswerNo();
      dialogs_->PickFile(QString());  // the picker is cancelled
      testsupport::Click(w.cmd(167));
      QObject::disconnect(hider);

      // One commit prompt, answered before the picker opened.
      ASSERT_EQ(Kinds(), (QList{testsupport::Shown::YesNo, testsupport::Shown::Picker}));
      EXPECT_EQ(dialogs_->shown()[0].text, overwrite);
      EXPECT_EQ(dialogs_->shown()[0].yesNo.yesTooltip, QStringLiteral(" Click to overwrite Orvo Files "));
      EXPECT_EQ(platform::files::FileExists(simFile + QStringLiteral("_backup")), yes);
      if (yes)
        EXPECT_EQ(testsupport::ReadBytes(simFile + QStringLiteral("_backup")), before);
      else
        EXPECT_EQ(testsupport::ReadBytes(simFile), before);
      const bool spoken = when != While::IntroductionSpoken;
      const QStringList& t = agent->Transcript();
      EXPECT_EQ(t.contains(QStringLiteral("speak ") + LoadResString(188)), spoken);
      EXPECT_EQ(t.count(QStringLiteral("bookmark 1")), when == While::Idle || when == While::VoiceFails ? 1 : 0);
      // Asked by the assistant: no idle tips for the rest of the run.
      EXPECT_EQ(w.tmr(2)->isActive(), !spoken);
      Settle();
      w.saving.AIFileChanged = false;
      dialogs_->AnswerYes();  // shut down
      EXPECT_TRUE(w.close());
      window.reset();
      QFile::remove(simFile + QStringLiteral("_backup"));
    }
  }
}

TEST_F(AssistantWindowTest, ClosingDuringTheIntroductionAsksAtOnceAndWaitsForNoLesson) {
  frmAI& w = LoadWithSavedChange();
  Agent1_Command(w, QStringLiteral("Introduction"));
  dialogs_->Clear();
  dialogs_->AnswerYes();  // shut down
  dialogs_->AnswerNo();   // leave the chosen files as they are
  EXPECT_TRUE(w.close());
  ASSERT_EQ(Kinds(), (QList{testsupport::Shown::YesNo, testsupport::Shown::YesNo}));
  EXPECT_EQ(dialogs_->shown()[1].text,
            QStringLiteral("Do you wish to overwrite the Orvo Files with the changes you have made?"));
  const QStringList& t = closedTranscript;
  ASSERT_FALSE(t.isEmpty()) << "the close lets the character go";
  EXPECT_FALSE(t.contains(QStringLiteral("speak It's a pretty simple program really.")));
  EXPECT_FALSE(t.contains(QStringLiteral("speak ") + LoadResString(188)));
}

}  // namespace
}  // namespace tavrin::assistant
