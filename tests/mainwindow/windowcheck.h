#pragma once
// What a user sees wrong in a shown window: a control that leaves its window
// or the visible part of its container, two sibling controls on top of each
// other (apart from the designed overlays), a caption or a combo box's chosen
// text that does not fit, a font below the readable size; a combo box entry
// that would not fit once chosen, a tree column's heading or text cut,
// headings whose texts run into each other or over their frame's border.
#include <QPalette>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>

class QColor;
class QImage;
class QTabWidget;
class QWidget;

namespace windowcheck {

// Two controls of one window drawn over each other on purpose.
struct Overlay {
  const char* window;  // the window's object name or class name
  const char* first;   // object names, either order
  const char* second;
  const char* why;
};

// The faults of a shown window, one line each ("window: control: what").
QStringList Faults(QWidget* window, std::span<const Overlay> overlays);

// Shows every page of a tab control and of the tab controls inside it by
// clicking their tabs, and runs `visit` on each innermost page shown.
void WalkTabs(QTabWidget* tabs, const std::function<void()>& visit);

// The contrast of two colours, 1 (the same) to 21 (black on white), from
// their relative luminance.
double Contrast(const QColor& a, const QColor& b);
// What a text stands on in a picture: the colour most pixels have, or the
// mean colour of a texture.
QColor Background(const QImage& picture);
// What a control's text stands on, as its window draws it there.
QColor BehindText(const QWidget* control);
// The lowest contrast of a control's text (its palette colour `role`) against
// the pixels drawn under its letters, found by drawing it again with that
// colour see-through: 21 when no letter is drawn.
double ContrastUnderText(QWidget* control, QPalette::ColorRole role);
// The least contrast a text's colour must have against what it stands on.
inline constexpr double kReadableContrast = 3.0;

// The smallest readable size, in points at the design's scale.
inline constexpr double kReadablePoints = 8.0;

}  // namespace windowcheck
