#pragma once
// A step that keeps the window busy on its own thread (a car install, removal
// or car folder change) turns the event loop only in passing, and clicks and
// keys wait until it ends. So that the window says so beyond the pointer,
// while one lives the controls of an area (and the tab headers over it) are
// disabled and a short line over it says that work runs; when it ends, the
// input made meanwhile is thrown away while the area is still disabled (it
// was made against a window that has changed since), and the controls come
// back as they were.
#include <QList>
#include <QPointer>
#include <QString>

#include "app/mousepointer.h"

class QLabel;
class QWidget;

namespace tavrin {

// The object name of the busy line, for whoever looks for it.
inline constexpr char kBusyLineName[] = "busyLine";

class BusyWork {
 public:
  // Disables `area`'s controls, shows `words` over it and draws the window at once.
  BusyWork(QWidget* area, const QString& words);
  ~BusyWork();
  BusyWork(const BusyWork&) = delete;
  BusyWork& operator=(const BusyWork&) = delete;

 private:
  WaitPointer wait_;
  QList<QPointer<QWidget>> disabled_;  // only those that were enabled: the others stay as they were
  QPointer<QWidget> focus_;
  QPointer<QLabel> line_;
};

}  // namespace tavrin
