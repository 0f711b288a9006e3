#include "app/twips.h"

#include <QVariant>
#include <QWidget>
#include <cmath>

namespace twips {

namespace {
constexpr const char* kRectProperty = "tavrinTwipsRect";
constexpr const char* kSizeProperty = "tavrinTwipsSize";

QRect PixelRect(const QRect& r) {
  return QRect(twips::ToPixels(r.left()), twips::ToPixels(r.top()), twips::ToPixels(r.width()),
               twips::ToPixels(r.height()));
}
}  // namespace

int ToPixels(int twips) { return static_cast<int>(std::lround(twips / double(kPerPixel))); }

void Move(QWidget* w, int left, int top, int width, int height) {
  const QRect r(left, top, width, height);
  w->setProperty(kRectProperty, r);
  w->setGeometry(PixelRect(r));
}

QRect Rect(const QWidget* w) {
  const QVariant v = w->property(kRectProperty);
  if (v.isValid() && PixelRect(v.toRect()) == w->geometry()) return v.toRect();
  const QRect g = w->geometry();
  return QRect(FromPixels(g.left()), FromPixels(g.top()), FromPixels(g.width()), FromPixels(g.height()));
}

void SetSize(QWidget* window, int width, int height) {
  window->setProperty(kSizeProperty, QSize(width, height));
  window->resize(ToPixels(width), ToPixels(height));
}

QSize Size(const QWidget* window) {
  const QVariant v = window->property(kSizeProperty);
  const QSize px = window->size();
  if (v.isValid()) {
    const QSize s = v.toSize();
    if (QSize(ToPixels(s.width()), ToPixels(s.height())) == px) return s;
  }
  return QSize(FromPixels(px.width()), FromPixels(px.height()));
}

}  // namespace twips
