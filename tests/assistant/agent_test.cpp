/*
 * Drives a real AssistantAgent with a scripted FakeVoice, or no voice at all, and checks what
 * comes out: the transcript, the Qt signals, the window and the words handed to the voice.
 * Requests such as Speak or MoveTo just join a queue and return a number, so a test queues its
 * work, runs the event loop through Settle or RunUntil, and then compares. Numbers start at 1 for
 * a new agent, which is why expected lists can name them outright.
 */
#include "assistant/agent.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include "assistant/characterwindow.h"
#include "fakevoice.h"
#include "platform/eventyield.h"
#include "support/input.h"

namespace tavrin::assistant {
namespace {

using testing::FakeVoice;

class AgentTest : public ::testing::Test {
 protected:
  // The returned reference holds until the next Make or agent.reset(). A second call in one test
  // destroys the earlier agent, and numbering begins again at 1.
  AssistantAgent& Make(std::unique_ptr<FakeVoice> v = nullptr) {
    // Taken before the move, which leaves v empty. Without a voice this also clears the pointer
    // left by an earlier Make.
    voice = v.get();
    agent = std::make_unique<AssistantAgent>(std::move(v), AssistantAgent::Timing::Instant);
    // A voice that does not come back is given up after this many milliseconds, so NeverReturns
    // ends well inside the five seconds Settle allows.
    agent->SetVoiceGraceMs(20);
    return *agent;
  }
  // Destroying an agent completes its pending requests, and those signals would reach handlers
  // whose captured locals died with the test body. Tests with such handlers empty the queue first
  // or reset the agent themselves.
  void TearDown() override { agent.reset(); }

  // Runs the event loop until the agent has nothing left to do.
  void Settle() {
    // qWait(1) processes events between looks at Idle, without which the queue could not move on.
    // The five-second limit turns a stuck queue into a failed test instead of a hang.
    QElapsedTimer t;
    t.start();
    while (!agent->Idle() && t.elapsed() < 5000) QTest::qWait(1);
    ASSERT_TRUE(agent->Idle());
  }
  template <class F>
  void RunUntil(F done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QTest::qWait(1);
    ASSERT_TRUE(done());
  }

  // The events the program relies on, in the order they were raised.
  QStringList Events() const {
    QStringList out;
    for (const QString& line : agent->Transcript()) {
      if (line.startsWith(QLatin1String("start")) || line.startsWith(QLatin1String("complete")) ||
          line.startsWith(QLatin1String("bookmark")))
        out << line;
    }
    return out;
  }
  static QStringList Lines(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* l : lines) out << QString::fromLatin1(l);
    return out;
  }

  std::unique_ptr<AssistantAgent> agent;
  // Not owned: the agent holds the voice, and this pointer dangles once the agent is gone.
  FakeVoice* voice = nullptr;
};

// The whole queue, whatever becomes of the voice: each request starts and
// completes once in queue order, bookmarks in text order in between.
TEST_F(AgentTest, MixedRequestsRunInQueueOrderWithEveryVoice) {
  using M = FakeVoice::Mode;
  const std::optional<M> voices[] = {std::nullopt, M::Works, M::FailsAtOnce, M::FailsOnSecond, M::NeverReturns};
  for (const auto& mode : voices) {
    auto& a = Make(mode ? std::make_unique<FakeVoice>(*mode) : nullptr);
    EXPECT_EQ(a.ShowCharacter(), 1);
    EXPECT_EQ(a.Speak(QStringLiteral("One\\mrk=1\\ two \\mrk=2\\three")), 2);
    EXPECT_EQ(a.PlayAnimation(QStringLiteral("Pleased")), 3);
    EXPECT_EQ(a.Think(QStringLiteral("hmm")), 4);
    EXPECT_EQ(a.MoveTo(40, 50), 5);
    // Request 5 is still waiting here. x = 0 counts as left because of where that request puts the
    // window (x = 40), not because of where it stands now.
    EXPECT_EQ(a.GestureAt(0, 130), 6);  // level with the character's middle, to its left
    EXPECT_EQ(a.Speak(QStringLiteral("\\mrk=3\\Four \\pau=10\\ five\\mrk=4\\")), 7);
    EXPECT_EQ(a.HideCharacter(), 8);
    // Every call returns at once: nothing has happened yet.
    EXPECT_FALSE(a.Visible());
    EXPECT_FALSE(a.Completed(1));
    EXPECT_TRUE(a.Transcript().isEmpty());
    Settle();
    // The number in a bookmark line is the value from the mrk tag, not a request: request 2
    // contains bookmarks 1 and 2, request 7 bookmarks 3 and 4. The list is the same whether the
    // voice works, fails or hangs.
    EXPECT_EQ(Events(),
              Lines({"start 1",    "complete 1", "start 2",    "bookmark 1", "bookmark 2", "complete 2", "start 3",
                     "complete 3", "start 4",    "complete 4", "start 5",    "complete 5", "start 6",    "complete 6",
                     "start 7",    "bookmark 3", "bookmark 4", "complete 7", "start 8",    "complete 8"}))
        << (mode ? int(*mode) : -1);
    EXPECT_TRUE(a.Completed(8));
    EXPECT_FALSE(a.Completed(0));
    EXPECT_FALSE(a.Completed(9));
    EXPECT_FALSE(a.Visible());
    EXPECT_TRUE(a.Transcript().contains(QStringLiteral("play GestureLeft")));
    if (voice) {
      const bool fails = *mode != M::Works;
      EXPECT_EQ(a.Silent(), fails);
      // A lost voice is never asked again.
      const QStringList expected = *mode == M::Works           ? Lines({"One", " two ", "three", "Four ", " five"})
                                   : *mode == M::FailsOnSecond ? Lines({"One", " two "})
                                                               : Lines({"One"});
      EXPECT_EQ(voice->said, expected) << int(*mode);
    }
  }
}

TEST_F(AgentTest, EventsArriveThroughTheEventLoopAsSignals) {
  auto& a = Make();
  QStringList seen;
  QObject::connect(&a, &AssistantAgent::RequestStart, [&](int r) { seen << QStringLiteral("start %1").arg(r); });
  QObject::connect(&a, &AssistantAgent::Bookmark, [&](int n) { seen << QStringLiteral("bookmark %1").arg(n); });
  QObject::connect(&a, &AssistantAgent::RequestComplete, [&](int r) { seen << QStringLiteral("complete %1").arg(r); });
  QObject::connect(&a, &AssistantAgent::CharacterShown, [&] { seen << QStringLiteral("show"); });
  a.ShowCharacter();
  a.Speak(QStringLiteral("Yes\\mrk=1\\"));
  // A signal from inside ShowCharacter or Speak would reach the caller before it knew the
  // request's number.
  EXPECT_TRUE(seen.isEmpty());
  Settle();
  EXPECT_EQ(seen, Lines({"start 1", "show", "complete 1", "start 2", "bookmark 1", "complete 2"}));
}

// A handler busy with its own work (a bookmark's page load, yielding in
// passing) gets the next event when it returns; one that waits gets them inside
// the wait: those raised before it began (the sentence's end) and those of a
// question it has the character ask.
TEST_F(AgentTest, EventsComeOneAfterTheOtherUnlessTheHandlerWaits) {
  auto& a = Make();
  QStringList seen;
  int sentence = 0;
  QObject::connect(&a, &AssistantAgent::RequestComplete, [&](int r) { seen << QStringLiteral("complete %1").arg(r); });
  QObject::connect(&a, &AssistantAgent::Bookmark, [&](int n) {
    seen << QStringLiteral("bookmark %1").arg(n);
    // The sentence plays on during this loop, so bookmark 2 and the completion of request 2 are
    // raised here but held back until the handler returns. The limit of 1000 turns makes a failure
    // show as a wrong list, not an endless loop.
    if (n == 1) {
      // Until the sentence has been said to its end.
      for (int turn = 0; turn < 1000 && a.Current() != 0; ++turn) platform::eventyield::YieldToEventLoop();
    } else {
      for (int turn = 0; turn < 1000 && !a.Completed(sentence); ++turn) platform::eventyield::WaitTurn();
      seen << QStringLiteral("said");
      const int question = a.Speak(QStringLiteral("Sure?"));
      for (int turn = 0; turn < 1000 && !a.Completed(question); ++turn) platform::eventyield::WaitTurn();
    }
    seen << QStringLiteral("end of bookmark %1").arg(n);
  });
  a.ShowCharacter();
  sentence = a.Speak(QStringLiteral("One\\mrk=1\\ two\\mrk=2\\ three."));
  Settle();
  // The question is request 3. Its completion precedes "end of bookmark 2" because that handler is
  // waiting for it, while "complete 2" follows "end of bookmark 1" although the sentence ended
  // inside that handler.
  EXPECT_EQ(seen, Lines({"complete 1", "bookmark 1", "end of bookmark 1", "bookmark 2", "complete 2", "said",
                         "complete 3", "end of bookmark 2"}));
}

TEST_F(AgentTest, StopCompletesEveryPendingRequestWithoutItsBookmarks) {
  auto& a = Make(std::make_unique<FakeVoice>(FakeVoice::Mode::Manual));
  a.ShowCharacter();
  a.Speak(QStringLiteral("Hello\\mrk=1\\ world\\mrk=2\\"));
  a.Speak(QStringLiteral("next\\mrk=3\\"));
  a.PlayAnimation(QStringLiteral("Wave"));
  // Once the voice has its first piece, request 2 is under way and 3 and 4 are still queued, so
  // Stop meets both kinds.
  RunUntil([&] { return voice->said.size() == 1; });
  a.Stop();
  Settle();
  // Requests 3 and 4 had not begun, yet they too get a start before their completion, so listeners
  // that pair the two stay in step.
  EXPECT_EQ(Events(), Lines({"start 1", "complete 1", "start 2", "complete 2", "start 3", "complete 3", "start 4",
                             "complete 4"}));
  EXPECT_GE(voice->stops, 1);
  EXPECT_TRUE(a.Visible());
  // A late word from the voice changes nothing; the agent goes on as before.
  voice->Finish();
  a.Speak(QStringLiteral("again\\mrk=5\\"));
  RunUntil([&] { return voice->said.size() == 2; });
  voice->Finish();
  Settle();
  // mid(8) skips the two lines of each of the four earlier requests. Bookmark 5 stands after the
  // last word, so it waits for Finish.
  EXPECT_EQ(Events().mid(8), Lines({"start 5", "bookmark 5", "complete 5"}));
}

TEST_F(AgentTest, TheMenusHideStopsTheQueueThenHides) {
  auto& a = Make(std::make_unique<FakeVoice>(FakeVoice::Mode::Manual));
  a.Commands().Add(QStringLiteral("Lesson1"), QStringLiteral("&Lesson 1"));
  a.ShowCharacter();
  a.Speak(QStringLiteral("First\\mrk=1\\ second\\mrk=2\\"));
  a.Speak(QStringLiteral("later\\mrk=3\\"));
  RunUntil([&] { return voice->said.size() == 1; });
  testsupport::Click(a.Window(), Qt::RightButton);
  QMenu* menu = a.Window()->OpenMenu();
  ASSERT_TRUE(menu);
  const auto actions = menu->actions();
  ASSERT_FALSE(actions.isEmpty());
  EXPECT_EQ(actions.back()->text(), QStringLiteral("Hide"));
  // Hide completes requests 2 and 3 without their bookmarks, then runs as a request of its own,
  // number 4 in the list below.
  actions.back()->trigger();
  Settle();
  EXPECT_EQ(Events(), Lines({"start 1", "complete 1", "start 2", "complete 2", "start 3", "complete 3", "start 4",
                             "complete 4"}));
  EXPECT_FALSE(a.Visible());
  EXPECT_FALSE(a.Window()->isVisible());
  EXPECT_TRUE(a.Transcript().contains(QStringLiteral("event hide")));
  EXPECT_FALSE(a.Transcript().contains(QStringLiteral("click 2")));
}

TEST_F(AgentTest, HiddenSpeechStartsAndCompletesSilentlyWithoutBookmarks) {
  // Without ShowCharacter the agent starts hidden. The voice is a working one, so an empty said
  // list means it was not asked, not that it failed.
  auto& a = Make(std::make_unique<FakeVoice>(FakeVoice::Mode::Works));
  a.Speak(QStringLiteral("Unheard\\mrk=1\\"));
  a.Think(QStringLiteral("unseen"));
  a.PlayAnimation(QStringLiteral("Wave"));
  Settle();
  EXPECT_EQ(Events(), Lines({"start 1", "complete 1", "start 2", "complete 2", "start 3", "complete 3"}));
  EXPECT_TRUE(voice->said.isEmpty());
  EXPECT_FALSE(a.Window()->BalloonWindow()->isVisible());
}

TEST_F(AgentTest, TheVoiceSaysTheSpokenFormAndTheBalloonShowsTheWrittenOne) {
  auto& a = Make(std::make_unique<FakeVoice>(FakeVoice::Mode::Works));
  a.ShowCharacter();
  // In the Map tag the first string is what the voice says, the second what the balloon shows. The
  // emp tag makes the next word bold and leaves no trace in the speech. Unlike mrk and pau,
  // neither tag splits the sentence, so the voice gets it in one piece.
  a.Speak(QStringLiteral("This is \\Map=\"Tav rin\"=\"Tavrin\"\\, \\emp\\truly."));
  Settle();
  EXPECT_EQ(voice->said, Lines({"This is Tav rin, truly."}));
  EXPECT_TRUE(a.Window()->BalloonWindow()->isVisible());
  EXPECT_EQ(a.Window()->BalloonWindow()->Text(), QStringLiteral("This is Tavrin, <b>truly.</b>"));
}

// A voice with no sound device to play on reports each sentence done, or
// fails, at once: the words still stay their reading time (70 ms a
// character), shown in the balloon, before the request completes.
TEST_F(AgentTest, ABalloonStaysItsReadingTimeWhenTheVoiceIsDoneOrFailsAtOnce) {
  for (FakeVoice::Mode mode : {FakeVoice::Mode::Works, FakeVoice::Mode::FailsAtOnce}) {
    const bool fails = mode == FakeVoice::Mode::FailsAtOnce;
    SCOPED_TRACE(fails ? "fails" : "done");
    auto v = std::make_unique<FakeVoice>(mode);
    voice = v.get();
    // Built by hand because Make uses Instant timing. The showing is settled first, which keeps
    // its duration out of the measurement.
    agent = std::make_unique<AssistantAgent>(std::move(v), AssistantAgent::Timing::Real);
    agent->ShowCharacter();
    Settle();
    const QString line = QStringLiteral("Twenty letters here.");  // 1,400 ms to read
    QElapsedTimer t;
    t.start();
    const int id = agent->Speak(line);
    // 20 characters at 70 ms make 1,400 ms, so after 1,000 ms the request must still be open, with
    // 400 ms to spare for a slow machine.
    QTest::qWait(1000);
    EXPECT_EQ(voice->said, QStringList{line});
    EXPECT_EQ(agent->Silent(), fails);
    EXPECT_FALSE(agent->Completed(id));
    EXPECT_TRUE(agent->Window()->BalloonWindow()->isVisible());
    RunUntil([&] { return agent->Completed(id); });
    EXPECT_GE(t.elapsed(), 1330);  // Qt's timers may end 5% early
  }
}

TEST_F(AgentTest, MalformedTagsInSpeechRaiseNoBookmark) {
  auto& a = Make();
  a.ShowCharacter();
  // This tag lacks its closing backslash. In the next request the first tag has no number and the
  // second has a letter after it; the third is well formed, since tag names match in any letter
  // case.
  a.Speak(QStringLiteral("Overwrite\\mrk=1"));
  a.Speak(QStringLiteral("\\mrk=\\ \\mrk=2x\\ \\Mrk=3\\"));
  Settle();
  EXPECT_EQ(Events(), Lines({"start 1", "complete 1", "start 2", "complete 2", "start 3", "bookmark 3", "complete 3"}));
}

TEST_F(AgentTest, UnknownAnimationsAndAnyLetterCaseComplete) {
  auto& a = Make();
  a.ShowCharacter();
  // An unknown name must still complete, or the requests behind it would be stuck. The transcript
  // keeps names as they were asked for.
  a.PlayAnimation(QStringLiteral("NoSuchDance"));
  a.PlayAnimation(QStringLiteral("Restpose"));
  a.Play(QStringLiteral("congratulate_2"));
  Settle();
  EXPECT_EQ(Events().mid(2), Lines({"start 2", "complete 2", "start 3", "complete 3", "start 4", "complete 4"}));
  EXPECT_TRUE(a.Transcript().contains(QStringLiteral("play NoSuchDance (unknown)")));
  EXPECT_TRUE(a.Transcript().contains(QStringLiteral("play Restpose")));
  EXPECT_TRUE(a.Transcript().contains(QStringLiteral("play congratulate_2")));
}

TEST_F(AgentTest, GestureAtPicksTheGestureByDirection) {
  auto& a = Make();
  a.ShowCharacter();
  a.MoveTo(300, 300);
  Settle();
  const QPoint c = a.Window()->geometry().center();
  // The longer of the two distances decides: (200, 10) is right, (10, 200) is down. Screen y grows
  // downward, so -200 is up.
  const struct {
    QPoint at;
    const char* gesture;
  } cases[] = {{c + QPoint(200, 10), "play GestureRight"},
               {c + QPoint(-200, 10), "play GestureLeft"},
               {c + QPoint(10, -200), "play GestureUp"},
               {c + QPoint(10, 200), "play GestureDown"}};
  for (const auto& g : cases) {
    a.ClearTranscript();
    a.GestureAt(g.at.x(), g.at.y());
    Settle();
    EXPECT_TRUE(a.Transcript().contains(QString::fromLatin1(g.gesture))) << g.gesture;
  }
}

TEST_F(AgentTest, CommandsAreReplacedByNameAndRemovedSilently) {
  auto& a = Make();
  CommandMenu& m = a.Commands();
  m.Add(QStringLiteral("A"), QStringLiteral("&Alpha"));
  m.Add(QStringLiteral("B"), QStringLiteral("Beta && Co"), QStringLiteral("beta"), false);
  // The item is replaced where it stands, so "A" keeps index 0 instead of moving behind "B".
  m.Add(QStringLiteral("A"), QStringLiteral("Alpha again"));
  ASSERT_EQ(m.Items().size(), 2);
  EXPECT_EQ(m.Items()[0].caption, QStringLiteral("Alpha again"));
  EXPECT_EQ(m.Items()[1].voice, QStringLiteral("beta"));
  m.Remove(QStringLiteral("Nothing"));
  m.Remove(QStringLiteral("A"));
  m.Remove(QStringLiteral("A"));
  ASSERT_EQ(m.Items().size(), 1);
  EXPECT_EQ(m.Items()[0].name, QStringLiteral("B"));
}

TEST_F(AgentTest, TheRightClickMenuListsTheCommandsWithHideLastAndRaisesCommand) {
  auto& a = Make();
  a.Commands().Add(QStringLiteral("Tips"), QStringLiteral("&Tips"));
  // The last argument keeps "Off" out of the menu altogether, while the false given for "Help"
  // leaves it listed but disabled.
  a.Commands().Add(QStringLiteral("Off"), QStringLiteral("Hidden one"), {}, true, false);
  a.Commands().Add(QStringLiteral("Help"), QStringLiteral("Help && Support"), {}, false);
  QStringList commands;
  QObject::connect(&a, &AssistantAgent::Command, [&](const QString& n) { commands << n; });
  a.ShowCharacter();
  Settle();
  testsupport::Click(a.Window(), Qt::RightButton);
  QMenu* menu = a.Window()->OpenMenu();
  ASSERT_TRUE(menu);
  QStringList texts;
  for (QAction* act : menu->actions())
    if (!act->isSeparator()) texts << act->text();
  EXPECT_EQ(texts, Lines({"&Tips", "Help && Support", "Hide"}));
  EXPECT_FALSE(menu->actions()[1]->isEnabled());
  menu->actions()[0]->trigger();
  Settle();
  // The signal carries the command's name, not its caption "&Tips".
  EXPECT_EQ(commands, Lines({"Tips"}));
  EXPECT_FALSE(a.Transcript().join(QLatin1Char('\n')).contains(QLatin1String("click")));
}

TEST_F(AgentTest, ALeftClickRaisesClickAndADragMovesTheCharacter) {
  auto& a = Make();
  a.ShowCharacter();
  a.MoveTo(200, 200);
  Settle();
  int clicks = 0, starts = 0, completes = 0;
  QObject::connect(&a, &AssistantAgent::Click, [&](int button) { clicks += button == 1; });
  QObject::connect(&a, &AssistantAgent::DragStart, [&] { ++starts; });
  QObject::connect(&a, &AssistantAgent::DragComplete, [&] { ++completes; });
  testsupport::Click(a.Window(), Qt::LeftButton);
  Settle();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(starts + completes, 0);
  const QPoint before = a.Window()->pos();
  testsupport::DragBy(a.Window(), QPoint(60, 40));
  Settle();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(a.Window()->pos(), before + QPoint(60, 40));
  // A move shorter than the drag distance is a click.
  testsupport::DragBy(a.Window(), QPoint(1, 0));
  Settle();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(starts, 1);
}

TEST_F(AgentTest, TheCharacterStaysWhollyOnTheScreen) {
  auto& a = Make();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  a.ShowCharacter();
  for (const QPoint p : {QPoint(-500, -500), QPoint(100000, 100000), QPoint(screen.right(), 10)}) {
    a.MoveTo(p.x(), p.y());
    Settle();
    EXPECT_TRUE(screen.contains(a.Window()->geometry())) << p.x() << "," << p.y();
  }
  // Dropped past the edge, it comes back on the screen too.
  a.MoveTo(screen.right() - a.Window()->width(), 10);
  Settle();
  testsupport::DragBy(a.Window(), QPoint(300, 0));
  Settle();
  EXPECT_TRUE(screen.contains(a.Window()->geometry()));
}

TEST_F(AgentTest, DestroyingTheAgentCompletesItsPendingRequests) {
  auto& a = Make(std::make_unique<FakeVoice>(FakeVoice::Mode::NeverReturns));
  // 100 seconds keeps the agent from giving up the voice, so request 2 is still in progress when
  // the agent goes.
  a.SetVoiceGraceMs(100000);
  QList<int> completed;
  QObject::connect(&a, &AssistantAgent::RequestComplete, [&](int r) { completed << r; });
  a.ShowCharacter();
  a.Speak(QStringLiteral("Never\\mrk=1\\ ends"));
  a.Speak(QStringLiteral("queued"));
  RunUntil([&] { return voice->said.size() == 1; });
  // Reset here, while the captured list still exists; afterwards a and voice refer to destroyed
  // objects. Request 1 had completed earlier, and the destruction completes 2 and 3 in queue
  // order.
  agent.reset();
  EXPECT_EQ(completed, (QList<int>{1, 2, 3}));
}

TEST_F(AgentTest, VisibleTellsTheStateNowNotTheQueuedOne) {
  auto& a = Make();
  a.ShowCharacter();
  Settle();
  EXPECT_TRUE(a.Visible());
  a.HideCharacter();
  EXPECT_TRUE(a.Visible());
  Settle();
  EXPECT_FALSE(a.Visible());
}

}  // namespace
}  // namespace tavrin::assistant
