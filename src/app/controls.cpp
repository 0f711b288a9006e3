#include "app/controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHash>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <optional>

#include "app/regions.h"
#include "app/twips.h"

namespace tavrin {

QColor FromColorRef(quint32 value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

quint32 ToColorRef(QRgb rgb) { return quint32(qRed(rgb)) | (quint32(qGreen(rgb)) << 8) | (quint32(qBlue(rgb)) << 16); }

// ---- PictureControl

namespace {

// The picture as painted: a shaped control's cut-away colour left out. The
// shape is in layout pixels; at a fractional scale its edge takes in part of
// a screen pixel of the picture's surround, which then shows what lies behind.
QPixmap Drawn(const QPixmap& picture, const QVariant& clear) {
  if (!clear.isValid() || picture.isNull()) return picture;
  const QRgb key = clear.toUInt() & RGB_MASK;
  const QString cacheKey = QStringLiteral("clear-%1-%2").arg(picture.cacheKey()).arg(key);
  QPixmap out;
  if (QPixmapCache::find(cacheKey, &out)) return out;
  QImage keyed = picture.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < keyed.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x)
      if ((row[x] & RGB_MASK) == key) row[x] = 0;
  }
  out = QPixmap::fromImage(keyed);
  out.setDevicePixelRatio(picture.devicePixelRatio());
  QPixmapCache::insert(cacheKey, out);
  return out;
}

}  // namespace

PictureControl::PictureControl(QWidget* parent) : QWidget(parent) {}

void PictureControl::setPicture(const QPixmap& picture) {
  picture_ = picture;
  image_ = QImage();
  if (autoSize_) FitToPicture();
  update();
}

const QImage& PictureControl::image() const {
  if (image_.isNull() && !picture_.isNull()) {
    // One pixel of the image per pixel of the layout, whatever the screen's scale.
    QImage shown = picture_.toImage();
    if (picture_.devicePixelRatio() != 1.0)
      shown = shown.scaled(picture_.deviceIndependentSize().toSize(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image_ = shown.convertToFormat(QImage::Format_RGB32);
    image_.setDevicePixelRatio(1.0);
  }
  return image_;
}

void PictureControl::setAutoSize(bool on) {
  autoSize_ = on;
  if (on) FitToPicture();
}

void PictureControl::setStretch(bool on) {
  stretch_ = on;
  update();
}

void PictureControl::setCaption(const QString& caption) {
  caption_ = caption;
  setFocusPolicy(caption.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
  setAccessibleName(caption);
  update();
}

void PictureControl::keyPressEvent(QKeyEvent* e) {
  if (!(focusPolicy() & Qt::TabFocus)) return QWidget::keyPressEvent(e);
  switch (e->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      e->accept();
      emit clicked();
      return;
    default:
      QWidget::keyPressEvent(e);
  }
}

void PictureControl::FitToPicture() {
  if (picture_.isNull()) return;
  const QRect r = twips::Rect(this);
  const QSize size = picture_.deviceIndependentSize().toSize();
  twips::Move(this, r.left(), r.top(), twips::FromPixels(size.width()), twips::FromPixels(size.height()));
}

void PictureControl::paintEvent(QPaintEvent*) {
  if (picture_.isNull() && caption_.isEmpty() && !hasFocus()) return;
  QPixmap shown = Drawn(picture_, property(kClearColour));
  // Disabled, a picture shows it as every other control does: greyed, its caption too.
  if (!isEnabled() && !shown.isNull()) {
    QStyleOption option;
    option.initFrom(this);
    shown = style()->generatedIconPixmap(QIcon::Disabled, shown, &option);
  }
  QPainter p(this);
  if (stretch_)
    p.drawPixmap(rect(), shown);
  else
    p.drawPixmap(0, 0, shown);
  if (!caption_.isEmpty()) {
    // White on the dark bars, bold, as large as the bar's height allows.
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(std::max(8, height() * 3 / 4));
    p.setFont(f);
    p.setPen(isEnabled() ? QColor(Qt::white) : QColor(Qt::lightGray));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, caption_);
  }
  if (!hasFocus()) return;
  if (mask().isEmpty()) return DrawFocusMark(p, rect().adjusted(1, 1, -1, -1));
  // A shaped picture (a round help button) shows only inside its shape: the ring follows its edge.
  QPainterPath edge;
  edge.addRegion(mask());
  edge = edge.simplified();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.drawPath(edge);
  p.setPen(QPen(Qt::black, 4, Qt::DotLine, Qt::FlatCap, Qt::MiterJoin));
  p.drawPath(edge);
}

void DrawFocusMark(QPainter& p, const QRect& r) {
  if (r.width() < 3 || r.height() < 3) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  const QRect ring = r.adjusted(0, 0, -1, -1);
  p.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::SquareCap));
  p.drawRect(ring);
  p.setPen(QPen(Qt::black, 1, Qt::DotLine, Qt::FlatCap));
  p.drawRect(ring);
  p.restore();
}

namespace {

// The platform's style with the program's focus mark: wherever the style
// marks the focus (check boxes, option buttons, tabs, list items), and on the
// push buttons, sliders and scroll bars, which it leaves unmarked.
class FocusMarkStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_FrameFocusRect) return DrawFocusMark(*painter, option->rect);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // Text boxes: the platform's style only tints their frame, empty or not.
    if (element == PE_PanelLineEdit && (option->state & State_HasFocus)) DrawFocusMark(*painter, option->rect);
  }
  // Push buttons: the platform's style marks their focus in their bevel's outline only after a Tab press.
  // Framed controls (lists, multi-line boxes, link labels) get the ring on their frame: an empty list
  // has no current row to mark. The current tab of a focused tab bar gets it round its label.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_PushButton && (option->state & State_HasFocus))
      DrawFocusMark(*painter, subElementRect(SE_PushButtonFocusRect, option, widget));
    if (element == CE_ShapedFrame && widget && widget->hasFocus() && (widget->focusPolicy() & Qt::TabFocus))
      DrawFocusMark(*painter, option->rect);
    if (element == CE_TabBarTabLabel && (option->state & State_HasFocus))
      DrawFocusMark(*painter, option->rect.adjusted(2, 2, -2, -2));
  }
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const bool marked = control == CC_ScrollBar || control == CC_Slider || control == CC_ComboBox ||
                        control == CC_SpinBox;
    if (marked && (option->state & State_HasFocus)) DrawFocusMark(*painter, option->rect);
  }
};

}  // namespace

QWidget* FocusFirstControl(QWidget* page) {
  if (!page || !page->isVisible()) return nullptr;
  QWidget* window = page->window();
  for (QWidget* c = window->nextInFocusChain(); c && c != window; c = c->nextInFocusChain())
    if (page->isAncestorOf(c) && (c->focusPolicy() & Qt::TabFocus) && c->isEnabled() && c->isVisible()) {
      c->setFocus(Qt::TabFocusReason);
      return c;
    }
  return nullptr;
}

void InstallFocusMarks() {
  if (dynamic_cast<FocusMarkStyle*>(QApplication::style())) return;
  QApplication::setStyle(new FocusMarkStyle);
  // A control repaints only the part it thinks changed with the focus (a list its rows): the ring on its
  // frame comes and goes with a whole repaint.
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget* before, QWidget* now) {
    for (QWidget* w : {before, now})
      if (w) w->update();
  });
}

void PictureControl::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) pressed_ = true;
  e->accept();
}

void PictureControl::mouseReleaseEvent(QMouseEvent* e) {
  const bool fire = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  pressed_ = false;
  e->accept();
  if (fire) emit clicked();
}

void PictureControl::mouseDoubleClickEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() == Qt::LeftButton) emit doubleClicked();
}

// ---- ShapeControl

ShapeControl::ShapeControl(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void ShapeControl::setBorderColor(const QColor& c) {
  color_ = c;
  update();
}

void ShapeControl::setBorderWidth(int pixels) {
  width_ = std::max(1, pixels);
  update();
}

void ShapeControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int i = 0; i < width_; ++i) {
    p.setPen(color_);
    p.drawRect(rect().adjusted(i, i, -1 - i, -1 - i));
  }
}

// ---- LineControl

LineControl::LineControl(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void LineControl::setLine(int x1, int y1, int x2, int y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  Place();
}

void LineControl::setLineColor(const QColor& c) {
  color_ = c;
  update();
}

void LineControl::setLineWidth(int pixels) {
  width_ = std::max(1, pixels);
  Place();
}

void LineControl::Place() {
  const int pad = twips::FromPixels(width_);
  const int left = std::min(x1_, x2_), top = std::min(y1_, y2_);
  twips::Move(this, left, top, std::abs(x2_ - x1_) + pad, std::abs(y2_ - y1_) + pad);
  update();
}

void LineControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int left = std::min(x1_, x2_), top = std::min(y1_, y2_);
  const QPointF a(twips::ToPixels(x1_ - left), twips::ToPixels(y1_ - top));
  const QPointF b(twips::ToPixels(x2_ - left), twips::ToPixels(y2_ - top));
  if (a.x() == b.x() || a.y() == b.y()) {
    p.fillRect(QRectF(a, b).normalized().adjusted(0, 0, width_, width_), color_);
  } else {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color_, width_));
    p.drawLine(a, b);
  }
}

// ---- Combo helpers

namespace {

constexpr const char* kTypedLength = "tavrinTypedLength";
constexpr const char* kTypedIndex = "tavrinTypedIndex";

class TypeAheadFilter : public QObject {
 public:
  explicit TypeAheadFilter(QComboBox* box) : QObject(box), box_(box) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    const QString typed = ke->text();
    if (typed.size() != 1) return false;
    const QChar ch = typed.at(0);
    // Enter, Esc and Tab keep their window meaning; every other character is taken here.
    if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QChar(27) || ch == QLatin1Char('\t')) return false;
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (ch.unicode() < 32 && ch != QChar(8)) return false;
    Type(ch);
    return true;  // the character never goes into the box
  }

 private:
  QString TextBeforeSelection() const {
    if (QLineEdit* edit = box_->lineEdit()) {
      const QString text = edit->text();
      return edit->hasSelectedText() ? text.left(edit->selectionStart()) : text;
    }
    // A list-style box shows its whole text selected, apart from what was typed into it.
    if (box_->property(kTypedIndex).toInt() == box_->currentIndex() && box_->currentIndex() >= 0)
      return box_->currentText().left(box_->property(kTypedLength).toInt());
    return {};
  }

  void Type(QChar ch) {
    if (ch == QChar(8)) return;  // nothing to find for a backspace
    const QString wanted = TextBeforeSelection() + ch;
    for (int i = 0; i < box_->count(); ++i) {
      const QString item = box_->itemText(i);
      if (!item.startsWith(wanted, Qt::CaseInsensitive)) continue;
      box_->setCurrentIndex(i);  // raises the click handling when the choice moves
      if (QLineEdit* edit = box_->lineEdit()) {
        edit->setText(item);
        edit->setSelection(wanted.size(), item.size() - wanted.size());
      }
      box_->setProperty(kTypedIndex, i);
      box_->setProperty(kTypedLength, int(wanted.size()));
      return;
    }
  }

  QComboBox* box_;
};

}  // namespace

void InstallTypeAhead(QComboBox* box) {
  auto* filter = new TypeAheadFilter(box);
  box->installEventFilter(filter);
  if (box->lineEdit()) box->lineEdit()->installEventFilter(filter);
}

void AddItemsQuietly(QComboBox* box, const QStringList& items, bool clearFirst) {
  const QSignalBlocker block(box);
  const int chosen = clearFirst ? -1 : box->currentIndex();
  if (clearFirst) box->clear();
  box->addItems(items);
  box->setCurrentIndex(chosen);
}

}  // namespace tavrin

namespace tavrin {

namespace {
QString ShownText(QString text) {
  if (!text.contains(QLatin1Char('&'))) return text;  // most captions: no pattern to run
  static const QRegularExpression accessKey(QStringLiteral("&(?!&)"));
  text.remove(accessKey);
  return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}
constexpr char kDesignSize[] = "tavrinDesignFontSize";
constexpr char kWidenedFrom[] = "tavrinWidenedFrom";
constexpr double kReadablePoints = 8.0;
constexpr char kSmallestPoints[] = "tavrinSmallestPoints";
// Room a push button's caption keeps from each side: its frame and a little air.
constexpr int kButtonPadding = 5;

// The font one step smaller, or none when that would be below the smallest
// size: the readable size, or a control's own "tavrinSmallestPoints".
std::optional<QFont> Smaller(QFont f, const QWidget* w) {
  const QVariant own = w->property(kSmallestPoints);
  const double smallest = own.isValid() ? own.toDouble() : kReadablePoints;
  if (f.pointSizeF() > 0) {
    if (f.pointSizeF() - 0.5 < smallest) return std::nullopt;
    f.setPointSizeF(f.pointSizeF() - 0.5);
  } else {
    if ((f.pixelSize() - 1) * 72.0 / 96.0 < smallest - 0.01) return std::nullopt;
    f.setPixelSize(f.pixelSize() - 1);
  }
  return f;
}

// A control's designed font size is remembered when its font is first made
// smaller (points, or pixels as a negative number): until then its font is the
// designed one, and most controls never keep a property for it.
void RememberDesignedFont(QWidget* w) {
  if (w->property(kDesignSize).isValid()) return;
  const QFont font = w->font();
  w->setProperty(kDesignSize, font.pointSizeF() > 0 ? font.pointSizeF() : -double(font.pixelSize()));
}

// Puts the designed font size back; the font's other settings stay.
void DesignedFont(QWidget* w) {
  const QVariant designed = w->property(kDesignSize);
  if (!designed.isValid()) return;
  QFont font = w->font();
  const double size = designed.toDouble();
  if (size > 0 && font.pointSizeF() != size)
    font.setPointSizeF(size);
  else if (size < 0 && font.pixelSize() != int(-size))
    font.setPixelSize(int(-size));
  else
    return;
  w->setFont(font);
}

Qt::Alignment TextAlignment(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->alignment();
  if (qobject_cast<const QPushButton*>(w)) return Qt::AlignHCenter;
  return Qt::AlignLeft;
}

void GrowBeside(QWidget* w) {
  const CaptionFit fit = MeasureCaption(w);
  if (fit.needs <= fit.has || !w->parentWidget()) return;
  const int roomLeft = FreeRoom(w, true), roomRight = FreeRoom(w, false);
  const int extra = std::min(fit.needs - fit.has, roomLeft + roomRight);
  const Qt::Alignment a = TextAlignment(w);
  int left = 0;
  if (a & Qt::AlignRight)
    left = std::min(extra, roomLeft);
  else if (a & Qt::AlignHCenter)
    left = std::clamp((extra + 1) / 2, extra - roomRight, roomLeft);
  else
    left = extra - std::min(extra, roomRight);
  const QRect r = w->geometry();
  w->setGeometry(r.adjusted(-left, 0, extra - left, 0));
}
}  // namespace

QWidget* NearestBeside(const QWidget* w, bool left) {
  const QRect r = w->geometry();
  QWidget* nearest = nullptr;
  for (QObject* o : w->parentWidget()->children()) {
    auto* other = qobject_cast<QWidget*>(o);
    if (!other || other == w || other->isHidden() || other->isWindow()) continue;
    const QRect g = other->geometry();
    if (g.bottom() < r.top() || g.top() > r.bottom()) continue;  // another row
    if (left ? g.right() >= r.left() : g.left() <= r.right()) continue;
    if (!nearest || (left ? g.right() > nearest->geometry().right() : g.left() < nearest->geometry().left()))
      nearest = other;
  }
  return nearest;
}

int BorderWidth(const QWidget* container) {
  if (auto* frame = qobject_cast<const QFrame*>(container)) return frame->frameWidth();
  if (qobject_cast<const QGroupBox*>(container)) return container->contentsRect().left();
  return 0;
}

int FreeRoom(const QWidget* w, bool left) {
  const QRect r = w->geometry();
  const QWidget* parent = w->parentWidget();
  // A page never shown yet has no size of its own: its controls mark its extent.
  const int width = std::max(parent->width(), parent->childrenRect().right() + 1);
  // Text never grows onto a frame's border.
  const int border = BorderWidth(parent);
  int room = left ? r.left() - border : width - border - r.right() - 1;
  if (const QWidget* n = NearestBeside(w, left)) {
    const QRect g = n->geometry();
    room = std::min(room, left ? r.left() - g.right() - 1 - kFreeRoomGap : g.left() - r.right() - 1 - kFreeRoomGap);
  }
  return std::max(room, 0);
}

namespace {
// Text widths already measured, by everything that decides them: the font as
// the widget resolved it (QFont's equality covers its request, spacing and
// decorations), the widget's DPI, which that font was resolved for, and the
// text. Fitting measures the same captions over and over ("Save" on many
// buttons, each caption again after every font step) and each measure shapes
// the text afresh. A change of the fonts installed forgets every width.
struct WidthKey {
  QFont font;
  int dpi;
  QString text;
  bool operator==(const WidthKey& o) const { return dpi == o.dpi && text == o.text && font == o.font; }
};
size_t qHash(const WidthKey& k, size_t seed = 0) { return qHashMulti(seed, k.font, k.dpi, k.text); }

constexpr qsizetype kMostWidthsKept = 1024;  // a window's captions in a few sizes; past that, start again

QHash<WidthKey, int>& KeptWidths() {
  static QHash<WidthKey, int> widths;
  static QPointer<QCoreApplication> watched;
  if (watched != QCoreApplication::instance()) {
    // A new application has a new font database: nothing measured before holds.
    widths.clear();
    watched = QCoreApplication::instance();
    if (auto* app = qobject_cast<QGuiApplication*>(watched.data()))
      QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { widths.clear(); });
  }
  if (widths.size() >= kMostWidthsKept) widths.clear();
  return widths;
}

// The caption's room, and when asked its need: the room alone measures no text.
CaptionFit Caption(const QWidget* w, bool measure) {
  if (auto* b = qobject_cast<const QPushButton*>(w); b && !b->text().isEmpty()) {
    if (!measure) return {0, b->width()};
    // Not the size hint: the style makes every captioned button at least 80 pixels wide.
    int needs = TextWidth(b, ShownText(b->text())) + 2 * kButtonPadding;
    if (!b->icon().isNull()) needs += b->iconSize().width() + 4;
    return {needs, b->width()};
  }
  if (auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
    return {measure ? b->sizeHint().width() : 0, b->width()};
  if (auto* l = qobject_cast<const QLabel*>(w);
      l && !l->wordWrap() && !l->text().isEmpty() && l->textFormat() != Qt::RichText) {
    if (!measure) return {0, l->contentsRect().width()};
    const QString text = l->text();
    return {TextWidth(l, text.left(text.indexOf(QLatin1Char('\n')))), l->contentsRect().width()};
  }
  if (auto* g = qobject_cast<const QGroupBox*>(w); g && !g->title().isEmpty())
    return {measure ? TextWidth(g, ShownText(g->title())) + 8 : 0, g->width()};
  return {};
}
}  // namespace

int TextWidth(const QWidget* w, const QString& text) {
  WidthKey key{w->font(), w->logicalDpiY(), text};
  QHash<WidthKey, int>& widths = KeptWidths();
  if (const auto kept = widths.constFind(key); kept != widths.cend()) return *kept;
  const int width = w->fontMetrics().horizontalAdvance(text);
  widths.insert(std::move(key), width);
  return width;
}

CaptionFit MeasureCaption(const QWidget* w) { return Caption(w, true); }

void FitCaption(QWidget* w) {
  DesignedFont(w);
  for (CaptionFit fit = MeasureCaption(w); fit.needs > fit.has; fit = MeasureCaption(w)) {
    const std::optional<QFont> smaller = Smaller(w->font(), w);
    if (!smaller) {
      if (!w->property(kWidenedFrom).isValid()) w->setProperty(kWidenedFrom, w->width());
      w->resize(fit.needs, w->height());
      return;
    }
    RememberDesignedFont(w);
    w->setFont(*smaller);
  }
}

void FitCaptions(const QList<QWidget*>& controls) {
  for (QWidget* w : controls) {
    if (w->isWindow() || Caption(w, false).has == 0) continue;
    DesignedFont(w);
    // A control widened while its neighbours were not yet built starts again from its own width.
    if (const QVariant from = w->property(kWidenedFrom); from.isValid()) {
      w->resize(from.toInt(), w->height());
      w->setProperty(kWidenedFrom, QVariant());
    }
    GrowBeside(w);
    FitCaption(w);
  }
}

void SetButtonIcon(QAbstractButton* button, const QPixmap& picture) {
  button->setIcon(picture);
  FitCaption(button);
}

}  // namespace tavrin
