#pragma once
// Lets timers, painting and other programmatic events run in the middle of a
// long load. User input waits until the load has finished: a click, a close or
// a second load must never run inside one.
namespace platform::eventyield {
void YieldToEventLoop();
}
