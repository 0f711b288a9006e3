#pragma once
// Window designs place and size everything in twips, 15 to a logical pixel.
// A widget placed in twips keeps its exact twips rectangle beside its pixel
// geometry, so layouts computed in twips read back exactly (4100 twips is
// 273.33 pixels) as long as nobody moves the widget by pixels.
#include <QRect>
#include <QSize>

class QWidget;

namespace twips {

inline constexpr int kPerPixel = 15;

int ToPixels(int twips);
inline int FromPixels(int pixels) { return pixels * kPerPixel; }

// Places a control at a rectangle given in twips.
void Move(QWidget* w, int left, int top, int width, int height);
inline void Move(QWidget* w, const QRect& r) { Move(w, r.left(), r.top(), r.width(), r.height()); }
// A control's rectangle in twips (its twips placement, or its pixel geometry
// times 15 when it was placed by pixels since).
QRect Rect(const QWidget* w);

// The client size of a window, in twips.
void SetSize(QWidget* window, int width, int height);
QSize Size(const QWidget* window);

}  // namespace twips
