/*
 * Runs a private Xvfb, window manager and compositor as child processes, and drives and reads that
 * server through Xlib and XTEST functions looked up at run time. StartXServer comes first: it sets
 * the display that Qt, the other two programs and each XInput connect to. The fixtures bring the
 * window manager into the state a row asks for, and the row then works through its XInput. That
 * object has a connection separate from Qt's, so input the server has taken may still be unread by
 * Qt; the marks close that gap.
 */
#include "xserver.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace desktoptest {

namespace {

// A positive id means the process was started and not stopped since; it does not tell whether it
// still runs, which is why the callers also ask the server.
pid_t server = 0;
pid_t manager = 0;
pid_t compositor = 0;

// Runs a program of the X server's with its output thrown away; gives its process id, 0 when none starts.
pid_t Spawn(const std::string& path, std::initializer_list<const char*> arguments, int keepOpen = -1) {
  std::vector<const char*> argv{path.c_str()};
  argv.insert(argv.end(), arguments);
  // execv needs the closing null. The pointers borrow from `path` and `arguments`, which live
  // until the child has called it.
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // It ends with the test program, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The descriptor was made close-on-exec; clearing the flag in this child alone lets just this
    // program inherit it.
    if (keepOpen >= 0) fcntl(keepOpen, F_SETFD, 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(path.c_str(), const_cast<char* const*>(argv.data()));
    // Reached when execv fails. _exit leaves without running the test program's exit handlers or
    // flushing its copied output buffers a second time.
    _exit(127);
  }
  return child > 0 ? child : 0;
}

// Waits until the process has ended, so nothing of it is left on the screen when the next one
// starts. The reset to 0 makes a second call do nothing, and the test above 0 matters because kill
// with 0 would signal the whole process group.
void Stop(pid_t& child) {
  if (child > 0) {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
  }
  child = 0;
}

}  // namespace

bool StartXServer() {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (program.isEmpty()) return false;
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return false;
  const std::string fd = std::to_string(ready[1]);
  // It picks a free display itself and writes its number once it takes clients.
  server = Spawn(program.toStdString(), {"-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                 ready[1]);
  // With our own write end closed, the read below meets end of file when Xvfb dies without writing
  // a number; left open, it would block for good.
  close(ready[1]);
  std::string number;
  char c = 0;
  while (server > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (server <= 0 || number.empty()) {
    StopXServer();
    return false;
  }
  // A number of 7 gives ":7". Qt reads both variables when the application object is made, so this
  // has to come before that.
  setenv("DISPLAY", (":" + number).c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  return true;
}

// The clients go before the server they are connected to.
void StopXServer() {
  StopCompositor();
  StopWindowManager();
  Stop(server);
}

bool HasXServer() { return server > 0; }

bool StartWindowManager() {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (!HasXServer() || program.isEmpty()) return false;
  // Its own standard keys, whatever the user's home holds.
  const char* standard = "/etc/xdg/openbox/rc.xml";
  manager = access(standard, R_OK) == 0 ? Spawn(program.toStdString(), {"--config-file", standard})
                                        : Spawn(program.toStdString(), {});
  // It names itself on the screen early in its start but loses what comes before its start has ended (a
  // window mapped then is never managed, so never shown): it is ready once its event loop answers.
  XInput look;
  // Looks every 10 ms, up to 1000 times, so for about ten seconds at most.
  for (int i = 0; i < 1000 && manager > 0 && !look.WindowManagerRunning(); ++i) usleep(10000);
  // The loop also ends on a timeout, so the state is asked again before the wait for an answer.
  if (manager > 0 && look.WindowManagerRunning() && look.WindowManagerAnswers()) return true;
  StopWindowManager();
  return false;
}

void StopWindowManager() { Stop(manager); }

bool StartCompositor() {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
  if (!HasXServer() || program.isEmpty()) return false;
  // Soft shadows drawn by the compositor itself, as a desktop with one shows them.
  compositor = Spawn(program.toStdString(), {"-c"});
  XInput look;
  for (int i = 0; i < 1000 && compositor > 0 && !look.CompositorRunning(); ++i) usleep(10000);
  if (compositor > 0 && look.CompositorRunning()) return true;
  StopCompositor();
  return false;
}

void StopCompositor() { Stop(compositor); }

QImage ScreenPicture(const QRect& area) {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage() : QImage();
}

QImage WholeScreenPicture() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->grabWindow(0).toImage() : QImage();
}

void XServerTest::SetUp() { SetUpOnServer(false); }

void XServerTest::SetUpOnServer(bool withManager) {
  // `input` is a member, so its connection was opened when the fixture was built, before this
  // runs: the server has to be up by then.
  TempFolderTest::SetUp();
  if (!HasXServer()) GTEST_SKIP() << "no Xvfb on this machine";
  ASSERT_TRUE(input.ok()) << "no XTEST";
  // A manager left from an earlier row is ended here, so that this row has the bare server.
  if (!withManager) return StopWindowManager();
  // A manager already running is kept for the row, which saves its start; the check below catches
  // one that has ended by itself since.
  if (manager <= 0 && !StartWindowManager()) GTEST_SKIP() << "no openbox on this machine";
  ASSERT_TRUE(input.WindowManagerRunning()) << "openbox has gone";
}

void WindowManagerTest::SetUp() { SetUpOnServer(true); }

// The few calls of Xlib and its XTEST extension used here (libXtst.so.6 and
// the libX11 it loads), with the shapes of the events read and sent.
struct XInput::Calls {
  // Xlib writes and reads these by position, so the order and types of the fields must stay as
  // they are, also for fields nobody reads here.
  struct PropertyEvent {
    int type;
    unsigned long serial;
    int sendEvent;
    void* display;
    unsigned long window, atom, time;
    int state;
  };
  struct ClientMessageEvent {
    int type;
    unsigned long serial;
    int sendEvent;
    void* display;
    unsigned long window, messageType;
    int format;
    long data[5];
  };
  union Event {
    int type;
    PropertyEvent property;
    ClientMessageEvent message;
    // Makes the union as large as Xlib's own event. Xlib copies a whole event into it whatever its
    // type, and would write past a smaller one.
    long pad[24];
  };
  static constexpr int kClientMessage = 33;
  static constexpr long kSubstructureNotifyMask = 1L << 19, kSubstructureRedirectMask = 1L << 20;
  static constexpr long kPropertyChangeMask = 1L << 22;
  static constexpr int kAppend = 2;
  static constexpr unsigned long kString = 31;

  // A lookup on this handle also searches the libraries it loaded, which is how the plain Xlib
  // names are found. It stands before the pointers and is set before the constructor's body uses
  // it.
  void* library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
  template <typename F>
  void Find(F& f, const char* name) {
    // A missing library or name leaves a null pointer, which usable() turns into a refusal. The
    // cast checks nothing: each pointer's declared type must match the real function.
    f = library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
  }
  void* (*openDisplay)(const char*) = nullptr;
  int (*closeDisplay)(void*) = nullptr;
  int (*sync)(void*, int) = nullptr;
  unsigned long (*root)(void*) = nullptr;
  unsigned long (*createWindow)(void*, unsigned long, int, int, unsigned, unsigned, unsigned, unsigned long,
                                unsigned long) = nullptr;
  int (*selectInput)(void*, unsigned long, long) = nullptr;
  unsigned long (*internAtom)(void*, const char*, int) = nullptr;
  int (*changeProperty)(void*, unsigned long, unsigned long, unsigned long, int, int, const unsigned char*,
                        int) = nullptr;
  int (*windowEvent)(void*, unsigned long, long, Event*) = nullptr;
  int (*checkWindowEvent)(void*, unsigned long, long, Event*) = nullptr;
  int (*sendEvent)(void*, unsigned long, int, long, Event*) = nullptr;
  unsigned char (*keycode)(void*, unsigned long) = nullptr;
  int (*fakeMotion)(void*, int, int, int, unsigned long) = nullptr;
  int (*fakeButton)(void*, unsigned, int, unsigned long) = nullptr;
  int (*fakeKey)(void*, unsigned, int, unsigned long) = nullptr;
  unsigned long (*selectionOwner)(void*, unsigned long) = nullptr;
  int (*getProperty)(void*, unsigned long, unsigned long, long, long, int, unsigned long, unsigned long*, int*,
                     unsigned long*, unsigned long*, unsigned char**) = nullptr;
  int (*xFree)(void*) = nullptr;
  int (*translateCoordinates)(void*, unsigned long, unsigned long, int, int, int*, int*, unsigned long*) = nullptr;
  int (*windowAttributes)(void*, unsigned long, void*) = nullptr;
  int (*queryTree)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*) = nullptr;
  struct Rectangle {
    short x, y;
    unsigned short width, height;
  };
  // XWindowAttributes as Xlib lays it out.
  struct Attributes {
    // Xlib fills the whole structure, so every field has to be there, though only the size, the
    // depth and the map state are read.
    int x, y, width, height, borderWidth, depth;
    void* visual;
    unsigned long root;
    int windowClass, bitGravity, winGravity, backingStore;
    unsigned long backingPlanes, backingPixel;
    int saveUnder;
    unsigned long colormap;
    int mapInstalled, mapState;
    long allEventMasks, yourEventMask, doNotPropagateMask;
    int overrideRedirect;
    void* screen;
  };
  Rectangle* (*shapeRectangles)(void*, unsigned long, int, int*, int*) = nullptr;  // libXext, which XTEST loads

  Calls() {
    Find(openDisplay, "XOpenDisplay");
    Find(closeDisplay, "XCloseDisplay");
    Find(sync, "XSync");
    Find(root, "XDefaultRootWindow");
    Find(createWindow, "XCreateSimpleWindow");
    Find(selectInput, "XSelectInput");
    Find(internAtom, "XInternAtom");
    Find(changeProperty, "XChangeProperty");
    Find(windowEvent, "XWindowEvent");
    Find(checkWindowEvent, "XCheckWindowEvent");
    Find(sendEvent, "XSendEvent");
    Find(keycode, "XKeysymToKeycode");
    Find(fakeMotion, "XTestFakeMotionEvent");
    Find(fakeButton, "XTestFakeButtonEvent");
    Find(fakeKey, "XTestFakeKeyEvent");
    Find(selectionOwner, "XGetSelectionOwner");
    Find(getProperty, "XGetWindowProperty");
    Find(xFree, "XFree");
    Find(translateCoordinates, "XTranslateCoordinates");
    Find(windowAttributes, "XGetWindowAttributes");
    Find(queryTree, "XQueryTree");
    Find(shapeRectangles, "XShapeGetRectangles");
  }
  ~Calls() {
    // XInput's destructor closes the display in its body, before its members go, so the library is
    // still loaded for that call.
    if (library) dlclose(library);
  }
  bool usable() const {
    return openDisplay && closeDisplay && sync && root && createWindow && selectInput && internAtom && changeProperty &&
           windowEvent && checkWindowEvent && sendEvent && keycode && fakeMotion && fakeButton && fakeKey &&
           selectionOwner && getProperty && xFree && translateCoordinates && windowAttributes && queryTree &&
           shapeRectangles;
  }
};

// Each early return leaves display_ null, and ok() then tells false.
XInput::XInput() : x_(std::make_unique<Calls>()) {
  if (!HasXServer() || !x_->usable()) return;
  display_ = x_->openDisplay(nullptr);
  if (!display_) return;
  // An unmapped window of our own whose property changes tell the server's time.
  window_ = x_->createWindow(display_, x_->root(display_), 0, 0, 1, 1, 0, 0, 0);
  // ServerTime and WindowManagerAnswers wait for property events on this window, and the server
  // sends them only to a connection that selected them.
  x_->selectInput(display_, window_, Calls::kPropertyChangeMask);
  // An atom has the same number on every connection to a server, so Mark can compare this one with
  // what Qt's connection receives.
  mark_ = x_->internAtom(display_, "TAVRIN_TEST_MARK", 0);
}

XInput::~XInput() {
  if (display_) x_->closeDisplay(display_);
}

// The fixture asserts this before a row runs, as the methods below pass display_ on unchecked.
bool XInput::ok() const { return display_ != nullptr; }

QPoint XInput::Origin(unsigned long window) {
  int x = 0, y = 0;
  unsigned long child = 0;
  x_->translateCoordinates(display_, window, x_->root(display_), 0, 0, &x, &y, &child);
  return QPoint(x, y);
}

// With the window's origin at 20,40, a point 10,5 in it and a scale of 2, the result is 40,50.
QPoint XInput::ShownAt(const QWidget* w, QPoint at) {
  // Where the server shows the widget's window, the widget's place in it in the server's pixels: its logical
  // position times the scale.
  return Origin(w->window()->winId()) + (QPointF(w->mapTo(w->window(), at)) * w->devicePixelRatioF()).toPoint();
}

// QPoint(0, 0) is the null point, so it too means the centre.
void XInput::Click(QWidget* w, QPoint in) {
  const QPoint at = ShownAt(w, in.isNull() ? w->rect().center() : in);
  // The screen number -1 stands for the screen the pointer is on.
  x_->fakeMotion(display_, -1, at.x(), at.y(), 0);
  x_->fakeButton(display_, 1, 1, 0);
  x_->fakeButton(display_, 1, 0, 0);
  // Xlib collects requests in a buffer; the sync sends them and waits until the server has
  // processed them.
  x_->sync(display_, 0);
}

// Only the key itself is pressed, with no Shift added: 0x41 ("A") presses the same key as 0x61
// ("a").
void XInput::Key(unsigned long keysym) {
  const unsigned code = x_->keycode(display_, keysym);
  x_->fakeKey(display_, code, 1, 0);
  x_->fakeKey(display_, code, 0, 0);
  x_->sync(display_, 0);
}

// The modifier goes down once and up once round all the presses, so Alt with Tab twice is one pass
// through the windows, two steps long. The pause after each press gives the window manager time to
// act on it.
void XInput::KeyHolding(unsigned long modifier, unsigned long keysym, int times) {
  const unsigned held = x_->keycode(display_, modifier), code = x_->keycode(display_, keysym);
  x_->fakeKey(display_, held, 1, 0);
  x_->sync(display_, 0);
  for (int i = 0; i < times; ++i) {
    x_->fakeKey(display_, code, 1, 0);
    x_->fakeKey(display_, code, 0, 0);
    x_->sync(display_, 0);
    usleep(50000);
  }
  x_->fakeKey(display_, held, 0, 0);
  x_->sync(display_, 0);
}

std::vector<unsigned long> XInput::RootWindowList(const char* name, long most) {
  constexpr unsigned long kWindow = 33;
  unsigned long type = 0, count = 0, after = 0;
  int format = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  // XGetWindowProperty returns 0 for success. A property that is absent or of another type yields
  // no items, so the list stays empty; `most` counts 32-bit items.
  if (x_->getProperty(display_, x_->root(display_), x_->internAtom(display_, name, 0), 0, most, 0, kWindow, &type,
                      &format, &count, &after, &data) == 0 &&
      data && format == 32) {
    const auto* ids = reinterpret_cast<const unsigned long*>(data);  // Xlib hands 32-bit items over as longs
    out.assign(ids, ids + count);
  }
  if (data) x_->xFree(data);
  return out;
}

unsigned long XInput::RootWindowProperty(const char* name) {
  const std::vector<unsigned long> ids = RootWindowList(name, 1);
  return ids.size() == 1 ? ids.front() : 0;
}

std::vector<unsigned long> XInput::Stacking() {
  x_->sync(display_, 0);
  return RootWindowList("_NET_CLIENT_LIST_STACKING", 4096);
}

int XInput::Depth(unsigned long window) {
  Calls::Attributes a{};
  // Unlike the property call, this one returns 0 for failure.
  return x_->windowAttributes(display_, window, &a) == 0 ? 0 : a.depth;
}

unsigned long XInput::Parent(unsigned long window) {
  unsigned long root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (x_->queryTree(display_, window, &root, &parent, &children, &count) == 0) return 0;
  // Xlib allocates the list of children even though only the parent is wanted, so it is freed
  // here.
  if (children) x_->xFree(children);
  return parent;
}

QRegion XInput::Shape(unsigned long window) {
  int count = 0, ordering = 0;
  constexpr int kBounding = 0;
  Calls::Rectangle* rects = x_->shapeRectangles(display_, window, kBounding, &count, &ordering);
  QRegion out;
  // The rectangles are relative to the window's own top left; their union is the shape.
  for (int i = 0; i < count; ++i) out += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
  if (rects) x_->xFree(rects);
  return out;
}

// A window at 100,120 of 300x200 with sides 1, 1, 20 and 5 gives a frame at 99,100 of 302x225.
QRect XInput::Frame(unsigned long window) {
  int x = 0, y = 0;
  unsigned long child = 0;
  if (!x_->translateCoordinates(display_, window, x_->root(display_), 0, 0, &x, &y, &child)) return {};
  Calls::Attributes a{};
  if (x_->windowAttributes(display_, window, &a) == 0) return {};
  constexpr unsigned long kCardinal = 6;
  unsigned long type = 0, count = 0, after = 0;
  int format = 0;
  unsigned char* data = nullptr;
  // Stays zero where no manager has set the property, and the result is then the window's own
  // rectangle.
  long sides[4] = {0, 0, 0, 0};  // left, right, top, bottom
  if (x_->getProperty(display_, window, x_->internAtom(display_, "_NET_FRAME_EXTENTS", 0), 0, 4, 0, kCardinal, &type,
                      &format, &count, &after, &data) == 0 &&
      data && format == 32 && count == 4)
    std::memcpy(sides, data, sizeof sides);  // Xlib hands 32-bit items over as longs
  if (data) x_->xFree(data);
  return QRect(int(x - sides[0]), int(y - sides[2]), int(a.width + sides[0] + sides[1]),
               int(a.height + sides[2] + sides[3]));
}

bool XInput::Viewable(unsigned long window) {
  Calls::Attributes a{};
  constexpr int kIsViewable = 2;
  return x_->windowAttributes(display_, window, &a) != 0 && a.mapState == kIsViewable;
}

unsigned long XInput::ActiveWindow() { return RootWindowProperty("_NET_ACTIVE_WINDOW"); }

bool XInput::WindowManagerRunning() {
  // It owns the manager's selection first and names its check window once it manages windows.
  return x_->selectionOwner(display_, x_->internAtom(display_, "WM_S0", 0)) != 0 &&
         RootWindowProperty("_NET_SUPPORTING_WM_CHECK") != 0;
}

// The server drops a selection's owner when the owner's connection closes, so this turns false
// once the compositor ends.
bool XInput::CompositorRunning() {
  return x_->selectionOwner(display_, x_->internAtom(display_, "_NET_WM_CM_S0", 0)) != 0;
}

bool XInput::WindowManagerAnswers() {
  // Asks for the frame a window of ours would get, a request a manager answers from its event loop by
  // setting the window's _NET_FRAME_EXTENTS. A request that comes while it starts is lost: ask again
  // until it answers, for up to ten seconds.
  const unsigned long request = x_->internAtom(display_, "_NET_REQUEST_FRAME_EXTENTS", 0),
                      extents = x_->internAtom(display_, "_NET_FRAME_EXTENTS", 0);
  // 200 requests, each followed by five waits of 10 ms, make the ten seconds.
  for (int ask = 0; ask < 200; ++ask) {
    // Built anew for each request, because the check below writes the events it takes into the
    // same variable.
    Calls::Event e{};
    e.message = {Calls::kClientMessage, 0, 1, display_, window_, request, 32, {}};
    // Window managers select these two masks on the root window, which is how a request sent there
    // reaches them.
    x_->sendEvent(display_, x_->root(display_), 0, Calls::kSubstructureNotifyMask | Calls::kSubstructureRedirectMask,
                  &e);
    x_->sync(display_, 0);
    for (int wait = 0; wait < 5; ++wait, usleep(10000))
      while (x_->checkWindowEvent(display_, window_, Calls::kPropertyChangeMask, &e))
        if (e.property.atom == extents) return true;
  }
  return false;
}

uint32_t XInput::ServerTime() {
  // Appending nothing leaves the value as it is, yet the server still reports a change, stamped
  // with its time.
  x_->changeProperty(display_, window_, mark_, Calls::kString, 8, Calls::kAppend, nullptr, 0);
  Calls::Event e{};
  // Blocks until the event comes; the request above is sent first, as Xlib empties its buffer
  // before it waits.
  x_->windowEvent(display_, window_, Calls::kPropertyChangeMask, &e);
  return uint32_t(e.property.time);
}

void XInput::PassTheClock() {
  const uint32_t now = ServerTime();
  // The clock counts milliseconds and each turn is a round trip to the server, so the loop is
  // short. Testing for a difference, not for a larger value, also holds when the 32-bit time wraps
  // round.
  while (ServerTime() == now) {
  }
}

std::function<bool()> XInput::Mark(QWidget* w) {
  // Qt hands every event it reads from the server to the dispatcher's native
  // filters first; a property change comes through a pass that holds input back.
  struct Seen : QAbstractNativeEventFilter {
    Seen(uint32_t window, uint32_t atom) : window(window), atom(atom) {
      QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Seen() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
      if (type != "xcb_generic_event_t") return false;
      const auto* e = static_cast<const uint8_t*>(message);
      // In a property event the window stands at byte 4 and the atom at byte 8. The mask 0x7f
      // below takes off the bit that marks an event sent by a client.
      uint32_t on = 0, changed = 0;
      std::memcpy(&on, e + 4, 4);
      std::memcpy(&changed, e + 8, 4);
      constexpr uint8_t kPropertyNotify = 28;
      seen = seen || ((e[0] & 0x7f) == kPropertyNotify && on == window && changed == atom);
      // False lets Qt handle the event as usual; the filter only watches.
      return false;
    }
    const uint32_t window, atom;
    bool seen = false;
  };
  // The filter is in place before the property changes, so the event cannot pass unseen.
  auto seen = std::make_shared<Seen>(uint32_t(w->window()->winId()), uint32_t(mark_));
  x_->changeProperty(display_, seen->window, mark_, Calls::kString, 8, Calls::kAppend, nullptr, 0);
  x_->sync(display_, 0);
  // The returned function shares ownership of the filter, which is removed when the last copy of
  // the function goes.
  return [seen] { return seen->seen; };
}

void XInput::WaitUntilQueued(QWidget* w) {
  // The mark is made after the input, and the server sends events to a connection in order, so
  // once the mark is read the input before it has been read too. Each turn sleeps until something
  // arrives.
  const std::function<bool()> read = Mark(w);
  while (!read()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace desktoptest
