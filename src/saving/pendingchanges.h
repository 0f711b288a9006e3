#pragma once
// Clearing the pending-change marks: the Save buttons of the AI parameter
// pages and of the driver pages are disabled.
#include "app/filekinds.h"

namespace tavrin {
struct MainWindowState;
}

namespace tavrin::saving {

void ClearPendingChanges(MainWindowState& window, FileSet pages);

// Whether a page of that file has an enabled Save button: edits not yet in its working copy.
bool HasPendingChanges(MainWindowState& window, FileKind file);

}  // namespace tavrin::saving
