#pragma once
// Clearing the pending-change marks: the Save buttons of the AI parameter
// pages and of the driver pages are disabled. The parameter pages' buttons
// come with the catalogue; until the saving pages install the real procedure
// the default disables the driver pages' Save buttons the window has.
#include <functional>

namespace tavrin {

struct MainWindowState;

using ClearPendingChangesHandler = std::function<void(MainWindowState&, bool aiPages, bool driverPages)>;

// An empty handler restores the default.
void SetClearPendingChangesHandler(ClearPendingChangesHandler handler);

void ClearPendingChanges(MainWindowState& window, bool aiPages, bool driverPages);

// Disables the Save buttons of the driver pages.
void DisableDriverSaveButtons(MainWindowState& window);

}  // namespace tavrin
