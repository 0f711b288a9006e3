/*
 * Turns the speech table into steps and plays them on the assistant. The table is read on first
 * use, checked, its placeholders filled in, and then kept; StepsOf filters it by set and draw, and
 * RunSteps passes the result to RunReporting, which maps an action word to a call. Pick chooses a
 * draw and takes the same path, and a "pick" step leads back into it, so sets can nest. What steps
 * leave in w.assistant, and the timer "away" starts, go on having effect after the run.
 */
#include "assistant/speech.h"

#include <QRegularExpression>
#include <QTimer>

#include "app/mainwindowstate.h"
#include "assistant/agent.h"
#include "assistant/assistant.h"
#include "defaults/inventedpeople.h"
#include "platform/datatable.h"
#include "platform/eventyield.h"

namespace tavrin::assistant {

namespace dt = platform::datatable;

namespace {

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A placeholder names a person of the registry; an unknown id is a fault of the table.
QString Person(const QString& kind, const QString& id, const QString& file) {
  const defaults::InventedPerson* p = defaults::FindInventedPerson(id.toStdString());
  if (!p) throw dt::BadTable(QStringLiteral("%1: no person \"%2\" in the people registry").arg(file, id).toStdString());
  const QString first = Text(p->first_name);
  const QString last = Text(p->last_name);
  if (kind == QLatin1String("first")) return first;
  if (kind == QLatin1String("mail"))
    return first.toLower() + QLatin1Char('.') + last.toLower() + QStringLiteral("@vesk.example");
  return first + QLatin1Char(' ') + last;
}

QString ExpandIn(const QString& text, const QString& file) {
  QString out = text;
  out.replace(QStringLiteral("{Tavrin}"), QString::fromLatin1(kTavrinTag));
  out.replace(QStringLiteral("{Vesk}"), QString::fromLatin1(kVeskTag));
  static const QRegularExpression person(QStringLiteral("\\{(person|first|mail):([a-z-]+)\\}"));
  // The search restarts at the beginning after a replacement, since positions have shifted. An id
  // with capitals or digits does not match the pattern and stays in the text as written.
  for (;;) {
    const QRegularExpressionMatch m = person.match(out);
    if (!m.hasMatch()) break;
    out.replace(m.capturedStart(), m.capturedLength(), Person(m.captured(1), m.captured(2), file));
  }
  return out;
}

QList<Step> ReadSteps() {
  static constexpr dt::Column kColumns[] = {
      {"set", dt::Type::Text}, {"draw", dt::Type::Int}, {"action", dt::Type::Text}, {"text", dt::Type::Text, true}};
  static const QStringList kActions = {QStringLiteral("play"), QStringLiteral("speak"), QStringLiteral("say"),
                                       QStringLiteral("keep"), QStringLiteral("think"), QStringLiteral("show"),
                                       QStringLiteral("hide"), QStringLiteral("away"),  QStringLiteral("menu"),
                                       QStringLiteral("busy"), QStringLiteral("yield"), QStringLiteral("pick"),
                                       QStringLiteral("help"), QStringLiteral("text")};
  const QString file = QStringLiteral(":/data/assistant/speech.tsv");
  const dt::Table table = dt::Read(file, kColumns);
  QList<Step> steps;
  for (const dt::Row& r : table) {
    // RunReporting passes over an action it does not know in silence, so a misspelling has to be
    // caught here. An action added there must join this list too; "text" is listed but runs
    // nothing, its rows being there for TextOf.
    if (!kActions.contains(r.text("action")))
      throw dt::BadTable(
          QStringLiteral("%1:%2: unknown action \"%3\"").arg(file).arg(r.line()).arg(r.text("action")).toStdString());
    steps.append(Step{r.text("set"), r.integer("draw"), r.text("action"), ExpandIn(r.text("text"), file)});
  }
  return steps;
}

}  // namespace

const QList<Step>& SpeechSteps() {
  // If reading throws, the static stays uninitialised and the next call reads the table again.
  static const QList<Step> steps = ReadSteps();
  return steps;
}

QList<Step> StepsOf(const QString& set, int draw) {
  QList<Step> out;
  for (const Step& s : SpeechSteps())
    if (s.set == set && s.draw == draw) out.append(s);
  return out;
}

int Draws(const QString& set) {
  int n = 0;
  // The highest number counts, not the number of draws: with draws 1, 2 and 5 the result is 5, and
  // picking 3 would run nothing. Number a set without gaps.
  for (const Step& s : SpeechSteps())
    if (s.set == set) n = std::max(n, s.draw);
  return n;
}

QString TextOf(const QString& set, int draw) {
  const QList<Step> steps = StepsOf(set, draw);
  return steps.isEmpty() ? QString() : steps.first().text;
}

QString Expand(const QString& text) { return ExpandIn(text, QStringLiteral("text")); }

int Speak(MainWindowState& w, const QString& text) {
  return w.assistant.AssistantCharacter ? w.assistant.AssistantCharacter->Speak(text) : 0;
}

void Play(MainWindowState& w, const QString& animation) {
  if (w.assistant.AssistantCharacter) w.assistant.AssistantCharacter->Play(animation);
}

void Think(MainWindowState& w, const QString& text) {
  if (AssistantAgent* a = Agent(w)) a->Think(text);
}

namespace {

void RunReporting(MainWindowState& w, const Step& s, StepErrors errors) {
  const QString& a = s.action;
  if (a == QLatin1String("play"))
    Play(w, s.text);
  else if (a == QLatin1String("speak"))
    Speak(w, s.text);
  else if (a == QLatin1String("say"))
    AssistantSpeak(w, s.text);
  else if (a == QLatin1String("keep"))
    w.assistant.LessonRequest = Speak(w, s.text);
  else if (a == QLatin1String("think"))
    Think(w, s.text);
  else if (a == QLatin1String("show")) {
    if (w.assistant.AssistantCharacter) w.assistant.AssistantCharacter->Show();
  } else if (a == QLatin1String("hide")) {
    if (w.assistant.AssistantCharacter) w.assistant.AssistantCharacter->Hide();
  } else if (a == QLatin1String("away")) {
    if (QTimer* t = w.tmr.Find(1)) t->start();
  } else if (a == QLatin1String("menu"))
    BuildCommandMenu(w, s.text.toInt());
  else if (a == QLatin1String("busy"))
    w.assistant.AssistantIdle = false;
  else if (a == QLatin1String("yield"))
    platform::eventyield::WaitTurn();
  else if (a == QLatin1String("pick"))
    Pick(w, s.text, errors);
  else if (a == QLatin1String("help")) {
    // The help opens when this line has been said (the help slot).
    w.assistant.HelpRequested = true;
    // Handlers that run during this yield already find HelpRequested set, while the number of the
    // help line is stored after it.
    platform::eventyield::YieldToEventLoop();
    w.assistant.HelpRequest = Speak(w, s.text);
  }
}

}  // namespace

void RunSteps(MainWindowState& w, const QString& set, int draw, StepErrors errors) {
  for (const Step& s : StepsOf(set, draw)) {
    // GoOn wraps a single step, so a failure costs that step alone; otherwise the exception leaves
    // the loop and the remaining steps do not run.
    if (errors == StepErrors::GoOn)
      Quietly([&] { RunReporting(w, s, errors); });
    else
      RunReporting(w, s, errors);
  }
}

// The draw is made outside the per-step guard, so its error reaches the caller even under GoOn;
// the timers therefore wrap Pick itself in Quietly.
void Pick(MainWindowState& w, const QString& set, StepErrors errors) { RunSteps(w, set, Draw(w, Draws(set)), errors); }

}  // namespace tavrin::assistant
