#include "routing/router.h"

#include "app/errorreport.h"
#include "platform/vb.h"

namespace tavrin::routing {

void Dispatcher::On(int index, std::function<void()> handler) {
  OnRange(index, index, [h = std::move(handler)](int, int) { h(); });
}

void Dispatcher::OnRange(int first, int last, Handler handler) {
  cases_.push_back({first, last, std::move(handler)});
}

void Dispatcher::OnShared(int index, Handler handler) {
  cases_.push_back({index, index, std::move(handler), true});
}

bool Dispatcher::Handles(int index) const {
  for (const Case& c : cases_)
    if (index >= c.first && index <= c.last) return true;
  return !any_.empty();
}

void Dispatcher::Raise(int index, int previous) const {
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
  if (failed) return;
  try {
    for (const Handler& h : any_) h(index, previous);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void Router::Raise(const QString& array, Event event, int index, int previous) const {
  ++raised_[{array, event}];
  auto it = table_.find({array, event});
  if (it != table_.end()) it->second.Raise(index, previous);
}

int Router::Raised(const QString& array, Event event) const {
  auto it = raised_.find({array, event});
  return it == raised_.end() ? 0 : it->second;
}

}  // namespace tavrin::routing
