// The four timers: the greeting (tmr(0), once), the return after the
// assistant excused itself (tmr(1)), the idle tips (tmr(2)) and the slider
// sweep of a lesson (tmr(3)).
#include <QScrollBar>
#include <QTimer>

#include "app/globals.h"
#include "app/mainwindowstate.h"
#include "assistant/agent.h"
#include "assistant/assistant.h"
#include "assistant/characterwindow.h"
#include "assistant/placement.h"
#include "assistant/speech.h"
#include "platform/vb.h"

namespace tavrin::assistant {

namespace {

// The draw decides the kind of tip: 201 to 260 a bored line, 151 to 200 chatter, and anything
// lower is itself the draw number looked up in the "lowest" set.
constexpr int kIdleDraws = 260;
constexpr int kBoredFrom = 201;    // 201 to 260: a bored line
constexpr int kChatterFrom = 151;  // 151 to 200: chatter
constexpr int kSweepStep = 10;
constexpr int kSweepEnd = 100;
constexpr int kOilLeakSlider = 9;

void Stop(MainWindowState& w, int index) {
  if (QTimer* t = w.tmr.Find(index)) t->stop();
}

void MoveToGreetingPlace(MainWindowState& w) {
  AssistantAgent* a = Agent(w);
  if (!a) return;
  MainWindowState* state = &w;
  // The place is worked out when the agent calls this function, from the window and the
  // character's size at that moment; the captured pointers must still be valid then.
  a->MoveTo([state, a](bool) -> std::optional<QPoint> { return GreetingPlace(state->form, a->Size()); }, QString());
}

QString DateSet(const MainWindowState& w) {
  const QDate today = Today(w);
  if (today == QDate(today.year(), 12, 25)) return QStringLiteral("christmas");
  if (today == QDate(today.year(), 1, 1)) return QStringLiteral("new-year");
  return QStringLiteral("ordinary");
}

void Greet(MainWindowState& w) {
  if (AssistantAgent* a = Agent(w)) {
    CommandMenu& menu = a->Commands();
    menu.Caption = QStringLiteral("Merlin Commands");
    menu.Visible = true;
    menu.Voice = QStringLiteral("Merlin Commands");
  }
  Quietly([&] { BuildCommandMenu(w, 1); });
  Assistant* character = w.assistant.AssistantCharacter.get();
  // A first run shows the character even when ShowAssistant is off, and its own sequence takes
  // precedence over the date's lines.
  if (FirstRun || ShowAssistant) {
    if (character) Quietly([&] { character->Show(); });
    Quietly([&] { MoveToGreetingPlace(w); });
    Quietly([&] {
      if (FirstRun)
        RunSteps(w, QStringLiteral("first-run"), 0, StepErrors::GoOn);
      else
        Pick(w, DateSet(w), StepErrors::GoOn);
    });
    // Reached even if the greeting failed, since that ran Quietly. When the character is not to be
    // shown, the tips are not started here.
    if (QTimer* t = w.tmr.Find(2)) t->start();
  } else {
    Quietly([&] { RedrawAssistantButton(w); });
  }
}

void Return(MainWindowState& w) {
  auto& a = w.assistant;
  // With AwaySeconds at 3, the first two ticks end here and the third brings the character back.
  if (++a.AwayTicks != a.AwaySeconds) return;
  // Timer and count are reset before the steps run, so an "away" step among them would start a
  // fresh absence that nothing here cancels afterwards.
  Stop(w, 1);
  a.AwayTicks = 0;
  Quietly([&] { RunSteps(w, QStringLiteral("return"), 0, StepErrors::GoOn); });
}

void IdleTip(MainWindowState& w) {
  // A "busy" step clears this flag, which silences the tips while the timer keeps ticking.
  if (!w.assistant.AssistantIdle) return;
  int r = 0;
  // If the draw fails, r stays 0 and the last branch asks for draw 0 of "lowest".
  Quietly([&] { r = Draw(w, kIdleDraws); });
  if (r >= kBoredFrom) {
    Quietly([&] { Pick(w, QStringLiteral("bored"), StepErrors::GoOn); });
  } else if (r >= kChatterFrom) {
    Quietly([&] { Play(w, QStringLiteral("GetAttention")); });
    Quietly([&] { Pick(w, QStringLiteral("chatter"), StepErrors::GoOn); });
    // Guarded apart from the line before it, so the character returns to rest even when the
    // chatter fails.
    Quietly([&] { Play(w, QStringLiteral("RestPose")); });
  } else {
    Quietly([&] { RunSteps(w, QStringLiteral("lowest"), r, StepErrors::GoOn); });  // 9 to 150 have no steps
  }
}

void Sweep(MainWindowState& w) {
  auto& a = w.assistant;
  a.SliderDemoValue = int16_t(a.SliderDemoValue + kSweepStep);
  // Starting from 0, ten ticks move the slider to 10, 20 and so on up to 100; the eleventh reaches
  // 110, resets the count for the next sweep and stops, leaving the slider at 100.
  if (a.SliderDemoValue > kSweepEnd) {
    a.SliderDemoValue = 0;
    Stop(w, 3);
    return;
  }
  Quietly([&] { w.hsc(kOilLeakSlider)->setValue(a.SliderDemoValue); });
}

}  // namespace

// Each statement of a tick that can fail runs Quietly: its failure passes
// without a message and the rest of the tick still runs.
void tmr_Timer(MainWindowState& w, int index) {
  switch (index) {
    case 0:
      // Stopped before greeting, because a step can hand control to the event loop, where another
      // tick would greet again.
      Stop(w, 0);
      Greet(w);
      break;
    case 1:
      Return(w);
      break;
    case 2:
      IdleTip(w);
      break;
    case 3:
      Sweep(w);
      break;
    default:
      break;
  }
}

}  // namespace tavrin::assistant
