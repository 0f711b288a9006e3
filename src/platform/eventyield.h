#pragma once
// Lets timers, painting and other programmatic events run in the middle of a
// long load. User input waits until the load has finished: a click, a close or
// a second load must never run inside one.
#include <functional>

#include "platform/nestedscope.h"

class QEvent;

namespace platform::eventyield {

// One pass of the event loop in passing: the code that yields is still busy
// with its own work (a page load) and goes on right after.
void YieldToEventLoop();

// The same, for loops that yield after every small step (one value read): it
// first asks whether anything is waiting, which costs far less than a pass of
// the event loop, and runs the pass only then.
void YieldIfPending();

// One turn of a loop that waits for what an event will bring (the end of a
// spoken question): a pass like the others, marked as a wait, so that events
// kept back from passing yields come in.
void WaitTurn();

// What the window system tells of the moment a drop's pass begins (nothing
// where it tells nothing): by its time on each input event, or by a mark of
// its own queued behind all input made before that moment.
struct InputMoment {
  // True for an input event made at or before that moment.
  std::function<bool(const QEvent*)> madeBefore;
  // True once Qt has read everything it sent before that moment: until then
  // some of that input may still be on its way.
  std::function<bool()> allRead;
};

// A pass in passing in which the clicks and keys the passing yields kept back
// are thrown away, not acted on: at the end of a step that kept the window
// busy (car work), whose input was made against a window that has changed
// since. With a `moment`, exactly the input made up to it is dropped, in
// whatever event loop and to whatever window it comes; input made since
// acts, also in the pass (a box a timer raises, the browser). Without one,
// all input of the pass is dropped but that inside an event loop opened in it
// (a box's own) or to a window that opens in it. Runs nothing while a Hold
// lives.
void DropKeptInput(const InputMoment& moment = {});

// While one lives, the passing yields (YieldToEventLoop, YieldIfPending) run
// nothing: the code that holds them goes on at once and must not be entered
// again from an event. Waits still turn.
class Hold {
 public:
  Hold();

 private:
  NestedScope scope_;
};

// The yields running now, and whether all of those opened after the first
// `depth` of them pass by (at least one, none a wait): whoever opened them is
// in the middle of its own work.
int OpenYields();
bool OnlyPassingSince(int depth);

}  // namespace platform::eventyield
