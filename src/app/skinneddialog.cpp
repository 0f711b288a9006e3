#include "app/skinneddialog.h"

#include <QApplication>
#include <QPainter>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <optional>
#include <algorithm>
#include <cmath>

#include "app/errorreport.h"
#include "app/resources.h"
#include "app/twips.h"
#include "app/windowposition.h"
#include "platform/vb.h"

namespace tavrin {

namespace {
const QColor kDarkGrey(64, 64, 64);

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

QImage PlainBar(QColor colour) {
  QImage img(63, 15, QImage::Format_RGB32);
  img.fill(colour);
  return img;
}

// A small fixed generator, so that the textures look the same on every run.
struct TextureNoise {
  quint32 state;
  int Next(int range) {
    state = state * 1664525u + 1013904223u;
    return int((state >> 16) % quint32(range));
  }
};

QImage GraniteTexture() {
  QImage img(30, 27, QImage::Format_RGB32);
  TextureNoise noise{154};
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      int v = 38 + noise.Next(22);
      if (noise.Next(9) == 0) v += 30;   // light grains
      if (noise.Next(11) == 0) v -= 18;  // dark grains
      img.setPixel(x, y, qRgb(v, v - 2, v - 4 < 0 ? 0 : v - 4));
    }
  return img;
}

QImage SmoothTexture() {
  QImage img(30, 27, QImage::Format_RGB32);
  TextureNoise noise{155};
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const int v = 60 + noise.Next(7) + (x + y) % 3;
      img.setPixel(x, y, qRgb(v, v, v + 2));
    }
  return img;
}

}  // namespace

QImage SkinPicture(int id) {
  switch (id) {
    case res::GreyBar:
      return PlainBar(QColor(128, 128, 128));
    case res::GreenBar:
      return PlainBar(QColor(0, 160, 0));
    case res::RedBar:
      return PlainBar(QColor(192, 0, 0));
    case res::GraniteTile:
      return GraniteTexture();
    case res::SmoothTile:
      return SmoothTexture();
    default:
      return {};
  }
}

SkinnedDialog::SkinnedDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kDarkGrey);
  setPalette(pal);
  setAutoFillBackground(true);
  // The skinned boxes are frameless: a window manager's framing alone moves them.
  KeepWindowPositionsTrue();
}

QPixmap& SkinnedDialog::Surface() {
  if (surface_.size() != size()) {
    QPixmap fresh(size().expandedTo(QSize(1, 1)));
    fresh.fill(kDarkGrey);
    if (!surface_.isNull()) {
      QPainter p(&fresh);
      p.drawPixmap(0, 0, surface_);
    }
    surface_ = fresh;
  }
  return surface_;
}

QSize SkinnedDialog::OuterSizeTwips() const {
  const QSize client = twips::Size(this);
  if (!isVisible()) return client;
  const QSize frame = frameGeometry().size() - size();
  return client + QSize(twips::FromPixels(frame.width()), twips::FromPixels(frame.height()));
}

void SkinnedDialog::paintEvent(QPaintEvent*) {
  if (surface_.isNull()) return;
  QPainter p(this);
  p.drawPixmap(0, 0, surface_);
}

std::vector<QRect> BackgroundTiles(QSize windowTwips, QSize tileTwips) {
  std::vector<QRect> tiles;
  const int tw = tileTwips.width(), th = tileTwips.height();
  if (tw <= 0 || th <= 0) return tiles;
  const int columns = RoundHalfEven(double(windowTwips.width()) / tw);
  const int rows = RoundHalfEven(double(windowTwips.height()) / th);
  const int dw = static_cast<int>(std::floor(tw * 1.7));
  for (int i = 0; i <= rows; ++i)
    for (int j = -120; j <= columns; ++j) {
      const int k = static_cast<int>(platform::vb::Int(15 * platform::vb::Rnd() + 1));
      tiles.emplace_back(j * (tw - 1) + 20 * k, i * th, dw, th);
    }
  return tiles;
}

namespace {
// The pixels the label needs beyond its height, and beyond its width for a word too long to wrap.
QSize Shortfall(const QLabel* label) {
  const QRect needs = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1 << 20),
                                                        int(label->alignment()) | Qt::TextWordWrap, label->text());
  return {std::max(0, needs.width() - label->width()), std::max(0, needs.height() - label->height())};
}

QRect ScreenArea(const QWidget& w) {
  const QScreen* s = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}
}  // namespace

void GrowToFit(SkinnedDialog& box, QLabel* label, const std::function<void()>& layout) {
  const QSize screen = ScreenArea(box).size();
  for (int round = 0; round < 40; ++round) {
    const QSize missing = Shortfall(label);
    if (missing.width() == 0 && missing.height() == 0) return;
    QSize px = box.size();
    if (missing.width() > 0) px.rwidth() += missing.width();
    if (missing.height() > 0) {
      if (px.height() + missing.height() <= screen.height())
        px.rheight() += missing.height();
      else
        px.rwidth() += px.width() / 4;  // at the screen's height: wider lines make fewer of them
    }
    px = px.boundedTo(screen);
    if (px == box.size()) return;  // as large as the screen allows
    // In twips, so that a side that does not grow keeps its exact size.
    const QSize was = twips::Size(&box);
    twips::SetSize(&box, px.width() == box.width() ? was.width() : twips::FromPixels(px.width()),
                   px.height() == box.height() ? was.height() : twips::FromPixels(px.height()));
    layout();
  }
}

QWidget* ShownMainWindow(const QWidget* besides) {
  QWidget* over = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top != besides && top->isVisible() && top->inherits("tavrin::frmAI")) over = top;
  return over;
}

QRect OnScreen(QRect frame, const QRect& screen) {
  frame.setSize(frame.size().boundedTo(screen.size()));
  frame.moveLeft(std::clamp(frame.left(), screen.left(), screen.right() - frame.width() + 1));
  frame.moveTop(std::clamp(frame.top(), screen.top(), screen.bottom() - frame.height() + 1));
  return frame;
}

namespace {

// The frame the window manager has put round the window; nullopt while it
// has not framed it yet (just after show(), until the window is reparented).
std::optional<QMargins> KnownFrame(const QWidget& window) {
  if (window.windowFlags() & Qt::FramelessWindowHint) return QMargins();
  const QWindow* handle = window.windowHandle();
  if (!handle || !window.isVisible()) return std::nullopt;
  const QMargins m = handle->frameMargins();
  if (m.isNull()) return std::nullopt;
  return m;
}

// Keeps a window's frame at its place until the window manager has framed
// it: the margins are only known then, so the first placing uses a guess
// and this puts the frame right once they are known.
class FrameKeeper : public QObject {
 public:
  FrameKeeper(QWidget& window, QRect frame, FrameFit fit) : QObject(&window), window_(window), frame_(frame), fit_(fit) {
    window.installEventFilter(this);
    poll_.setInterval(50);
    connect(&poll_, &QTimer::timeout, this, [this] { Fit(); });
    poll_.start();
    clock_.start();
  }

  void Finish() {
    if (done_) return;
    done_ = true;
    poll_.stop();
    window_.removeEventFilter(this);
    deleteLater();
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::Resize) Fit();
    return false;
  }

 private:
  void Fit() {
    constexpr int kPatienceMs = 3000;  // a window manager that frames nothing: the guess stays
    if (done_) return;
    const std::optional<QMargins> m = KnownFrame(window_);
    if (!m) {
      if (clock_.elapsed() > kPatienceMs) Finish();
      return;
    }
    QRect wanted = frame_;
    if (fit_ == FrameFit::KeepSize) {
      // The window keeps its size; its frame, now known, goes round the same middle.
      wanted.setSize(window_.size().grownBy(*m));
      wanted.moveCenter(frame_.center());
      wanted = OnScreen(wanted, ScreenArea(window_));
    }
    if (window_.isMaximized() || window_.isFullScreen() || window_.geometry().marginsAdded(*m) == wanted || ++fits_ > 3)
      return Finish();
    window_.setGeometry(wanted.marginsRemoved(*m));
  }

  QWidget& window_;
  QRect frame_;
  FrameFit fit_;
  QTimer poll_;
  QElapsedTimer clock_;
  int fits_ = 0;
  bool done_ = false;
};

}  // namespace

QMargins FrameMargins(const QWidget& window) {
  if (const std::optional<QMargins> m = KnownFrame(window)) return *m;
  // The window manager frames every window alike: the main window's frame, once known, is the best guess.
  if (const QWidget* main = ShownMainWindow(&window))
    if (const std::optional<QMargins> m = KnownFrame(*main)) return *m;
  // Else more than any usual title bar and border, so the frame falls inside its place.
  return QMargins(8, 40, 8, 8);
}

void PlaceFrame(QWidget& window, const QRect& frame, FrameFit fit) {
  for (QObject* child : window.children())
    if (auto* old = dynamic_cast<FrameKeeper*>(child)) old->Finish();
  const QMargins m = FrameMargins(window);
  const QRect client = frame.marginsRemoved(m);
  if (window.testAttribute(Qt::WA_WState_Created)) {
    window.setGeometry(client);
  } else {
    // Not made yet: the position given is the frame's own.
    window.resize(client.size());
    window.move(frame.topLeft());
  }
  if (!(window.windowFlags() & Qt::FramelessWindowHint)) new FrameKeeper(window, frame, fit);
}

void CentreOverMainWindow(QWidget& window) {
  const QWidget* over = ShownMainWindow(&window);
  if (!over && window.parentWidget()) over = window.parentWidget()->window();
  const QRect screen = ScreenArea(over ? *over : window);
  const QPoint centre = over ? over->frameGeometry().center() : screen.center();
  const bool fixed = window.minimumSize() == window.maximumSize();
  QRect r(QPoint(0, 0), window.size().grownBy(FrameMargins(window)));
  r.moveCenter(centre);
  r = OnScreen(r, screen);
  // A window of fixed size keeps it (the skinned boxes are far smaller than any screen).
  if (fixed) r.setSize(window.size().grownBy(FrameMargins(window)));
  PlaceFrame(window, r, FrameFit::KeepSize);
}

void SetAcceptCancelBars(QWidget* before, PictureControl* accept, PictureControl* cancel) {
  accept->setCaption(QStringLiteral("OK"));
  cancel->setCaption(QStringLiteral("Cancel"));
  QWidget::setTabOrder(before, accept);
  QWidget::setTabOrder(accept, cancel);
}

void PaintBackground(SkinnedDialog& window, int tileBitmap) {
  try {
    PictureControl* holder = window.pic(0);
    holder->setAutoSize(true);
    holder->setPicture(LoadResPicture(tileBitmap));
    const QRect holderTwips = twips::Rect(holder);
    const std::vector<QRect> tiles = BackgroundTiles(window.OuterSizeTwips(), holderTwips.size());
    QPixmap& surface = window.Surface();
    QPainter p(&surface);
    const QPixmap& tile = holder->picture();
    for (const QRect& t : tiles) {
      const QRectF target(t.left() / double(twips::kPerPixel), t.top() / double(twips::kPerPixel),
                          t.width() / double(twips::kPerPixel), t.height() / double(twips::kPerPixel));
      if (target.right() < 0 || target.left() > surface.width()) continue;  // wholly outside
      p.drawPixmap(target, tile, QRectF(tile.rect()));
    }
    p.end();
    window.update();
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

}  // namespace tavrin
