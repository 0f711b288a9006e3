/*
 * Converts between twips and whole pixels and remembers the exact twips that rounding would lose.
 * Move and SetSize set the pixel geometry and keep the twips in a dynamic property on the widget.
 * Rect and Size trust that property only while it still rounds to the current geometry, and
 * otherwise multiply the pixels back.
 */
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
QRect TwipsOf(const QRect& pixels) {
  return QRect(FromPixels(pixels.left()), FromPixels(pixels.top()), FromPixels(pixels.width()),
               FromPixels(pixels.height()));
}
}  // namespace

// Rounds to the nearest pixel: 4100 twips give 273, which by itself would read back as 4095.
int ToPixels(int twips) { return static_cast<int>(std::lround(twips / double(kPerPixel))); }

void Move(QWidget* w, int left, int top, int width, int height) {
  const QRect r(left, top, width, height);
  const QRect pixels = PixelRect(r);
  // Most designs lie on whole pixels: their twips come back from the geometry,
  // and only the others keep a property of their own (one per widget costs).
  if (TwipsOf(pixels) != r)
    w->setProperty(kRectProperty, r);
  else if (w->property(kRectProperty).isValid())
    w->setProperty(kRectProperty, QVariant());
  w->setGeometry(pixels);
}

QRect Rect(const QWidget* w) {
  const QVariant v = w->property(kRectProperty);
  // After a move by pixels the old property no longer rounds to the geometry, so it is passed
  // over.
  if (v.isValid() && PixelRect(v.toRect()) == w->geometry()) return v.toRect();
  return TwipsOf(w->geometry());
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
