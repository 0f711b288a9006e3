// The command menu: its eight modes and what each command does, both read
// from resources/data/assistant/ (menus.tsv, commands.tsv).
#include <QHash>
#include <QTimer>
#include <QWidget>

#include "app/errorreport.h"
#include "app/mainwindowstate.h"
#include "assistant/agent.h"
#include "assistant/assistant.h"
#include "assistant/lessons.h"
#include "assistant/speech.h"
#include "platform/datatable.h"
#include "platform/vb.h"
#include "web/mainmenu.h"

namespace tavrin::assistant {

namespace dt = platform::datatable;

namespace {

// Rows that share a mode form that mode's menu, in table order. The role column is declared for
// the read but not kept here.
struct MenuRow {
  int mode;
  MenuCommand command;
};

struct CommandRow {
  QString name;
  QString action;
  QString argument;
};

// The table is read on the first call and kept for the rest of the run. If the read throws,
// nothing is kept and the next call reads again.
const QList<MenuRow>& Menus() {
  static const QList<MenuRow> rows = [] {
    static constexpr dt::Column kColumns[] = {{"mode", dt::Type::Int},
                                              {"role", dt::Type::Text},
                                              {"name", dt::Type::Text},
                                              {"caption", dt::Type::Text},
                                              {"voice", dt::Type::Text, true}};
    QList<MenuRow> out;
    for (const dt::Row& r : dt::Read(QStringLiteral(":/data/assistant/menus.tsv"), kColumns))
      out.append({r.integer("mode"), MenuCommand{r.text("name"), r.text("caption"), r.text("voice"), true, true}});
    return out;
  }();
  return rows;
}

const QList<CommandRow>& Commands() {
  static const QList<CommandRow> rows = [] {
    static constexpr dt::Column kColumns[] = {
        {"name", dt::Type::Text}, {"action", dt::Type::Text}, {"argument", dt::Type::Text, true}};
    QList<CommandRow> out;
    for (const dt::Row& r : dt::Read(QStringLiteral(":/data/assistant/commands.tsv"), kColumns))
      out.append({r.text("name"), r.text("action"), r.text("argument")});
    return out;
  }();
  return rows;
}

// Procedures that stand in for a table lesson. The key is the argument of a command's row, not the
// command's own name.
QHash<QString, WindowAction>& Lessons() {
  static QHash<QString, WindowAction> lessons;
  return lessons;
}

// The form is also the context of the queued call, so Qt drops the call if the form is destroyed
// first.
void Exit(MainWindowState& w) {
  w.assistant.ExitQuestionSpoken = true;
  Speak(w, ShutDownQuestion());
  // The window's own close, so that its exit question sees the flag; queued,
  // because the close releases the character whose event runs this.
  if (QWidget* form = w.form)
    QMetaObject::invokeMethod(
        form, [form] { form->close(); }, Qt::QueuedConnection);
}

}  // namespace

QStringList MenuCommandNames() {
  QStringList names;
  for (const CommandRow& c : Commands()) names << c.name;
  return names;
}

// An empty procedure takes the entry out, and the command goes back to running the lesson of that
// name from the tables.
void SetLessonProcedure(const QString& name, WindowAction procedure) {
  if (procedure)
    Lessons().insert(name, std::move(procedure));
  else
    Lessons().remove(name);
}

void BuildCommandMenu(MainWindowState& w, int mode) {
  AssistantAgent* a = Agent(w);
  if (!a) return;
  CommandMenu& menu = a->Commands();
  // Every command of the table is removed, so the mode shown before need not be remembered. A name
  // in menus.tsv without a row in commands.tsv would not be removed here.
  for (const QString& name : MenuCommandNames()) menu.Remove(name);
  for (const MenuRow& r : Menus())
    if (r.mode == mode) menu.Add(r.command.name, r.command.caption, r.command.voice, true, true);
}

// The first row with the name decides; a name with no row does nothing and leaves running work
// alone. A row with action "announce" and argument "3" ends the running work, then calls
// AnnounceTutorialMenu with mode 3.
void Agent1_Command(MainWindowState& w, const QString& name) {
  ReportingErrors([&] {
    for (const CommandRow& c : Commands()) {
      if (c.name != name) continue;
      // One thing at a time: what the character was still doing for an earlier choice ends here.
      EndRunningWork(w);
      if (c.action == QLatin1String("script")) {
        RunSteps(w, c.name, 0);
      } else if (c.action == QLatin1String("lesson")) {
        // The lookup gives an empty function when no procedure was set, and the table lesson runs
        // instead.
        if (const WindowAction lesson = Lessons().value(c.argument))
          lesson(w);
        else
          RunLesson(w, c.argument);
      } else if (c.action == QLatin1String("announce")) {
        AnnounceTutorialMenu(w, c.argument.toInt());
      } else if (c.action == QLatin1String("mainmenu")) {
        web::ShowStartPanel(w);
      } else if (c.action == QLatin1String("exit")) {
        Exit(w);
      }
      return;
    }
  });
}

// Slots and flags are cleared before the character is stopped, so whatever the stop sets off finds
// no request or armed step left over. A new request slot or flag has to join these lists, or it
// outlives the work it belonged to.
void EndRunningWork(MainWindowState& w) {
  auto& a = w.assistant;
  for (int* slot : {&a.LessonRequest, &a.AIFileCreateRequest, &a.AIFileSaveRequest, &a.DriverFileCreateRequest,
                    &a.DriverFileSaveRequest, &a.HelpRequest, &a.AIFileNameRequest, &a.DriverFileNameRequest})
    *slot = 0;
  for (bool* armed : {&a.PressAIFileCreate, &a.PressAIFileSave, &a.PressDriverFileCreate, &a.PressDriverFileSave,
                      &a.TypeAIFileName, &a.TypeDriverFileName, &a.HelpRequested})
    *armed = false;
  if (QTimer* sweep = w.tmr.Find(3)) sweep->stop();
  a.SliderDemoValue = 0;
  // The lesson's closing line will not come to say it is over; a new lesson clears this again.
  a.AssistantIdle = true;
  if (a.AssistantCharacter) a.AssistantCharacter->Stop();
}

void AnnounceTutorialMenu(MainWindowState& w, int mode) {
  w.assistant.AssistantIdle = false;
  BuildCommandMenu(w, mode);
  // Two statements, because C++ fixes no order for the operands of +: this way the first part is
  // drawn before the second. Both then go out as a single line.
  const QString first = TextOf(QStringLiteral("announce-first"), Draw(w, Draws(QStringLiteral("announce-first"))));
  const QString second = TextOf(QStringLiteral("announce-second"), Draw(w, Draws(QStringLiteral("announce-second"))));
  Speak(w, first + second);
}

void CongratulateTutorialEnd(MainWindowState& w) {
  Pick(w, QStringLiteral("congratulate"));
  Pick(w, QStringLiteral("closing"));
}

}  // namespace tavrin::assistant
