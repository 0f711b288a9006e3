#include "saving/pendingchanges.h"

#include "app/mainwindowstate.h"
#include "catalogue/catalogue.h"

namespace tavrin::saving {

namespace {
// The Save buttons of the individual driver page (chances, character,
// identity) and of the all-drivers view.
constexpr int kDriverSaveButtons[] = {2, 4, 7, 22};
}  // namespace

void ClearPendingChanges(MainWindowState& window, FileSet pages) {
  if (pages.Has(FileKind::AI) && window.catalogue) window.catalogue->DisableSaveButtons();
  if (pages.Has(FileKind::Driver)) DisableDriverSaveButtons(window);
}

void DisableDriverSaveButtons(MainWindowState& window) {
  for (int i : kDriverSaveButtons)
    if (QPushButton* b = window.cmd.Find(i)) b->setEnabled(false);
}

}  // namespace tavrin::saving
