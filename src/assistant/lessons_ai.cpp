// The checks and actions of the introductory AI tutorial.
#include "app/mainwindowstate.h"
#include "assistant/lessons.h"

namespace tavrin::assistant {

namespace {

// The current AI file by how its name ends, in any letter case: the game's
// own file, the demo file of an earlier run, or any other.
QString AINameChoice(LessonRun& run) {
  const QString path = run.w.txt(0)->text();
  if (path.endsWith(QLatin1String("orvo_ai.ini"), Qt::CaseInsensitive)) return QStringLiteral("Sim");
  if (path.endsWith(QLatin1String("ai_myaifile.ini"), Qt::CaseInsensitive)) return QStringLiteral("Demo");
  return QStringLiteral("Other");
}

}  // namespace

LessonHooks AITutorialHooks() {
  LessonHooks h;
  h.conditions.insert(QStringLiteral("AINameChoice"), AINameChoice);
  // The new-file panel is opened, filled and saved by the follow-ups of the
  // lesson's stored lines; once armed they stay armed for the run.
  h.actions.insert(QStringLiteral("ArmAIFileSlots"), [](LessonRun& run, const QString&) {
    auto& a = run.w.assistant;
    a.PressAIFileCreate = true;
    a.TypeAIFileName = true;
    a.PressAIFileSave = true;
  });
  h.actions.insert(QStringLiteral("DemoAIFileName"), [](LessonRun& run, const QString& name) {
    run.w.assistant.DemoAIFileName = name;
    run.texts.insert(QStringLiteral("DemoAIFileName"), name);
  });
  return h;
}

}  // namespace tavrin::assistant
