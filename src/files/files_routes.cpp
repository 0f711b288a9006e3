// File management's cases on the main window that its design file does not hold.
#include "files/filemanagement.h"
#include "routing/router.h"

namespace tavrin::files {

void AddStandardFileRoutes(routing::Router& router, MainWindowState& w) {
  auto& chkClick = router(w.chk.name(), routing::Event::Click);
  // A tick set by code (with its lock held) records nothing.
  chkClick.On(13, [&w] {
    if (!w.fileManagement.StandardAIBoxLock) SetAsStandard(w, true);
  });
  chkClick.On(14, [&w] {
    if (!w.fileManagement.StandardDriverBoxLock) SetAsStandard(w, false);
  });
}

}  // namespace tavrin::files
