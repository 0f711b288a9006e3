// The checks and actions of the Track AI tutorial.
#include <QComboBox>
#include <QRadioButton>

#include "app/mainwindowstate.h"
#include "assistant/lessons.h"

namespace tavrin::assistant {

namespace {

QString TrackPageCheck(LessonRun& run) {
  MainWindowState& w = run.w;
  if (MainMenuShown(w)) return QStringLiteral("MainMenu");
  const bool tracks = w.tabDrivers(0)->currentIndex() == 3 && w.tabDrivers(19)->currentIndex() == 0;
  return tracks ? QStringLiteral("Tracks") : QStringLiteral("Other");
}

// A factory track has its page's reset controls enabled. The control's own
// setting counts, not whether a disabled page around it greys it out.
QString ResetOutcome(const QWidget* control) {
  return control->testAttribute(Qt::WA_ForceDisabled) ? QStringLiteral("Other") : QStringLiteral("Factory");
}

// The Starting Grid page as the lesson describes it: the track, the pole
// sitter's side and the formation read as "4 by 3".
void GridTexts(LessonRun& run, const QString&) {
  MainWindowState& w = run.w;
  const QString formation = w.cbo(8)->currentText().trimmed();
  run.texts.insert(QStringLiteral("TrackName"), w.cbo(10)->currentText());
  run.texts.insert(QStringLiteral("PoleSide"),
                   w.opt(8)->isChecked() ? QStringLiteral("left") : QStringLiteral("right"));
  run.texts.insert(QStringLiteral("Formation"), formation.left(1) + QStringLiteral(" by ") + formation.right(1));
}

}  // namespace

LessonHooks TrackTutorialHooks() {
  LessonHooks h;
  h.conditions.insert(QStringLiteral("TrackPageCheck"), TrackPageCheck);
  h.conditions.insert(QStringLiteral("TrackResetCheck"), [](LessonRun& run) { return ResetOutcome(run.w.opt(11)); });
  h.conditions.insert(QStringLiteral("GridResetCheck"), [](LessonRun& run) { return ResetOutcome(run.w.cmd(177)); });
  h.actions.insert(QStringLiteral("TabIfOther"), [](LessonRun& run, const QString& tab) { ShowTab(run.w, tab); });
  h.actions.insert(QStringLiteral("GridTexts"), GridTexts);
  return h;
}

}  // namespace tavrin::assistant
