#include "web/closingclick.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tavrin::web {

namespace {

// Watches the presses that an open list takes from outside itself.
class ClosingClicks : public QObject {
 public:
  using QObject::QObject;
  QList<QPointer<QWidget>> panes;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress || !o->isWidgetType()) return false;
    const QWidget* list = static_cast<QWidget*>(o)->window();
    const QPoint at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
    if (list->windowType() != Qt::Popup || list->geometry().contains(at)) return false;
    for (const QPointer<QWidget>& pane : panes) {
      if (!pane || !pane->isVisible() || !pane->isEnabled() || !(pane->focusPolicy() & Qt::ClickFocus) ||
          !pane->window()->isActiveWindow())
        continue;
      const QWidget* under = QApplication::widgetAt(at);
      if (!under || (under != pane && !pane->isAncestorOf(under))) continue;
      // The list gives the keyboard back to its box as it closes, after this press: the pane takes it then.
      QTimer::singleShot(0, pane, [pane] { pane->setFocus(Qt::MouseFocusReason); });
    }
    return false;
  }
};

}  // namespace

void TakeFocusFromClosingClicks(QWidget* pane) {
  static QPointer<ClosingClicks> watch;
  if (!watch) {
    watch = new ClosingClicks(qApp);
    qApp->installEventFilter(watch);
  }
  watch->panes.removeAll(nullptr);
  watch->panes.append(pane);
}

}  // namespace tavrin::web
