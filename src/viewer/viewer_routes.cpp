// The viewer page's cases on the main window's router, and its part in the
// reloads after files were opened.
#include "app/mainwindowstate.h"
#include "routing/router.h"
#include "viewer/viewer.h"

namespace tavrin::viewer {

using routing::Event;

void AddViewerRoutes(routing::Router& router, MainWindowState& w) {
  MainWindowState* win = &w;
  auto& combo = router(w.cbo.name(), Event::Click);
  // Panel 0's lists reach the text view while it shows; only code-made
  // choices in the source lists are locked out.
  const auto panel0 = [win] { TextViewShown(*win) ? ShowViewerText(*win) : ShowViewerTrees(*win, 0, 4); };
  combo.On(6, panel0);
  combo.On(4, [win, panel0] {
    if (!win->viewer.ViewerComboLock) panel0();
  });
  combo.On(7, [win] { ShowViewerTrees(*win, 1, 5); });
  combo.On(5, [win] {
    if (!win->viewer.ViewerComboLock) ShowViewerTrees(*win, 1, 5);
  });
  router(w.chk.name(), Event::Click).On(15, [win] { ToggleViewerTextMode(*win); });
  auto& option = router(w.opt.name(), Event::Click);
  option.On(6, [win] { SetViewerOneTree(*win); });
  option.On(7, [win] { SetViewerTwoTrees(*win); });

  // After the driver pages have read their names: both panels from the working copies now current
  // (a page made later shows them when it is made).
  const auto reload = [](MainWindowState& s) {
    s.viewer.FilesLoaded = true;
    s.pages.IfMade(kPage, [&s] { ReloadViewer(s); });
  };
  w.steps.afterAllGroupsLoaded.Add(MainWindowState::StepPlace::Viewer, reload);
  w.steps.afterFileReopened.Add(MainWindowState::StepPlace::Viewer,
                                [reload](MainWindowState& s, FileSet) { reload(s); });
}

}  // namespace tavrin::viewer
