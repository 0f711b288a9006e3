#include "saving/pendingchanges.h"

#include "app/mainwindowstate.h"
#include "catalogue/catalogue.h"

namespace tavrin::saving {

void ClearPendingChanges(MainWindowState& window, FileSet pages) {
  if (pages.Has(FileKind::AI) && window.catalogue) window.catalogue->DisableSaveButtons();
  if (pages.Has(FileKind::Driver)) window.drivers.ClearSavePending();
  for (const auto& step : window.steps.afterPendingCleared) step(window, pages);
}

bool HasPendingChanges(MainWindowState& window, FileKind file) {
  // The marks the pages' Save buttons show, kept in the state: a page never made shows none.
  if (file == FileKind::Driver) return window.drivers.SavePending();
  if (file != FileKind::AI) return false;
  return window.catalogue && window.catalogue->AnySavePending();
}

}  // namespace tavrin::saving
