#pragma once
// What a lesson is expected to queue, written as the tutorial's tables read,
// and the comparison: a line we wrote is checked for its place, kind and
// slot only; every other step must be equal, quoted text byte for byte.
// Then the real window on the demo simulation for lessons played through.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "assistant/agent.h"
#include "assistant/assistant.h"
#include "assistant/lessons.h"
#include "mainwindow/mainwindow_fixture.h"
#include "support/scripteddialogs.h"

namespace tavrin::assistant::testing {

using Steps = QList<QueuedStep>;

inline QueuedStep Play(const char* animation) { return {"Play", animation, {}, {}, false}; }
inline QueuedStep Says(const QString& text) { return {"AssistantSpeak", {}, text, {}, false}; }
inline QueuedStep Speaks(const QString& text, const char* slot = "") { return {"Speak", {}, text, slot, false}; }
inline QueuedStep Thinks(const char* text) { return {"Think", {}, text, {}, false}; }
inline QueuedStep MoveBeside(const char* control) { return {"MoveTo", control, {}, {}, false}; }
inline QueuedStep GestureTowards(const char* control) { return {"GestureAt", control, {}, {}, false}; }
inline QueuedStep Change(const char* action) { return {"Window", action, {}, {}, false}; }
inline QueuedStep Calls(const char* procedure) { return {"Call", procedure, {}, {}, false}; }
// A line of ours: "Speak" or "AssistantSpeak", maybe stored in a slot.
inline QueuedStep Ours(const char* kind, const char* slot = "") { return {kind, {}, {}, slot, true}; }

inline void ExpectSteps(const Steps& actual, const Steps& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (qsizetype i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "step " << i + 1);
    const QueuedStep& a = actual[i];
    const QueuedStep& e = expected[i];
    if (e.ours) {
      EXPECT_EQ(a.kind, e.kind);
      EXPECT_EQ(a.slot, e.slot);
      EXPECT_TRUE(a.ours);
      EXPECT_FALSE(a.text.trimmed().isEmpty());
    } else {
      EXPECT_EQ(a.kind, e.kind);
      EXPECT_EQ(a.argument, e.argument);
      EXPECT_EQ(a.text, e.text);
      EXPECT_EQ(a.slot, e.slot);
      EXPECT_FALSE(a.ours);
    }
  }
}

// The steps as one list, for the branch tables' cases.
inline Steps Join(std::initializer_list<Steps> parts) {
  Steps out;
  for (const Steps& p : parts) out += p;
  return out;
}

// The real window on the demo simulation with an instant silent character.
class LessonWindowTest : public mainwindowtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SetLoader([this](const QString&, const QString&) -> std::unique_ptr<Assistant> {
      auto a = std::make_unique<AssistantAgent>(nullptr, AssistantAgent::Timing::Instant);
      agent = a.get();
      return a;
    });
  }
  void TearDown() override {
    for (int n : marks) SetBookmarkAction(n, {});
    ScriptRnd({});
    MainWindowTest::TearDown();
  }
  frmAI& Loaded() {
    frmAI& w = StartAndLoad();
    w.show();
    w.tmr(0)->stop();
    agent->ShowCharacter();
    Settle();
    return w;
  }
  void Settle() {
    QElapsedTimer t;
    t.start();
    while (!agent->Idle() && t.elapsed() < 10000) QTest::qWait(1);
    ASSERT_TRUE(agent->Idle());
  }
  // Shuts the window down with nothing left to ask about.
  void Close(frmAI& w) {
    w.saving.AIFileChanged = false;
    dialogs_->AnswerYes();  // shut down
    EXPECT_TRUE(w.close());
    window.reset();
  }
  // The marks the lessons need, doing what the bookmark table says.
  void Mark(int n, WindowAction action) {
    SetBookmarkAction(n, std::move(action));
    marks << n;
  }

  AssistantAgent* agent = nullptr;
  QList<int> marks;
};

}  // namespace tavrin::assistant::testing
