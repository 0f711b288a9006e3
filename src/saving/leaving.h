#pragma once
// Leaving the current files: the save prompt of the AI pages, the question
// whether to overwrite the chosen files, and the commit of the working copies.
#include <QString>
#include <QStringList>

#include "app/filekinds.h"

namespace tavrin {
struct MainWindowState;
}

namespace tavrin::saving {

// Offers the AI pages with pending edits for saving. Yes runs each such
// group's writer; No reloads those groups from the working copy. With
// overwrite, a Yes also commits the AI working copy over the chosen file.
void AskSaveAIChanges(MainWindowState& w, bool overwrite);

// Replaces the chosen files by their working copies (with their backups) as
// far as the commit flags and the changed flags allow, and the simulation's
// own files when "Overwrite orvo_ai.ini" / "Overwrite driver.ini" are ticked.
// A failed commit keeps the changed flags and the working copy.
void CommitWorkingCopies(MainWindowState& w);

// The commit prompt: whether to overwrite the chosen files with the working
// copies; Yes commits them. The assistant's spoken question puts it up at its
// bookmark; the leaving sequence puts it up itself when the assistant cannot.
void CommitPrompt(MainWindowState& w);

// Leaving the current files before another file becomes current or the
// program closes: save prompts for unsaved pages, then the question whether
// to commit the working copies. Runs on the path values as they stand:
// callers set a new file's paths only after it returns. Its own errors are
// reported inside and never reach the caller. False when a save the user
// asked for failed: its edits are still only on the pages, so the leaving
// stops there (no commit, no farewell) and the caller must not go on to
// replace or delete the file they belong to. False too while edits a
// working copy held are in no file (it was removed or lost, and writing them
// again failed: said in one box).
[[nodiscard]] bool EndEditing(MainWindowState& w, FileSet files, Farewell farewell);

// Whether a page of those files holds edits that are in no file yet.
bool EditsOnlyOnPages(MainWindowState& w, FileSet files);

// Whether that working copy holds edits whose commit failed: such a copy must
// not be deleted when another file becomes current.
bool WorkingCopyMustStay(const MainWindowState& w, FileKind kind);

// The working copies the close must keep because their commit failed, with
// the message that names them; empty when there are none.
QString KeptWorkingCopiesMessage(const MainWindowState& w);
// The working copies whose commit was refused because another program changed
// or replaced them: the close keeps them as they stand (the next start sets
// them aside), and the message says so.
QStringList RefusedWorkingCopies(const MainWindowState& w);
QString RefusedWorkingCopiesMessage(const QStringList& workingCopies);

// Why a close stopped: a save it made failed and the edits are only on the pages.
QString EditsStayOpenMessage();

// The assistant's five farewells.
QStringList Farewells();

inline const QString SaveAIChangesQuestion =
    QStringLiteral("Do you wish to save the general AI details that you have just changed?");

}  // namespace tavrin::saving
