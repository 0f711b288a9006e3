#pragma once
// The bookmarks 2 to 58 as rows of resources/data/assistant/bookmarks.tsv:
// each number's steps set the main window's controls, press its buttons or
// call a named procedure, in the order of the rows.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace tavrin {
struct MainWindowState;
}

namespace tavrin::assistant {

struct BookmarkStep {
  int bookmark = 0;
  QString kind;                   // tab, option, check, slider, position, text, press or call
  QString array;                  // the control array, "" for a call on none
  int index = -1;                 // the control's index, -1 with no array
  QString value;                  // a call: the procedure's name, then its arguments
  QStringList Arguments() const;  // a call's arguments after the name
  QString Procedure() const;      // a call's procedure name
  int line = 0;                   // in the file, for messages
};

// Read and checked once; a bad table throws platform::datatable::BadTable.
const QList<BookmarkStep>& BookmarkSteps();
// The same reading and checks on a table's bytes (file names it in messages).
QList<BookmarkStep> ParseBookmarkSteps(const QByteArray& bytes, const QString& file);
// Puts the table's actions into the bookmark table (the window's build does).
void RegisterBookmarkActions();
// The control of a step, or nullptr when the window has none there.
QObject* FindControl(MainWindowState& w, const QString& array, int index);

// Another entry of cbo(index), drawn among all but its last two. A list
// with no such entry other than the selected one keeps its selection.
void SelectRandomComboEntry(MainWindowState& w, int index);
// hsc(index) := low when its position is above threshold, else high.
void ToggleSliderValue(MainWindowState& w, int index, int threshold, int low, int high);

// The speech reports to the bookmarks: a request starts and completes.
void BookmarkRequestStart(MainWindowState& w, int request);
void BookmarkRequestComplete(MainWindowState& w, int request);

// The question before a lesson replaces values not yet committed, by target.
QString ReplaceUncommittedQuestion(bool aiFile);

}  // namespace tavrin::assistant
