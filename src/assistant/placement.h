#pragma once
// Where the character stands on the screen: beside a control without
// covering it or the other controls its lesson step names, preferably
// outside the main window, else over the emptiest part of the page; and
// free spots that cover no control of the page shown.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace tavrin::assistant {

// What the character can stand on: the screen's free area, the main window's
// frame, the rectangles of the controls on screen (the page's and those of the
// program's other windows that show), and the pages of the program's other
// windows (a browser's), text it never stands on, and the parts of other
// programs' windows that show (another copy's main window and browser among
// them), where it never stands either: it rests by its own window.
struct Stage {
  QRect screen;
  QRect window;
  QList<QRect> controls;
  QList<QRect> pages;
  QList<QRect> otherPrograms;
};
// The stage of a main window as it is shown now (global coordinates).
Stage StageOf(const QWidget* window);
// The web pages the program's shown windows other than `window` show (the
// browser's, the help window's), global rectangles: only the parts that show,
// less the frames of the program's windows in front of the page's window.
QList<QRect> OtherPages(const QWidget* window);
// The parts of other programs' windows that show on the desktop, global
// rectangles: the window manager's client windows (_NET_CLIENT_LIST_STACKING)
// that are mapped, framed as the manager frames them, less what the windows
// above them hide, desktop and panel windows left out. None where the window
// system tells no such list (no window manager, the offscreen platform).
QList<QRect> OtherProgramsWindows();
// Calls `changed` while `context` lives whenever the window manager's
// stacking changes: a window of any program mapped, unmapped, raised or lowered.
void WhenStackingChanges(QObject* context, std::function<void()> changed);
// The visible controls of the program's shown windows other than `window`
// (the browser's, the help window's, a box's), global rectangles: only the
// parts that show, as with their pages.
QList<QRect> OtherControls(const QWidget* window);
// The control with the keyboard focus, where it shows in one of the program's
// windows (global rectangles; none when no window of the program has it).
QList<QRect> FocusedControl();
// Whether any of the program's windows other than `window` (main windows and
// dialogs) stands on the screen now.
bool OtherWindowsShown(const QWidget* window);
// The order the program's windows stand in, as far as the program sees it: a
// window shown, activated or raised comes to the front (the window manager
// raises the window it activates). Tool windows, menus and tips take no part.
void CameToFront(const QWidget* window);
// Whether `a` came to the front after `b` (a window never seen comes last).
bool InFrontOf(const QWidget* a, const QWidget* b);
// The visible controls of a window, global rectangles: every stop of the
// keyboard (a text box and a web pane of the window's own as much as a
// button), and buttons, sliders, boxes, lists, tab bars, labels and pictures
// that take no focus.
QList<QRect> VisibleControls(const QWidget* window);

// Next to the target rectangle, preferably on the given side ("left",
// "right", "above", "below"), wholly on the screen and intersecting neither
// the target nor any rectangle to avoid; among such places the one that
// covers the least of the page, outside the main window where it can.
QPoint BesideTarget(const QRect& target, const QString& side, const QList<QRect>& avoid, QSize size,
                    const Stage& stage);
// Where a balloon goes by the character it belongs to: touching it (above
// first, then to the right, the left, below), wholly on the screen,
// intersecting no rectangle to avoid, on no control or page where a side is
// free of them, outside the main window where it can; where no side is, the
// nearest place on the screen that covers none, apart from the character;
// failing that, the place that covers the least; nullopt when the screen has
// no place clear of what to avoid.
std::optional<QPoint> BalloonPlace(const QRect& character, QSize size, const QList<QRect>& avoid, const Stage& stage);
// The place nearest to the wanted top left that covers no control (or the
// least of them), wholly on the screen; off the other windows' pages where
// the screen has room.
QPoint FreeSpot(QPoint wanted, QSize size, const Stage& stage);
// Where the character rests when another window's page or a control comes
// where it stands: the free spot nearest the wanted top left off every page
// and every control, or nullopt when they leave no room (a maximised
// browser), where it stays below the windows it would cover.
std::optional<QPoint> RestingPlace(QPoint wanted, QSize size, const Stage& stage);
// Whether a place covers any of the other windows' pages or other programs'
// windows that show.
bool CoversPages(const QRect& place, const Stage& stage);
// Whether a walk of the character from `from` to `to` (top lefts) passes over
// a page or another program's window on its way, ends included.
bool PathMeetsPages(QPoint from, QPoint to, QSize size, const Stage& stage);
// Where the character goes at its greeting: two thirds of the way across and
// down the screen that shows the window, or the free spot nearest there.
QPoint GreetingPlace(const QWidget* window, QSize size);
// The place nearest to the wanted top left outside the main window, wholly
// on the screen; where the screen has no room beside the window, the one
// that covers the least of it and no control.
QPoint OutsideWindow(QPoint wanted, QSize size, const Stage& stage);

}  // namespace tavrin::assistant
