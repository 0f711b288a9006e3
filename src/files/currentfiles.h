#pragma once
// The current files: which AI file and driver file are current, and opening
// them into their working copies. The rest of file management (choosing,
// creating, deleting, file types) is in files/filemanagement.h.
#include <QString>

#include "app/mainwindowstate.h"

namespace tavrin::files {

// True when an alternative "ai_" file is current (the base name of AIFilePath
// is not "orvo_ai"). Letter case is not counted: the simulation runs under
// Wine, where "ORVO_AI.INI" is the simulation's own file all the same.
bool IsAlternativeAIFile();
// True when the base name of DriverFilePath is not "driver".
bool IsAlternativeDriverFile();

// Copies the chosen files into their working copies (named before), clears
// the loading flags and every pending change, reads the standard files and
// makes their working copies, ticks "Set as Standard" where the chosen file
// is the standard one, and rebuilds every parameter group. An error shows the
// error box and ends it; it returns normally.
void OpenCurrentFiles(MainWindowState& window);

// The same for one file, after another file of that kind became current:
// only its working copy (unless copied already), changed flag, Save buttons,
// standard file and pages are renewed; the other file's stay as they are,
// pending edits included.
void OpenCurrentAIFile(MainWindowState& window, bool copied = false);

// Ticks the Programs page's "Set as Standard" box of that kind, when it
// stands, if the current file is the recorded standard; with its lock on, so
// that the tick's click handling does not take it for the user's. Makes no page.
void ShowStandardBox(MainWindowState& window, FileKind kind);

// What is said when a recorded standard file no longer exists.
QString StandardFileGoneMessage(bool aiFile, const QString& path);
void OpenCurrentDriverFile(MainWindowState& window, bool copied = false);

}  // namespace tavrin::files
