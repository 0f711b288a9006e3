#include "app/busywork.h"

#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include "app/inputclock.h"
#include "platform/eventyield.h"

namespace tavrin {

BusyWork::BusyWork(QWidget* area, const QString& words) {
  if (!area) return;
  QWidget* focus = QApplication::focusWidget();
  if (focus && area->isAncestorOf(focus)) focus_ = focus;
  for (QWidget* child : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // A control disabled on its own stays so, whatever the work does.
    if (child->isWindow() || child->testAttribute(Qt::WA_ForceDisabled)) continue;
    child->setEnabled(false);
    disabled_.append(child);
  }
  // The tab headers over the area lead off it, and their clicks are dropped with the rest: they show so too.
  for (QWidget* up = area->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(up); tabs && !tabs->tabBar()->testAttribute(Qt::WA_ForceDisabled)) {
      tabs->tabBar()->setEnabled(false);
      disabled_.append(tabs->tabBar());
    }
  line_ = new QLabel(words, area);
  line_->setObjectName(QLatin1String(kBusyLineName));
  line_->setFrameShape(QFrame::Box);
  line_->setMargin(6);
  line_->setAutoFillBackground(true);
  // The standard colours, each set on its own: a palette taken whole sets none of them, and the line
  // would take the area's (white words on a skin's white).
  const QPalette standard = QApplication::palette(line_);
  QPalette own = line_->palette();
  for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText})
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      own.setColor(group, role, standard.color(group, role));
  line_->setPalette(own);
  line_->adjustSize();
  line_->move((area->width() - line_->width()) / 2, (area->height() - line_->height()) / 2);
  line_->raise();
  line_->show();
  // The work does not turn the event loop for painting: the window is drawn now. A child shown in a
  // window already on the screen is drawn only in a later pass (its part of the window is left out of
  // the window's own drawing meanwhile), so the line draws itself too.
  area->window()->repaint();
  line_->repaint();
}

BusyWork::~BusyWork() {
  // Also when an error ends the work: the window may stay open after its box.
  // Only the input made before this moment, by the window system's time, is dropped.
  platform::eventyield::DropKeptInput(InputMomentNow());
  delete line_.data();
  for (const QPointer<QWidget>& child : disabled_)
    if (child) child->setEnabled(true);
  if (focus_ && focus_->isEnabled() && focus_->isVisible()) focus_->setFocus(Qt::OtherFocusReason);
}

}  // namespace tavrin
