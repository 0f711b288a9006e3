#include "saving/pendingchanges.h"

#include <utility>

#include "app/mainwindowstate.h"

namespace tavrin {

namespace {
ClearPendingChangesHandler& Handler() {
  static ClearPendingChangesHandler handler;
  return handler;
}

// The Save buttons of the individual driver page (chances, character,
// identity) and of the all-drivers view.
constexpr int kDriverSaveButtons[] = {2, 4, 7, 22};
}  // namespace

void SetClearPendingChangesHandler(ClearPendingChangesHandler handler) { Handler() = std::move(handler); }

void ClearPendingChanges(MainWindowState& window, bool aiPages, bool driverPages) {
  if (Handler()) {
    Handler()(window, aiPages, driverPages);
    return;
  }
  if (driverPages) DisableDriverSaveButtons(window);
}

void DisableDriverSaveButtons(MainWindowState& window) {
  for (int i : kDriverSaveButtons)
    if (QPushButton* b = window.cmd.Find(i)) b->setEnabled(false);
}

}  // namespace tavrin
