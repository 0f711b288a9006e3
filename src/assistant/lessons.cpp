// The lesson interpreter: reads the lesson tables and queues one lesson's
// rows with the character, making the checks and direct changes as it goes.
#include "assistant/lessons.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QRegularExpression>
#include <QWidget>

#include "app/errorreport.h"
#include "app/mainwindowstate.h"
#include "app/windowdesign.h"
#include "assistant/agent.h"
#include "assistant/assistant.h"
#include "assistant/bookmarks.h"
#include "assistant/characterwindow.h"
#include "assistant/placement.h"
#include "assistant/speech.h"
#include "platform/datatable.h"
#include "platform/vb.h"

namespace tavrin::assistant {

namespace dt = platform::datatable;
namespace vb = platform::vb;

namespace {

// Ties each step kind to its word in the tables, for both directions: ReadLessonSteps turns the
// word into the kind, KindText the kind into the word. A new StepKind needs its entry in the list
// below, or the reader refuses its rows.
struct KindName {
  StepKind kind;
  const char* name;
};
constexpr KindName kKinds[] = {
    {StepKind::Play, "Play"},     {StepKind::MoveTo, "MoveTo"}, {StepKind::GestureAt, "GestureAt"},
    {StepKind::Think, "Think"},   {StepKind::Speak, "Speak"},   {StepKind::AssistantSpeak, "AssistantSpeak"},
    {StepKind::Window, "Window"}, {StepKind::Call, "Call"},     {StepKind::Branch, "Branch"}};

QString KindText(StepKind k) {
  for (const KindName& n : kKinds)
    if (n.kind == k) return QString::fromLatin1(n.name);
  return {};
}

// The request slots a lesson line may be stored in.
struct SlotField {
  const char* name;
  int MainWindowState::AssistantState::*field;
};
constexpr SlotField kSlots[] = {{"LessonRequest", &MainWindowState::AssistantState::LessonRequest},
                                {"AIFileCreateRequest", &MainWindowState::AssistantState::AIFileCreateRequest},
                                {"AIFileNameRequest", &MainWindowState::AssistantState::AIFileNameRequest},
                                {"AIFileSaveRequest", &MainWindowState::AssistantState::AIFileSaveRequest},
                                {"DriverFileCreateRequest", &MainWindowState::AssistantState::DriverFileCreateRequest},
                                {"DriverFileNameRequest", &MainWindowState::AssistantState::DriverFileNameRequest},
                                {"DriverFileSaveRequest", &MainWindowState::AssistantState::DriverFileSaveRequest}};

// Gives nullptr for a name outside the list. ReadLessonSteps refuses such a slot, which is why
// Perform can use the result without testing it.
int MainWindowState::AssistantState::*SlotOf(const QString& name) {
  for (const SlotField& s : kSlots)
    if (name == QLatin1String(s.name)) return s.field;
  return nullptr;
}

const QStringList kSides = {QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("above"),
                            QStringLiteral("below")};

// "txt(0)" gives the captures "txt" and "0"; a bare "txt" or a negative index does not match. The
// reader and LessonControl share the pattern, so a control name that passes the reader also parses
// later.
const QRegularExpression& ControlPattern() {
  static const QRegularExpression re(QStringLiteral("^([A-Za-z]+)\\((\\d+)\\)$"));
  return re;
}

[[noreturn]] void Bad(const QString& file, int line, const QString& why) {
  throw dt::BadTable(QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(why).toStdString());
}

QString ActionName(const QString& argument) { return argument.section(QLatin1Char(':'), 0, 0); }

}  // namespace

// The first bad row throws and no row of the file is returned. Names of actions and conditions are
// not checked here: they are looked up only when Perform reaches the step.
QList<LessonStep> ReadLessonSteps(const QString& path) {
  static constexpr dt::Column kColumns[] = {{"lesson", dt::Type::Text},     {"branch", dt::Type::Text, true},
                                            {"kind", dt::Type::Text},       {"argument", dt::Type::Text, true},
                                            {"slot", dt::Type::Text, true}, {"side", dt::Type::Text, true},
                                            {"dx", dt::Type::Int, true},    {"dy", dt::Type::Int, true},
                                            {"ours", dt::Type::Flag},       {"text", dt::Type::EscapedText, true}};
  QList<LessonStep> out;
  for (const dt::Row& r : dt::Read(path, kColumns)) {
    LessonStep s;
    s.lesson = r.text("lesson");
    s.branch = r.text("branch");
    s.argument = r.text("argument");
    s.slot = r.text("slot");
    s.side = r.text("side");
    s.dx = r.integer("dx");
    s.dy = r.integer("dy");
    s.ours = r.flag("ours");
    s.text = r.text("text");
    s.file = path;
    s.line = r.line();
    const QString kind = r.text("kind");
    // Needed because a step's kind starts as Play: without the flag a misspelt word would pass as
    // an animation.
    bool known = false;
    for (const KindName& n : kKinds)
      if (kind == QLatin1String(n.name)) {
        s.kind = n.kind;
        known = true;
      }
    if (!known) Bad(path, s.line, QStringLiteral("unknown step kind \"%1\"").arg(kind));
    const bool spoken = s.kind == StepKind::Speak || s.kind == StepKind::AssistantSpeak || s.kind == StepKind::Think;
    const bool move = s.kind == StepKind::MoveTo || s.kind == StepKind::GestureAt;
    // One comparison catches both mistakes: a Speak without text (true == true) and a Play with
    // text (false == false).
    if (spoken == s.text.isEmpty())
      Bad(path, s.line, QStringLiteral("a line belongs to Speak, AssistantSpeak and Think only"));
    if (!s.slot.isEmpty() && (s.kind != StepKind::Speak || !SlotOf(s.slot)))
      Bad(path, s.line, QStringLiteral("slot \"%1\" is no request slot of a Speak").arg(s.slot));
    if (move && !s.argument.isEmpty() && !ControlPattern().match(s.argument).hasMatch())
      Bad(path, s.line, QStringLiteral("\"%1\" is no control").arg(s.argument));
    // The cells are asked, not s.dx and s.dy, because 0 is a valid offset. A move beside a control
    // needs the offsets too: LessonPlace falls back on them while the control's page is not in
    // front.
    if (move && (r.empty("dx") || r.empty("dy"))) Bad(path, s.line, QStringLiteral("a move needs its offsets"));
    // LessonPlace takes an empty side as the sign of a gesture, so a move without one would be
    // sent to the middle of the control.
    if (s.kind == StepKind::MoveTo && !s.argument.isEmpty() && !kSides.contains(s.side))
      Bad(path, s.line, QStringLiteral("a move beside a control needs its side (left, right, above, below)"));
    if (!move && !spoken && s.argument.isEmpty()) Bad(path, s.line, QStringLiteral("the step needs its argument"));
    if (!s.branch.isEmpty() && s.branch != QLatin1String("end") && !s.branch.contains(QLatin1Char('=')))
      Bad(path, s.line, QStringLiteral("branch \"%1\" is neither \"end\" nor Condition=outcome").arg(s.branch));
    out.append(s);
  }
  return out;
}

// The list is built once and its elements keep their addresses, which StepControls relies on to
// find a row.
const QList<LessonStep>& LessonSteps() {
  static const QList<LessonStep> steps = [] {
    QStringList files;
    QDirIterator it(QStringLiteral(":/data/assistant"));
    while (it.hasNext()) {
      const QString f = it.next();
      if (it.fileName().startsWith(QLatin1String("lessons_")) && f.endsWith(QLatin1String(".tsv"))) files << f;
    }
    // The directory iterator promises no order; sorting fixes the order of the lessons and of rows
    // spread over several files.
    files.sort();
    QList<LessonStep> all;
    for (const QString& f : files) all += ReadLessonSteps(f);
    return all;
  }();
  return steps;
}

QStringList LessonNames() {
  QStringList names;
  for (const LessonStep& s : LessonSteps())
    if (!names.contains(s.lesson)) names << s.lesson;
  return names;
}

// The tutorials share one set of names. When two use the same name, the one later in the list
// replaces the earlier, so a tutorial's own hooks need names of their own.
const LessonHooks& AllLessonHooks() {
  static const LessonHooks hooks = [] {
    LessonHooks all;
    for (const LessonHooks& h : {SharedLessonHooks(), AITutorialHooks(), TrackTutorialHooks(), DriverTutorialHooks(),
                                 AdvancedTutorialHooks()}) {
      all.conditions.insert(h.conditions);
      all.actions.insert(h.actions);
    }
    return all;
  }();
  return hooks;
}

QWidget* LessonControl(MainWindowState& w, const QString& control) {
  const QRegularExpressionMatch m = ControlPattern().match(control);
  return m.hasMatch() ? FindWindowControl(w, m.captured(1), m.captured(2).toInt()) : nullptr;
}

std::optional<QPoint> LessonPlace(MainWindowState& w, const QString& control, const QString& side, int dx, int dy,
                                  QSize character, const QStringList& named, bool mustAnswer) {
  // A page made on first need is placed by its tab control's layout, which runs from the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // The frame's corner counts, title bar included. With the frame at (100, 50) and offsets (20,
  // 30) the point is (120, 80); with no window the offsets count from (0, 0).
  const QPoint corner = w.form ? w.form->frameGeometry().topLeft() : QPoint();
  QWidget* c = control.isEmpty() ? nullptr : LessonControl(w, control);
  if (c && !c->isVisible()) {
    // Its page is not in front: wait for it (while the window shows at all), and at last stand where no
    // page can be covered.
    const bool shown = w.form && w.form->isVisible() && !w.form->isMinimized();
    if (!mustAnswer && shown) return std::nullopt;
    if (side.isEmpty()) return corner + QPoint(dx, dy);  // a gesture only takes the direction
    return OutsideWindow(corner + QPoint(dx, dy), character, StageOf(w.form));
  }
  // The window's shown controls are walked only once the place is to be worked out.
  const Stage stage = StageOf(w.form);
  // A move that names no control stands off the window, where the screen has room: on the page it would
  // hide what the lesson is about to show.
  if (!c) return OutsideWindow(corner + QPoint(dx, dy), character, stage);
  const QRect r(c->mapToGlobal(QPoint(0, 0)), c->size());
  if (side.isEmpty()) return r.center();  // a gesture points at the control's middle
  return BesideTarget(r, side, ShownControls(w, named), character, stage);
}

// Names that are empty, unknown or hidden are passed over, so the result can be shorter than the
// list and its positions need not match it.
QList<QRect> ShownControls(MainWindowState& w, const QStringList& controls) {
  QList<QRect> out;
  for (const QString& name : controls)
    if (const QWidget* c = LessonControl(w, name); c && c->isVisible())
      out.append(QRect(c->mapToGlobal(QPoint(0, 0)), c->size()));
  return out;
}

// The move must be the element of LessonSteps() itself, since it is found by address. A copy
// matches nothing, the index runs past the end and the result is empty.
QStringList StepControls(const LessonStep& move) {
  static const QRegularExpression mark(QStringLiteral("\\\\mrk=(\\d+)\\\\"),
                                       QRegularExpression::CaseInsensitiveOption);
  // Bookmark steps on a control the step shows; tabs, pages and timers are none.
  static const QStringList shown = {QStringLiteral("option"), QStringLiteral("check"), QStringLiteral("slider"),
                                    QStringLiteral("position"), QStringLiteral("text"), QStringLiteral("press")};
  static const QStringList callOn = {QStringLiteral("cbo"), QStringLiteral("lst"), QStringLiteral("hsc"),
                                     QStringLiteral("opt")};
  QStringList out;
  const auto add = [&out](const QString& array, int index) {
    const QString name = QStringLiteral("%1(%2)").arg(array).arg(index);
    if (!out.contains(name)) out << name;
  };
  const QList<LessonStep>& steps = LessonSteps();
  qsizetype i = 0;
  while (i < steps.size() && &steps[i] != &move) ++i;
  for (++i; i < steps.size(); ++i) {
    const LessonStep& s = steps[i];
    // Rows of other branches are skipped, not treated as the end, so controls named inside a
    // branch between two moves are not counted.
    if (s.lesson != move.lesson || s.branch != move.branch) continue;
    if (s.kind == StepKind::MoveTo) break;
    if (s.kind == StepKind::GestureAt && !s.argument.isEmpty() && !out.contains(s.argument)) out << s.argument;
    // A line holding "\mrk=12\" yields 12. The table's own text is searched, before Line fills in
    // any names.
    for (auto m = mark.globalMatch(s.text); m.hasNext();) {
      const int n = m.next().captured(1).toInt();
      for (const BookmarkStep& b : BookmarkSteps()) {
        if (b.bookmark != n || b.array.isEmpty()) continue;
        if (shown.contains(b.kind) || (b.kind == QLatin1String("call") && callOn.contains(b.array))) add(b.array, b.index);
        // Swapping involves a second control of the same array: a call on opt(3) with first
        // argument 5 adds opt(3) above and opt(5) here.
        if (b.Procedure() == QLatin1String("SwapOptions") && !b.Arguments().isEmpty())
          add(b.array, b.Arguments().first().toInt());
      }
    }
  }
  return out;
}

namespace {

// Rows picks the steps of one branch and Perform carries each out; a Branch step calls Rows again,
// so the chosen rows are finished before the step after the Branch is taken. The record gathers in
// done, across both calls RunLesson makes.
class Interpreter {
 public:
  Interpreter(LessonRun& run, const QString& lesson) : run_(run), lesson_(lesson) {}

  void Rows(const QString& branch) {
    for (const LessonStep& s : LessonSteps())
      if (s.lesson == lesson_ && s.branch == branch) Perform(s);
  }
  QList<QueuedStep> done;

 private:
  // A text read from the window (a track's name from its files) is put in
  // after the line's own names and without the tag sign, so it can neither
  // fire a bookmark nor name a person.
  QString Line(const LessonStep& s) const {
    QString text = Expand(s.text);
    // A placeholder is filled only if an earlier step of the lesson stored its text, as the
    // DemoAIFileName action does; this loop leaves any other as it stands.
    for (auto it = run_.texts.cbegin(); it != run_.texts.cend(); ++it)
      text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), QString(it.value()).remove(QLatin1Char('\\')));
    return text;
  }

  void Note(const LessonStep& s, const QString& text = {}) {
    done.append({KindText(s.kind), s.argument, text, s.slot, s.ours});
  }

  void Perform(const LessonStep& s) {
    MainWindowState& w = run_.w;
    const LessonHooks& hooks = AllLessonHooks();
    const bool character = s.kind != StepKind::Window && s.kind != StepKind::Call && s.kind != StepKind::Branch;
    // The throw leaves Rows as well, so the remaining steps of the branch are skipped and
    // RunLesson goes on to the closing ones.
    if (character && !run_.agent) throw vb::Error(91);
    // Only the character's steps use it: the window's own steps run without one.
    AssistantAgent* const a = run_.agent;
    switch (s.kind) {
      case StepKind::Play:
        a->PlayAnimation(s.argument);
        return Note(s);
      case StepKind::Think: {
        const QString text = Line(s);
        a->Think(text);
        return Note(s, text);
      }
      case StepKind::Speak: {
        const QString text = Line(s);
        const int request = a->Speak(text);
        // Only a line with a slot leaves its request number behind; EndRunningWork sets it back to
        // 0.
        if (!s.slot.isEmpty()) w.assistant.*SlotOf(s.slot) = request;
        return Note(s, text);
      }
      case StepKind::AssistantSpeak: {
        const QString text = Line(s);
        AssistantSpeak(w, text);
        return Note(s, text);
      }
      case StepKind::MoveTo:
      case StepKind::GestureAt: {
        // The functions below may be called after Perform has returned, so they hold pointers and
        // copies and nothing of the step or of this object.
        MainWindowState* state = &w;
        AssistantAgent* agent = run_.agent;
        const QString control = s.argument;
        // A gesture's side is blanked even if the table gives one, because LessonPlace tells the
        // two apart by it.
        const QString side = s.kind == StepKind::MoveTo ? s.side : QString();
        const QStringList named = s.kind == StepKind::MoveTo ? StepControls(s) : QStringList();
        const int dx = s.dx, dy = s.dy;
        auto where = [state, agent, control, side, dx, dy, named](bool mustAnswer) {
          return LessonPlace(*state, control, side, dx, dy, agent->Size(), named, mustAnswer);
        };
        const QString label = control.isEmpty() ? QStringLiteral("(%1,%2)").arg(dx).arg(dy) : control;
        // The balloon keeps clear of the control and of all the step names, as the character does.
        auto clear = [state, control, named] { return ShownControls(*state, QStringList{control} + named); };
        if (s.kind == StepKind::MoveTo)
          a->MoveTo(where, label, clear);
        else
          a->GestureAt(where, label);
        return Note(s);
      }
      case StepKind::Window:
      case StepKind::Call: {
        const LessonAction action = hooks.actions.value(ActionName(s.argument));
        if (!action) throw vb::Error(5, QStringLiteral("No lesson action \"%1\"").arg(s.argument));
        // Noted before the action runs, so an action that fails still appears in the record; the
        // character's steps are noted only once their call has returned.
        Note(s);
        // Everything after the first colon goes along, later colons included: "Name:a:b" passes
        // "a:b".
        return action(run_, s.argument.section(QLatin1Char(':'), 1));
      }
      case StepKind::Branch: {
        const LessonCondition check = hooks.conditions.value(s.argument);
        if (!check) throw vb::Error(5, QStringLiteral("No lesson check \"%1\"").arg(s.argument));
        // When AINameChoice answers "Sim", the rows of "AINameChoice=Sim" run. An outcome that no
        // row carries runs nothing and raises no error.
        return Rows(s.argument + QLatin1Char('=') + check(run_));
      }
    }
  }

  LessonRun& run_;
  QString lesson_;
};

}  // namespace

QList<QueuedStep> RunLesson(MainWindowState& w, const QString& name) {
  if (!LessonNames().contains(name)) return {};
  w.assistant.AssistantIdle = false;
  LessonRun run{w, Agent(w), {}};
  Interpreter lesson(run, name);
  // The lesson's lines wait while a box it raised is open.
  if (run.agent) run.agent->HoldWhileBoxOpen(true);
  // Two separate guards: an error in the main steps ends that call only, and the closing steps
  // still get their turn. The hold set above is lifted after both.
  ReportingErrors([&] { lesson.Rows({}); });
  ReportingErrors([&] { lesson.Rows(QStringLiteral("end")); });
  if (AssistantAgent* agent = run.agent) {
    // Done, it steps off whatever the page shows then.
    MainWindowState* state = &w;
    // The spot is worked out when this function is called, from where the character and the window
    // then are. Its argument is ignored because this move waits for no page.
    agent->MoveTo([state, agent](bool) -> std::optional<QPoint> {
                    return FreeSpot(agent->Window()->pos(), agent->Size(), StageOf(state->form));
                  },
                  QStringLiteral("(free)"));
    agent->HoldWhileBoxOpen(false);
  }
  return lesson.done;
}

}  // namespace tavrin::assistant
