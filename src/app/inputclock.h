#pragma once
// The window system's own clock, the one it stamps every click and key with:
// tells input made up to a moment from input made after it.
#include "platform/eventyield.h"

namespace tavrin {

// The moment now, as the window system tells it (empty where its clock is not
// known):
//  - X11 (xcb): the X server's time, read on a connection of our own from a
//    property change on one of the program's windows; the same change, read
//    by Qt, tells that all input made before it has been read.
//  - offscreen: the clock Qt stamps the events queued to it with.
platform::eventyield::InputMoment InputMomentNow();

}  // namespace tavrin
