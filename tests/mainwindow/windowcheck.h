#pragma once
// What a user sees wrong in a shown window: a control that leaves its window
// or the visible part of its container, two sibling controls on top of each
// other (apart from the designed overlays), a caption or a combo box's chosen
// text that does not fit, a font below the readable size.
#include <QString>
#include <QStringList>
#include <functional>
#include <span>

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

// The smallest readable size, in points at the design's scale.
inline constexpr double kReadablePoints = 8.0;

}  // namespace windowcheck
