// The bookmarks: a number the voice reaches in a text runs that number's
// action on the window. Bookmark 1 is the commit prompt of the spoken
// overwrite question; 2 to 58 are the rows of bookmarks.tsv, and the lessons
// may register others.
#include "assistant/bookmarks.h"

#include <QApplication>
#include <QHash>
#include <QRegularExpression>
#include <functional>

#include "app/errorreport.h"
#include "app/mainwindowstate.h"
#include "app/windowdesign.h"
#include "assistant/assistant.h"
#include "assistant/speech.h"
#include "compare/compare.h"
#include "defaults/inventedpeople.h"
#include "platform/datatable.h"
#include "platform/dialogs.h"
#include "platform/vb.h"
#include "saving/leaving.h"
#include "saving/pendingchanges.h"
#include "web/mainmenu.h"

namespace tavrin::assistant {

namespace dt = platform::datatable;

namespace {

// SetBookmarkAction accepts this whole range, but Fault lets table rows use 2 to 58 only, so no
// row can replace the built-in action of number 1.
constexpr int kFirstBookmark = 1;
constexpr int kLastBookmark = 58;
// Thrown when a tab, position or slider value lies outside what the control holds at that moment.
// The throw leaves RunEntry, so the later rows of the entry do not run, while the earlier ones
// stay done.
constexpr int kInvalidPropertyValue = 380;
const QString kTable = QStringLiteral(":/data/assistant/bookmarks.tsv");

// The bookmarks being performed: one that runs while another waits in a box
// is nested inside it.
int performing = 0;

// The table is built on first use with bookmark 1 already in it; RegisterBookmarkActions and
// SetBookmarkAction add to it or replace entries.
QHash<int, WindowAction>& Actions() {
  static QHash<int, WindowAction> actions{{1, [](MainWindowState& w) { saving::CommitPrompt(w); }}};
  return actions;
}

// ---- the control of a step

// A list position: cbo or lst, counted from 0; outside the list it is an invalid value.
int ListCount(MainWindowState& w, const BookmarkStep& s) {
  // Whatever is not lst counts as cbo. That holds because Fault admits only these two arrays for a
  // position row and for RandomPosition.
  return s.array == QLatin1String("lst") ? w.lst(s.index)->count() : w.cbo(s.index)->count();
}
void SelectPosition(MainWindowState& w, const BookmarkStep& s, int k) {
  // Checked before the setters, since Qt would take an out-of-range row as a wish to clear the
  // selection instead of failing.
  if (k < 0 || k >= ListCount(w, s)) throw platform::vb::Error(kInvalidPropertyValue);
  if (s.array == QLatin1String("lst"))
    w.lst(s.index)->setCurrentRow(k);
  else
    w.cbo(s.index)->setCurrentIndex(k);
}

void SetSlider(QScrollBar* slider, int value) {
  // QScrollBar would silently clamp such a value to its nearest end; the check turns it into an
  // error.
  if (value < slider->minimum() || value > slider->maximum()) throw platform::vb::Error(kInvalidPropertyValue);
  slider->setValue(value);
}

// ---- the named procedures

using Body = std::function<bool(MainWindowState&, const BookmarkStep&, const QStringList&)>;  // false ends the entry

struct Procedure {
  // Compared exactly, case included, with the first word of a call's value.
  const char* name;
  QStringList arrays;  // empty: the call names no control
  // Fault refuses a row with any other number of arguments, so a body may index its list without
  // looking at the size.
  int arguments;
  Body body;
};

// The bookmark that asks is itself counted in performing, so 1 means it runs alone and only 2 or
// more means another one is still waiting beneath it.
bool AnyBoxOpen() { return performing > 1 || QApplication::activeModalWidget() != nullptr; }

// True lets the entry go on to its next row; false ends it there, before the rows that would
// overwrite the values.
bool AskBeforeReplacing(MainWindowState& w) {
  const bool ai = w.opt(14)->isChecked();
  // "Like File" with no file chosen replaces nothing: the press only says so.
  if (w.opt(16)->isChecked() && w.txt(7)->text().isEmpty()) return true;
  const FileKind kind = ai ? FileKind::AI : FileKind::Driver;
  const bool changed = ai ? w.saving.AIFileChanged : w.saving.DriverFileChanged;
  // Either sign of a change is enough to ask: the flag of the chosen file kind, or changes still
  // pending for it. With neither, the entry goes on without a question.
  if (!changed && !saving::HasPendingChanges(w, kind)) return true;
  // Yes lets the lesson write over the user's values.
  return platform::dialogs::Current().SkinnedYesNo({platform::dialogs::EnterAnswers::No, ReplaceUncommittedQuestion(ai), 4800, 1900,
                                                    QStringLiteral(" Click to let the lesson replace the values "),
                                                    QStringLiteral(" Click to keep the values you have ")});
}

// The list is built once and never changed, so the pointers FindProcedure hands out into it stay
// valid.
const QList<Procedure>& Procedures() {
  static const QList<Procedure> procedures = {
      {"SelectMainPage",
       {},
       1,
       [](MainWindowState& w, const BookmarkStep&, const QStringList& a) {
         // Fault has let through only the words True and False, so anything but True means False
         // here.
         web::SelectMainPage(w, a[0] == QLatin1String("True"));
         return true;
       }},
      {"LeaveMainMenu",
       {QStringLiteral("fra")},
       0,
       [](MainWindowState& w, const BookmarkStep& s, const QStringList&) {
         // isHidden looks at the frame's own state, so a frame that was not hidden itself counts
         // as open even while its window is off the screen.
         if (!w.fra(s.index)->isHidden()) web::SelectMainPage(w, false);
         return true;
       }},
      {"SelectRandomComboEntry",
       {QStringLiteral("cbo")},
       0,
       [](MainWindowState& w, const BookmarkStep& s, const QStringList&) {
         SelectRandomComboEntry(w, s.index);
         return true;
       }},
      {"RandomPosition",
       {QStringLiteral("cbo"), QStringLiteral("lst")},
       2,
       [](MainWindowState& w, const BookmarkStep& s, const QStringList& a) {
         const int from = a[0].toInt(), to = a[1].toInt();
         // Both ends can come out. For 2 and 5, Draw(4) gives 1 to 4, and 2 + draw - 1 gives
         // positions 2 to 5.
         SelectPosition(w, s, from + Draw(w, to - from + 1) - 1);
         return true;
       }},
      {"ToggleSliderValue",
       {QStringLiteral("hsc")},
       3,
       [](MainWindowState& w, const BookmarkStep& s, const QStringList& a) {
         ToggleSliderValue(w, s.index, a[0].toInt(), a[1].toInt(), a[2].toInt());
         return true;
       }},
      {"SwapOptions",
       {QStringLiteral("opt")},
       1,
       [](MainWindowState& w, const BookmarkStep& s, const QStringList& a) {
         // With the step's own option checked the other one is chosen; in every other case, also
         // when neither is checked, the step's own is.
         QRadioButton* other = w.opt(a[0].toInt());
         (w.opt(s.index)->isChecked() ? other : w.opt(s.index))->setChecked(true);
         return true;
       }},
      {"StartTimer",
       {QStringLiteral("tmr")},
       0,
       [](MainWindowState& w, const BookmarkStep& s, const QStringList&) {
         w.tmr(s.index)->start();
         return true;
       }},
      {"ShowStandardDrivingStyle",
       {},
       0,
       [](MainWindowState& w, const BookmarkStep&, const QStringList&) {
         // The request noted below is the one BookmarkRequestStart last reported. When it
         // completes, BookmarkRequestComplete puts the current values back; if none was speaking,
         // 0 is noted and nothing is put back later.
         compare::ShowStandardDrivingStyle(w);
         // The labels show the current values again when the sentence ends.
         w.assistant.DrivingStyleRequest = w.assistant.SpeakingRequest;
         return true;
       }},
      {"NoBoxOpen", {}, 0, [](MainWindowState&, const BookmarkStep&, const QStringList&) { return !AnyBoxOpen(); }},
      {"AskBeforeReplacing",
       {},
       0,
       [](MainWindowState& w, const BookmarkStep&, const QStringList&) { return AskBeforeReplacing(w); }},
  };
  return procedures;
}

// Fault refuses a row whose procedure gives nullptr here, which is why Perform may use the result
// without a test.
const Procedure* FindProcedure(const QString& name) {
  for (const Procedure& p : Procedures())
    if (name == QLatin1String(p.name)) return &p;
  return nullptr;
}

// ---- the step kinds

struct Kind {
  const char* name;
  // Empty for a call, where Fault takes the arrays of the named procedure instead.
  QStringList arrays;
  enum class Value { None, Int, Flag, Text, Call } value;
};

// A kind added here needs its own branch in Perform as well, because the last else there treats
// whatever is left as a call.
const QList<Kind>& Kinds() {
  static const QList<Kind> kinds = {
      {"tab", {QStringLiteral("tabDrivers")}, Kind::Value::Int},
      {"option", {QStringLiteral("opt")}, Kind::Value::None},
      {"check", {QStringLiteral("chk")}, Kind::Value::Flag},
      {"slider", {QStringLiteral("hsc")}, Kind::Value::Int},
      {"position", {QStringLiteral("cbo"), QStringLiteral("lst")}, Kind::Value::Int},
      {"text", {QStringLiteral("txt")}, Kind::Value::Text},
      {"press", {QStringLiteral("cmd")}, Kind::Value::None},
      {"call", {}, Kind::Value::Call},
  };
  return kinds;
}

const Kind* FindKind(const QString& name) {
  for (const Kind& k : Kinds())
    if (name == QLatin1String(k.name)) return &k;
  return nullptr;
}

// {first:id}, {last:id} and {town:id}: a person of the registry.
const QRegularExpression& PersonField() {
  static const QRegularExpression re(QStringLiteral("\\{(first|last|town):([a-z0-9-]+)\\}"));
  return re;
}

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The text with its people put in; an unknown person is "".
QString PeopleIn(QString text, QString* unknown = nullptr) {
  // Each round replaces the first field found and searches again from the start. A field such as
  // {town:ab-1} gives "town" and the id "ab-1". An unknown id is replaced by nothing, so the loop
  // still moves on, and unknown ends up with the last such id.
  for (;;) {
    const QRegularExpressionMatch m = PersonField().match(text);
    if (!m.hasMatch()) return text;
    const defaults::InventedPerson* p = defaults::FindInventedPerson(m.captured(2).toStdString());
    QString field;
    if (!p) {
      if (unknown) *unknown = m.captured(2);
    } else if (m.captured(1) == QLatin1String("first")) {
      field = Text(p->first_name);
    } else if (m.captured(1) == QLatin1String("last")) {
      field = Text(p->last_name);
    } else {
      field = Text(p->home_town);
    }
    text.replace(m.capturedStart(), m.capturedLength(), field);
  }
}

// Empty text and numbers too large for an int fail, so the later toInt calls on checked values do
// not fall back to 0.
bool IsInt(const QString& s) {
  bool ok = false;
  s.toInt(&ok);
  return ok;
}

// Whether the row's array, index and value fit its kind; why not otherwise.
QString Fault(const BookmarkStep& s) {
  if (s.bookmark < 2 || s.bookmark > kLastBookmark) return QStringLiteral("bookmark outside 2 to 58");
  const Kind* kind = FindKind(s.kind);
  if (!kind) return QStringLiteral("unknown kind \"%1\"").arg(s.kind);
  QStringList arrays = kind->arrays;
  if (kind->value == Kind::Value::Call) {
    const Procedure* p = FindProcedure(s.Procedure());
    if (!p) return QStringLiteral("unknown procedure \"%1\"").arg(s.Procedure());
    const QStringList a = s.Arguments();
    if (a.size() != p->arguments) return QStringLiteral("%1 takes %2 arguments").arg(s.Procedure()).arg(p->arguments);
    // SelectMainPage is the one procedure that takes words; the arguments of all others must be
    // whole numbers. A new procedure with another sort of argument needs its own case here.
    const bool isSelectMainPage = s.Procedure() == QLatin1String("SelectMainPage");
    for (const QString& arg : a)
      if (isSelectMainPage ? arg != QLatin1String("True") && arg != QLatin1String("False") : !IsInt(arg))
        return QStringLiteral("bad argument \"%1\"").arg(arg);
    arrays = p->arrays;
  }
  // Without arrays the row must leave the array empty and the index at -1; with them it must name
  // one of them and an index from 0 up. An option row with an empty index arrives as -1 and is
  // refused.
  if (arrays.isEmpty() ? !s.array.isEmpty() || s.index != -1 : !arrays.contains(s.array) || s.index < 0)
    return arrays.isEmpty() ? QStringLiteral("names a control")
                            : QStringLiteral("needs one of %1").arg(arrays.join(','));
  switch (kind->value) {
    case Kind::Value::None:
      if (!s.value.isEmpty()) return QStringLiteral("takes no value");
      break;
    case Kind::Value::Int:
      if (!IsInt(s.value)) return QStringLiteral("needs a number");
      break;
    case Kind::Value::Flag:
      if (s.value != QLatin1String("0") && s.value != QLatin1String("1")) return QStringLiteral("needs 0 or 1");
      break;
    case Kind::Value::Text: {
      QString unknown;
      // The filled-in text is thrown away; only the missing id matters here. Perform fills the
      // text in again when the step runs.
      PeopleIn(s.value, &unknown);
      if (!unknown.isEmpty()) return QStringLiteral("no person \"%1\"").arg(unknown);
      break;
    }
    case Kind::Value::Call:
      break;
  }
  return {};
}

constexpr dt::Column kColumns[] = {{"bookmark", dt::Type::Int},
                                   {"kind", dt::Type::Text},
                                   {"array", dt::Type::Text, true},
                                   {"index", dt::Type::Int, true},
                                   {"value", dt::Type::Text, true}};

QList<BookmarkStep> Steps(const dt::Table& table) {
  QList<BookmarkStep> steps;
  for (const dt::Row& r : table) {
    BookmarkStep s{r.integer("bookmark"), r.text("kind"), r.text("array"), r.empty("index") ? -1 : r.integer("index"),
                   r.text("value")};
    s.line = r.line();
    if (const QString why = Fault(s); !why.isEmpty())
      throw dt::BadTable(QStringLiteral("%1:%2: %3").arg(table.file).arg(s.line).arg(why).toStdString());
    steps.append(s);
  }
  return steps;
}

// One step; false ends the entry without a fault.
bool Perform(MainWindowState& w, const BookmarkStep& s) {
  const QString& k = s.kind;
  if (k == QLatin1String("tab")) {
    QTabWidget* tabs = w.tabDrivers(s.index);
    const int tab = s.value.toInt();
    // The table check only proves that the value is a number; how many tabs there are is known
    // only from the window.
    if (tab < 0 || tab >= tabs->count()) throw platform::vb::Error(kInvalidPropertyValue);
    tabs->setCurrentIndex(tab);
  } else if (k == QLatin1String("option")) {
    // In Qt setChecked emits toggled, and only on a change, but not clicked, so handlers of
    // clicked do not run for this step.
    w.opt(s.index)->setChecked(true);
  } else if (k == QLatin1String("check")) {
    w.chk(s.index)->setChecked(s.value == QLatin1String("1"));
  } else if (k == QLatin1String("slider")) {
    SetSlider(w.hsc(s.index), s.value.toInt());
  } else if (k == QLatin1String("position")) {
    SelectPosition(w, s, s.value.toInt());
  } else if (k == QLatin1String("text")) {
    w.txt(s.index)->setText(PeopleIn(s.value));
  } else if (k == QLatin1String("press")) {
    w.cmd(s.index);  // a missing button is refused before anything runs
    // PressButton is empty until AddAssistantRoutes sets it; until then the press is left out and
    // the entry goes on.
    if (w.assistant.PressButton) w.assistant.PressButton(s.index);
  } else {
    return FindProcedure(s.Procedure())->body(w, s, s.Arguments());
  }
  return true;
}

// The whole table is walked each time, so rows of one number run in file order even if other
// numbers stand between them.
void RunEntry(MainWindowState& w, int bookmark) {
  for (const BookmarkStep& s : BookmarkSteps())
    if (s.bookmark == bookmark && !Perform(w, s)) return;
}

}  // namespace

// For "RandomPosition 2 5" this gives "2" and "5". Extra spaces between the words add no empty
// arguments.
QStringList BookmarkStep::Arguments() const { return value.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1); }
// A leading space would make the name empty, which Fault refuses as an unknown procedure.
QString BookmarkStep::Procedure() const { return value.section(QLatin1Char(' '), 0, 0); }

const QList<BookmarkStep>& BookmarkSteps() {
  // If the reading throws, the static stays unset and the next call reads the table again.
  static const QList<BookmarkStep> steps = Steps(dt::Read(kTable, kColumns));
  return steps;
}

QList<BookmarkStep> ParseBookmarkSteps(const QByteArray& bytes, const QString& file) {
  return Steps(dt::Parse(bytes, file, kColumns));
}

void RegisterBookmarkActions() {
  // No row can have bookmark 0, so the first row always registers its number.
  int last = 0;
  for (const BookmarkStep& s : BookmarkSteps()) {
    if (s.bookmark != last) SetBookmarkAction(s.bookmark, [n = s.bookmark](MainWindowState& w) { RunEntry(w, n); });
    last = s.bookmark;
  }
}

QObject* FindControl(MainWindowState& w, const QString& array, int index) {
  if (array == w.tmr.name()) return w.tmr.Find(index);
  return FindWindowControl(w, array, index);
}

void SelectRandomComboEntry(MainWindowState& w, int index) {
  QComboBox* box = w.cbo(index);
  const int current = box->currentIndex();
  const int allowed = box->count() - 2;  // the last two entries never come out
  // Nothing to draw but the selected entry: the selection stays.
  if (allowed <= 0 || (allowed == 1 && current == 0)) return;
  // With 10 entries Draw(8) gives 1 to 8, so k is 0 to 7, drawn again while it equals the
  // selection. Without the return above, a list whose only allowed entry is already selected would
  // loop for ever.
  int k = current;
  while (k == current) k = Draw(w, box->count() - 2) - 1;
  box->setCurrentIndex(k);
}

void ToggleSliderValue(MainWindowState& w, int index, int threshold, int low, int high) {
  QScrollBar* slider = w.hsc(index);
  // A position equal to the threshold counts as not above it: with 50, 20 and 80, a slider at 50
  // goes to 80 and one at 51 to 20.
  SetSlider(slider, slider->value() > threshold ? low : high);
}

void BookmarkRequestStart(MainWindowState& w, int request) { w.assistant.SpeakingRequest = request; }

void BookmarkRequestComplete(MainWindowState& w, int request) {
  auto& a = w.assistant;
  // Only the request now speaking is cleared, so the late completion of an earlier one does not
  // wipe a newer one that has started.
  if (request == a.SpeakingRequest) a.SpeakingRequest = 0;
  // 0 stands for no request noted, so it must not match an idle DrivingStyleRequest.
  if (request == 0 || request != a.DrivingStyleRequest) return;
  a.DrivingStyleRequest = 0;
  compare::ShowCurrentDrivingStyle(w);
}

QString ReplaceUncommittedQuestion(bool aiFile) {
  return QStringLiteral(
             "This lesson is about to replace every value of your current %1 file, and it holds changes that "
             "have not been saved to the file yet.  Do you wish to go on?")
      .arg(aiFile ? QStringLiteral("AI") : QStringLiteral("driver"));
}

void SetBookmarkAction(int bookmark, WindowAction action) {
  if (bookmark < kFirstBookmark || bookmark > kLastBookmark) return;
  // An empty action unregisters the number, the built-in one of bookmark 1 included.
  if (action)
    Actions().insert(bookmark, std::move(action));
  else
    Actions().remove(bookmark);
}

void Agent1_Bookmark(MainWindowState& w, int bookmark) {
  // A copy is taken, so an action that replaces or removes its own entry while it runs does not
  // destroy the function being executed.
  const WindowAction action = Actions().value(bookmark);
  if (!action) return;
  struct Nesting {
    Nesting() { ++performing; }
    // The destructor also runs when the action throws. Otherwise the count would stay raised and
    // AnyBoxOpen would report an open box from then on.
    ~Nesting() { --performing; }
  } nesting;
  // The errors thrown by steps, such as an invalid position, come out of the action here and end
  // in ReportingErrors.
  ReportingErrors([&] { action(w); });
}

}  // namespace tavrin::assistant
