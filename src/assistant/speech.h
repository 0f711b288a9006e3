#pragma once
// The assistant's lines and what goes with them, as steps read from
// resources/data/assistant/speech.tsv: the rows of one set and draw run in
// order. Sets with draws 1 to n are picked at random; draw 0 is a fixed
// sequence.
#include <QList>
#include <QString>
#include <exception>

#include "app/errorreport.h"

namespace tavrin {
struct MainWindowState;
}

namespace tavrin::assistant {

struct Step {
  QString set;
  int draw = 0;
  QString action;
  QString text;  // names and people already put in
};

const QList<Step>& SpeechSteps();  // read once; a bad table throws platform::datatable::BadTable
// The steps of one set and draw, in order.
QList<Step> StepsOf(const QString& set, int draw);
// The highest draw of a set (0 for a fixed sequence or an unknown set).
int Draws(const QString& set);
// The text of a "text" step.
QString TextOf(const QString& set, int draw);
// Puts in {Tavrin}, {Vesk} and the registry's people ({person:id}, {first:id}, {mail:id}).
QString Expand(const QString& text);

// What a step's run-time error does: end the steps there (raised to the
// caller), or pass silently while the next step runs (the timers' ticks).
enum class StepErrors { EndSteps, GoOn };

// Runs the steps; "pick" runs a fresh draw of the set it names.
void RunSteps(MainWindowState& w, const QString& set, int draw, StepErrors errors = StepErrors::EndSteps);
// Draws 1 to Draws(set) and runs that draw's steps.
void Pick(MainWindowState& w, const QString& set, StepErrors errors = StepErrors::EndSteps);

// A handler's body under the window's error convention: a run-time error is
// reported once and the handler ends there.
template <class F>
void ReportingErrors(F&& body) {
  try {
    body();
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

// One statement of a timer's tick: a run-time error passes without a message,
// and the tick goes on with its next statement.
template <class F>
void Quietly(F&& statement) {
  try {
    statement();
  } catch (const platform::vb::Error&) {
  } catch (const std::exception&) {
  }
}

// The character's own calls; each does nothing without a character.
int Speak(MainWindowState& w, const QString& text);
void Play(MainWindowState& w, const QString& animation);
void Think(MainWindowState& w, const QString& text);

}  // namespace tavrin::assistant
