/*
 * Looks up the root window, atoms and property items over the connection Qt already holds. The
 * helpers use the connection they are given unchecked, so a null from X11Connection must stop at
 * the caller.
 */
#include "assistant/x11.h"

#ifdef TAVRIN_ASKS_X11
#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <cstdlib>

namespace tavrin::assistant {

xcb_connection_t* X11Connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t X11Root(xcb_connection_t* c) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  return screen ? screen->root : xcb_window_t(XCB_NONE);
}

xcb_atom_t X11Atom(xcb_connection_t* c, const char* name) {
  // The program talks to one server a run, on Qt's one connection.
  static QHash<QByteArray, xcb_atom_t> known;
  const QByteArray key(name);
  if (const auto at = known.constFind(key); at != known.constEnd()) return *at;
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(key.size()), key.constData()), nullptr);
  const xcb_atom_t out = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(atom);
  // A failed lookup is not remembered, so the next call for that name asks the server again.
  if (out != XCB_ATOM_NONE) known.insert(key, out);
  return out;
}

std::vector<uint32_t> X11Items(xcb_connection_t* c, xcb_get_property_cookie_t asked) {
  std::vector<uint32_t> out;
  if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, asked, nullptr)) {
    // A missing property replies with format 0, so it gives an empty list, as do 8-bit and 16-bit
    // data.
    if (reply->format == 32) {
      const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply));
      // The length is in bytes: 12 bytes make 3 items. They are copied out before the reply that
      // owns them is freed.
      out.assign(items, items + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
  }
  return out;
}

}  // namespace tavrin::assistant
#endif
