#pragma once
// The tutorials' lessons: each lesson is a table of steps in
// resources/data/assistant/lessons_*.tsv, run by one interpreter. A lesson
// queues its whole script with the character and returns at once; checks of
// the window and direct changes to it happen while it queues, in table order,
// so every check sees the window as it was when the lesson was chosen. What
// must happen in step with the voice is left to bookmarks and to the
// follow-ups of the request slots.
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace tavrin {
struct MainWindowState;
}

namespace tavrin::assistant {

class AssistantAgent;

enum class StepKind { Play, MoveTo, GestureAt, Think, Speak, AssistantSpeak, Window, Call, Branch };

// One row of a lesson table.
struct LessonStep {
  QString lesson;  // the procedure, "RunAILesson1"
  QString branch;  // empty: the lesson's own steps; "Condition=outcome": the rows a check chose;
                   // "end": the closing steps, run also after an error
  StepKind kind = StepKind::Play;
  QString argument;  // Play: animation; MoveTo/GestureAt: control ("txt(0)", empty for none);
                     // Window: action ("Name" or "Name:parameter"); Call: procedure; Branch: condition
  QString slot;      // Speak: the request slot the request is stored in (empty: none)
  QString side;      // MoveTo: where the character stands by the control: left, right, above, below
  int dx = 0;        // MoveTo/GestureAt: pixels from the window's top left when the control is not on screen
  int dy = 0;
  bool ours = false;  // a line written for the program, not one quoted
  QString text;       // the line; "{Name}" takes a text the lesson built from the window
  QString file;
  int line = 0;
};

// Every row of every lesson file, in file order; read once (a bad table throws
// platform::datatable::BadTable).
const QList<LessonStep>& LessonSteps();
QList<LessonStep> ReadLessonSteps(const QString& path);
// The lessons in the order their rows first appear.
QStringList LessonNames();

// One lesson being queued.
struct LessonRun {
  MainWindowState& w;
  AssistantAgent* agent;          // nullptr when the character did not load: its steps raise error 91
  QHash<QString, QString> texts;  // what "{Name}" in a line becomes
};
// A named check; its outcome chooses the branch "Condition=outcome".
using LessonCondition = std::function<QString(LessonRun&)>;
// A named direct change to the window or call, made at once; it receives
// the text after the action's ":" (empty when there is none).
using LessonAction = std::function<void(LessonRun&, const QString& parameter)>;

struct LessonHooks {
  QHash<QString, LessonCondition> conditions;
  QHash<QString, LessonAction> actions;
};
// The checks and actions the tables name: those all tutorials share, and
// each tutorial's own (lessons_<tutorial>.cpp).
LessonHooks SharedLessonHooks();
LessonHooks AITutorialHooks();
LessonHooks TrackTutorialHooks();
LessonHooks DriverTutorialHooks();
LessonHooks AdvancedTutorialHooks();
const LessonHooks& AllLessonHooks();

// What several tutorials' hooks read or change (lessons_shared.cpp).
// The main menu page fra(83) lies over the pages (its own flag, whether or
// not the window is on screen yet).
bool MainMenuShown(MainWindowState& w);
// The editing pages come forward when the main menu page covers them.
void LeaveMainMenu(MainWindowState& w);
// Where a file lesson starts: "MainMenu", "Programs" (the file page in
// front), "Profiles" (another page of Profiles & Comparisons) or "Other".
QString FilePage(MainWindowState& w);
// "C=T": tabDrivers(C) shows its tab T (changed only when it shows another,
// so a page already in front raises no question).
void ShowTab(MainWindowState& w, const QString& parameter);

// What a lesson queued or did, in order: kind ("Play", "MoveTo",
// "GestureAt", "Think", "Speak", "AssistantSpeak", "Window", "Call"), the
// animation, control or action, the line as queued and its slot.
struct QueuedStep {
  QString kind;
  QString argument;
  QString text;
  QString slot;
  bool ours = false;
  bool operator==(const QueuedStep&) const = default;
};

// Runs the lesson; an unknown name does nothing. A run-time error is reported
// the common way, the rest of the lesson is not queued and its closing steps run.
QList<QueuedStep> RunLesson(MainWindowState& w, const QString& name);

// Where the character goes for a move beside a control: next to the
// control's rectangle on screen, clear of it and of the other controls the
// step names, preferably on the given side (see placement.h). While the
// control's page is not in front the place is not known: nullopt, or when
// `mustAnswer`, the free place outside the window nearest the window's top
// left plus (dx, dy). A move beside no control goes to that same place: off
// the window where the screen has room, else the free spot nearest it.
std::optional<QPoint> LessonPlace(MainWindowState& w, const QString& control, const QString& side, int dx, int dy,
                                  QSize character, const QStringList& named = {}, bool mustAnswer = true);
// The rectangles on screen (global) of those of the named controls that are shown.
QList<QRect> ShownControls(MainWindowState& w, const QStringList& controls);
// The controls a move's step names: those it gestures at and those the
// bookmarks of its lines operate, up to the next move of its rows.
QStringList StepControls(const LessonStep& move);
// The control a table names ("txt(0)", "tabDrivers(4)"), or nullptr.
QWidget* LessonControl(MainWindowState& w, const QString& control);

}  // namespace tavrin::assistant
