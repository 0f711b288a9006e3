#pragma once
// Main window event routing: one handler per control array and event, which
// dispatches on the control's index to the features. Features add their
// cases; the wiring (routing/wiring.h) raises the handler for the user's
// action and equally when code sets the control.
//
// One index of one array and event has one case: a second case added for it
// by another registration throws at registration, naming the array, event
// and index, since two features silently answering one control is a design
// fault. Cases meant to run side by side are declared shared (OnShared).
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace tavrin::routing {

enum class Event {
  Click,   // buttons, check boxes, option buttons, combo and list choices, tabs, pictures, labels
  Change,  // slider position, text, drive and folder boxes
  Scroll,  // a slider's thumb dragged
  DblClick,
  MouseDown,
  MouseUp,
  LostFocus,
};

// What a case receives: the control's index and, for tabs, the tab shown
// before (for the others 0).
using Handler = std::function<void(int index, int previous)>;

// "Click", "Change", ... as written in the registration errors.
QString EventName(Event event);

// The cases of one control array and event.
class Dispatcher {
 public:
  Dispatcher() = default;
  // The array and event are only named in the registration errors.
  Dispatcher(QString array, Event event) : array_(std::move(array)), event_(event) {}

  // Adds the case of one index or an inclusive range. An index that has a
  // case already throws std::logic_error.
  void On(int index, Handler handler) { OnRange(index, index, std::move(handler)); }
  void On(int index, std::function<void()> handler);
  void OnRange(int first, int last, Handler handler) { Add(first, last, std::move(handler), false); }
  // Adds a shared case: every shared case of an index runs, in the order
  // added. A plain and a shared case for one index throw std::logic_error.
  void OnShared(int index, Handler handler) { OnSharedRange(index, index, std::move(handler)); }
  void OnShared(int index, std::function<void()> handler);
  void OnSharedRange(int first, int last, Handler handler) { Add(first, last, std::move(handler), true); }
  // Runs for every index, after the index's own cases.
  void OnAny(Handler handler) { any_.push_back(std::move(handler)); }
  // Runs for every index, before the index's own cases (which still run when
  // it fails).
  void OnBefore(Handler handler) { before_.push_back(std::move(handler)); }

  bool Handles(int index) const;
  // Runs the cases of the index. A run-time error of a case goes to the
  // common error handling and ends that event's handling.
  void Raise(int index, int previous = 0) const;

 private:
  struct Case {
    int first, last;
    Handler handler;
    bool shared;
  };
  void Add(int first, int last, Handler handler, bool shared);
  QString array_;
  Event event_ = Event::Click;
  std::vector<Case> cases_;
  std::vector<Handler> any_;
  std::vector<Handler> before_;
};

class Router {
 public:
  Dispatcher& operator()(const QString& array, Event event) {
    const std::pair<QString, Event> key{array, event};
    return table_.try_emplace(key, array, event).first->second;
  }
  void Raise(const QString& array, Event event, int index, int previous = 0) const;
  // Number of events raised so far, by array and event (for diagnostics and tests).
  int Raised(const QString& array, Event event) const;

  // Whether a case runs now: a load, file operation, save or commit it started
  // may be yielding, and a close must wait for it.
  bool Running() const { return running_ > 0; }
  // Runs each time the outermost case has returned.
  void OnIdle(std::function<void()> idle) { idle_ = std::move(idle); }

 private:
  using Key = std::pair<QString, Event>;
  struct Deferred {
    Key key;
    int index, previous;
    bool operator==(const Deferred&) const = default;
  };
  void Run(const Key& key, int index, int previous) const;

  std::map<Key, Dispatcher> table_;
  mutable std::map<Key, int> raised_;
  mutable int running_ = 0;
  // The yields open when the outermost case began: one raised from a passing
  // yield opened since (a timer, a queued signal) waits in deferred_.
  mutable int yieldDepth_ = 0;
  mutable std::deque<Deferred> deferred_;
  std::function<void()> idle_;
};

}  // namespace tavrin::routing
