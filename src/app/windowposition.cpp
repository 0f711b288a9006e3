#include "app/windowposition.h"

#include <QGuiApplication>

#if defined(TAVRIN_HAS_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QScreen>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#define TAVRIN_ASKS_X11 1
#endif

namespace tavrin {

#ifdef TAVRIN_ASKS_X11
namespace {

// The program's top-level window that the server knows by `id`, if any (a window
// Qt has not made on the server yet is not made by asking).
QWindow* TopLevelWindow(xcb_window_t id) {
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w->handle() && xcb_window_t(w->winId()) == id) return w;
  return nullptr;
}

// Where Qt puts a position of the server's on its own (logical) screen: from the screen's origin, by its scale.
QPoint Logical(const QWindow& w, QPoint server) {
  const QScreen* s = w.screen();
  const QPoint origin = s ? s->geometry().topLeft() : QPoint();
  return origin + (QPointF(server - origin) / w.devicePixelRatio()).toPoint();
}

class TruePositions : public QAbstractNativeEventFilter {
 public:
  explicit TruePositions(xcb_connection_t* c) : c_(c) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) != XCB_MAP_NOTIFY) return false;
    const auto* map = static_cast<const xcb_map_notify_event_t*>(message);
    // The notice to the window itself (not its parent's of a child). A manager maps a window once its
    // frame stands where it goes, so the place read now is the framed one.
    if (map->event != map->window) return false;
    if (QWindow* w = TopLevelWindow(map->window)) Correct(*w, map->window);
    return false;
  }

 private:
  void Correct(const QWindow& w, xcb_window_t id) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    if (!screen) return;
    // Held alone for the read and the notice: a move the manager makes in between comes after ours.
    xcb_grab_server(c_);
    const xcb_get_geometry_cookie_t size = xcb_get_geometry(c_, id);
    const xcb_translate_coordinates_cookie_t place = xcb_translate_coordinates(c_, id, screen->root, 0, 0);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, size, nullptr);
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(c_, place, nullptr);
    if (g && at && Logical(w, QPoint(at->dst_x, at->dst_y)) != w.position()) {
      // As a window manager tells a client its place (a configure notice sent by a client): Qt takes the
      // position from it as it stands, where for the server's own notice it would ask again.
      xcb_configure_notify_event_t notice;
      std::memset(&notice, 0, sizeof notice);
      notice.response_type = XCB_CONFIGURE_NOTIFY;
      notice.event = id;
      notice.window = id;
      notice.above_sibling = XCB_NONE;
      notice.x = at->dst_x;
      notice.y = at->dst_y;
      notice.width = g->width;
      notice.height = g->height;
      notice.border_width = g->border_width;
      xcb_send_event(c_, 0, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&notice));
    }
    xcb_ungrab_server(c_);
    xcb_flush(c_);
    std::free(g);
    std::free(at);
  }

  xcb_connection_t* const c_;
};

}  // namespace
#endif

void KeepWindowPositionsTrue() {
#ifdef TAVRIN_ASKS_X11
  // One for the application, gone with it (its dispatcher forgets it as it goes).
  static TruePositions* filter = nullptr;
  if (filter || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  filter = new TruePositions(x11->connection());
  qGuiApp->installNativeEventFilter(filter);
  qAddPostRoutine([] {
    delete filter;
    filter = nullptr;
  });
#endif
}

}  // namespace tavrin
