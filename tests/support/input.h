#pragma once
// Mouse and key input on real widgets, as a user gives it. Window tests use
// these instead of calling handlers, so that press and release (the compare
// buttons, the tutorials) and disabled controls behave as on screen.
#include <QPoint>
#include <QString>
#include <Qt>
#include <functional>

class QWidget;
class QComboBox;
class QAbstractButton;
class QScrollBar;
class QTabWidget;

namespace testsupport {

// A full click (press and release) at the widget's centre, or at `at`.
void Click(QWidget* w, Qt::MouseButton button = Qt::LeftButton, QPoint at = QPoint());
void DoubleClick(QWidget* w, QPoint at = QPoint());
// A click at the widget's centre as the window system hands it over: queued
// for the event loop, where a pass that excludes user input (a yield of a
// busy step) leaves it waiting for the next full one.
void QueueClick(QWidget* w);
// Press without release, and the release: the hold-to-compare gesture.
void Press(QWidget* w, Qt::MouseButton button = Qt::LeftButton);
void Release(QWidget* w, Qt::MouseButton button = Qt::LeftButton);
// Replaces a text box's (or an editable combo's) text by typing it.
void TypeInto(QWidget* w, const QString& text);
void PressKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A key as the keyboard gives it: to the window's control with the focus (the window without one).
void PressKeyInWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Chooses the item whose text is `text` as a user does: opens the list and
// clicks the item. Returns false when no item has that text.
bool Choose(QComboBox* combo, const QString& text);
// Clicks the tab with that index on the tab bar.
void ClickTab(QTabWidget* tabs, int index);
// Drags a scroll bar's thumb to a value (Scroll while dragging, Change at the end).
void DragTo(QScrollBar* bar, int value);
// Presses the left button at a widget's centre, moves the mouse by `by` in
// a few steps (the widget may move under it) and releases.
void DragBy(QWidget* w, QPoint by);
// Acts on the next modal window once it is up, while the caller shows it. A
// window left open is closed after a while with a failure, so a broken dialog
// fails the test instead of hanging the run.
void WhenModal(std::function<void(QWidget*)> action, int triesLeft = 500);

}  // namespace testsupport
