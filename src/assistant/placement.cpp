#include "assistant/placement.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRegion>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/controls.h"
#include "assistant/x11.h"
#include "web/webpane.h"

#ifdef TAVRIN_ASKS_X11
#include <QHash>
#include <QWindow>
#include <cstdlib>
#include <vector>
#endif

namespace tavrin::assistant {

namespace {

constexpr int kGap = 4;
constexpr int kStep = 12;                 // the grid of places tried, in pixels
constexpr int kFrameMargin = 12;          // a resting place keeps this far off the main window's frame, in or out
constexpr double kCoversSomething = 1e9;  // a place on a control or a page weighs more than any way to go

bool IsControl(const QWidget* w) {
  // Every stop of the keyboard is a control, whatever its class: text boxes, a page's web pane, our own
  // pictures. A tab control only holds its pages; its stop is its tab bar.
  if ((w->focusPolicy() & Qt::TabFocus) && !qobject_cast<const QTabWidget*>(w)) return true;
  if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
      qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
      qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
      qobject_cast<const QTabBar*>(w) || qobject_cast<const QProgressBar*>(w))
    return true;
  // A picture box with nothing in it (a package's picture before one is chosen) is empty room, as a label is.
  if (const auto* picture = qobject_cast<const tavrin::PictureControl*>(w))
    return !picture->picture().isNull() || !picture->caption().isEmpty() || (picture->focusPolicy() & Qt::TabFocus);
  const auto* label = qobject_cast<const QLabel*>(w);
  return label && (!label->text().trimmed().isEmpty() || !label->pixmap().isNull());
}

qint64 Area(const QRect& r) { return r.isEmpty() ? 0 : qint64(r.width()) * r.height(); }

// How far apart two rectangles are (0 when they touch or meet).
double Distance(const QRect& a, const QRect& b) {
  const int dx = std::max({0, b.left() - a.right() - 1, a.left() - b.right() - 1});
  const int dy = std::max({0, b.top() - a.bottom() - 1, a.top() - b.bottom() - 1});
  return std::hypot(dx, dy);
}

// Which side of the target a place lies on, "" when on none wholly.
QString SideOf(const QRect& place, const QRect& target) {
  if (place.right() < target.left()) return QStringLiteral("left");
  if (place.left() > target.right()) return QStringLiteral("right");
  if (place.bottom() < target.top()) return QStringLiteral("above");
  if (place.top() > target.bottom()) return QStringLiteral("below");
  return {};
}

// How much of the other windows' pages and of other programs' windows a place covers.
qint64 OnPages(const QRect& place, const Stage& stage) {
  qint64 covered = 0;
  for (const QRect& page : stage.pages) covered += Area(place.intersected(page));
  for (const QRect& other : stage.otherPrograms) covered += Area(place.intersected(other));
  return covered;
}

// How much of the controls and other windows' pages a place covers, in pixels.
qint64 Covered(const QRect& place, const Stage& stage) {
  qint64 covered = OnPages(place, stage);
  for (const QRect& c : stage.controls) covered += Area(place.intersected(c));
  return covered;
}

// Covering a control or another window's page weighs most, then standing on the main window at all.
double Covering(const QRect& place, const Stage& stage) {
  return 100.0 * double(Covered(place, stage)) + double(Area(place.intersected(stage.window))) / 4.0;
}

// Every grid place on the screen, plus the given ones.
QList<QPoint> Candidates(QSize size, const Stage& stage, const QList<QPoint>& extra) {
  QList<QPoint> out = extra;
  const QRect& s = stage.screen;
  for (int y = s.top(); y + size.height() <= s.bottom() + 1; y += kStep)
    for (int x = s.left(); x + size.width() <= s.right() + 1; x += kStep) out.append(QPoint(x, y));
  return out;
}

}  // namespace

QList<QRect> VisibleControls(const QWidget* window) {
  QList<QRect> out;
  if (!window) return out;
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisible() || !IsControl(w)) continue;
    if (const QWidget* parent = w->parentWidget(); parent && IsControl(parent)) continue;  // a control's own part
    out.append(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
  }
  return out;
}

Stage StageOf(const QWidget* window) {
  Stage stage;
  QScreen* screen = window ? window->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  stage.screen = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  if (window && window->isVisible()) {
    stage.window = window->frameGeometry();
    stage.controls = VisibleControls(window);
  }
  stage.controls += OtherControls(window);
  stage.pages = OtherPages(window);
  stage.otherPrograms = OtherProgramsWindows();
  return stage;
}

namespace {

// The program's windows in the order they last came to the front, the front last.
QList<QPointer<const QWidget>>& FrontOrder() {
  static QList<QPointer<const QWidget>> order;
  return order;
}

int FrontRank(const QWidget* window) {
  const QList<QPointer<const QWidget>>& order = FrontOrder();
  for (qsizetype i = order.size() - 1; i >= 0; --i)
    if (order[i] == window) return int(i);
  return -1;
}

#ifdef TAVRIN_ASKS_X11
// The window manager's own stacking of its client windows, bottom first
// (_NET_CLIENT_LIST_STACKING): a window the program activated may still stand
// below (a manager that keeps an application from raising itself).
std::vector<xcb_window_t> X11Stacking() {
  xcb_connection_t* c = X11Connection();
  if (!c) return {};
  const xcb_atom_t atom = X11Atom(c, "_NET_CLIENT_LIST_STACKING");
  if (atom == XCB_ATOM_NONE || X11Root(c) == XCB_NONE) return {};
  return X11Items(c, xcb_get_property(c, 0, X11Root(c), atom, XCB_ATOM_WINDOW, 0, 4096));
}

// A rectangle of the server's pixels in the program's logical ones: Qt keeps a screen's top left and divides
// the rest by the screen's scale.
QRect FromServerPixels(const QRect& r) {
  QScreen* on = QGuiApplication::primaryScreen();
  for (QScreen* s : QGuiApplication::screens())
    if (QRect(s->geometry().topLeft(), s->geometry().size() * s->devicePixelRatio()).contains(r.center())) on = s;
  if (!on) return r;
  const QPointF origin = on->geometry().topLeft();
  const qreal scale = on->devicePixelRatio();
  return QRectF(origin + (QPointF(r.topLeft()) - origin) / scale, QSizeF(r.size()) / scale).toAlignedRect();
}

// Tells the callers of WhenStackingChanges of every change of the window manager's stacking, as the root
// window's property changes (Qt has the root window's property changes sent to it; asked again in case not).
class StackingWatch : public QAbstractNativeEventFilter {
 public:
  static StackingWatch& Instance() {
    static StackingWatch* watch = new StackingWatch;  // lives as long as the application's event loop
    return *watch;
  }
  void Add(QObject* context, std::function<void()> changed) {
    listeners_.removeIf([](const Listener& l) { return !l.context; });
    listeners_.append({context, std::move(changed)});
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !c_) return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
    if (p->window != X11Root(c_) || p->atom != stacking_) return false;
    const QList<Listener> now = listeners_;
    for (const Listener& l : now)
      if (l.context) l.changed();
    return false;
  }

 private:
  struct Listener {
    QPointer<QObject> context;
    std::function<void()> changed;
  };
  StackingWatch() : c_(X11Connection()) {
    if (!c_ || X11Root(c_) == XCB_NONE) return;
    stacking_ = X11Atom(c_, "_NET_CLIENT_LIST_STACKING");  // named now if no manager has named it yet
    if (xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, X11Root(c_)), nullptr)) {
      if (!(a->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
        const uint32_t mask = a->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, X11Root(c_), XCB_CW_EVENT_MASK, &mask);
      }
      std::free(a);
    }
    qApp->installNativeEventFilter(this);
  }
  xcb_connection_t* c_;
  xcb_atom_t stacking_ = XCB_ATOM_NONE;
  QList<Listener> listeners_;
};

// Where a window stands in the manager's stacking, or -1 when it is not listed.
int StackRank(const std::vector<xcb_window_t>& stacking, const QWidget* window) {
  if (!window || !window->windowHandle()) return -1;
  const auto at = std::find(stacking.begin(), stacking.end(), xcb_window_t(window->windowHandle()->winId()));
  return at == stacking.end() ? -1 : int(at - stacking.begin());
}
#endif

// The windows whose frames hide part of another's page: the program's own
// main windows and dialogs, not its tool windows, menus or tips.
bool HidesPages(const QWidget* top) {
  const Qt::WindowType type = top->windowType();
  return type == Qt::Window || type == Qt::Dialog;
}

}  // namespace

void CameToFront(const QWidget* window) {
  if (!window || !window->isWindow() || !HidesPages(window)) return;
  QList<QPointer<const QWidget>>& order = FrontOrder();
  order.removeIf([window](const QPointer<const QWidget>& p) { return !p || p == window; });
  order.append(window);
}

bool InFrontOf(const QWidget* a, const QWidget* b) {
#ifdef TAVRIN_ASKS_X11
  // Where the window manager tells its stacking, that is the truth.
  const std::vector<xcb_window_t> stacking = X11Stacking();
  if (const int sa = StackRank(stacking, a), sb = StackRank(stacking, b); sa >= 0 && sb >= 0) return sa > sb;
#endif
  const int ra = FrontRank(a), rb = FrontRank(b);
  return ra > rb;
}

namespace {

// The program's windows that stand on the screen now, other than `window`: its main windows and dialogs.
QList<const QWidget*> OtherWindows(const QWidget* window) {
  QList<const QWidget*> out;
  for (const QWidget* top : QApplication::topLevelWidgets())
    if (top != window && top->isVisible() && !top->isMinimized() && HidesPages(top)) out.append(top);
  return out;
}

// The frames of the program's windows in front of `top`: what of it they hide.
QRegion InFrontOfIt(const QWidget* top) {
  QRegion frames;
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (other != top && other->isVisible() && !other->isMinimized() && HidesPages(other) && InFrontOf(other, top))
      frames += other->frameGeometry();
  return frames;
}

// Where a pane of `top` stands. Shown maximised, the window fills the screen's free area once the window
// manager has made it so; until then its page is counted there already, so that it never comes over the
// character before the character has gone.
QRect PaneRect(const QWidget* top, const QWidget* pane) {
  const QRect at(pane->mapToGlobal(QPoint(0, 0)), pane->size());
  if (!(top->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) || !top->screen()) return at;
  const QRect room = top->screen()->availableGeometry();
  return top->frameGeometry().contains(room) ? at : room;
}

}  // namespace

bool OtherWindowsShown(const QWidget* window) { return !OtherWindows(window).isEmpty(); }

QList<QRect> OtherPages(const QWidget* window) {
  QList<QRect> out;
  for (const QWidget* top : OtherWindows(window)) {
    const QList<web::WebPane*> panes = top->findChildren<web::WebPane*>();
    if (std::none_of(panes.begin(), panes.end(), [](const web::WebPane* p) { return p->isVisible(); })) continue;
    // Only what shows of the page counts: the part that a window in front of its own hides is none.
    const QRegion hidden = InFrontOfIt(top);
    for (const web::WebPane* pane : panes)
      if (pane->isVisible())
        for (const QRect& r : QRegion(PaneRect(top, pane)) - hidden) out.append(r);
  }
  return out;
}

QList<QRect> OtherControls(const QWidget* window) {
  QList<QRect> out;
  for (const QWidget* top : OtherWindows(window)) {
    const QList<QRect> controls = VisibleControls(top);
    if (controls.isEmpty()) continue;
    const QRegion hidden = InFrontOfIt(top);
    for (const QRect& control : controls)
      for (const QRect& r : QRegion(control) - hidden) out.append(r);
  }
  return out;
}

namespace {

#ifdef TAVRIN_ASKS_X11
// A window the window manager lists, as the server shows it: its frame (logical pixels) and whether it is
// another program's and hides what lies below it.
struct Listed {
  QRect frame;
  bool otherProgram = false;
  bool hides = false;
};

// The program's own top-level widgets by their native windows (those that have one).
QHash<xcb_window_t, const QWidget*> OwnWindows() {
  QHash<xcb_window_t, const QWidget*> out;
  for (const QWidget* top : QApplication::topLevelWidgets())
    if (top->windowHandle() && top->windowHandle()->handle()) out.insert(xcb_window_t(top->winId()), top);
  return out;
}

// Another program's client window as the server shows it now, asked of the server in one go for all of them.
struct Asked {
  xcb_window_t id;
  xcb_get_window_attributes_cookie_t attributes;
  xcb_get_geometry_cookie_t geometry;
  xcb_translate_coordinates_cookie_t place;
  xcb_get_property_cookie_t extents, type, state;
};

std::vector<Listed> ListedWindows(xcb_connection_t* c, const std::vector<xcb_window_t>& stacking) {
  const xcb_window_t root = X11Root(c);
  const xcb_atom_t extents = X11Atom(c, "_NET_FRAME_EXTENTS"), type = X11Atom(c, "_NET_WM_WINDOW_TYPE"),
                   state = X11Atom(c, "_NET_WM_STATE");
  const QHash<xcb_window_t, const QWidget*> own = OwnWindows();
  std::vector<Asked> asked;
  for (const xcb_window_t id : stacking)
    if (!own.contains(id))
      asked.push_back({id, xcb_get_window_attributes(c, id), xcb_get_geometry(c, id),
                       xcb_translate_coordinates(c, id, root, 0, 0),
                       xcb_get_property(c, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4),
                       xcb_get_property(c, 0, id, type, XCB_ATOM_ATOM, 0, 16),
                       xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 32)});
  // Desktop and panel windows are the desktop itself; a window the manager hides (minimised, on another
  // desktop) is unmapped or says so.
  const std::vector<xcb_atom_t> notWindows = {X11Atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP"),
                                              X11Atom(c, "_NET_WM_WINDOW_TYPE_DOCK")};
  const xcb_atom_t hidden = X11Atom(c, "_NET_WM_STATE_HIDDEN");
  QHash<xcb_window_t, Listed> others;
  for (const Asked& a : asked) {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(c, a.attributes, nullptr);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, a.geometry, nullptr);
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(c, a.place, nullptr);
    const std::vector<uint32_t> frame = X11Items(c, a.extents), types = X11Items(c, a.type),
                                states = X11Items(c, a.state);
    const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && geometry && place &&
                       std::none_of(types.begin(), types.end(),
                                    [&](uint32_t t) {
                                      return std::find(notWindows.begin(), notWindows.end(), t) != notWindows.end();
                                    }) &&
                       std::find(states.begin(), states.end(), hidden) == states.end();
    if (shown) {
      // The frame's left, right, top and bottom round the window.
      const int l = frame.size() == 4 ? int(frame[0]) : 0, r = frame.size() == 4 ? int(frame[1]) : 0,
                t = frame.size() == 4 ? int(frame[2]) : 0, b = frame.size() == 4 ? int(frame[3]) : 0;
      const QRect server(place->dst_x - l, place->dst_y - t, geometry->width + l + r, geometry->height + t + b);
      others.insert(a.id, Listed{FromServerPixels(server), true, true});
    }
    std::free(attributes);
    std::free(geometry);
    std::free(place);
  }
  std::vector<Listed> out;
  for (const xcb_window_t id : stacking) {
    if (const auto at = others.constFind(id); at != others.constEnd()) {
      out.push_back(*at);
    } else if (const QWidget* top = own.value(id)) {
      // The program's own windows hide what lies below them as their pages do: main windows and dialogs.
      if (top->isVisible() && !top->isMinimized() && HidesPages(top))
        out.push_back({top->frameGeometry(), false, true});
    }
  }
  return out;
}
#endif

}  // namespace

QList<QRect> OtherProgramsWindows() {
  QList<QRect> out;
#ifdef TAVRIN_ASKS_X11
  xcb_connection_t* c = X11Connection();
  if (!c) return out;
  const std::vector<Listed> listed = ListedWindows(c, X11Stacking());
  for (size_t i = 0; i < listed.size(); ++i) {
    if (!listed[i].otherProgram) continue;
    // Only what shows: the windows above it hide the rest.
    QRegion shows(listed[i].frame);
    for (size_t above = i + 1; above < listed.size(); ++above)
      if (listed[above].hides) shows -= listed[above].frame;
    for (const QRect& r : shows) out.append(r);
  }
#endif
  return out;
}

void WhenStackingChanges(QObject* context, std::function<void()> changed) {
#ifdef TAVRIN_ASKS_X11
  if (X11Connection()) StackingWatch::Instance().Add(context, std::move(changed));
#else
  (void)context;
  (void)changed;
#endif
}

QList<QRect> FocusedControl() {
  QList<QRect> out;
  const QWidget* focus = QApplication::focusWidget();
  if (!focus || !focus->isVisible()) return out;
  const QWidget* top = focus->window();
  if (!top->isVisible() || top->isMinimized() || !HidesPages(top)) return out;
  for (const QRect& r : QRegion(QRect(focus->mapToGlobal(QPoint(0, 0)), focus->size())) - InFrontOfIt(top))
    out.append(r);
  return out;
}

QPoint BesideTarget(const QRect& target, const QString& side, const QList<QRect>& avoid, QSize size,
                    const Stage& stage) {
  const QPoint mid(target.center().x() - size.width() / 2, target.center().y() - size.height() / 2);
  const QPoint left(target.left() - kGap - size.width(), mid.y());
  const QPoint right(target.right() + 1 + kGap, mid.y());
  const QPoint above(mid.x(), target.top() - kGap - size.height());
  const QPoint below(mid.x(), target.bottom() + 1 + kGap);
  QList<QPoint> extra = {left, right, above, below};
  // Just outside the main window, level with the target.
  const QRect& win = stage.window;
  if (!win.isEmpty())
    extra << QPoint(win.left() - kGap - size.width(), mid.y()) << QPoint(win.right() + 1 + kGap, mid.y())
          << QPoint(mid.x(), win.top() - kGap - size.height()) << QPoint(mid.x(), win.bottom() + 1 + kGap);
  QPoint best = side == QLatin1String("left")    ? left
                : side == QLatin1String("above") ? above
                : side == QLatin1String("below") ? below
                                                 : right;
  double bestScore = std::numeric_limits<double>::max();
  for (const QPoint& p : Candidates(size, stage, extra)) {
    const QRect place(p, size);
    if (!stage.screen.contains(place) || place.intersects(target)) continue;
    if (std::any_of(avoid.begin(), avoid.end(), [&](const QRect& a) { return place.intersects(a); })) continue;
    // A place that covers nothing beats any that covers a control or a page, however near.
    const double score = (Covered(place, stage) > 0 ? kCoversSomething : 0.0) + Covering(place, stage) +
                         8.0 * Distance(place, target) + (SideOf(place, target) == side ? 0.0 : 2000.0);
    if (score < bestScore) {
      bestScore = score;
      best = p;
    }
  }
  return best;
}

std::optional<QPoint> BalloonPlace(const QRect& character, QSize size, const QList<QRect>& avoid, const Stage& stage) {
  constexpr int kReach = 10;     // the balloon's tail reaches this far over the character's edge
  constexpr int kKeep = 40;      // the balloon keeps this much of its side by the character
  constexpr int kSlide = 6;      // the places along each side, in pixels
  constexpr double kSide = 300;  // each later side weighs as much as covering three pixels of a control
  // Each side's own place (centred above or below, level with the top beside)
  // and how much later the side comes.
  struct Tried {
    QPoint at;
    QPoint natural;
    double order;
  };
  QList<Tried> ring;
  const int w = size.width(), h = size.height();
  const int midX = character.center().x() - w / 2;
  const QPoint above(midX, character.top() - h + kReach), below(midX, character.bottom() - kReach);
  const QPoint right(character.right() - kReach, character.top() + kReach);
  const QPoint left(character.left() - w + kReach, character.top() + kReach);
  for (int x = character.left() - w + kKeep; x <= character.right() - kKeep; x += kSlide)
    ring << Tried{QPoint(x, above.y()), above, 0.0} << Tried{QPoint(x, below.y()), below, 3 * kSide};
  for (int y = character.top() - h + kKeep; y <= character.bottom() - kKeep; y += kSlide)
    ring << Tried{QPoint(right.x(), y), right, kSide} << Tried{QPoint(left.x(), y), left, 2 * kSide};
  const QRect figure = character.adjusted(kReach + 1, kReach + 1, -kReach - 1, -kReach - 1);
  const auto free = [&](const QRect& place) {
    return stage.screen.contains(place) && !place.intersects(figure) &&
           std::none_of(avoid.begin(), avoid.end(), [&](const QRect& a) { return place.intersects(a); });
  };
  // A place that covers nothing beats any that covers a control or a page, as the character's own places do.
  const auto covering = [&](const QRect& place) {
    return (Covered(place, stage) > 0 ? kCoversSomething : 0.0) + Covering(place, stage);
  };
  std::optional<QPoint> best;
  double bestScore = std::numeric_limits<double>::max();
  for (const Tried& t : ring) {
    const QRect place(t.at, size);
    if (!free(place)) continue;
    const double score = covering(place) + t.order + 2.0 * (t.at - t.natural).manhattanLength();
    if (score < bestScore) {
      bestScore = score;
      best = t.at;
    }
  }
  // Every side covers something, or none is free: the nearest place on the screen that does not, a little
  // apart from the character; failing that, the one that covers least.
  if (best && bestScore < kCoversSomething) return best;
  for (const QPoint& p : Candidates(size, stage, {})) {
    const QRect place(p, size);
    if (!free(place)) continue;
    const double score = covering(place) + 4 * kSide + 8.0 * Distance(place, character);
    if (score < bestScore) {
      bestScore = score;
      best = p;
    }
  }
  return best;
}

namespace {

// How much of a place lies within kFrameMargin of the main window's frame,
// either side of it: a character there seems to hang off the window's edge.
qint64 OnFrameEdge(const QRect& place, const QRect& window) {
  if (window.isEmpty()) return 0;
  const QRect outer = window.adjusted(-kFrameMargin, -kFrameMargin, kFrameMargin, kFrameMargin);
  const QRect inner = window.adjusted(kFrameMargin, kFrameMargin, -kFrameMargin, -kFrameMargin);
  return Area(place.intersected(outer)) - Area(place.intersected(inner));
}

// The grid place nearest `wanted` on the screen; any other window's page
// covered weighs more than any control, any control covered more than any
// way across the screen, and the window covered, each pixel, `onWindow`
// pixels of way.
QPoint Nearest(QPoint wanted, QSize size, const Stage& stage, double onWindow) {
  QPoint best = wanted;
  double bestScore = std::numeric_limits<double>::max();
  for (const QPoint& p : Candidates(size, stage, {wanted})) {
    const QRect place(p, size);
    if (!stage.screen.contains(place)) continue;
    qint64 covered = 0;
    for (const QRect& c : stage.controls) covered += Area(place.intersected(c));
    const qint64 onPages = OnPages(place, stage);
    const qint64 onEdge = OnFrameEdge(place, stage.window);
    const double score = (onPages > 0 ? 1e15 + double(onPages) : 0.0) + (covered > 0 ? 1e12 + double(covered) : 0.0) +
                         (onEdge > 0 ? 1e9 + double(onEdge) : 0.0) +
                         onWindow * double(Area(place.intersected(stage.window))) +
                         std::hypot(p.x() - wanted.x(), p.y() - wanted.y());
    if (score < bestScore) {
      bestScore = score;
      best = p;
    }
  }
  return best;
}

}  // namespace

QPoint FreeSpot(QPoint wanted, QSize size, const Stage& stage) { return Nearest(wanted, size, stage, 0.0); }

bool CoversPages(const QRect& place, const Stage& stage) { return OnPages(place, stage) > 0; }

bool PathMeetsPages(QPoint from, QPoint to, QSize size, const Stage& stage) {
  // Every place on the way, no further apart than a pixel grid step.
  const int steps = std::max(1, int(std::ceil(std::hypot(to.x() - from.x(), to.y() - from.y()) / kStep)));
  for (int i = 0; i <= steps; ++i) {
    const QPoint at = from + (to - from) * (double(i) / steps);
    if (CoversPages(QRect(at, size), stage)) return true;
  }
  return false;
}

QPoint GreetingPlace(const QWidget* window, QSize size) {
  // On a screen little larger than the window (a scaled one) the point lies on the page's controls.
  QScreen* screen = window ? window->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  const Stage stage = StageOf(window);
  if (!screen) return stage.screen.topLeft();
  const QRect g = screen->geometry();
  return FreeSpot(QPoint(int(g.width() / 1.5), int(g.height() / 1.5)), size, stage);
}

QPoint OutsideWindow(QPoint wanted, QSize size, const Stage& stage) { return Nearest(wanted, size, stage, 1e4); }

std::optional<QPoint> RestingPlace(QPoint wanted, QSize size, const Stage& stage) {
  const QPoint at = FreeSpot(wanted, size, stage);
  const QRect place(at, size);
  if (CoversPages(place, stage)) return std::nullopt;
  if (std::any_of(stage.controls.begin(), stage.controls.end(), [&](const QRect& c) { return place.intersects(c); }))
    return std::nullopt;
  return at;
}

}  // namespace tavrin::assistant
