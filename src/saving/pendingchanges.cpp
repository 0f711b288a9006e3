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

bool SaveButtonEnabled(MainWindowState& window, int index) {
  const QPushButton* b = window.cmd.Find(index);
  return b && b->isEnabled();
}

bool HasPendingChanges(MainWindowState& window, FileKind file) {
  auto enabled = [&](int i) { return SaveButtonEnabled(window, i); };
  if (file == FileKind::Driver) {
    // The marks the driver pages' Save buttons show: a page never made holds none.
    return window.drivers.SavePending();
  }
  // The parameter pages' Save buttons stand from the start: they are the groups' pending marks.
  if (file != FileKind::AI) return false;
  for (const catalogue::GroupRow& g : catalogue::Groups())
    if (enabled(g.save)) return true;
  return false;
}

void DisableDriverSaveButtons(MainWindowState& window) {
  window.drivers.ClearSavePending();
  // A driver page not made yet holds them disabled as designed.
  for (int i : kDriverSaveButtons)
    if (QPushButton* b = window.cmd.FindMade(i)) b->setEnabled(false);
}

}  // namespace tavrin::saving
