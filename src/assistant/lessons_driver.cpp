// The checks and actions of the driver tutorial.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>

#include "app/mainwindowstate.h"
#include "assistant/lessons.h"

namespace tavrin::assistant {

namespace {

constexpr int kAggression = 17;
// The aggression slider's design range: the sweep shows both ends.
constexpr int kAggressionLow = 960;
constexpr int kAggressionHigh = 1040;

bool ShowsTabs(MainWindowState& w, int inner, int outerTab, int innerTab) {
  return w.tabDrivers(0)->currentIndex() == outerTab && w.tabDrivers(inner)->currentIndex() == innerTab;
}

}  // namespace

LessonHooks DriverTutorialHooks() {
  LessonHooks h;
  // Lesson 1's start: the main menu page, the Programs page in front, or any
  // other page (the other Profiles pages among them).
  h.conditions.insert(QStringLiteral("DriverFilePage"), [](LessonRun& run) {
    const QString page = FilePage(run.w);
    return page == QLatin1String("Profiles") ? QStringLiteral("Other") : page;
  });
  // The demo name follows the current driver file: the simulation's own
  // file (or any name ending like it), the first demo file, or another.
  h.conditions.insert(QStringLiteral("DriverFileName"), [](LessonRun& run) {
    const QString path = run.w.txt(1)->text();
    if (path.endsWith(QLatin1String("driver.ini"), Qt::CaseInsensitive)) return QStringLiteral("Game");
    if (path.endsWith(QLatin1String("driver_mydriverfile.ini"), Qt::CaseInsensitive)) return QStringLiteral("Demo");
    return QStringLiteral("Other");
  });
  // The individual driver pages with "Character / Abilities" in front.
  h.conditions.insert(QStringLiteral("DriverCharacterPage"), [](LessonRun& run) {
    return ShowsTabs(run.w, 3, 1, 1) ? QStringLiteral("Front") : QStringLiteral("Other");
  });
  h.conditions.insert(QStringLiteral("DriversView"), [](LessonRun& run) {
    return run.w.opt(2)->isChecked() ? QStringLiteral("Drivers") : QStringLiteral("Properties");
  });

  // From now on the three driver-file requests press and type for lesson 1.
  h.actions.insert(QStringLiteral("DriverFileSlotsOn"), [](LessonRun& run, const QString&) {
    auto& a = run.w.assistant;
    a.PressDriverFileCreate = a.TypeDriverFileName = a.PressDriverFileSave = true;
  });
  h.actions.insert(QStringLiteral("DemoDriverFileName"), [](LessonRun& run, const QString& name) {
    run.w.assistant.DemoDriverFileName = name;
    run.texts.insert(QStringLiteral("DemoDriverFileName"), name);
  });
  h.actions.insert(QStringLiteral("DriverName"), [](LessonRun& run, const QString&) {
    run.texts.insert(QStringLiteral("DriverName"), run.w.cbo(0)->currentText());
  });
  // Lessons 3 to 5 speak about the character page, so it comes to the front at once.
  h.actions.insert(QStringLiteral("DriverPageSetup"), [](LessonRun& run, const QString&) {
    MainWindowState& w = run.w;
    LeaveMainMenu(w);
    w.tabDrivers(0)->setCurrentIndex(1);
    w.tabDrivers(3)->setCurrentIndex(1);
    if (!w.opt(2)->isChecked()) w.opt(2)->setChecked(true);
  });
  h.actions.insert(QStringLiteral("BumpListFirst"),
                   [](LessonRun& run, const QString&) { run.w.lst(0)->setCurrentRow(0); });
  // Both ends and back: the value is as it was, but the page counts as changed.
  h.actions.insert(QStringLiteral("AggressionSweep"), [](LessonRun& run, const QString&) {
    QScrollBar* slider = run.w.hsc(kAggression);
    const int noted = slider->value();
    slider->setValue(kAggressionLow);
    slider->setValue(kAggressionHigh);
    slider->setValue(noted);
  });
  h.actions.insert(QStringLiteral("ShowBumpDriverOff"),
                   [](LessonRun& run, const QString&) { run.w.chk(19)->setChecked(false); });
  return h;
}

}  // namespace tavrin::assistant
