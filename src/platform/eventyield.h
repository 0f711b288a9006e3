#pragma once
// Lets timers, painting and other programmatic events run in the middle of a
// long load. User input waits until the load has finished: a click, a close or
// a second load must never run inside one.
namespace platform::eventyield {

void YieldToEventLoop();

// The same, at most once per interval: loops that yield after every small step
// (one value read) keep the window alive without paying for a yield each time.
inline constexpr int kYieldIntervalMs = 10;
void YieldNowAndThen();

}  // namespace platform::eventyield
