#pragma once
// What the character's windows ask the X server themselves, on Qt's own
// connection: where the program is built without libxcb none of it exists
// and TAVRIN_ASKS_X11 stays unset.
#include <QtGui/qtguiglobal.h>

#if defined(TAVRIN_HAS_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdint>
#include <vector>
#define TAVRIN_ASKS_X11 1

namespace tavrin::assistant {

// Qt's connection to the server; nullptr off the xcb platform.
xcb_connection_t* X11Connection();
// The first screen's root window (XCB_NONE for none).
xcb_window_t X11Root(xcb_connection_t* c);
// An atom by name, named on the server where no client has named it yet, asked once a run.
xcb_atom_t X11Atom(xcb_connection_t* c, const char* name);
// The 32-bit items of a property asked for, none where the window has no such property.
std::vector<uint32_t> X11Items(xcb_connection_t* c, xcb_get_property_cookie_t asked);

}  // namespace tavrin::assistant
#endif
