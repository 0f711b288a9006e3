// The parameter pages of the main window: built into their frames, loaded
// through the catalogue, saved through the group writers.
#include "mainwindow/frmai.h"
#include "app/mainwindowservices.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogueview.h"
#include "saving/groupwriters.h"

namespace tavrin {

namespace {

using routing::Event;

// Opening the current files reaches the pages through this door.
class WindowCatalogue : public CatalogueService {
 public:
  void ClearValueLabels(MainWindowState& w) override {
    if (w.catalogue) w.catalogue->ClearValueLabels();
  }
  void LoadAllGroups(MainWindowState& w) override {
    if (w.catalogue) w.catalogue->LoadAllGroups();
  }
};

}  // namespace

void frmAI::BuildCatalogue() {
  catalogue::BuildCataloguePages([this](int i) -> QWidget* { return fra.Find(i); }, hsc, lbl, chk, cmd);
  catalogue_ = std::make_unique<catalogue::Catalogue>(hsc, lbl, chk, cmd, GroupLoading);
  catalogue = catalogue_.get();
  // A door installed already (a test's recorder) stays.
  static WindowCatalogue door;
  if (!ServiceSlot<CatalogueService>::Installed()) InstallService<CatalogueService>(&door);
}

void frmAI::AddCatalogueRoutes() {
  // A value put on a slider by code raises the window's own change handling.
  catalogue_->SetChangeRoute([this](int i) { router_.Raise(hsc.name(), Event::Change, i); });
  auto& change = router_(hsc.name(), Event::Change);
  auto& scroll = router_(hsc.name(), Event::Scroll);
  for (const catalogue::SliderRow& row : catalogue::Sliders()) {
    change.On(row.slider, [this](int i, int) { catalogue_->hsc_Change(i); });
    scroll.On(row.slider, [this](int i, int) { catalogue_->hsc_Scroll(i); });
  }
  auto& click = router_(chk.name(), Event::Click);
  for (const catalogue::SwitchRow& s : catalogue::Switches())
    click.On(s.box, [this](int i, int) { catalogue_->chk_Click(i); });
  auto& press = router_(cmd.name(), Event::Click);
  for (const catalogue::GroupRow& g : catalogue::Groups()) {
    press.On(g.reset, [this](int i, int) { catalogue_->cmd_Click(i); });
    const catalogue::Group group = g.group;
    press.On(g.save, [this, group] { SaveGroup(*this, group); });
  }
  for (const catalogue::ResetAllRow& r : catalogue::ResetAllButtons())
    press.On(r.button, [this](int i, int) { catalogue_->cmd_Click(i); });
}

}  // namespace tavrin
