// The main window's cases of the car manager.
#include <QEvent>
#include <QPlainTextEdit>

#include "app/mainwindowstate.h"
#include "app/twips.h"
#include "cars/carmanager.h"
#include "cars/frmcarfolder.h"
#include "routing/router.h"

namespace tavrin::cars {

namespace {
constexpr int kCarsTab = 2;        // tab of tabDrivers(19)
constexpr int kCarsAndTracks = 3;  // tab of tabDrivers(0)

// Multi-line boxes raise no double click of their own: this one raises it for txt(11).
class DoubleClicks : public QObject {
 public:
  DoubleClicks(routing::Router& r, QObject* parent) : QObject(parent), router_(r) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonDblClick) {
      router_.Raise(QStringLiteral("txt"), routing::Event::DblClick, 11);
      return true;
    }
    return false;
  }

 private:
  routing::Router& router_;
};
}  // namespace

void AddCarsRoutes(routing::Router& router, MainWindowState& w) {
  using routing::Event;
  MainWindowState* s = &w;
  auto& click = router(w.cmd.name(), Event::Click);
  click.On(194, [s] { InstallCarPackageItem(*s); });
  click.On(198, [s] { EnterRemoveMode(*s); });
  click.On(199, [s] { RemoveAddOn(*s); });
  click.On(200, [s] { EnterAddMode(*s); });
  auto& combo = router(w.cbo.name(), Event::Click);
  combo.On(24, [s] { ListCarPackageContents(*s, true, s->txtMultiLine(13)->toPlainText().isEmpty()); });
  combo.On(25, [s] { ShowInstalledItem(*s); });
  combo.On(26, [s] { ShowTeamAddOns(*s); });
  // A click in the folder list shows its folder afresh (its change is the window's, which remembers the folder per
  // drive).
  router(w.dir.name(), Event::Click).On(0, [s] { ShowCarPackage(*s); });
  router(w.pic.name(), Event::Click).On(6, [s] { ShowCarFolderForm(*s); });
  router(w.chk.name(), Event::Click).On(7, [s] { ListCarPackageContents(*s, false, true); });
  w.pages.WhenMade(kPage, [&router, s] {
    s->txtMultiLine(11)->viewport()->installEventFilter(new DoubleClicks(router, s->txtMultiLine(11)));
  });
  router(w.txtMultiLine.name(), Event::DblClick).On(11, [s] {
    ArrangeCarManagerPanels(*s, twips::FromPixels(s->txtMultiLine(11)->width()) == 3360);
  });
  // Shared with the other pages' reactions to the two tab controls.
  auto& tabs = router(w.tabDrivers.name(), Event::Click);
  tabs.OnShared(0, [s] {
    if (s->tabDrivers(0)->currentIndex() == kCarsAndTracks && s->tabDrivers(19)->currentIndex() == kCarsTab)
      ShowCarPackage(*s);
  });
  tabs.OnShared(19, [s] {
    if (s->tabDrivers(19)->currentIndex() == kCarsTab) ArrangeCarManagerPanels(*s, false);
  });
}

}  // namespace tavrin::cars
