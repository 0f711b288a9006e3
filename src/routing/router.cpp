/*
 * Keeps the window's event cases and runs them. Router::Raise runs an event at once or, when it
 * comes from a passing yield inside a running case, queues it. Run hands it to its Dispatcher,
 * which calls the before handlers, the matching cases and the any handlers in that order. Once the
 * outermost case has returned, Run works off the queue and then calls the idle hook.
 */
#include "routing/router.h"

#include <algorithm>
#include <stdexcept>

#include "app/errorreport.h"
#include "platform/eventyield.h"
#include "platform/nestedscope.h"
#include "platform/vb.h"

namespace tavrin::routing {

QString EventName(Event event) {
  switch (event) {
    case Event::Click:
      return QStringLiteral("Click");
    case Event::Change:
      return QStringLiteral("Change");
    case Event::Scroll:
      return QStringLiteral("Scroll");
    case Event::DblClick:
      return QStringLiteral("DblClick");
    case Event::MouseDown:
      return QStringLiteral("MouseDown");
    case Event::MouseUp:
      return QStringLiteral("MouseUp");
    case Event::LostFocus:
      return QStringLiteral("LostFocus");
  }
  return QStringLiteral("event %1").arg(int(event));
}

void Dispatcher::On(int index, std::function<void()> handler) {
  OnRange(index, index, [h = std::move(handler)](int, int) { h(); });
}

void Dispatcher::OnShared(int index, std::function<void()> handler) {
  OnSharedRange(index, index, [h = std::move(handler)](int, int) { h(); });
}

// Ranges may overlap only when both are shared, so an index has one plain case or any number of
// shared ones. The message names the first common index: 10 to 20 against 15 to 30 gives 15.
void Dispatcher::Add(int first, int last, Handler handler, bool shared) {
  for (const Case& c : cases_) {
    if (c.last < first || c.first > last) continue;
    if (shared && c.shared) continue;
    const int index = std::max(first, c.first);
    const QString where = QStringLiteral("%1 %2 index %3").arg(array_, EventName(event_)).arg(index);
    const QString why = shared != c.shared ? QStringLiteral("a plain and a shared case for one index")
                                           : QStringLiteral(
                                                 "a second case for an index that has one (declare both "
                                                 "with OnShared if both are meant to run)");
    throw std::logic_error(QStringLiteral("routing: %1: %2").arg(where, why).toStdString());
  }
  cases_.push_back({first, last, std::move(handler), shared});
}

bool Dispatcher::Handles(int index) const {
  for (const Case& c : cases_)
    if (index >= c.first && index <= c.last) return true;
  return !any_.empty();
}

void Dispatcher::Raise(int index, int previous) const {
  for (const Handler& h : before_) {
    try {
      h(index, previous);
    } catch (const platform::vb::Error& e) {
      ErrorReport(e);
    }
  }
  // The shared cases run even after another case failed.
  bool failed = false;
  for (const Case& c : cases_) {
    if (index < c.first || index > c.last || (failed && !c.shared)) continue;
    try {
      c.handler(index, previous);
    } catch (const platform::vb::Error& e) {
      ErrorReport(e);
      failed = true;
    }
  }
  // A failed case keeps the any handlers from running, and the first of those to fail stops the
  // rest; a failing before handler stops nothing. Exceptions other than vb::Error pass through to
  // the caller.
  if (failed) return;
  try {
    for (const Handler& h : any_) h(index, previous);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void Router::Raise(const QString& array, Event event, int index, int previous) const {
  const Key key{array, event};
  // Counted before the lookup, so events without a case count too; a queued one is not counted
  // again when it runs.
  ++raised_[key];
  if (table_.find(key) == table_.end()) return;
  // A case raised from a passing yield of a running one is a second operation
  // inside the first (a click, a file opened, a save): it runs once the first
  // has returned. One raised by the running case itself runs at once.
  if (running_ > 0 && platform::eventyield::OnlyPassingSince(yieldDepth_)) {
    const Deferred d{key, index, previous};
    // An equal event already waiting is not queued twice: two identical clicks run once.
    if (std::find(deferred_.begin(), deferred_.end(), d) == deferred_.end()) deferred_.push_back(d);
    return;
  }
  Run(key, index, previous);
}

void Router::Run(const Key& key, int index, int previous) const {
  auto it = table_.find(key);
  if (it == table_.end()) return;
  // Set by the outermost case alone, so nested ones are judged against the same starting depth.
  if (running_ == 0) yieldDepth_ = platform::eventyield::OpenYields();
  {
    const platform::NestedScope running(running_);
    it->second.Raise(index, previous);
  }
  if (running_ > 0) return;
  // The outermost case has returned: what waited for it runs now, one at a
  // time, and the idle hook after the last.
  if (!deferred_.empty()) {
    // Taken off before the call, because Run drains the queue by calling itself: with two waiting,
    // the second runs from within the first's Run, and the idle hook follows once.
    const Deferred next = deferred_.front();
    deferred_.pop_front();
    Run(next.key, next.index, next.previous);
    return;
  }
  if (idle_) idle_();
}

int Router::Raised(const QString& array, Event event) const {
  auto it = raised_.find({array, event});
  return it == raised_.end() ? 0 : it->second;
}

}  // namespace tavrin::routing
