/*
 * Ties the character's events to the main window. ConnectCharacter hooks the agent's signals to
 * handlers that share the state in w.assistant: an idle flag, request numbers kept in slots, and
 * flags that arm them. When a slot's request starts or completes, its handler fills in a file
 * name, presses a button or marks a step done. AssistantSpeak now and then breaks a speech off for
 * a sneeze, then says it whole. Draws made here go through NextRnd, so a script can fix them.
 */
#include "assistant/assistant.h"

#include <QTimer>
#include <deque>

#include "app/errorreport.h"
#include "app/mainwindowstate.h"
#include "app/regions.h"
#include "app/resources.h"
#include "app/twips.h"
#include "app/windowdesign.h"
#include "assistant/agent.h"
#include "assistant/bookmarks.h"
#include "assistant/speech.h"
#include "platform/vb.h"
#include "web/helpwindow.h"

namespace tavrin::assistant {

namespace {

constexpr int kSummonTip = 189;
// One speech in forty sneezes: only a draw of 33 does, so a scripted 0.81 triggers it (Int(32.4) +
// 1).
constexpr int kSneezeOdds = 40;
constexpr int kSneezeDraw = 33;
constexpr int kShortestFragment = 6;
constexpr int kLeftButton = 1;
constexpr int kDropOdds = 40;  // drops drawing above the ten reactions pass in silence

// Where the text's tags lie: each from its opening to its closing backslash.
struct Span {
  qsizetype from;
  qsizetype to;  // one past the closing backslash
};
QList<Span> TagSpans(const QString& text) {
  QList<Span> spans;
  qsizetype at = text.indexOf(QLatin1Char('\\'));
  while (at >= 0) {
    const qsizetype end = text.indexOf(QLatin1Char('\\'), at + 1);
    if (end < 0) break;  // an unclosed tag is plain text
    spans.append({at, end + 1});
    at = text.indexOf(QLatin1Char('\\'), end + 1);
  }
  return spans;
}

bool IsBookmark(const QString& tag) { return tag.startsWith(QStringLiteral("\\mrk="), Qt::CaseInsensitive); }

}  // namespace

int Draw(MainWindowState& w, int n) { return int(platform::vb::Int(n * NextRnd(w))) + 1; }

// Each draw uses up one scripted value; once they run out, draws come from Rnd.
double NextRnd(MainWindowState& w) {
  std::deque<double>& scripted = w.assistant.ScriptedDraws;
  if (scripted.empty()) return platform::vb::Rnd();
  const double v = scripted.front();
  scripted.pop_front();
  return v;
}

void ScriptRnd(MainWindowState& w, const QList<double>& values) {
  w.assistant.ScriptedDraws.assign(values.begin(), values.end());
}

QDate Today(const MainWindowState& w) { return w.assistant.Clock ? w.assistant.Clock() : QDate::currentDate(); }
void SetClock(MainWindowState& w, std::function<QDate()> clock) { w.assistant.Clock = std::move(clock); }

QString ShutDownQuestion() {
  return QStringLiteral("Are you sure you want to shut %1 down?").arg(QString::fromLatin1(kTavrinTag));
}

AssistantAgent* Agent(MainWindowState& w) {
  return dynamic_cast<AssistantAgent*>(w.assistant.AssistantCharacter.get());
}

void BuildAssistantPage(MainWindowState& w) {
  BuildPage(w, QStringLiteral("assistant"));
  // Designed disabled: each starts on its own event.
  for (const auto& [timer, ms] : {std::pair{1, 1000}, std::pair{2, 20000}, std::pair{3, 300}}) {
    const int index = timer;  // clang before 16 cannot capture a structured binding
    auto* t = new QTimer(w.form);
    t->setObjectName(QStringLiteral("tmr%1").arg(index));
    t->setInterval(ms);
    w.tmr.Set(index, t);
    // The lambda holds w by reference, so the state must stay alive as long as these timers can
    // fire.
    QObject::connect(t, &QTimer::timeout, w.form, [&w, index] { tmr_Timer(w, index); });
  }
  RegisterBookmarkActions();
}

// Call it once per agent, after the character is in place: a second call would handle each event
// twice. The agent's destructor still delivers outstanding completions through these connections,
// so w must be usable then.
void ConnectCharacter(MainWindowState& w) {
  AssistantAgent* a = Agent(w);
  if (!a) return;
  MainWindowState* s = &w;
  QObject::connect(a, &AssistantAgent::RequestStart, a, [s](int r) { Agent1_RequestStart(*s, r); });
  QObject::connect(a, &AssistantAgent::RequestComplete, a, [s](int r) { Agent1_RequestComplete(*s, r); });
  QObject::connect(a, &AssistantAgent::Bookmark, a, [s](int n) { Agent1_Bookmark(*s, n); });
  QObject::connect(a, &AssistantAgent::Click, a, [s](int b) { Agent1_Click(*s, b); });
  QObject::connect(a, &AssistantAgent::DragStart, a, [s] { Agent1_DragStart(*s); });
  QObject::connect(a, &AssistantAgent::DragComplete, a, [s] { Agent1_DragComplete(*s); });
  QObject::connect(a, &AssistantAgent::CharacterShown, a, [s] { Agent1_Show(*s); });
  QObject::connect(a, &AssistantAgent::CharacterHidden, a, [s] { Agent1_Hide(*s); });
  QObject::connect(a, &AssistantAgent::Command, a, [s](const QString& name) { Agent1_Command(*s, name); });
}

// Draws come in a fixed order: sneeze, build-up, cut, then the resume line after the sneeze steps.
// Reordering them changes what a scripted run says.
void AssistantSpeak(MainWindowState& w, const QString& text) {
  ReportingErrors([&] {
    if (Draw(w, kSneezeOdds) != kSneezeDraw) {
      Speak(w, text);
      return;
    }
    const QString buildUp = TextOf(QStringLiteral("buildup"), Draw(w, Draws(QStringLiteral("buildup"))));
    // The cut never falls inside a tag, and the fragment's bookmarks are left
    // for the repeat, so none is performed twice.
    qsizetype cut = qsizetype(platform::vb::Int(0.9 * double(text.size()) * NextRnd(w) + kShortestFragment));
    const QList<Span> spans = TagSpans(text);
    // A cut strictly inside a tag moves just past it: with a span of 3 to 10, a cut at 6 becomes
    // 10, while one at 3 stays and leaves the tag out.
    for (const Span& s : spans)
      if (cut > s.from && cut < s.to) cut = s.to;
    QString fragment;
    qsizetype at = 0;
    // Short text can put the cut past its end: 10 characters and a draw of 0.9 give Int(8.1 + 6) =
    // 14, so the fragment takes the whole text.
    const qsizetype end = std::min(cut, text.size());
    for (const Span& s : spans) {
      if (s.from >= end) break;
      fragment += text.mid(at, s.from - at);
      const QString tag = text.mid(s.from, s.to - s.from);
      if (!IsBookmark(tag)) fragment += tag;
      at = s.to;
    }
    if (at < end) fragment += text.mid(at, end - at);
    Speak(w, fragment + buildUp);
    Play(w, QStringLiteral("Surprised"));
    Pick(w, QStringLiteral("sneeze"));
    Play(w, QStringLiteral("RestPose"));
    const QString prefix = TextOf(QStringLiteral("resume"), Draw(w, Draws(QStringLiteral("resume"))));
    // The first letter is lowered to follow the prefix; text opening with a tag begins with a
    // backslash and is unchanged.
    Speak(w, prefix + text.left(1).toLower() + text.mid(1));
  });
}

void Agent1_Click(MainWindowState& w, int button) {
  // A click while AssistantIdle is off is dropped, not kept for later.
  if (button != kLeftButton || !w.assistant.AssistantIdle) return;
  ReportingErrors([&] { Pick(w, QStringLiteral("click")); });
}

void Agent1_DragStart(MainWindowState& w) {
  if (!w.assistant.AssistantIdle) return;
  ReportingErrors([&] { Pick(w, QStringLiteral("drag")); });
}

void Agent1_DragComplete(MainWindowState& w) {
  if (!w.assistant.AssistantIdle) return;
  ReportingErrors([&] { RunSteps(w, QStringLiteral("drop"), Draw(w, kDropOdds)); });
}

void Agent1_Show(MainWindowState& w) {
  ReportingErrors([&] { HideAssistantButtons(w); });
}

void Agent1_Hide(MainWindowState& w) {
  ReportingErrors([&] {
    BuildCommandMenu(w, 1);
    RedrawAssistantButton(w);
  });
}

void HideAssistantButtons(MainWindowState& w) {
  w.pic(0)->setVisible(false);
  w.pic(2)->setVisible(false);
}

void RedrawAssistantButton(MainWindowState& w) {
  PictureControl* summon = w.pic(0);
  const QRect at = twips::Rect(summon);
  twips::Move(summon, 6250, 1200, at.width(), at.height());
  // The number passed is 237 to 239 here, and 238 or 239 for the second button.
  DressPictureButton(w.pic(0), 236 + Draw(w, 3), kSummonTip);
  // The raised hand stays on the driver page.
  DressPictureButton(w.pic(2), 237 + Draw(w, 2), kSummonTip);
}

void Agent1_RequestStart(MainWindowState& w, int request) {
  BookmarkRequestStart(w, request);
  ReportingErrors([&] {
    auto& a = w.assistant;
    if (request == a.AIFileNameRequest) {
      if (a.TypeAIFileName) w.txt(3)->setText(a.DemoAIFileName);
    } else if (request == a.DriverFileNameRequest && a.TypeDriverFileName) {
      w.txt(2)->setText(a.DemoDriverFileName);
    }
  });
}

// The agent also completes requests that were stopped, or skipped because the character was
// hidden. Completion therefore does not mean the line was heard, but flags such as FarewellDone
// and AssistantIdle are still set.
void Agent1_RequestComplete(MainWindowState& w, int request) {
  ReportingErrors([&] { BookmarkRequestComplete(w, request); });
  ReportingErrors([&] {
    auto& a = w.assistant;
    // A press slot presses only a button the user could press now.
    // Its page is looked up only for an armed press: a page nobody asked for stays unmade.
    auto press = [&](bool armed, int button) {
      if (!armed) return;
      QPushButton* b = w.cmd.Find(button);
      // A press that finds its button missing or disabled is dropped without a retry.
      if (b && b->isEnabled() && a.PressButton) a.PressButton(button);
    };
    if (request == a.FarewellRequest)
      a.FarewellDone = true;
    else if (request == a.AIFileCreateRequest)
      press(a.PressAIFileCreate, 169);
    else if (request == a.AIFileSaveRequest)
      press(a.PressAIFileSave, 174);
    else if (request == a.DriverFileCreateRequest)
      press(a.PressDriverFileCreate, 170);
    else if (request == a.DriverFileSaveRequest)
      press(a.PressDriverFileSave, 172);
    else if (request == a.LessonRequest)
      a.AssistantIdle = true;
    else if (request == a.OverwriteRequest)
      a.OverwriteQuestionDone = true;
    else if (request == a.HelpRequest) {
      // The flag is read on completion, so clearing it while the line is still being said keeps
      // the help file closed.
      if (a.HelpRequested) web::ShowHelpFile();
    }
  });
}

}  // namespace tavrin::assistant
