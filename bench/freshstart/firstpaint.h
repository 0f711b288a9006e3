#pragma once
// What both fresh-start programs share: ends the process right after a
// window's first paint, so that a run measures exec to the first paint and
// nothing of the close or the teardown.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace freshstart {

class AfterFirstPaint : public QObject {
  static constexpr QEvent::Type kEnd = QEvent::Type(QEvent::User + 1);

 public:
  // `then` runs once the first paint of `window` (of it or of any widget in
  // it: a window covered by its children gets no paint of its own) has
  // finished; the process ends after it.
  AfterFirstPaint(QWidget* window, std::function<void()> then) : window_(window), then_(std::move(then)) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_) {
      seen_ = true;
      // The rest of the window paints in the same pass: end right after it,
      // ahead of work the program queued for after its first paint (the
      // assistant's character), which is no part of exec to painted.
      QCoreApplication::postEvent(this, new QEvent(kEnd), Qt::HighEventPriority);
    }
    return QObject::eventFilter(watched, event);
  }

  bool event(QEvent* event) override {
    if (event->type() != kEnd) return QObject::event(event);
    if (then_) then_();
    std::fflush(nullptr);
    std::_Exit(0);
  }

 private:
  QWidget* window_;
  std::function<void()> then_;
  bool seen_ = false;
};

}  // namespace freshstart
