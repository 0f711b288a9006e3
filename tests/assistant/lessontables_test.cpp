// The lesson tables against the window they operate, and the interpreter's
// reading and placing rules.
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>

#include "lessonfixture.h"
#include "app/globals.h"
#include "assistant/characterwindow.h"
#include "assistant/placement.h"
#include "platform/datatable.h"
#include "web/mainmenu.h"

namespace tavrin::assistant::testing {
namespace {

using Lessons = LessonWindowTest;

// Every control a move names is a control of the loaded window; every check
// and action is one the interpreter knows; every outcome's rows belong to a
// check the same lesson makes; the closing rows change the window only.
TEST_F(Lessons, TablesNameWhatTheWindowHas) {
  frmAI& w = Loaded();
  const LessonHooks& hooks = AllLessonHooks();
  QSet<QString> checks;  // "lesson/Condition"
  for (const LessonStep& s : LessonSteps())
    if (s.kind == StepKind::Branch) checks << s.lesson + QLatin1Char('/') + s.argument;
  for (const LessonStep& s : LessonSteps()) {
    const QString where = s.file + QLatin1Char(':') + QString::number(s.line);
    SCOPED_TRACE(where.toStdString());
    if ((s.kind == StepKind::MoveTo || s.kind == StepKind::GestureAt) && !s.argument.isEmpty())
      EXPECT_NE(LessonControl(w, s.argument), nullptr) << s.argument.toStdString();
    if (s.kind == StepKind::Window || s.kind == StepKind::Call)
      EXPECT_TRUE(hooks.actions.contains(s.argument.section(QLatin1Char(':'), 0, 0))) << s.argument.toStdString();
    if (s.kind == StepKind::Branch) EXPECT_TRUE(hooks.conditions.contains(s.argument)) << s.argument.toStdString();
    if (s.branch.contains(QLatin1Char('=')))
      EXPECT_TRUE(checks.contains(s.lesson + QLatin1Char('/') + s.branch.section(QLatin1Char('='), 0, 0)))
          << s.branch.toStdString();
    if (s.branch == QLatin1String("end"))
      EXPECT_TRUE(s.kind == StepKind::Window || s.kind == StepKind::Call) << "closing rows change the window only";
    // A quoted line keeps its tags whole; a line of ours is short.
    EXPECT_EQ(s.text.count(QLatin1Char('\\')) % 2, 0) << s.text.toStdString();
    if (s.ours) {
      EXPECT_LE(s.text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 60) << s.text.toStdString();
    }
  }
}

// Every lesson the command menu offers has its table, and every table is a
// lesson the menu offers.
TEST_F(Lessons, EveryLessonCommandHasItsTable) {
  static constexpr platform::datatable::Column kColumns[] = {{"name", platform::datatable::Type::Text},
                                                             {"action", platform::datatable::Type::Text},
                                                             {"argument", platform::datatable::Type::Text, true}};
  QStringList commanded;
  for (const platform::datatable::Row& r :
       platform::datatable::Read(QStringLiteral(":/data/assistant/commands.tsv"), kColumns))
    if (r.text("action") == QLatin1String("lesson")) commanded << r.text("argument");
  QStringList tables = LessonNames();
  commanded.sort();
  tables.sort();
  EXPECT_EQ(tables, commanded);
}

// Rows the interpreter refuses, each with its file and line.
TEST_F(Lessons, BadRowsAreRefusedWithTheirLine) {
  const QString header = QStringLiteral("lesson\tbranch\tkind\targument\tslot\tside\tdx\tdy\tours\ttext\n");
  struct Case {
    const char* row;
    const char* why;
  };
  const Case cases[] = {
      {"L\t\tDance\t\t\t\t\t\t0\t", "unknown step kind"},
      {"L\t\tPlay\tExplain\tLessonRequest\t\t\t\t0\t", "no request slot of a Speak"},
      {"L\t\tSpeak\t\tNoSuchRequest\t\t\t\t0\tHello.", "no request slot"},
      {"L\t\tMoveTo\ttxt(0)\t\tright\t\t5\t0\t", "needs its offsets"},
      {"L\t\tMoveTo\ttxt(0)\t\t\t1\t5\t0\t", "needs its side"},
      {"L\t\tMoveTo\ttext box\t\tright\t1\t5\t0\t", "is no control"},
      {"L\t\tPlay\t\t\t\t\t\t0\t", "needs its argument"},
      {"L\t\tSpeak\t\t\t\t\t\t0\t", "a line belongs"},
      {"L\t\tPlay\tExplain\t\t\t\t\t0\tHello.", "a line belongs"},
      {"L\tPageCheck\tPlay\tExplain\t\t\t\t\t0\t", "neither \"end\" nor"},
  };
  for (const Case& c : cases) {
    const QString path = Path(QStringLiteral("lessons_bad.tsv"));
    testsupport::WriteBytes(path, (header + QString::fromUtf8(c.row) + QLatin1Char('\n')).toUtf8());
    try {
      ReadLessonSteps(path);
      ADD_FAILURE() << "accepted: " << c.row;
    } catch (const platform::datatable::BadTable& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral(":2: "))) << e.what();
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.why))) << e.what();
    }
  }
}

// Beside a control on screen the character stands on the side the row
// names when that side has room, clear of the control; a control that is not
// on screen, or a move beside no control, gives the place off the window
// nearest the row's offsets from the window's top-left corner.
TEST_F(Lessons, MovesStandBesideTheControlOrFallBackToTheOffsets) {
  frmAI& w = Loaded();
  web::SelectMainPage(w, true);  // the Programs page: txt(0) on screen
  QTest::qWait(1);
  const QSize size(120, 160);
  const QWidget* box = w.txt(0);
  ASSERT_TRUE(box->isVisible());
  const QRect r(box->mapToGlobal(QPoint(0, 0)), box->size());
  const QRect screen = w.screen()->availableGeometry();
  for (const char* side : {"left", "right", "above", "below"}) {
    SCOPED_TRACE(side);
    const QRect place(*LessonPlace(w, QStringLiteral("txt(0)"), QString::fromLatin1(side), 370, 75, size), size);
    EXPECT_FALSE(place.intersects(r));
    EXPECT_TRUE(screen.contains(place));
  }
  // Room on the right of the screen: the character stands there, level with the box.
  const QRect right(*LessonPlace(w, QStringLiteral("txt(0)"), QStringLiteral("right"), 370, 75, size), size);
  if (screen.right() - w.frameGeometry().right() > size.width() + 8) {
    EXPECT_GT(right.left(), r.right());
    EXPECT_LT(right.top(), r.bottom());
    EXPECT_GT(right.bottom(), r.top());
  }

  // hsc(29) lies on the Problems & Failures page, not in front now: its place
  // is not known yet; asked for an answer, it is outside the window, never on the page.
  ASSERT_FALSE(w.hsc(29)->isVisible());
  EXPECT_EQ(LessonPlace(w, QStringLiteral("hsc(29)"), QStringLiteral("left"), 285, 130, size, {}, false), std::nullopt);
  const QRect outside(*LessonPlace(w, QStringLiteral("hsc(29)"), QStringLiteral("left"), 285, 130, size), size);
  EXPECT_TRUE(screen.contains(outside));
  EXPECT_FALSE(outside.intersects(w.frameGeometry()));
  const QRect free(*LessonPlace(w, QString(), QString(), 110, -20, size), size);
  EXPECT_TRUE(screen.contains(free));
  EXPECT_FALSE(free.intersects(w.frameGeometry()));
  for (const QRect& c : VisibleControls(&w)) EXPECT_FALSE(free.intersects(c));
}

// Brings the control's page to the front: the main menu page or the file
// pages, then every tab it lies on.
bool Reveal(frmAI& w, QWidget* control) {
  for (bool files : {false, true}) {
    web::SelectMainPage(w, files);
    for (QWidget* p = control; p && p != &w; p = p->parentWidget()) {
      auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget());
      auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
      if (tabs && tabs->currentWidget() != p) tabs->setCurrentWidget(p);
    }
    if (control->isVisible()) return true;
  }
  return false;
}

QRect OnScreen(const QWidget* c) { return QRect(c->mapToGlobal(QPoint(0, 0)), c->size()); }

// Where the main window stands on the screen: in its top-left corner (room
// on two sides), and centred with less room on every side than the
// character is wide, as a 1600 x 1000 desktop at scale 2 leaves it (the
// layout in logical pixels is the same at every scale; only the room around
// the window shrinks).
enum class Room { Corner, Scale2 };
void PlaceWindow(frmAI& w, Room room) {
  const QRect screen = w.screen()->availableGeometry();
  const QSize frame = w.frameGeometry().size();
  if (room == Room::Corner) return w.move(screen.topLeft());
  const QSize desktop(800, 500);  // 1600 x 1000 at scale 2
  w.move(screen.topLeft() + QPoint((screen.width() - frame.width()) / 2, (desktop.height() - frame.height()) / 2));
}

// The longest line said or thought after a move, up to the next move of its
// rows, without its tags: what the balloon shows beside the character.
QString LongestLine(const LessonStep& move) {
  static const QRegularExpression tag(QStringLiteral("\\\\[^\\\\]*\\\\"));
  const QList<LessonStep>& steps = LessonSteps();
  qsizetype i = 0;
  while (i < steps.size() && &steps[i] != &move) ++i;
  QString longest;
  for (++i; i < steps.size(); ++i) {
    const LessonStep& s = steps[i];
    if (s.lesson != move.lesson || s.branch != move.branch) continue;
    if (s.kind == StepKind::MoveTo) break;
    const QString line = QString(s.text).remove(tag);
    if (line.size() > longest.size()) longest = line;
  }
  return longest.isEmpty() ? QStringLiteral("A line.") : longest.toHtmlEscaped();
}

// Every move beside a control, with its page in front and the window in each
// place: the character stands wholly on the screen and covers neither the
// control nor any other control its step names, and its balloon, with the
// step's longest line, covers none of them either. A move beside no control
// covers no control at all.
TEST_F(Lessons, EveryMoveStandsClearOfWhatItsStepNames) {
  frmAI& w = Loaded();
  const QSize size = agent->Size();
  const QRect screen = w.screen()->availableGeometry();
  CharacterWindow* character = agent->Window();
  Balloon* balloon = character->BalloonWindow();
  for (Room room : {Room::Corner, Room::Scale2}) {
    SCOPED_TRACE(room == Room::Corner ? "window in the corner" : "window as at scale 2");
    PlaceWindow(w, room);
    QTest::qWait(1);
    int moves = 0;
    for (const LessonStep& s : LessonSteps()) {
      if (s.kind != StepKind::MoveTo) continue;
      SCOPED_TRACE((s.file + QLatin1Char(':') + QString::number(s.line) + QLatin1Char(' ') + s.argument).toStdString());
      QWidget* c = s.argument.isEmpty() ? nullptr : LessonControl(w, s.argument);
      if (c) ASSERT_TRUE(Reveal(w, c)) << "never on screen";
      const QStringList named = StepControls(s);
      const QRect place(*LessonPlace(w, s.argument, s.side, s.dx, s.dy, size, named), size);
      EXPECT_TRUE(screen.contains(place));
      character->move(place.topLeft());
      character->SetKeepClear([&w, &s, &named] { return ShownControls(w, QStringList{s.argument} + named); });
      balloon->SetHtml(LongestLine(s));
      ASSERT_TRUE(balloon->PlaceBeside(character->geometry()));
      const QRect said = balloon->geometry();
      EXPECT_TRUE(screen.contains(said));
      EXPECT_FALSE(said.intersects(place.adjusted(12, 12, -12, -12))) << "the balloon hides the character";
      if (!c) {
        for (const QRect& r : VisibleControls(&w)) EXPECT_FALSE(place.intersects(r)) << "covers a control";
        continue;
      }
      ++moves;
      EXPECT_FALSE(place.intersects(OnScreen(c)));
      EXPECT_FALSE(said.intersects(OnScreen(c))) << "the balloon covers the control";
      for (const QString& name : named) {
        const QWidget* other = LessonControl(w, name);
        ASSERT_NE(other, nullptr) << name.toStdString();
        if (!other->isVisible()) continue;
        EXPECT_FALSE(place.intersects(OnScreen(other))) << name.toStdString();
        EXPECT_FALSE(said.intersects(OnScreen(other))) << "the balloon covers " << name.toStdString();
      }
    }
    EXPECT_GT(moves, 50);
  }
}

// The lesson's move beside the control.
const LessonStep* FindMove(const char* lesson, const QString& control) {
  for (const LessonStep& s : LessonSteps())
    if (s.kind == StepKind::MoveTo && s.lesson == QLatin1String(lesson) && s.argument == control) return &s;
  return nullptr;
}

// The questions a lesson raises, answered as a user following it would: a
// Standard file is wanted, the page's changes are not.
class FollowingTheLesson : public testsupport::ScriptedDialogs {
 public:
  bool SkinnedYesNo(const platform::dialogs::YesNoRequest& request) override {
    return request.message.startsWith(QLatin1String("No Standard file is recorded."));
  }
};

// Moves run by a lesson on a fresh window, whose page comes to the front (or
// is made) at a bookmark of the line before: once the lesson has performed
// the move, the character and its balloon stand outside the window or beside
// the control on its page in front, clear of what the step names, the window
// in each place. A move that names no control stands outside the window.
TEST_F(Lessons, MovesWhosePageIsNotInFrontYetWaitForIt) {
  const struct {
    const char* lesson;
    const char* control;
    const char* line;  // said after the move
  } moves[] = {
      {"RunAILesson2", "chk(1)", "You can uncheck the Show Image Checkbox"},
      {"RunAdvAILesson2", "cmd(167)", "Let's get another file."},
      {"RunDRLesson3", "", "To change the bump order, first select a driver"},
  };
  for (Room room : {Room::Corner, Room::Scale2}) {
    for (const auto& m : moves) {
      SCOPED_TRACE(std::string(m.lesson) + (room == Room::Corner ? " window in the corner" : " window as at scale 2"));
      window.reset();
      frmAI& w = Loaded();
      dialogs_.reset();
      dialogs_ = std::make_unique<FollowingTheLesson>();
      PlaceWindow(w, room);
      QTest::qWait(1);
      // The Comparison Graphs page is made on first need; the Standard file is not chosen yet.
      ASSERT_FALSE(w.chk.FindMade(1) && w.chk(1)->isVisible());
      ASSERT_TRUE(StandardAIWorkingCopy.isEmpty());
      const QString control = QString::fromLatin1(m.control);
      const LessonStep* move = FindMove(m.lesson, control);
      ASSERT_NE(move, nullptr);
      const QStringList named = StepControls(*move);
      QStringList faults;
      bool checked = false;
      CharacterWindow* character = agent->Window();
      // Looked at when the line after the move begins: the move is done then,
      // and its words are in the balloon. The lesson stops there.
      QObject::connect(agent, &AssistantAgent::RequestStart, &w, [&](int id) {
        if (checked || id != agent->Current()) return;
        const QStringList said = agent->Transcript().filter(QRegularExpression(QStringLiteral("^speak ")));
        if (said.isEmpty() || !said.last().contains(QString::fromLatin1(m.line))) return;
        checked = true;
        const QRect win = w.frameGeometry();
        const QWidget* c = LessonControl(w, control);
        const bool inFront = c && c->isVisible();
        QList<QPair<QString, QRect>> shown = {{QStringLiteral("character"), character->geometry()}};
        if (character->BalloonWindow()->isVisible())
          shown.append({QStringLiteral("balloon"), character->BalloonWindow()->geometry()});
        for (const auto& [what, at] : shown) {
          if (!w.screen()->availableGeometry().contains(at)) faults << what + QStringLiteral(" off the screen");
          if (!at.intersects(win)) continue;
          if (!inFront)
            faults << what + QStringLiteral(" on a page not in front, at %1,%2").arg(at.x()).arg(at.y());
          for (const QRect& r : ShownControls(w, QStringList{control} + named))
            if (at.intersects(r)) faults << what + QStringLiteral(" over a control the step names");
        }
        agent->Stop();
      });
      RunLesson(w, QString::fromLatin1(m.lesson));
      Settle();
      EXPECT_TRUE(checked) << "the line after the move was never said";
      EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral(", ")).toStdString();
    }
  }
}

// The greeting's resting place, two thirds across and down the screen, is
// moved to the nearest spot that covers no control of the page wherever the
// window stands.
TEST_F(Lessons, TheGreetingRestsOnNoControl) {
  frmAI& w = Loaded();
  const bool show = ShowAssistant;
  for (Room room : {Room::Corner, Room::Scale2}) {
    SCOPED_TRACE(int(room));
    PlaceWindow(w, room);
    web::SelectMainPage(w, true);
    QTest::qWait(1);
    ShowAssistant = true;
    w.tmr(0)->start();
    tmr_Timer(w, 0);
    Settle();
    const QRect at = agent->Window()->geometry();
    EXPECT_TRUE(w.screen()->availableGeometry().contains(at));
    for (const QRect& c : VisibleControls(&w)) EXPECT_FALSE(at.intersects(c)) << c.x() << "," << c.y();
  }
  ShowAssistant = show;
  w.tmr(2)->stop();
}

// What a step names: its gestures and the controls its bookmarks operate,
// not the tabs they turn.
TEST_F(Lessons, AStepNamesItsGesturesAndTheControlsItsBookmarksSet) {
  const auto move = [](const QString& lesson, const QString& control) {
    for (const LessonStep& s : LessonSteps())
      if (s.lesson == lesson && s.kind == StepKind::MoveTo && s.argument == control) return StepControls(s);
    ADD_FAILURE() << "no move beside " << control.toStdString();
    return QStringList();
  };
  // AI lesson 3: beside the brake problem slider, whose bookmark 30 toggles it.
  EXPECT_TRUE(move(QStringLiteral("RunAILesson3"), QStringLiteral("hsc(29)")).contains(QStringLiteral("hsc(29)")));
  // AI lesson 1: beside the path, then a gesture at the panel's Save.
  EXPECT_TRUE(move(QStringLiteral("RunAILesson1"), QStringLiteral("txt(0)")).contains(QStringLiteral("cmd(174)")));
  for (const LessonStep& s : LessonSteps())
    if (s.kind == StepKind::MoveTo)
      for (const QString& name : StepControls(s)) EXPECT_FALSE(name.startsWith(QLatin1String("tab"))) << name.toStdString();
}

}  // namespace
}  // namespace tavrin::assistant::testing
