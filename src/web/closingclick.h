#pragma once
// On X11 a click outside an open list (a box's drop-down, a menu) only closes
// the list: Qt hands it to nothing beneath, and the keyboard goes back to the
// box, where the next Page Down would change its choice. A click so made on a
// web pane gives the pane the keyboard, as any other click on it does.
class QWidget;

namespace tavrin::web {

// Makes clicks that close a list give `pane` the keyboard when they land on it.
void TakeFocusFromClosingClicks(QWidget* pane);

}  // namespace tavrin::web
