#include "app/barcontrol.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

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
  const QColor ink = palette().color(QPalette::WindowText);
  p.setFont(font());
  p.translate(0, height());
  p.rotate(-90);
  const QRect line(4, 0, height() - 8, width());
  if (pictureShown_ && !picture().isNull()) {
    // The picture's dark and light parts lie under the words: a band behind
    // them keeps them readable on any pixel, and the picture shows elsewhere.
    const QRect words = p.fontMetrics().boundingRect(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
    p.fillRect(words.adjusted(-2, -1, 2, 1).intersected(QRect(0, 0, height(), width())), CaptionBand(ink));
  }
  p.setPen(ink);
  p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
}

QColor BarControl::CaptionBand(const QColor& ink) {
  constexpr double kContrast = 3.3;  // a little above the 3:1 a text needs
  const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  const double l = 0.2126 * linear(ink.redF()) + 0.7152 * linear(ink.greenF()) + 0.0722 * linear(ink.blueF());
  // White over the picture's darkest pixel (black) at this strength gives a grey of the luminance needed;
  // any lighter pixel under it only gets lighter. Light words get the same band in black.
  const bool darkInk = l < 0.18;
  const double needed = darkInk ? std::min(1.0, kContrast * (l + 0.05) - 0.05) : std::max(0.0, (l + 0.05) / kContrast - 0.05);
  const double grey = needed <= 0.0031308 ? needed * 12.92 : 1.055 * std::pow(needed, 1 / 2.4) - 0.055;
  const double alpha = darkInk ? grey : 1.0 - grey;
  return darkInk ? QColor(255, 255, 255, int(std::ceil(alpha * 255))) : QColor(0, 0, 0, int(std::ceil(alpha * 255)));
}

}  // namespace tavrin
