#include "app/inputclock.h"

#include <dlfcn.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputEvent>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace tavrin {

namespace {

// The few calls of libxcb used here, as Qt's xcb platform has loaded it (for
// itself alone: its symbols are not among the process's global ones), with the
// protocol's shapes they take.
struct Xcb {
  struct Connection;
  struct Cookie {
    unsigned int sequence;
  };
  struct Screen {
    uint32_t root;  // the first field of a screen's description
  };
  struct ScreenIterator {
    Screen* data;
    int rem;
    int index;
  };
  struct Event {
    uint8_t type;
    uint8_t pad;
    uint16_t sequence;
  };
  struct PropertyNotify {
    Event head;
    uint32_t window;
    uint32_t atom;
    uint32_t time;
  };
  struct AtomReply {
    Event head;
    uint32_t length;
    uint32_t atom;
  };
  static constexpr uint8_t kError = 0;
  static constexpr uint8_t kPropertyNotify = 28;
  static constexpr uint8_t kSentByAClient = 0x80;
  static constexpr uint16_t kInputOnly = 2;
  static constexpr uint32_t kEventMaskAttribute = 0x800;
  static constexpr uint32_t kPropertyChangeMask = 0x400000;
  static constexpr uint8_t kAppend = 2;
  static constexpr uint32_t kString = 31;  // an atom every server has

  Connection* (*connect)(const char*, int*) = nullptr;
  int (*hasError)(Connection*) = nullptr;
  void (*disconnect)(Connection*) = nullptr;
  const void* (*setup)(Connection*) = nullptr;
  ScreenIterator (*roots)(const void*) = nullptr;
  uint32_t (*generateId)(Connection*) = nullptr;
  Cookie (*createWindow)(Connection*, uint8_t, uint32_t, uint32_t, int16_t, int16_t, uint16_t, uint16_t, uint16_t,
                         uint16_t, uint32_t, uint32_t, const void*) = nullptr;
  Cookie (*changeProperty)(Connection*, uint8_t, uint32_t, uint32_t, uint32_t, uint8_t, uint32_t,
                           const void*) = nullptr;
  Cookie (*changeAttributes)(Connection*, uint32_t, uint32_t, const void*) = nullptr;
  Cookie (*internAtom)(Connection*, uint8_t, uint16_t, const char*) = nullptr;
  AtomReply* (*internAtomReply)(Connection*, Cookie, void**) = nullptr;
  int (*flush)(Connection*) = nullptr;
  Event* (*waitForEvent)(Connection*) = nullptr;

  void* const library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
  template <typename F>
  void Find(F& f, const char* name) {
    f = library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
  }

  Xcb() {
    Find(connect, "xcb_connect");
    Find(hasError, "xcb_connection_has_error");
    Find(disconnect, "xcb_disconnect");
    Find(setup, "xcb_get_setup");
    Find(roots, "xcb_setup_roots_iterator");
    Find(generateId, "xcb_generate_id");
    Find(createWindow, "xcb_create_window");
    Find(changeProperty, "xcb_change_property");
    Find(changeAttributes, "xcb_change_window_attributes");
    Find(internAtom, "xcb_intern_atom");
    Find(internAtomReply, "xcb_intern_atom_reply");
    Find(flush, "xcb_flush");
    Find(waitForEvent, "xcb_wait_for_event");
  }
  ~Xcb() {
    if (library) dlclose(library);
  }
  bool usable() const {
    return connect && hasError && disconnect && setup && roots && generateId && createWindow && changeProperty &&
           changeAttributes && internAtom && internAtomReply && flush && waitForEvent;
  }
};

// The X server's time, asked on a connection of our own so that Qt's queue of
// events is not touched: an empty append to a property of ours on a window is
// answered by a PropertyNotify carrying the server's time of the change, to
// every client that asks for them on that window.
class ServerClock {
 public:
  static ServerClock& Get() {
    static ServerClock clock;
    return clock;
  }

  // The property changed, on `window` (one of Qt's, 0 for an unmapped one of our own).
  uint32_t mark() const { return mark_; }

  std::optional<uint32_t> Now(uint32_t window) {
    if (!Open()) return std::nullopt;
    if (!window) window = window_;
    const uint32_t mask = Xcb::kPropertyChangeMask;
    x_.changeAttributes(connection_, window, Xcb::kEventMaskAttribute, &mask);
    const Xcb::Cookie asked = x_.changeProperty(connection_, Xcb::kAppend, window, mark_, Xcb::kString, 8, 0, nullptr);
    x_.flush(connection_);
    while (Xcb::Event* e = x_.waitForEvent(connection_)) {
      const uint8_t type = e->type & ~Xcb::kSentByAClient;
      std::optional<uint32_t> time;
      const auto* change = reinterpret_cast<const Xcb::PropertyNotify*>(e);
      if (type == Xcb::kPropertyNotify && change->window == window && change->atom == mark_) time = change->time;
      // The change itself refused (its window gone): no answer comes.
      const bool refused = type == Xcb::kError && e->sequence == uint16_t(asked.sequence);
      std::free(e);
      if (time) {
        // Only this change was wanted from a window of Qt's; it may be gone by the next moment.
        const uint32_t none = 0;
        if (window != window_) x_.changeAttributes(connection_, window, Xcb::kEventMaskAttribute, &none);
        x_.flush(connection_);
        return time;
      }
      if (refused) break;
    }
    Close();
    return std::nullopt;
  }

  // Once for each application; closed with it, while Qt's platform (and with
  // it libxcb) is still loaded.
  bool Open() {
    if (connection_) return true;
    if (tried_ || !x_.usable()) return false;
    tried_ = true;
    qAddPostRoutine([] { Get().Close(); });
    int screen = 0;
    connection_ = x_.connect(nullptr, &screen);
    if (x_.hasError(connection_)) {
      x_.disconnect(connection_);
      connection_ = nullptr;
      return false;
    }
    static constexpr char kName[] = "TAVRIN_INPUT_MOMENT";
    Xcb::AtomReply* atom =
        x_.internAtomReply(connection_, x_.internAtom(connection_, 0, sizeof kName - 1, kName), nullptr);
    if (!atom) {
      Close();
      tried_ = true;
      return false;
    }
    mark_ = atom->atom;
    std::free(atom);
    const Xcb::ScreenIterator first = x_.roots(x_.setup(connection_));
    window_ = x_.generateId(connection_);
    const uint32_t mask = Xcb::kPropertyChangeMask;
    x_.createWindow(connection_, 0, window_, first.data->root, 0, 0, 1, 1, 0, Xcb::kInputOnly, 0,
                    Xcb::kEventMaskAttribute, &mask);
    return true;
  }

 private:
  void Close() {
    if (connection_) x_.disconnect(connection_);
    connection_ = nullptr;
    tried_ = false;
  }

  const Xcb x_;
  Xcb::Connection* connection_ = nullptr;
  uint32_t window_ = 0, mark_ = 0;
  bool tried_ = false;
};

// Sees Qt read the property change of a moment on its window: everything the
// server sent before it is read by then, input held back included.
class MomentRead : public QAbstractNativeEventFilter {
 public:
  MomentRead(uint32_t window, uint32_t atom) : window_(window), atom_(atom) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~MomentRead() override {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
  }
  bool read() const { return read_; }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (read_ || type != "xcb_generic_event_t") return false;
    Xcb::PropertyNotify change;
    std::memcpy(&change, message, sizeof change);
    read_ = (change.head.type & ~Xcb::kSentByAClient) == Xcb::kPropertyNotify && change.window == window_ &&
            change.atom == atom_;
    return false;
  }

 private:
  const uint32_t window_, atom_;
  bool read_ = false;
};

// One of the program's windows that Qt has made on the server (it asks for their property changes).
uint32_t QtWindow() {
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w->handle()) return uint32_t(w->winId());
  return 0;
}

}  // namespace

}  // namespace tavrin

// Qt's entry for the window system's events (its platform layer, whose headers
// are not installed here). A panel event is queued as input is, in order with
// it, and goes to its window alone.
class QWindowSystemInterface {
 public:
  static void handlePlatformPanelEvent(QWindow* window);
};

namespace tavrin {

namespace {

// A mark queued behind the input Qt holds now, on a window of its own that
// no box ever blocks (a desktop window, never shown): the input queued before
// it was made before the moment, whatever came since. Where the window system
// hands its events over at once, nothing waits and the mark is seen at once.
class QueueMark : public QWindow {
 public:
  QueueMark() {
    setFlags(Qt::Desktop);
    QWindowSystemInterface::handlePlatformPanelEvent(this);
  }
  bool seen = false;

 protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::PlatformPanel) return QWindow::event(e);
    seen = true;
    return true;
  }
};

quint64 Stamp(const QEvent* e) { return e->isInputEvent() ? static_cast<const QInputEvent*>(e)->timestamp() : 0; }

}  // namespace

bool MadeBy(quint64 stamp, uint32_t now) { return stamp == 0 || int32_t(uint32_t(stamp) - now) <= 0; }

platform::eventyield::InputMoment InputMomentNow() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb")) {
    ServerClock& clock = ServerClock::Get();
    if (!clock.Open()) return {};
    const uint32_t window = QtWindow();
    // Set to watch before the change is asked for: Qt may read it as soon as it is made.
    auto read = window ? std::make_shared<MomentRead>(window, clock.mark()) : nullptr;
    const std::optional<uint32_t> now = clock.Now(window);
    if (!now) return {};
    return {[now = *now](const QEvent* e) { return MadeBy(Stamp(e), now); },
            read ? std::function<bool()>([read] { return read->read(); }) : std::function<bool()>()};
  }
  // Every other platform hands its input to Qt's own queue, where it waits.
  auto mark = std::make_shared<QueueMark>();
  return {[mark](const QEvent*) { return !mark->seen; }, [mark] { return mark->seen; }};
}

}  // namespace tavrin
