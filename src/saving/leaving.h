#pragma once
// Leaving the current files: the save prompt of the AI pages, the question
// whether to overwrite the chosen files, and the commit of the working copies.
#include <QString>
#include <QStringList>
#include <functional>

namespace tavrin {

struct MainWindowState;

// Offers the AI pages with pending edits for saving. Yes runs each such
// group's writer; No reloads those groups from the working copy. With
// overwrite, a Yes also commits the AI working copy over the chosen file.
void AskSaveAIChanges(MainWindowState& w, bool overwrite);

// Replaces the chosen files by their working copies (with their backups) as
// far as the commit flags and the changed flags allow, and the simulation's
// own files when "Overwrite orvo_ai.ini" / "Overwrite driver.ini" are ticked.
// A failed commit keeps the changed flags and the working copy.
void CommitWorkingCopies(MainWindowState& w);

// The leaving sequence on the window's state (the EndEditing hook runs it).
void EndEditing(MainWindowState& w, bool aiFile, bool driverFile, bool sayGoodbye);

// Installs the sequence and the pending-change clearing for this window.
void InstallSaving(MainWindowState& w);

// The driver pages' save prompts, which EndEditing offers before the
// overwrite question; empty until the driver pages exist.
using DriverPromptsHandler = std::function<void(MainWindowState&)>;
void SetDriverPromptsHandler(DriverPromptsHandler handler);

// The per-driver car files the car manager writes after the simulation's own
// driver file has been replaced; empty until the car manager exists.
using CreateDriverCarFilesHandler = std::function<void(MainWindowState&)>;
void SetCreateDriverCarFilesHandler(CreateDriverCarFilesHandler handler);

// The working copies the close must keep because their commit failed, with
// the message that names them; empty when there are none.
QString KeptWorkingCopiesMessage(const MainWindowState& w);

// The assistant's five farewells.
QStringList Farewells();

inline const QString SaveAIChangesQuestion =
    QStringLiteral("Do you wish to save the general AI details that you have just changed?");

}  // namespace tavrin
