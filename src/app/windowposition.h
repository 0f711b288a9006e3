#pragma once
// Keeps Qt's idea of where the program's windows stand true to the window
// system's on X11.

namespace tavrin {

// Once a window of the program is mapped, its position on the screen is read
// from the X server and, where Qt holds another, Qt is told the true one.
// Qt's xcb platform reads a window's position when it is configured; under a
// window manager that is often while the manager is still framing it (the
// window already in its frame, the frame not yet moved), and a frameless
// window, which does not move inside its frame, hears of no later move: its
// controls' mapToGlobal would stay off by the frame's move. Installed once for
// the whole program; nothing on any other platform (offscreen included).
void KeepWindowPositionsTrue();

}  // namespace tavrin
