// The checks and actions of the advanced AI and advanced driver tutorials.
// Every check reads the window as the lesson finds it when it is chosen,
// after the lesson's own earlier changes; the outcome names the rows to run.
#include "app/globals.h"
#include "app/mainwindowstate.h"
#include "assistant/lessons.h"
#include "platform/vb.h"

namespace tavrin::assistant {

namespace {

QString Outcome(bool yes) { return yes ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

LessonHooks AdvancedTutorialHooks() {
  LessonHooks h;
  // The button's own Enabled, as the panel's handlers leave it: a page
  // disabled around it (a new-file panel open) does not change the answer.
  h.conditions.insert(QStringLiteral("AdvLikeSaveEnabled"),
                      [](LessonRun& run) { return Outcome(!run.w.cmd(184)->testAttribute(Qt::WA_ForceDisabled)); });
  h.conditions.insert(QStringLiteral("AdvAIStandardTicked"),
                      [](LessonRun& run) { return Outcome(run.w.chk(13)->isChecked()); });
  h.conditions.insert(QStringLiteral("AdvDriverStandardTicked"),
                      [](LessonRun& run) { return Outcome(run.w.chk(14)->isChecked()); });
  // A: a standard AI file is recorded; B: none is, and the lesson records one.
  h.conditions.insert(QStringLiteral("AdvStandardAIFile"), [](LessonRun&) {
    return StandardAIWorkingCopy.isEmpty() ? QStringLiteral("B") : QStringLiteral("A");
  });

  // Selecting an option runs its click handling, as the user's click does.
  h.actions.insert(QStringLiteral("AdvSelectOption"), [](LessonRun& run, const QString& parameter) {
    bool ok = false;
    const int index = parameter.toInt(&ok);
    if (!ok) throw platform::vb::Error(5, QStringLiteral("No option \"%1\"").arg(parameter));
    run.w.opt(index)->setChecked(true);
  });
  h.actions.insert(QStringLiteral("AdvShowTab"),
                   [](LessonRun& run, const QString& parameter) { ShowTab(run.w, parameter); });
  h.actions.insert(QStringLiteral("AdvLeaveMainMenu"), [](LessonRun& run, const QString&) { LeaveMainMenu(run.w); });
  return h;
}

}  // namespace tavrin::assistant
