// The checks and actions that lessons of several tutorials name.
#include <QCoreApplication>

#include "app/mainwindowstate.h"
#include "assistant/assistant.h"
#include "assistant/lessons.h"

namespace tavrin::assistant {

LessonHooks SharedLessonHooks() {
  LessonHooks h;
  // The lesson is no longer busy: idle remarks may queue behind its lines.
  h.actions.insert(QStringLiteral("IdleOn"),
                   [](LessonRun& run, const QString&) { run.w.assistant.AssistantIdle = true; });
  // One turn of the message loop, so that a change's queued reactions have run.
  h.actions.insert(QStringLiteral("Yield"), [](LessonRun&, const QString&) { QCoreApplication::processEvents(); });
  h.actions.insert(QStringLiteral("CongratulateTutorialEnd"),
                   [](LessonRun& run, const QString&) { CongratulateTutorialEnd(run.w); });
  return h;
}

}  // namespace tavrin::assistant
