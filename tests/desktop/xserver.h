#pragma once
// A virtual X server of the program's own, and real input to it through the
// XTEST extension, for the rows only a real window system shows. Without
// Xvfb the program runs offscreen and those rows skip.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "support/fixtures.h"

class QWidget;

namespace desktoptest {

// Starts Xvfb on a free display and points the program at it (DISPLAY, the
// xcb platform); false where Xvfb is not installed or does not start.
bool StartXServer();
void StopXServer();
bool HasXServer();
// Starts the window manager (openbox, with its standard keys: Alt+Tab goes
// through the windows) on the server and waits until it has finished starting;
// false where none runs.
bool StartWindowManager();
void StopWindowManager();
// Starts a compositing manager (xcompmgr, drawing its soft shadows) and waits until it has taken the
// screen; false where none is installed.
bool StartCompositor();
void StopCompositor();
// What the X server shows in a rectangle of the screen (logical pixels), read
// from its root window: the pixels a person at the screen sees.
QImage ScreenPicture(const QRect& area);
// The same of the whole screen, in the server's pixels.
QImage WholeScreenPicture();

// Input as a user makes it, on a connection of the test's own. Every call is
// done by the server when it returns.
class XInput {
 public:
  XInput();
  ~XInput();
  bool ok() const;
  // A left click at the widget's centre, or at `at` in it.
  void Click(QWidget* w, QPoint at = QPoint());
  // Where the server shows the point `at` of the widget, in its pixels on the screen (the program's own idea
  // of it can lag behind a move by the window manager).
  QPoint ShownAt(const QWidget* w, QPoint at);
  // A key press and release, by its keysym ("a" is 0x61).
  void Key(unsigned long keysym);
  // The key pressed `times` times while `modifier` is held down (Alt+Tab Tab).
  void KeyHolding(unsigned long modifier, unsigned long keysym, int times);
  // The window the window manager has made active (_NET_ACTIVE_WINDOW), 0 for none.
  unsigned long ActiveWindow();
  // The window manager's stacking of the windows it manages, bottom first (_NET_CLIENT_LIST_STACKING).
  std::vector<unsigned long> Stacking();
  // A window's depth (32: a visual with an alpha channel), its parent (the manager's frame round a window
  // of the program) and its bounding shape (the whole window where it has none), in the server's pixels.
  int Depth(unsigned long window);
  unsigned long Parent(unsigned long window);
  QRegion Shape(unsigned long window);
  // Where the server shows a window and the window manager's frame round it (_NET_FRAME_EXTENTS), in its
  // pixels on the screen; and whether it is mapped and all its ancestors are (shown, where nothing covers it).
  QRect Frame(unsigned long window);
  // Where the server shows a window's top left, in its pixels on the screen.
  QPoint Origin(unsigned long window);
  bool Viewable(unsigned long window);
  // Whether a window manager has taken the screen (owns WM_S0).
  bool WindowManagerRunning();
  // Whether a compositing manager has taken the screen (owns _NET_WM_CM_S0).
  bool CompositorRunning();
  // Whether the window manager's event loop runs: it has answered a request of ours (false after ten seconds).
  bool WindowManagerAnswers();
  // Waits until the server's clock has moved past the time it tells now, so
  // that input made next is stamped after anything that read the clock before.
  void PassTheClock();
  // Sends a mark to `w`'s window after every input made so far; true once Qt
  // has read it (and with it that input).
  std::function<bool()> Mark(QWidget* w);
  // Waits, turning the event loop with user input held back, until Qt has read
  // the mark: the input made so far is then in Qt's queue, waiting for a pass
  // that takes it.
  void WaitUntilQueued(QWidget* w);

 private:
  struct Calls;
  uint32_t ServerTime();
  unsigned long RootWindowProperty(const char* name);  // its first window id, 0 for none
  std::vector<unsigned long> RootWindowList(const char* name, long most);
  std::unique_ptr<Calls> x_;
  void* display_ = nullptr;
  unsigned long window_ = 0, mark_ = 0;
};

// A row on the bare server, no window manager on it: skipped where there is no server.
class XServerTest : public testsupport::TempFolderTest {
 protected:
  void SetUp() override;
  // Starts the window manager for the row when it asks for one and none runs, stops it when not.
  void SetUpOnServer(bool withManager);
  XInput input;
};

// A row under the window manager, as a desktop has one: skipped where none runs.
class WindowManagerTest : public XServerTest {
 protected:
  void SetUp() override;
};

}  // namespace desktoptest
