#include "app/controls.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>

#include "app/twips.h"

namespace tavrin {

QColor FromColorRef(quint32 value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

quint32 ToColorRef(QRgb rgb) { return quint32(qRed(rgb)) | (quint32(qGreen(rgb)) << 8) | (quint32(qBlue(rgb)) << 16); }

// ---- PictureControl

PictureControl::PictureControl(QWidget* parent) : QWidget(parent) {}

void PictureControl::setPicture(const QPixmap& picture) {
  picture_ = picture;
  image_ = QImage();
  if (autoSize_) FitToPicture();
  update();
}

const QImage& PictureControl::image() const {
  if (image_.isNull() && !picture_.isNull()) image_ = picture_.toImage().convertToFormat(QImage::Format_RGB32);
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

void PictureControl::FitToPicture() {
  if (picture_.isNull()) return;
  const QRect r = twips::Rect(this);
  twips::Move(this, r.left(), r.top(), twips::FromPixels(picture_.width()), twips::FromPixels(picture_.height()));
}

void PictureControl::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  if (stretch_)
    p.drawPixmap(rect(), picture_);
  else
    p.drawPixmap(0, 0, picture_);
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
  static const QRegularExpression accessKey(QStringLiteral("&(?!&)"));
  text.remove(accessKey);
  return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}
constexpr char kDesignPoints[] = "tavrinDesignPoints";
constexpr double kSmallestPoints = 6.0;
}  // namespace

CaptionFit MeasureCaption(const QWidget* w) {
  if (auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty()) {
    int needs = b->sizeHint().width();
    // A push button's hint adds a wide style margin the caption does not need.
    if (qobject_cast<const QPushButton*>(w)) needs -= 2 * w->style()->pixelMetric(QStyle::PM_ButtonMargin) - 4;
    return {needs, b->width()};
  }
  if (auto* l = qobject_cast<const QLabel*>(w);
      l && !l->wordWrap() && !l->text().isEmpty() && l->textFormat() != Qt::RichText)
    return {l->fontMetrics().horizontalAdvance(l->text().split(QLatin1Char('\n')).first()), l->contentsRect().width()};
  if (auto* g = qobject_cast<const QGroupBox*>(w); g && !g->title().isEmpty())
    return {g->fontMetrics().horizontalAdvance(ShownText(g->title())) + 8, g->width()};
  return {};
}

void FitCaption(QWidget* w) {
  QVariant designed = w->property(kDesignPoints);
  if (!designed.isValid()) {
    designed = w->font().pointSizeF();
    w->setProperty(kDesignPoints, designed);
  }
  QFont font = w->font();
  if (font.pointSizeF() != designed.toDouble()) {
    font.setPointSizeF(designed.toDouble());
    w->setFont(font);
  }
  double points = designed.toDouble();
  for (CaptionFit fit = MeasureCaption(w); fit.needs > fit.has; fit = MeasureCaption(w)) {
    points -= 0.5;
    if (points < kSmallestPoints) {
      w->resize(fit.needs, w->height());
      return;
    }
    font.setPointSizeF(points);
    w->setFont(font);
  }
}

void SetButtonIcon(QAbstractButton* button, const QPixmap& picture) {
  button->setIcon(picture);
  FitCaption(button);
}

}  // namespace tavrin
