#include "app/controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "app/twips.h"

namespace tavrin {

QColor FromColorRef(quint32 value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

quint32 ToColorRef(QRgb rgb) {
  return quint32(qRed(rgb)) | (quint32(qGreen(rgb)) << 8) | (quint32(qBlue(rgb)) << 16);
}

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

ShapeControl::ShapeControl(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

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

}  // namespace tavrin
