#pragma once
// Leaving the current files before another file becomes current: save
// prompts for unsaved pages, then the question whether to commit the working
// copies. Until the saving pages exist this is a hook that does nothing, so
// that the file writers can already call it at the right moment.
#include <functional>

namespace tavrin {

using EndEditingHandler = std::function<void(bool aiFile, bool driverFile, bool sayGoodbye)>;

// Installs the real procedure (or a test's recorder); an empty handler
// restores the no-op.
void SetEndEditingHandler(EndEditingHandler handler);

// Runs on the path values as they stand: callers set the new file's paths
// only after it returns. Its own errors are reported inside and never reach
// the caller.
void EndEditing(bool aiFile, bool driverFile, bool sayGoodbye);

// Whether the AI (or driver) working copy holds edits whose commit failed:
// such a copy must not be deleted when another file becomes current.
using WorkingCopyKeptQuery = std::function<bool(bool aiFile)>;
void SetWorkingCopyKeptQuery(WorkingCopyKeptQuery query);
bool WorkingCopyMustStay(bool aiFile);

}  // namespace tavrin
