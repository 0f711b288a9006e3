#pragma once
// What a window shows while car work runs: the area's controls disabled and
// the busy line over them; and the enabled state of every control of an area,
// to compare before and after the work.
#include <QCoreApplication>
#include <QLabel>
#include <QMap>
#include <QWidget>

#include "app/busywork.h"

namespace carstest {

inline QLabel* BusyLine(QWidget* area) { return area->findChild<QLabel*>(tavrin::kBusyLineName); }

// Every control under the area (the busy line aside) and whether it takes input.
inline QMap<QWidget*, bool> EnabledStates(QWidget* area) {
  QMap<QWidget*, bool> states;
  for (QWidget* c : area->findChildren<QWidget*>())
    if (c != BusyLine(area) && !c->isWindow()) states.insert(c, c->isEnabled());
  return states;
}

// None of the area's controls takes input, and the busy line says so.
inline bool ShowsBusy(QWidget* area, const QString& words) {
  const QMap<QWidget*, bool> states = EnabledStates(area);
  const QLabel* line = BusyLine(area);
  return !states.isEmpty() && !states.values().contains(true) && line && line->isVisible() && line->isEnabled() &&
         line->text() == words;
}

// Runs what the event loop holds until nothing is left: a click Qt kept back
// while the work ran would reach its control here.
inline void RunWaitingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 1000); }

}  // namespace carstest
