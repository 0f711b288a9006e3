#pragma once
// The new-AI-file panel's writer: a new global AI file with the simulation's
// default values, made the chosen AI file.
#include <QString>

#include "app/mainwindowstate.h"

namespace tavrin::files {

// Writes SimFolder + "ai_" + the typed name's base name + ".ini" (no second
// "ai_"), then leaves the previous AI file (EndEditing), deletes its working
// copy and makes the new file the chosen one (AIFilePath, AIWorkingCopy). The
// caller opens it. Returns false, with a message, when the name is refused,
// the user keeps an existing file of that name, or the file cannot be
// written; nothing else changes then.
bool WriteNewAIFile(MainWindowState& w, const QString& name);

}  // namespace tavrin::files
