#pragma once
// The assistant's lines and what goes with them, as steps read from
// resources/data/assistant/speech.tsv: the rows of one set and draw run in
// order. Sets with draws 1 to n are picked at random; draw 0 is a fixed
// sequence.
#include <QList>
#include <QString>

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

// Runs the steps; "pick" runs a fresh draw of the set it names.
void RunSteps(MainWindowState& w, const QString& set, int draw);
// Draws 1 to Draws(set) and runs that draw's steps.
void Pick(MainWindowState& w, const QString& set);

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

// The character's own calls; each does nothing without a character.
int Speak(MainWindowState& w, const QString& text);
void Play(MainWindowState& w, const QString& animation);
void Think(MainWindowState& w, const QString& text);

}  // namespace tavrin::assistant
