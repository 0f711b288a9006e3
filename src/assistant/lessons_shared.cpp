// The checks and actions that lessons of several tutorials name.
#include <QCoreApplication>
#include <QGroupBox>
#include <QTabWidget>

#include "app/mainwindowstate.h"
#include "assistant/assistant.h"
#include "assistant/lessons.h"
#include "platform/vb.h"
#include "web/mainmenu.h"

namespace tavrin::assistant {

// isHidden() asks about the frame's own state, so the menu still counts as shown while a window
// around it is not visible; isVisible() would say no then.
bool MainMenuShown(MainWindowState& w) { return !w.fra(83)->isHidden(); }

void LeaveMainMenu(MainWindowState& w) {
  if (MainMenuShown(w)) web::SelectMainPage(w, false);
}

// The menu is asked about first because the tab controls keep their current index while it shows.
// Without the menu, tab 2 in front on control 0 and tab 0 on control 4 give "Programs"; any other
// index on control 4 gives "Profiles".
QString FilePage(MainWindowState& w) {
  if (MainMenuShown(w)) return QStringLiteral("MainMenu");
  if (w.tabDrivers(0)->currentIndex() != 2) return QStringLiteral("Other");
  return w.tabDrivers(4)->currentIndex() == 0 ? QStringLiteral("Programs") : QStringLiteral("Profiles");
}

// The parameter reads "control=tab": "19=0" brings tab 0 of control 19 to the front. The second
// section takes everything after the first "=", so "19", "19=" and "19=0=1" all fail toInt() and
// raise the error before a tab is touched.
void ShowTab(MainWindowState& w, const QString& parameter) {
  bool controlOk = false, tabOk = false;
  const int control = parameter.section(QLatin1Char('='), 0, 0).toInt(&controlOk);
  const int tab = parameter.section(QLatin1Char('='), 1).toInt(&tabOk);
  if (!controlOk || !tabOk) throw platform::vb::Error(5, QStringLiteral("No tab \"%1\"").arg(parameter));
  QTabWidget* t = w.tabDrivers(control);
  if (t->currentIndex() != tab) t->setCurrentIndex(tab);
}

LessonHooks SharedLessonHooks() {
  LessonHooks h;
  h.conditions.insert(QStringLiteral("FilePage"), [](LessonRun& run) { return FilePage(run.w); });
  h.conditions.insert(QStringLiteral("MainMenuShown"), [](LessonRun& run) {
    // A condition answers with text, so the yes or no goes out as a word.
    return MainMenuShown(run.w) ? QStringLiteral("True") : QStringLiteral("False");
  });
  h.actions.insert(QStringLiteral("LeaveMainMenu"), [](LessonRun& run, const QString&) { LeaveMainMenu(run.w); });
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
