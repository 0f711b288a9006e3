#include "assistant/characterwindow.h"

#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <array>

#include "app/frmfile.h"
#include "app/frmmsgbox.h"
#include "app/frmyesno.h"
#include "assistant/placement.h"
#include "assistant/speechtags.h"
#include "assistant/x11.h"

#ifdef TAVRIN_ASKS_X11
#include <QAbstractNativeEventFilter>
#include <cstdlib>
#include <vector>
#endif

namespace tavrin::assistant {

namespace {

constexpr int kScale = 1;  // drawing units to pixels
constexpr int kMouthMs = 140;
constexpr int kBalloonWidth = 240;
constexpr int kBalloonWatchMs = 150;
const QColor kBalloonFill(255, 255, 235);

// Tool windows of their owner: above it, never above other programs; they
// take no focus, so the window manager never activates them over another window.
Qt::WindowFlags FloatingFlags() { return Qt::FramelessWindowHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus; }

#ifdef TAVRIN_ASKS_X11
// A compositing manager owns the selection _NET_WM_CM_S<n> of its screen.
bool X11Compositing() {
  xcb_connection_t* c = X11Connection();
  if (!c) return false;
  const int screens = xcb_setup_roots_length(xcb_get_setup(c));
  bool owned = false;
  for (int n = 0; n < screens && !owned; ++n) {
    const xcb_atom_t atom = X11Atom(c, ("_NET_WM_CM_S" + QByteArray::number(n)).constData());
    if (atom == XCB_ATOM_NONE) continue;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr);
    owned = owner && owner->owner != XCB_NONE;
    std::free(owner);
  }
  return owned;
}

// Keeps a floating window out of the window manager's lists (task bar, pager,
// and with them the Alt+Tab round, which would activate it over another
// window). Set before each show: the manager drops the state of a hidden window.
void KeepOutOfWindowLists(QWidget* w) {
  xcb_connection_t* c = X11Connection();
  if (!c || w->isVisible()) return;
  const auto id = xcb_window_t(w->winId());
  const xcb_atom_t state = X11Atom(c, "_NET_WM_STATE");
  std::vector<xcb_atom_t> atoms = X11Items(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64));
  for (const char* skip : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
    if (const xcb_atom_t atom = X11Atom(c, skip); std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
      atoms.push_back(atom);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.data());
}

// A compositing manager that draws shadows (xcompmgr -c) leaves out a window with an alpha channel, but it
// judges a window's kind only when the window is mapped, and a window manager places its frame round a window
// before it maps it: the frame's first placement made a shadow from a kind not yet judged, and that shadow,
// the size of the whole window, stayed round the figure. A change of the window's opacity
// (_NET_WM_WINDOW_OPACITY, which the window manager copies to its frame) makes the compositor judge the window
// again and drop the shadow; it repaints only the window's own box, so the shadow's pixels round it stay on
// the screen until it is asked to repaint them (an exposure of the root window, which it watches). The
// compositor hears of the frame's property changes only once it has taken the frame's map, so once mapped
// the window waits until a client watches them (the window manager watches none), at most two seconds, then
// states its opacity (opaque, as it is) and, once the frame holds it, asks for the repaint.
class DropsCompositorShadow : public QAbstractNativeEventFilter {
 public:
  static void Watch(QWidget* w) {
    static DropsCompositorShadow* filter = nullptr;
    if (!X11Connection()) return;
    if (!filter) {
      filter = new DropsCompositorShadow;  // lives as long as the application's event loop
      qApp->installNativeEventFilter(filter);
    }
    filter->windows_.removeIf([](const QPointer<QWidget>& p) { return !p; });
    filter->windows_.append(w);
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
      const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
      // Only the frames waited for are looked at: every other property event costs nothing.
      if (!stated_.contains(p->window) || p->atom != X11Atom(X11Connection(), "_NET_WM_WINDOW_OPACITY")) return false;
      // The frame is the window manager's: its events are asked for no longer.
      const uint32_t none = 0;
      xcb_change_window_attributes(X11Connection(), p->window, XCB_CW_EVENT_MASK, &none);
      Repaint(stated_.take(p->window));
      return false;
    }
    if ((e->response_type & 0x7f) != XCB_MAP_NOTIFY) return false;
    const xcb_window_t mapped = static_cast<const xcb_map_notify_event_t*>(message)->window;
    for (const QPointer<QWidget>& w : windows_)
      if (w && w->windowHandle() && w->windowHandle()->handle() && xcb_window_t(w->winId()) == mapped &&
          X11Compositing()) {
        waiting_.append({w, 0});
        look_.start();
      }
    return false;
  }

 private:
  static constexpr int kLookMs = 20, kLooks = 100;
  static constexpr int kShadowReach = 64;  // how far round a window a compositor's shadow reaches, server pixels
  struct Waiting {
    QPointer<QWidget> window;
    int looks;
  };
  DropsCompositorShadow() {
    look_.setInterval(kLookMs);
    QObject::connect(&look_, &QTimer::timeout, [this] { Look(); });
  }
  void Look() {
    xcb_connection_t* c = X11Connection();
    for (qsizetype i = waiting_.size() - 1; i >= 0; --i) {
      Waiting& w = waiting_[i];
      if (w.window && w.window->isVisible()) {
        const auto id = xcb_window_t(w.window->winId());
        const xcb_window_t frame = FrameOf(c, id);
        if (!Watched(c, frame) && ++w.looks < kLooks) continue;
        if (frame != id) {
          // Told when the frame holds the new opacity: the compositor has dropped the shadow by then.
          const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
          xcb_change_window_attributes(c, frame, XCB_CW_EVENT_MASK, &mask);
          stated_.insert(frame, id);
        }
        const uint32_t opaque = 0xffffffffu;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, X11Atom(c, "_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL,
                            32, 1, &opaque);
        if (frame == id) Repaint(id);
        xcb_flush(c);
      }
      waiting_.removeAt(i);
    }
    if (waiting_.isEmpty()) look_.stop();
  }
  // The window's top-level ancestor: the window manager's frame round it, or the window itself.
  static xcb_window_t FrameOf(xcb_connection_t* c, xcb_window_t id) {
    xcb_window_t top = id;
    for (int depth = 0; depth < 8; ++depth) {
      xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
      if (!tree) break;
      const bool atRoot = tree->parent == tree->root || tree->parent == XCB_NONE;
      if (!atRoot) top = tree->parent;
      std::free(tree);
      if (atRoot) break;
    }
    return top;
  }
  // Whether a client asks for the window's property changes (a window of the program's own: its compositor
  // watches it once it takes its map, and the program always does).
  static bool Watched(xcb_connection_t* c, xcb_window_t frame) {
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, frame), nullptr);
    const bool watched = a && (a->all_event_masks & XCB_EVENT_MASK_PROPERTY_CHANGE);
    std::free(a);
    return watched;
  }
  // Asks the compositor to repaint the screen round the window: an exposure of the root window there.
  void Repaint(xcb_window_t id) {
    xcb_connection_t* c = X11Connection();
    const xcb_window_t root = X11Root(c);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, FrameOf(c, id)), nullptr);
    if (!g) return;
    xcb_expose_event_t expose{};
    expose.response_type = XCB_EXPOSE;
    expose.window = root;
    expose.x = uint16_t(std::max(0, g->x - kShadowReach));
    expose.y = uint16_t(std::max(0, g->y - kShadowReach));
    expose.width = uint16_t(g->width + 2 * kShadowReach);
    expose.height = uint16_t(g->height + 2 * kShadowReach);
    std::free(g);
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_EXPOSURE, reinterpret_cast<const char*>(&expose));
    xcb_flush(c);
  }
  QList<QPointer<QWidget>> windows_;
  QList<Waiting> waiting_;
  QHash<xcb_window_t, xcb_window_t> stated_;  // frame to its window, while the frame's opacity is awaited
  QTimer look_;
};
#else
bool X11Compositing() { return false; }  // unknown: a shaped window shows right either way
void KeepOutOfWindowLists(QWidget*) {}
struct DropsCompositorShadow {
  static void Watch(QWidget*) {}
};
#endif

// Shows a floating window that may still carry the minimised state the window
// manager gave it with its owner: mapped so, it would be mapped iconic and the
// manager would iconify the owner's whole group again, main window included.
void ShowUnminimised(QWidget* w) {
  if (w->windowState() & Qt::WindowMinimized) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
  KeepOutOfWindowLists(w);
  w->show();
}

// Both floating windows carry an alpha channel (an ARGB visual on X11) whatever the
// surface, and are cut to their figure: a compositing manager, started before the
// program or after it, sees a window that is only its figure, not an opaque box to
// put a shadow round.
void MakeFloating(QWidget* w) {
  w->setAttribute(Qt::WA_TranslucentBackground);
  w->setAttribute(Qt::WA_ShowWithoutActivating);
  DropsCompositorShadow::Watch(w);
}

QRect ScreenAreaAt(QPoint p) {
  QScreen* s = QGuiApplication::screenAt(p);
  if (!s) s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect();
}

// A floating window is cut to the pixels of its picture that it shows: shaped,
// the solid ones; translucent, every drawn one, soft edges included, so that a
// compositing manager draws its shadow round the figure and not round the box.
int LeastShownAlpha(Surface surface) { return surface == Surface::Shaped ? 128 : 1; }

// The picture with every pixel either solid or cut away, for a shaped window.
QImage HardEdged(const QImage& picture) {
  QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = qAlpha(line[x]) >= 128 ? (line[x] | 0xff000000u) : 0u;
  }
  return image;
}

}  // namespace

Surface DefaultSurface() {
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    return X11Compositing() ? Surface::Translucent : Surface::Shaped;
  return Surface::Translucent;
}

QRegion OpaqueRegion(const QImage& picture, int leastAlpha) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  QList<QRect> runs;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width();) {
      while (x < image.width() && qAlpha(line[x]) < leastAlpha) ++x;
      const int start = x;
      while (x < image.width() && qAlpha(line[x]) >= leastAlpha) ++x;
      if (x > start) runs.append(QRect(start, y, x - start, 1));
    }
  }
  QRegion region;
  region.setRects(runs.constData(), int(runs.size()));
  return region;
}

QWidget* OpenQuestionBox() {
  QWidget* box = QApplication::activeModalWidget();
  if (!box || !box->isVisible()) return nullptr;
  const bool asks = qobject_cast<QMessageBox*>(box) || qobject_cast<frmYesNo*>(box) || qobject_cast<frmMsgBox*>(box);
  return asks ? box : nullptr;
}

QWidget* OpenFilePicker() {
  QWidget* box = QApplication::activeModalWidget();
  return box && box->isVisible() && qobject_cast<frmFile*>(box) ? box : nullptr;
}

Balloon::Balloon(Surface surface)
    : QWidget(nullptr, FloatingFlags()), label_(new QLabel(this)), surface_(surface) {
  MakeFloating(this);
  // Only text we escaped ourselves reaches the label, bold for emphasis.
  label_->setObjectName(QStringLiteral("balloonText"));
  label_->setTextFormat(Qt::RichText);
  label_->setWordWrap(true);
  label_->setFixedWidth(kBalloonWidth - 28);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 10, 14, 24);
  layout->addWidget(label_);
  setFixedWidth(kBalloonWidth);
  tailX_ = kBalloonWidth / 2;
  watch_.setInterval(kBalloonWatchMs);
  connect(&watch_, &QTimer::timeout, this, [this] {
    if (held_) return;
    // Shown, no box open and the keyboard's control not under it: it stays where it was put.
    const QWidget* focus = QApplication::focusWidget();
    const bool onFocus = focus && focus->isVisible() &&
                         QRect(focus->mapToGlobal(QPoint(0, 0)), focus->size()).intersects(frameGeometry());
    if (isVisible() && !OpenQuestionBox() && !onFocus) return;
    if (!PlaceBeside(character_)) return hide();
    if (!isVisible()) ShowUnminimised(this);
  });
}

void Balloon::SetThought(bool thought) {
  thought_ = thought;
  Reshape();
  update();
}

void Balloon::SetHtml(const QString& html) {
  label_->setText(html);
  adjustSize();
  Reshape();  // a hidden window gets its resize event only when shown
  update();
}

bool Balloon::PlaceBeside(const QRect& character) {
  adjustSize();
  Stage stage = page_ ? StageOf(page_) : Stage{};
  const QRect area = ScreenAreaAt(character.center());
  if (!area.isEmpty()) stage.screen = area;
  QList<QRect> avoid = keepClear_ ? keepClear_() : QList<QRect>();
  if (const QWidget* box = OpenQuestionBox()) avoid << box->frameGeometry();
  avoid << FocusedControl();  // what the user is typing into or about to press stays in sight
  const std::optional<QPoint> at = BalloonPlace(character, size(), avoid, stage);
  if (!at) {
    hide();
    return false;
  }
  // The tail points down at the character from above, down to its side beside it.
  const QRect place(*at, size());
  const Tail tail = place.bottom() <= character.top() + 20 && place.right() > character.left() &&
                            place.left() < character.right()
                        ? Tail::Middle
                    : place.left() >= character.right() - 20 && place.top() < character.bottom() ? Tail::Left
                    : place.right() <= character.left() + 20 && place.top() < character.bottom() ? Tail::Right
                                                                                                 : Tail::None;
  const int tailX = std::clamp(character.center().x() - place.left(), 24, std::max(24, width() - 24));
  if (tail != tail_ || (tail == Tail::Middle && tailX != tailX_)) {
    tail_ = tail;
    tailX_ = tailX;
    Reshape();
    update();
  }
  move(*at);
  return true;
}

void Balloon::ShowBeside(const QRect& character) {
  character_ = character;
  watch_.start();
  if (held_ || !PlaceBeside(character) || isVisible()) return;
  ShowUnminimised(this);
  raise();
}

void Balloon::Withdraw() {
  watch_.stop();
  held_ = false;
  hide();
}

void Balloon::Hold(bool held) {
  held_ = held;
  if (held) hide();
}

void Balloon::Draw(QPainter& p) const {
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body = QRectF(rect()).adjusted(2, 2, -2, -20);
  p.setPen(QPen(QColor(60, 50, 90), 1.5));
  p.setBrush(kBalloonFill);
  if (thought_) {
    // A cloud: the body with rounder corners and two small bubbles below.
    p.drawRoundedRect(body, 20, 20);
    const double cx = width() / 2.0;
    p.drawEllipse(QPointF(cx, body.bottom() + 8), 6, 5);
    p.drawEllipse(QPointF(cx + 3, body.bottom() + 16), 3, 3);
  } else {
    QPainterPath path;
    path.addRoundedRect(body, 10, 10);
    // Down in the middle above the character; down to the side it stands on beside it.
    const double cx = tail_ == Tail::Left ? 30.0 : tail_ == Tail::Right ? width() - 30.0 : double(tailX_);
    const double tip = tail_ == Tail::Left ? 4.0 : tail_ == Tail::Right ? width() - 4.0 : cx + 2;
    if (tail_ != Tail::None) {
      QPolygonF tail;
      tail << QPointF(cx - 10, body.bottom() - 1) << QPointF(tip, height() - 2) << QPointF(cx + 8, body.bottom() - 1);
      QPainterPath t;
      t.addPolygon(tail);
      path = path.united(t);
    }
    p.drawPath(path);
  }
}

QImage Balloon::Picture() const {
  QImage image(size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  Draw(p);
  return image;
}

void Balloon::Reshape() {
  if (!size().isEmpty()) setMask(OpaqueRegion(Picture(), LeastShownAlpha(surface_)));
}

void Balloon::resizeEvent(QResizeEvent*) { Reshape(); }

void Balloon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Shaped, the few edge pixels inside the mask blend into the balloon's own colour.
  if (surface_ == Surface::Shaped) p.fillRect(rect(), kBalloonFill);
  Draw(p);
}

CharacterWindow::CharacterWindow(Surface surface)
    : QWidget(nullptr, FloatingFlags()), surface_(surface), balloon_(new Balloon(surface)) {
  MakeFloating(this);
  setFixedSize(kDrawingWidth * kScale, kDrawingHeight * kScale);
  frameTimer_.setSingleShot(true);
  connect(&frameTimer_, &QTimer::timeout, this, [this] {
    if (++frame_ >= frames_.size()) return;
    SetPose(frames_[frame_].pose);
    frameTimer_.start(frames_[frame_].ms);
  });
  mouthTimer_.setInterval(kMouthMs);
  connect(&mouthTimer_, &QTimer::timeout, this, [this] {
    mouthOpen_ = !mouthOpen_;
    Reshape();
    update();
  });
  lingerTimer_.setSingleShot(true);
  connect(&lingerTimer_, &QTimer::timeout, balloon_, &Balloon::Withdraw);
  connect(&glide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { move(v.toPoint()); });
  // A glide ends where its request put it: off the pages that came meanwhile.
  connect(&glide_, &QVariantAnimation::finished, this, &CharacterWindow::KeepOffPages);
  pagesCheck_.setSingleShot(true);
  pagesCheck_.setInterval(0);
  connect(&pagesCheck_, &QTimer::timeout, this, &CharacterWindow::KeepOffPages);
  // The program's other windows are watched where they are made (a browser of a web page's link too); other
  // programs' windows through the window manager's stacking.
  qApp->installEventFilter(this);
  WhenStackingChanges(this, [this] {
    if (isVisible() || outOfSight_) pagesCheck_.start();
  });
  Reshape();
}

CharacterWindow::~CharacterWindow() {
  qApp->removeEventFilter(this);
  if (owner_) owner_->removeEventFilter(this);
  delete menu_;
  delete balloon_;
  qDeleteAll(parts_);
}

QSvgRenderer* CharacterWindow::Part(const QString& name) const {
  auto it = parts_.find(name);
  if (it == parts_.end()) it = parts_.insert(name, new QSvgRenderer(QStringLiteral(":/assistant/%1.svg").arg(name)));
  return *it;
}

void CharacterWindow::SetPose(const QString& pose) {
  pose_ = CharacterArtwork().poses.contains(pose) ? pose : QString::fromLatin1(kRestPose);
  Reshape();
  update();
}

void CharacterWindow::PlayFrames(const QList<Frame>& frames) {
  frames_ = frames;
  frame_ = 0;
  frameTimer_.stop();
  if (frames_.isEmpty()) return;
  SetPose(frames_[0].pose);
  frameTimer_.start(frames_[0].ms);
}

void CharacterWindow::SetTalking(bool talking) {
  talking_ = talking;
  mouthOpen_ = talking;
  if (talking)
    mouthTimer_.start();
  else
    mouthTimer_.stop();
  Reshape();
  update();
}

void CharacterWindow::StartWords() {
  lingerTimer_.stop();
  balloon_->SetThought(false);
  balloon_->SetHtml(QString());
}

void CharacterWindow::AddWords(const Segment& words) {
  balloon_->SetHtml(balloon_->Text() + words.WrittenHtml());
  ShowBalloon();
}

void CharacterWindow::EndWords(int lingerMs) {
  if (lingerMs <= 0) return;  // instant: the balloon stays until the next one
  lingerTimer_.start(lingerMs);
}

void CharacterWindow::ShowThought(const QString& text) {
  lingerTimer_.stop();
  balloon_->SetThought(true);
  balloon_->SetHtml(text.toHtmlEscaped());
  ShowBalloon();
}

void CharacterWindow::ShowBalloon() {
  // Out of sight, the balloon waits held and comes back with the character.
  if (!isVisible() && !outOfSight_) return;
  balloon_->ShowBeside(geometry());
}

void CharacterWindow::EndThought() { balloon_->Withdraw(); }

void CharacterWindow::CloseBalloon() {
  lingerTimer_.stop();
  balloon_->Withdraw();
}

void CharacterWindow::SetOwner(QWidget* owner) {
  if (owner_) owner_->removeEventFilter(this);
  owner_ = owner;
  balloon_->SetPage(owner);
  if (owner_) owner_->installEventFilter(this);
  StandAboveOwner();
}

void CharacterWindow::StandAboveOwner() {
  // The window system keeps a window above the one it is transient for and
  // hides it with that one; the owner's native window exists once it is shown.
  QWindow* main = owner_ ? owner_->windowHandle() : nullptr;
  if (!main) return;
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(balloon_)}) {
    w->winId();
    if (w->windowHandle()->transientParent() != main) w->windowHandle()->setTransientParent(main);
  }
}

bool CharacterWindow::KeepsOff() const {
  if ((!isVisible() && !outOfSight_) || glide_.state() == QAbstractAnimation::Running) return false;
  return !owner_ || !owner_->isMinimized();
}

void CharacterWindow::KeepOffPages() {
  if (KeepsOff()) KeepOff(StageOf(owner_));
}

void CharacterWindow::KeepOff(const Stage& stage) {
  if (!KeepsOff()) return;
  const bool others = OtherWindowsShown(owner_);
  // The program's windows that pushed it aside gone, it goes back where it rested, off the main window (and
  // off other programs' windows where the screen has room).
  if (pushed_ && !others) {
    const QPoint back = OutsideWindow(restAt_, size(), stage);
    if (!CoversPages(QRect(back, size()), stage)) {
      pushed_ = false;
      move(back);
      return ComeForward();
    }
  }
  const QRect here = geometry();
  const auto meets = [&here](const QList<QRect>& rects) {
    return std::any_of(rects.begin(), rects.end(), [&](const QRect& r) { return r.intersects(here); });
  };
  const bool onOtherProgram = meets(stage.otherPrograms);
  if (!meets(stage.pages) && !onOtherProgram && !meets(stage.controls)) return ComeForward();
  if (const std::optional<QPoint> at = RestingPlace(pos(), size(), stage)) {
    if (others) PushedAside();
    move(*at);
    return ComeForward();
  }
  // No free room: alone on the screen with its main window it stays where it was put, there being nothing to
  // make way for; on another program's window, or with the program's other windows shown, it waits out of sight.
  if (!others && !onOtherProgram) return ComeForward();
  if (others) PushedAside();
  GoOutOfSight();
}

void CharacterWindow::PushedAside() {
  if (pushed_) return;
  pushed_ = true;
  restAt_ = pos();
}

void CharacterWindow::ComeForward() {
  if (!outOfSight_) return;
  outOfSight_ = false;
  ShowUnminimised(this);
  raise();
  // What it was saying while out of sight comes back with it.
  balloon_->Hold(false);
  if (balloon_->Wanted()) balloon_->ShowBeside(geometry());
}

void CharacterWindow::GoOutOfSight() {
  // Never below the other windows: the window manager keeps a tool window above its main window and restacks
  // them as one, so lowering the character would take the main window (and the box it has open) down behind
  // the browser, and raising the main window again would bring the character up over the browser's page.
  outOfSight_ = true;
  balloon_->Hold(true);
  if (menu_) menu_->close();
  hide();
}

bool CharacterWindow::eventFilter(QObject* watched, QEvent* e) {
  // A change of the program's windows' places or stacking may put a page where
  // the character stands, or take one away. Menus, tips and tool windows
  // (its own, its balloon, its menu) have no page and stack nothing.
  const auto* top = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
  const bool window = top && top->isWindow() && (top->windowType() == Qt::Window || top->windowType() == Qt::Dialog);
  switch (e->type()) {
    case QEvent::Show:
    case QEvent::WindowActivate:
      if (window) CameToFront(top);
      // Shown, and not yet on the screen: its page never comes over the character, not for a moment.
      if (window && e->type() == QEvent::Show && top != owner_) KeepOffPages();
      [[fallthrough]];
    case QEvent::ZOrderChange:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
      if (window && (isVisible() || outOfSight_)) pagesCheck_.start();
      break;
    default:
      break;
  }
  // Put aside by the program's windows, it looks again when the main window changes its page: the new page
  // may give it room, or stand where it is.
  if ((outOfSight_ || pushed_) && top && !top->isWindow() && (e->type() == QEvent::Show || e->type() == QEvent::Hide) &&
      owner_ && owner_->isAncestorOf(top))
    pagesCheck_.start();
  if (watched != owner_) return false;
  switch (e->type()) {
    case QEvent::Show:
      StandAboveOwner();
      break;
    case QEvent::WindowStateChange:
      if (owner_->isMinimized() && isVisible()) {
        hiddenWithOwner_ = true;
        balloon_->Withdraw();
        if (menu_) menu_->close();
        hide();
      } else if (!owner_->isMinimized() && hiddenWithOwner_) {
        hiddenWithOwner_ = false;
        ShowUnminimised(this);
        raise();
      }
      break;
    case QEvent::WindowActivate:
      // A click on the main window brings it forward; the character stays in front of it.
      if (isVisible()) raise();
      if (balloon_->isVisible()) balloon_->raise();
      break;
    default:
      break;
  }
  return false;
}

void CharacterWindow::Halt() {
  glide_.stop();
  frameTimer_.stop();
  SetTalking(false);
  CloseBalloon();
  SetPose(QString::fromLatin1(kRestPose));
  // Stopped halfway, it may stand where a page has come meanwhile.
  pagesCheck_.start();
}

void CharacterWindow::Appear() {
  outOfSight_ = false;
  balloon_->Hold(false);
  SetPose(QString::fromLatin1(kRestPose));
  StandAboveOwner();
  if (owner_ && owner_->isMinimized()) {
    hiddenWithOwner_ = true;
    return;
  }
  // It comes on the screen only where it may stand (off the pages, the controls and other programs' windows, a
  // free spot, or where it was put), else it waits out of sight for room: never on another copy's window, not
  // for a moment.
  outOfSight_ = true;
  if (glide_.state() == QAbstractAnimation::Running)
    ComeForward();  // the glide's end looks where it stands
  else
    KeepOffPages();
  pagesCheck_.start();
}

void CharacterWindow::Vanish() {
  hiddenWithOwner_ = false;
  outOfSight_ = false;
  pushed_ = false;
  frameTimer_.stop();
  SetPose(QString::fromLatin1(kRestPose));
  SetTalking(false);
  CloseBalloon();
  if (menu_) menu_->close();
  hide();
}

void CharacterWindow::Glide(QPoint to, int ms, const Stage& stage) {
  // A lesson's move keeps where it rested before other windows pushed it aside: they gone, it goes back there.
  glide_.stop();
  if (ms <= 0 || !isVisible()) {
    move(to);
    if (outOfSight_) pagesCheck_.start();
    return;
  }
  // A walk that would pass over a page or another program's window (the entrance at a start across another
  // copy's windows) is a step straight to its end.
  if (PathMeetsPages(pos(), to, size(), stage)) {
    move(to);
    return KeepOff(stage);
  }
  glide_.setStartValue(pos());
  glide_.setEndValue(to);
  glide_.setDuration(ms);
  glide_.start();
}

void CharacterWindow::PopUp(QMenu* menu, QPoint globalPos) {
  if (menu_) menu_->close();
  menu_ = menu;
  menu->popup(globalPos);
}

void CharacterWindow::Draw(QPainter& p) const {
  const QStringList parts = CharacterArtwork().poses.value(pose_);
  const QRectF area(0, 0, kDrawingWidth * kScale, kDrawingHeight * kScale);
  for (QString part : parts) {
    // While it speaks the mouth opens and closes, whatever the pose's mouth.
    if (talking_ && part.startsWith(QLatin1String("mouth_")))
      part = mouthOpen_ ? QStringLiteral("mouth_open") : QStringLiteral("mouth_closed");
    Part(part)->render(&p, area);
  }
}

QImage CharacterWindow::Picture() const {
  QImage image(size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  Draw(p);
  return image;
}

void CharacterWindow::Reshape() {
  const QString mouth = !talking_ ? QString() : mouthOpen_ ? QStringLiteral("|open") : QStringLiteral("|closed");
  auto it = shapes_.find(pose_ + mouth);
  if (it == shapes_.end()) {
    const QImage picture = surface_ == Surface::Shaped ? HardEdged(Picture()) : Picture();
    it = shapes_.insert(pose_ + mouth, {surface_ == Surface::Shaped ? picture : QImage(),
                                        OpaqueRegion(picture, LeastShownAlpha(surface_))});
  }
  shapedPicture_ = it->first;
  // An empty mask would mean "no mask" to Qt: keep one pixel at least.
  setMask(it->second.isEmpty() ? QRegion(0, 0, 1, 1) : it->second);
}

void CharacterWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (surface_ == Surface::Shaped) return p.drawImage(0, 0, shapedPicture_);
  p.setRenderHint(QPainter::Antialiasing);
  Draw(p);
}

void CharacterWindow::mousePressEvent(QMouseEvent* e) {
  if (pressed_ != Qt::NoButton) return;
  pressed_ = e->button();
  pressGlobal_ = e->globalPosition().toPoint();
  pressWindow_ = pos();
  dragging_ = false;
}

void CharacterWindow::mouseMoveEvent(QMouseEvent* e) {
  if (pressed_ != Qt::LeftButton) return;
  const QPoint delta = e->globalPosition().toPoint() - pressGlobal_;
  if (!dragging_ && delta.manhattanLength() < QApplication::startDragDistance()) return;
  if (!dragging_) {
    dragging_ = true;
    pushed_ = false;
    emit DragStarted();
  }
  move(pressWindow_ + delta);
}

void CharacterWindow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != pressed_) return;
  const Qt::MouseButton button = pressed_;
  pressed_ = Qt::NoButton;
  if (dragging_) {
    dragging_ = false;
    emit DragFinished();
  } else if (button == Qt::RightButton) {
    emit MenuWanted(e->globalPosition().toPoint());
  } else if (button == Qt::LeftButton) {
    emit Clicked(1);
  } else if (button == Qt::MiddleButton) {
    emit Clicked(4);
  }
}

void CharacterWindow::moveEvent(QMoveEvent*) {
  if (balloon_->Wanted()) balloon_->ShowBeside(geometry());
}

}  // namespace tavrin::assistant
