// The checks and actions of the introductory AI tutorial.
#include "app/mainwindowstate.h"
#include "assistant/lessons.h"
#include "web/mainmenu.h"

namespace tavrin::assistant {

namespace {

// Which page is in front when the first lesson starts: it decides how the
// character brings the file page forward.
QString AIPageCheck(LessonRun& run) {
  MainWindowState& w = run.w;
  if (!w.fra(83)->isHidden()) return QStringLiteral("MainMenu");
  if (w.tabDrivers(0)->currentIndex() != 2) return QStringLiteral("Other");
  return w.tabDrivers(4)->currentIndex() == 0 ? QStringLiteral("Programs") : QStringLiteral("Profiles");
}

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
  h.conditions.insert(QStringLiteral("AIPageCheck"), AIPageCheck);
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
  // The editing pages come forward at once when the main menu page covers them.
  h.actions.insert(QStringLiteral("LeaveMainMenu"), [](LessonRun& run, const QString&) {
    if (!run.w.fra(83)->isHidden()) web::SelectMainPage(run.w, false);
  });
  return h;
}

}  // namespace tavrin::assistant
