#pragma once
// Tells input made up to a moment from input made after it: by the window
// system's own clock, the one it stamps every click and key with, or by the
// order in which Qt queues that input.
#include <QtGlobal>
#include <cstdint>

#include "platform/eventyield.h"

namespace tavrin {

// The moment now (empty where an X server's time cannot be read):
//  - X11 (xcb): the X server's time, read on a connection of our own from a
//    property change on one of the program's windows; the same change, read
//    by Qt, tells that all input made before it has been read.
//  - every other platform, offscreen included, queues its input to Qt, where
//    a passing yield leaves it in order: a mark queued behind it now; input
//    that comes before the mark was made before the moment.
platform::eventyield::InputMoment InputMomentNow();

// Whether input the X server stamped `stamp` was made by its moment `now`:
// its milliseconds wrap around every 49 days, and input with no time (0)
// counts as made before, whatever the server's clock reads.
bool MadeBy(quint64 stamp, uint32_t now);

}  // namespace tavrin
