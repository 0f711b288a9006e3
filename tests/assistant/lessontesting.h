#pragma once
// What a lesson is expected to queue, written as the tutorial's tables read,
// and the comparison: a line we wrote is checked for its place, kind and
// slot only; every other step must be equal, quoted text byte for byte.
// Then the real window on the demo simulation for lessons played through.
#include <gtest/gtest.h>

#include "assistant/assistant.h"
#include "assistant/lessons.h"
#include "lessonfixture.h"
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

// The real window, shut down at a test's end with nothing left to ask about.
class ClosingLessonWindowTest : public LessonWindowTest {
 protected:
  void Close(frmAI& w) {
    w.saving.AIFileChanged = false;
    dialogs_->AnswerYes();  // shut down
    EXPECT_TRUE(w.close());
    window.reset();
  }
};

}  // namespace tavrin::assistant::testing
