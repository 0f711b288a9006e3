// The two embedded browsers of the main window's pages (twips, inside their
// frames): a widget of our own, so they are placed here rather than by a design file.
#include "app/twips.h"
#include "app/windowdesign.h"
#include "web/webpages.h"
#include "web/webpane.h"

namespace tavrin::web {

namespace {

struct PaneDesign {
  int index;
  int frame;
  int left, top, width, height;
};

// web(0) below the category list on "Find Add-Ons"; web(1) below the two
// buttons of the user-files frame.
constexpr PaneDesign kPanes[] = {
    {0, 96, 120, 510, 8760, 3960},
    {1, 98, 60, 495, 8640, 2925},
};

}  // namespace

void BuildWebPanes(MainWindowState& w) {
  for (const PaneDesign& p : kPanes) {
    auto* pane = new WebPane(w.fra(p.frame));
    pane->setObjectName(QStringLiteral("web%1").arg(p.index));
    twips::Move(pane, p.left, p.top, p.width, p.height);
    w.web.web.Set(p.index, pane);
  }
}

}  // namespace tavrin::web
