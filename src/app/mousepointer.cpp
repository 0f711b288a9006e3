/*
 * Uses Qt's stack of override cursors as one setting, which is read back from the shape of the
 * cursor on top.
 */
#include "app/mousepointer.h"

#include <QCursor>
#include <QGuiApplication>

#include "app/resources.h"

namespace tavrin {

void SetScreenPointer(ScreenPointer pointer) {
  if (pointer == ScreenPointer::Default) {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    return;
  }
  const QCursor cursor = pointer == ScreenPointer::Hourglass ? QCursor(Qt::WaitCursor) : LoadResCursor(res::HandCursor);
  // Replacing the top entry instead of pushing another keeps repeated calls from growing the
  // stack.
  if (QGuiApplication::overrideCursor())
    QGuiApplication::changeOverrideCursor(cursor);
  else
    QGuiApplication::setOverrideCursor(cursor);
}

ScreenPointer CurrentScreenPointer() {
  const QCursor* c = QGuiApplication::overrideCursor();
  if (!c) return ScreenPointer::Default;
  if (c->shape() == Qt::WaitCursor) return ScreenPointer::Hourglass;
  // Any bitmap override cursor reads as the hand.
  if (c->shape() == Qt::BitmapCursor) return ScreenPointer::Hand;
  return ScreenPointer::Default;
}

}  // namespace tavrin
