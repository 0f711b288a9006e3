// The greeting, the return, the idle tips and the slider sweep.
#include <QApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>

#include "app/globals.h"
#include "platform/vb.h"
#include "assistant/characterwindow.h"
#include "assistantfixture.h"
#include "fakevoice.h"

namespace tavrin::assistant::testing {
namespace {

// Drives the window's four timers by hand: a test starts a timer, calls tmr_Timer with its index,
// lets the character settle, then compares Did() or the transcript with the expected actions. No
// test waits for an interval to elapse, so a tick happens when the test makes it. Greet scripts
// the date and the random draws first, which makes the chosen lines repeatable. FirstRun and
// ShowAssistant are globals that outlive a test, so SetUp saves them and TearDown puts them back.
class Timers : public AssistantTest {
 protected:
  void SetUp() override {
    AssistantTest::SetUp();
    savedFirstRun = FirstRun;
    savedShow = ShowAssistant;
  }
  // The globals are restored before the base class tears down, the reverse of the order in SetUp.
  void TearDown() override {
    FirstRun = savedFirstRun;
    ShowAssistant = savedShow;
    AssistantTest::TearDown();
  }
  void Greet(bool firstRun, bool show, QDate today, QList<double> draws = {}) {
    FirstRun = firstRun;
    ShowAssistant = show;
    // The date is captured by value because the clock is still asked after this call's argument
    // has gone out of scope.
    SetClock([today] { return today; });
    ScriptRnd(draws);
    // Started although the tick is called directly, so that a later check for an inactive timer 0
    // shows that the tick turned it off.
    w->tmr(0)->start();
    tmr_Timer(*w, 0);
    Settle();
  }
  bool savedFirstRun = false;
  bool savedShow = true;
};

TEST_F(Timers, AllFourDesignedDisabled) {
  // In milliseconds, by index: 0 greets, 1 brings the character back, 2 gives idle tips and 3
  // moves the slider.
  const int intervals[] = {1000, 1000, 20000, 300};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(w->tmr(i)->isActive()) << i;
    EXPECT_EQ(w->tmr(i)->interval(), intervals[i]) << i;
  }
}

TEST_F(Timers, FirstRunGivesTheLongIntroductionAndNoDateLineEvenAtChristmas) {
  Greet(true, true, QDate(2026, 12, 25));
  const QStringList did = Did();
  // Exactly three entries: a Christmas line would make a fourth. It asserts because the checks
  // below index the list.
  ASSERT_EQ(did.size(), 3);
  EXPECT_EQ(did[0], QStringLiteral("show"));
  EXPECT_EQ(did[1], QStringLiteral("play Announce"));
  EXPECT_TRUE(did[2].contains(QLatin1String("My word, that's a mouthful!  I'm Merlin, your assistant.")));
  EXPECT_TRUE(did[2].contains(QLatin1String("(\\Map=\"Tav rin\"=\"Tavrin\"\\)!")));
  EXPECT_TRUE(did[2].endsWith(QLatin1String("just right-click me to give me a command.")));
  EXPECT_FALSE(w->tmr(0)->isActive());
  EXPECT_TRUE(w->tmr(2)->isActive());
  EXPECT_EQ(agent->Commands().Caption, QStringLiteral("Merlin Commands"));
  EXPECT_EQ(agent->Commands().Voice, QStringLiteral("Merlin Commands"));
  EXPECT_EQ(agent->Commands().Items().size(), 7);
}

// A voice with no sound device may fail at once: the first run's welcome
// (about twenty seconds to read) still stands in its balloon, silently,
// long after the voice gave up.
TEST_F(Timers, TheFirstRunWelcomeStaysItsReadingTimeWhenTheVoiceFailsAtOnce) {
  auto failing = std::make_unique<FakeVoice>(FakeVoice::Mode::FailsAtOnce);
  // Taken before the move, which leaves the unique_ptr empty.
  FakeVoice* voice = failing.get();
  UseCharacter(std::move(failing), AssistantAgent::Timing::Real);
  FirstRun = true;
  ShowAssistant = true;
  SetClock([] { return QDate(2026, 3, 14); });
  // The steps of Greet without its Settle, since the checks must run while the welcome is still
  // standing.
  w->tmr(0)->start();
  tmr_Timer(*w, 0);
  QElapsedTimer t;
  t.start();
  while (!agent->Silent() && t.elapsed() < 10000) QTest::qWait(5);
  ASSERT_TRUE(agent->Silent()) << "the voice never failed";
  ASSERT_EQ(voice->said.size(), 1);
  EXPECT_TRUE(voice->said[0].startsWith(QLatin1String("Welcome to the Brindlecove Tavrin Opponent Editor")));
  // The request number is kept so that, three seconds on, the same request can be shown to be both
  // current and unfinished.
  const int welcome = agent->Current();
  QTest::qWait(3000);
  EXPECT_EQ(agent->Current(), welcome);
  EXPECT_FALSE(agent->Completed(welcome));
  const Balloon* balloon = agent->Window()->BalloonWindow();
  EXPECT_TRUE(balloon->isVisible());
  EXPECT_TRUE(balloon->Text().startsWith(QLatin1String("Welcome to the Brindlecove Tavrin Opponent Editor")));
  // Cuts the welcome short, so that settling need not last its whole reading time.
  agent->Stop();
  Settle();
  w->tmr(2)->stop();
}

// Shown for the greeting, the character stands two thirds of the way across and down the screen.
TEST_F(Timers, TheGreetingStandsTwoThirdsAcrossAndDownTheScreen) {
  Greet(false, true, QDate(2026, 3, 14));
  const QRect screen = (w->form && w->form->screen() ? w->form->screen() : QApplication::primaryScreen())->geometry();
  QStringList moves = agent->Transcript().filter(QRegularExpression(QStringLiteral("^move ")));
  ASSERT_EQ(moves.size(), 1);
  // The casts truncate: a screen 1366 by 768 gives 910 (from 910.67) and 512.
  EXPECT_EQ(moves[0], QStringLiteral("move %1,%2").arg(int(screen.width() / 1.5)).arg(int(screen.height() / 1.5)));
}

TEST_F(Timers, TheDateChoosesTheGreetingsLines) {
  struct Case {
    QDate day;
    int draw;
    QStringList did;
  };
  // Both Christmas rows have the same day and month, so the draw alone picks between their lines.
  // The rows for 2 January and 24 December lie one day off a special date and must get an ordinary
  // greeting.
  const Case cases[] = {
      {QDate(2026, 12, 25),
       5,
       {"show", "speak Merry Christmas.  It's a wonderful day, isn't it?  I hope you have a good time."}},
      {QDate(2027, 12, 25),
       7,
       {"show", "play Pleased", "speak Merry Christmas from me and the staff at \\Map=\"Vesk\"=\"Vesk!\"\\"}},
      {QDate(2027, 1, 1), 7, {"show", "play Pleased", "speak Happy New Year!"}},
      {QDate(2027, 1, 2), 4, {"show", "play Greet", "speak Hello again."}},
      {QDate(2026, 12, 24),
       3,
       {"show", "play Pleased",
        "speak Well, you've come back.  I'm here and I'll help you as much as I can, once again."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day.toString().toStdString());
    // Each case starts hidden, so that "show" is recorded again. The transcript is cleared only
    // after settling, or the hiding would count among the case's actions.
    agent->HideCharacter();
    Settle();
    agent->ClearTranscript();
    Greet(false, true, c.day, {R(c.draw, 8)});
    EXPECT_EQ(Did(), c.did);
    EXPECT_TRUE(w->tmr(2)->isActive());
    // Stopped so that the next case's check can pass only if its own tick starts the timer.
    w->tmr(2)->stop();
  }
}

// A statement of a tick that fails passes without a message; the rest of the tick runs.
TEST_F(Timers, AFailingStatementPassesSilentlyAndTheTickGoesOn) {
  FirstRun = false;
  ShowAssistant = true;
  SetClock([]() -> QDate { throw platform::vb::Error(5); });  // the greeting's line cannot be chosen
  w->tmr(0)->start();
  tmr_Timer(*w, 0);
  Settle();
  EXPECT_EQ(Did(), QStringList{QStringLiteral("show")});
  EXPECT_EQ(agent->Transcript().filter(QRegularExpression(QStringLiteral("^move "))).size(), 1);
  EXPECT_FALSE(w->tmr(0)->isActive());
  EXPECT_TRUE(w->tmr(2)->isActive());
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(Timers, StartedHiddenNoGreetingAndNoIdleTipAllRun) {
  ScriptRnd({});
  Greet(false, false, QDate(2026, 12, 25));
  EXPECT_TRUE(Did().isEmpty());
  EXPECT_FALSE(agent->Visible());
  // isHidden asks only whether the widget itself was hidden, so the check holds even if its window
  // is not on screen.
  EXPECT_FALSE(w->pic(0)->isHidden());
  EXPECT_FALSE(w->pic(2)->isHidden());
  EXPECT_FALSE(w->tmr(2)->isActive());
  // Summoned later: still no tips.
  emit w->pic(0)->clicked();
  Settle();
  EXPECT_TRUE(agent->Visible());
  EXPECT_FALSE(w->tmr(2)->isActive());
}

// Five ticks change nothing visible; the sixth shows the character, speaks, stops the timer and
// returns AwayTicks to 0, ready for another absence.
TEST_F(Timers, ReturnsAfterSixTicks) {
  agent->HideCharacter();
  Settle();
  agent->ClearTranscript();
  w->tmr(1)->start();
  for (int tick = 1; tick <= 5; ++tick) tmr_Timer(*w, 1);
  Settle();
  EXPECT_TRUE(Did().isEmpty());
  EXPECT_TRUE(w->tmr(1)->isActive());
  tmr_Timer(*w, 1);
  Settle();
  EXPECT_EQ(Did(), (QStringList{"show", "speak That's better.  Sorry about that"}));
  EXPECT_FALSE(w->tmr(1)->isActive());
  EXPECT_EQ(w->assistant.AwayTicks, 0);
}

TEST_F(Timers, IdleTipsByBand) {
  struct Case {
    QList<double> draws;
    QStringList did;
  };
  // The first draw, out of 260, picks the band, and the rows sit on both sides of its edges: 200
  // and 201, 150 and 151, 8 and 9. Above 200 a second draw out of 5 picks a plain spoken line;
  // from 151 to 200 one out of 15 picks chatter between GetAttention and RestPose. 150 and 9 do
  // nothing, while 8 and 1 play an animation.
  const Case cases[] = {
      {{R(260, 260), R(1, 5)}, {"speak Watching paint dry is more fun than this."}},
      {{R(201, 260), R(5, 5)}, {"speak This waiting around sure is tiring!"}},
      {{R(200, 260), R(9, 15)}, {"play GetAttention", "speak I'm still here y'know!", "play RestPose"}},
      {{R(151, 260), R(14, 15)},
       {"play GetAttention", "speak I taught Rollo Fenwright everything he knows about driving, you know.",
        "play Think", "think ...hmmm...  I wonder if I got away with that one...", "play RestPose"}},
      {{R(150, 260)}, {}},
      {{R(9, 260)}, {}},
      {{R(8, 260)}, {"play Read", "play RestPose"}},
      {{R(1, 260)}, {"play Idle3_1", "play RestPose"}},
  };
  for (const Case& c : cases) {
    ShowFirst();
    ScriptRnd(c.draws);
    tmr_Timer(*w, 2);
    Settle();
    // Scales the first draw back up to the range of 260, so a failure names its row.
    EXPECT_EQ(Did(), c.did) << c.draws.first() * 260 + 0.5;
  }
}

TEST_F(Timers, ChatterThirteenExcusesItselfAndComesBack) {
  ShowFirst();
  // 170 falls in the chatter band and 13 picks the one that leaves. It ends in "hide" without
  // RestPose, and starts timer 1 for the return.
  ScriptRnd({R(170, 260), R(13, 15)});
  tmr_Timer(*w, 2);
  Settle();
  EXPECT_EQ(Did(),
            (QStringList{"play GetAttention",
                         "speak Excuse me for a moment, I just have to go to the little wizard's room.", "hide"}));
  EXPECT_TRUE(w->tmr(1)->isActive());
  for (int tick = 0; tick < 6; ++tick) tmr_Timer(*w, 1);
  Settle();
  EXPECT_TRUE(agent->Visible());
}

TEST_F(Timers, SilentWhileALessonOrCommandRuns) {
  ShowFirst();
  w->assistant.AssistantIdle = false;
  // The same draws give the paint-drying line when the assistant is idle, so an empty result comes
  // from the flag and not from the draw.
  ScriptRnd({R(260, 260), R(1, 5)});
  tmr_Timer(*w, 2);
  Settle();
  EXPECT_TRUE(Did().isEmpty());
}

TEST_F(Timers, TheSweepEndsAtOneHundredWithItsTimerOff) {
  QScrollBar* oil = w->hsc(9);
  oil->setValue(0);
  w->tmr(3)->start();
  QList<int> seen;
  // Ten ticks climb by 10 to 100. The eleventh leaves the slider there, and by then the timer is
  // off and SliderDemoValue is back at 0.
  for (int tick = 0; tick < 11; ++tick) {
    tmr_Timer(*w, 3);
    seen << oil->value();
  }
  EXPECT_EQ(seen, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100}));
  EXPECT_FALSE(w->tmr(3)->isActive());
  EXPECT_EQ(w->assistant.SliderDemoValue, 0);
  w->tmr(3)->start();
  tmr_Timer(*w, 3);
  EXPECT_EQ(oil->value(), 10);  // the next sweep starts again
}

}  // namespace
}  // namespace tavrin::assistant::testing
