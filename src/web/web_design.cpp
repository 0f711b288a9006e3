// The web controls of the main window's pages: "Update URL" beside the
// category list, and the two embedded browsers (twips, inside their frames).
#include "app/twips.h"
#include "app/windowdesign.h"
#include "web/webpages.h"
#include "web/webpane.h"

namespace tavrin::web {

namespace {

constexpr ControlDesign kButtons[] = {
    {.kind = ControlKind::CommandButton, .array = "cmd", .index = 195, .left = 5895, .top = 75, .width = 1455,
     .height = 345, .text = "Update URL", .container = "fra", .containerIndex = 96, .tabIndex = 52},
};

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

void BuildWebPage(MainWindowState& w) {
  for (const ControlDesign& row : kButtons) {
    auto* button = qobject_cast<QPushButton*>(MakeControl(row, w.fra(row.containerIndex)));
    if (!button || w.cmd.Contains(row.index)) throw DesignError("cmd(" + std::to_string(row.index) + ") twice");
    w.cmd.Set(row.index, button);
  }
  for (const PaneDesign& p : kPanes) {
    auto* pane = new WebPane(w.fra(p.frame));
    pane->setObjectName(QStringLiteral("web%1").arg(p.index));
    twips::Move(pane, p.left, p.top, p.width, p.height);
    w.web.web.Set(p.index, pane);
  }
}

}  // namespace tavrin::web
