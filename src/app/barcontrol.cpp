#include "app/barcontrol.h"

#include <QPainter>

#include "platform/vb.h"

namespace tavrin {

BarControl::BarControl(QWidget* parent) : PictureControl(parent) {
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);
}

void BarControl::setMinimum(int m) {
  if (m > max_) throw platform::vb::Error(platform::vb::ErrInvalidProperty);
  min_ = m;
  if (value_ < m) value_ = m;
  update();
}

void BarControl::setMaximum(int m) {
  if (m < min_) throw platform::vb::Error(platform::vb::ErrInvalidProperty);
  max_ = m;
  if (value_ > m) value_ = m;
  update();
}

void BarControl::setValue(int v) {
  if (v < min_ || v > max_) throw platform::vb::Error(platform::vb::ErrInvalidProperty);
  value_ = v;
  update();
}

void BarControl::setCaption(const QString& text) {
  caption_ = text;
  update();
}

void BarControl::setPictureShown(bool on) {
  pictureShown_ = on;
  update();
}

void BarControl::setFillColor(const QColor& c) {
  fill_ = c;
  update();
}

QRect BarControl::filledRect() const {
  const QRect inner = rect().adjusted(1, 1, -1, -1);
  if (max_ <= min_ || inner.isEmpty()) return {};
  const int h = int(qint64(inner.height()) * (value_ - min_) / (qint64(max_) - min_));
  return QRect(inner.left(), inner.bottom() - h + 1, inner.width(), h);
}

void BarControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect inner = rect().adjusted(1, 1, -1, -1);
  const QRect filled = filledRect();
  if (!filled.isEmpty()) {
    if (pictureShown_ && !picture().isNull()) {
      // The picture spans the whole bar; the value uncovers it from the bottom.
      p.save();
      p.setClipRect(filled);
      p.drawPixmap(inner, picture());
      p.restore();
    } else {
      p.fillRect(filled, fill_);
    }
  }
  p.setPen(palette().color(QPalette::Mid));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  if (caption_.isEmpty()) return;
  // The caption reads upwards along the bar, from its bottom end.
  p.setPen(palette().color(QPalette::WindowText));
  p.setFont(font());
  p.translate(0, height());
  p.rotate(-90);
  p.drawText(QRect(4, 0, height() - 8, width()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
}

}  // namespace tavrin
