#pragma once
// The one shape of "while one lives": a scope counted on a depth that its
// owner reads (passing yields held, a run of reads, a batch of reports,
// lookups that make no page). Scopes nest; the outermost one's end runs
// `atOutermostEnd`, once the depth is back to zero.
#include <functional>
#include <utility>

namespace platform {

class NestedScope {
 public:
  explicit NestedScope(int& depth, std::function<void()> atOutermostEnd = {})
      : depth_(depth), outermost_(depth_++ == 0), atOutermostEnd_(std::move(atOutermostEnd)) {}
  ~NestedScope() {
    if (--depth_ == 0 && atOutermostEnd_) atOutermostEnd_();
  }
  NestedScope(const NestedScope&) = delete;
  NestedScope& operator=(const NestedScope&) = delete;

  // Whether no other scope of the same depth was open when this one began.
  bool Outermost() const { return outermost_; }

 private:
  int& depth_;
  const bool outermost_;
  std::function<void()> atOutermostEnd_;
};

}  // namespace platform
