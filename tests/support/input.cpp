/*
 * Drives widgets with synthetic input by three routes: QTest calls, mouse events sent directly to
 * the widget, and Qt's window system queue. The first two deliver their events before returning.
 * QueueClick and WhenModal only schedule work, so an event loop has to run before anything
 * happens. WhenModal therefore has to be called before the code that opens a blocking dialog.
 */
#include "support/input.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <utility>

// Qt's entry for the window system's input (its platform layer, whose headers
// are not installed here): the asynchronous form queues the event as a real
// click reaches the program.
class QWindowSystemInterface {
 public:
  // These are declarations only, bound by the linker to Qt's own definition. The class name, this
  // tag and the parameter list must match the Qt in use, or linking fails.
  struct AsynchronousDelivery {};
  template <typename Delivery>
  static bool handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global, Qt::MouseButtons state,
                               Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods,
                               Qt::MouseEventSource source);
};

namespace testsupport {

namespace {
// QPoint() equals (0, 0), so an explicit (0, 0) also lands at the centre.
QPoint Centre(QWidget* w, QPoint at) { return at.isNull() ? w->rect().center() : at; }
}  // namespace

void Click(QWidget* w, Qt::MouseButton button, QPoint at) {
  QTest::mouseClick(w, button, Qt::NoModifier, Centre(w, at));
}

void DoubleClick(QWidget* w, QPoint at) {
  // Qt's offscreen platform needs the whole sequence for a double-click to count.
  const QPoint p = Centre(w, at);
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, p);
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, p);
  QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, p);
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, p);
}

void QueueClick(QWidget* w) {
  // The handle belongs to the top-level window and is null until its native window has been
  // created.
  QWindow* window = w->window()->windowHandle();
  ASSERT_NE(window, nullptr) << "the widget's window is not shown";
  const QPoint centre = w->rect().center();
  // The platform layer counts in native pixels: at a ratio of 2, the logical point (50, 20) is
  // sent as (100, 40).
  const qreal native = window->devicePixelRatio();
  const QPointF local = QPointF(w->mapTo(w->window(), centre)) * native;
  const QPointF global = QPointF(w->mapToGlobal(centre)) * native;
  // The second value is the set of buttons held after the event, hence none for the release.
  for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                      std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}})
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, local, global, buttons, Qt::LeftButton, type, Qt::NoModifier, Qt::MouseEventNotSynthesized);
}

void Press(QWidget* w, Qt::MouseButton button) { QTest::mousePress(w, button, Qt::NoModifier, w->rect().center()); }

void Release(QWidget* w, Qt::MouseButton button) { QTest::mouseRelease(w, button, Qt::NoModifier, w->rect().center()); }

void TypeInto(QWidget* w, const QString& text) {
  QWidget* target = w;
  // An editable combo keeps its text in an inner line edit, which must take the focus and the
  // keys.
  if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) target = combo->lineEdit();
  target->setFocus();
  // With the old text selected, the first typed character replaces it, and for an empty text the
  // Delete key removes it.
  if (auto* edit = qobject_cast<QLineEdit*>(target)) edit->selectAll();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) plain->selectAll();
  if (!text.isEmpty())
    QTest::keyClicks(target, text);
  else
    QTest::keyClick(target, Qt::Key_Delete);
}

void DragBy(QWidget* w, QPoint by) {
  // The path is fixed in global coordinates and mapped back for each event, so a widget that moves
  // along doesn't distort the drag.
  const QPoint start = w->mapToGlobal(w->rect().center());
  auto send = [w](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint global) {
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, start);
  constexpr int kSteps = 4;
  // Moves report no changed button but the left one as held. A drag by (40, 0) visits offsets 10,
  // 20, 30 and 40, ending where the release happens.
  for (int i = 1; i <= kSteps; ++i) send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, start + by * i / kSteps);
  send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, start + by);
}

void PressKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(w, key, modifiers); }

void PressKeyInWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  // A window remembers its focus child even while it isn't the active window.
  QWidget* focus = window->focusWidget();
  QTest::keyClick(focus ? focus : window, key, modifiers);
}

bool Choose(QComboBox* combo, const QString& text) {
  // With duplicate texts the first match is taken.
  const int index = combo->findText(text, Qt::MatchExactly);
  if (index < 0) return false;
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  const QModelIndex item = view->model()->index(index, combo->modelColumn(), view->rootIndex());
  // An item outside the visible part of a long list would have a rectangle the click can't reach.
  view->scrollTo(item);
  const QRect r = view->visualRect(item);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  // Some styles keep the popup open on the offscreen platform; the choice is made either way.
  if (combo->currentIndex() != index) {
    combo->hidePopup();
    combo->setCurrentIndex(index);
    // setCurrentIndex doesn't emit activated, which Qt keeps for a user's choice, so handlers
    // connected to it need this.
    emit combo->activated(index);
  }
  combo->hidePopup();
  return true;
}

void ClickTab(QTabWidget* tabs, int index) {
  QTabBar* bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
}

void DragTo(QScrollBar* bar, int value) {
  // sliderMoved is emitted only while the slider counts as down. With tracking off, the value
  // changes only at the release.
  bar->setSliderDown(true);
  bar->setSliderPosition(value);
  bar->setSliderDown(false);
}

void WhenModal(std::function<void(QWidget*)> action, int triesLeft) {
  // The first look comes on the next event loop pass and later ones 10 ms apart, so 500 tries give
  // a window about five seconds to appear. A smaller starting count waits 10 ms before its first
  // look too.
  QTimer::singleShot(triesLeft == 500 ? 0 : 10, [action, triesLeft] {
    QPointer<QWidget> w = QApplication::activeModalWidget();
    if (!w) {
      if (triesLeft > 0)
        WhenModal(action, triesLeft - 1);
      else
        ADD_FAILURE() << "no modal window appeared";
      return;
    }
    // Armed before the action, which may itself block in a nested event loop. The QPointer turns
    // null if the window is deleted meanwhile, and hiding a QDialog ends its exec().
    QTimer::singleShot(3000, [w] {
      if (w && w->isVisible()) {
        ADD_FAILURE() << "the modal window is still open";
        w->hide();
      }
    });
    action(w);
  });
}

}  // namespace testsupport
