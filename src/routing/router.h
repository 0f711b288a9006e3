#pragma once
// Main window event routing: one handler per control array and event, which
// dispatches on the control's index to the features. Features add their
// cases; the wiring (routing/wiring.h) raises the handler for the user's
// action and equally when code sets the control.
#include <QString>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace tavrin::routing {

enum class Event {
  Click,      // buttons, check boxes, option buttons, combo and list choices, tabs, pictures, labels
  Change,     // slider position, text, drive and folder boxes
  Scroll,     // a slider's thumb dragged
  DblClick,
  MouseDown,
  MouseUp,
  LostFocus,
};

// What a case receives: the control's index and, for tabs, the tab shown
// before (for the others 0).
using Handler = std::function<void(int index, int previous)>;

// The cases of one control array and event.
class Dispatcher {
 public:
  // Adds a case for one index or an inclusive range; cases of one index run
  // in the order they were added.
  void On(int index, Handler handler) { OnRange(index, index, std::move(handler)); }
  void On(int index, std::function<void()> handler);
  void OnRange(int first, int last, Handler handler);
  // A case that several subsystems add to one index (leaving a tab): it runs
  // in an error scope of its own, so an error in another case neither
  // replaces nor stops it, and its own error stops no other.
  void OnShared(int index, Handler handler);
  // Runs for every index, after the index's own cases.
  void OnAny(Handler handler) { any_.push_back(std::move(handler)); }

  bool Handles(int index) const;
  // Runs the cases of the index. A run-time error of a case goes to the
  // common error handling and ends that event's handling.
  void Raise(int index, int previous = 0) const;

 private:
  struct Case {
    int first, last;
    Handler handler;
    bool shared = false;
  };
  std::vector<Case> cases_;
  std::vector<Handler> any_;
};

class Router {
 public:
  Dispatcher& operator()(const QString& array, Event event) { return table_[{array, event}]; }
  void Raise(const QString& array, Event event, int index, int previous = 0) const;
  // Number of events raised so far, by array and event (for diagnostics and tests).
  int Raised(const QString& array, Event event) const;

 private:
  std::map<std::pair<QString, Event>, Dispatcher> table_;
  mutable std::map<std::pair<QString, Event>, int> raised_;
};

}  // namespace tavrin::routing
