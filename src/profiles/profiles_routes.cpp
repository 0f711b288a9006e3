// The profiles' cases on the window's router: the game-default holds of the
// driver page, the chart's controls, and the chart's refresh after files
// were opened.
#include <algorithm>

#include "compare/compare.h"
#include "drivers/drivereditor.h"
#include "profiles/frmprofile.h"
#include "profiles/portraits.h"
#include "profiles/profiles.h"
#include "routing/router.h"
#include "routing/wiring.h"

namespace tavrin::profiles {

using routing::Event;

void AddProfilesRoutes(routing::Router& router, MainWindowState& w) {
  MainWindowState* s = &w;
  // The holds: any mouse button; the releases are the frames' restores,
  // which "Show Standard" (cmd(26), cmd(27)) shares.
  auto& down = router(w.cmd.name(), Event::MouseDown);
  auto& up = router(w.cmd.name(), Event::MouseUp);
  down.On(17, [s] { ShowGameDefaultDriverCharacter(*s); });
  down.On(18, [s] { ShowGameDefaultDriverChances(*s); });
  up.On(17, [s] {
    s->compare.HeldButton = -1;
    compare::RestoreDriverCharacterLabels(*s);
  });
  up.On(18, [s] {
    s->compare.HeldButton = -1;
    compare::RestoreDriverChanceLabels(*s);
  });
  routing::WireButtonHolds(w.cmd, router, w.form);

  // The chart.
  router(w.cbo.name(), Event::Click).On(3, [s] { ShowComparisonChart(*s); });
  auto& check = router(w.chk.name(), Event::Click);
  check.On(0, [s] { SetChartCaptionMode(*s); });
  check.On(1, [s] {
    ToggleChartImages(*s);
    ShowComparisonChart(*s);
  });
  auto& option = router(w.opt.name(), Event::Click);
  for (int i : {0, 1}) option.On(i, [s] { FillChartPropertyList(*s); });

  // The details window: a bar's double click opens it for its slot, the
  // portrait's for the driver shown on the individual page.
  router(w.pgb.name(), Event::DblClick).OnRange(0, 18, [s](int i, int) { drivers::ShowDriverProfile(*s, int16_t(i)); });
  router(w.img.name(), Event::DblClick).On(1, [s] {
    const QString section = s->drivers.SelectedDriverSection;
    bool ok = false;
    const int number = section.mid(section.indexOf(QLatin1Char('_')) + 1).toInt(&ok);
    if (ok && number >= 1 && number <= 19) drivers::ShowDriverProfile(*s, int16_t(number - 1));
  });

  // After the driver pages' reload (their names are the captions). A driver
  // file opened alone refreshes the chart as well.
  const auto refresh = [](MainWindowState& st) {
    st.profiles.NamesLoaded = true;
    st.pages.IfMade(kPage, [&st] {
      ToggleChartImages(st);
      ShowComparisonChart(st);
    });
  };
  w.steps.afterAllGroupsLoaded.Add(MainWindowState::StepPlace::Chart, refresh);
  w.steps.afterFileReopened.Add(MainWindowState::StepPlace::Chart, [refresh](MainWindowState& st, FileSet files) {
    if (files.Has(FileKind::Driver)) refresh(st);
  });
}

namespace {
// The driver pages sit below the profiles and reach them through this door.
class Service : public ProfileDoor {
 public:
  // A chart made later takes the driver names when it is made.
  void ToggleChartImages(MainWindowState& w) override {
    w.profiles.NamesLoaded = true;
    w.pages.IfMade(kPage, [&w] { profiles::ToggleChartImages(w); });
  }
  // A chart made later reads the file when it is made.
  void DriverValuesWritten(MainWindowState& w, bool character) override {
    w.pages.IfMade(kPage, [&w, character] {
      if (w.opt(character ? 0 : 1)->isChecked()) profiles::ShowComparisonChart(w);
    });
  }
  void ShowDriverPortrait(MainWindowState& w, const QString& name) override { profiles::ShowDriverPortrait(w, name); }
  std::optional<QImage> ReadDiskPortrait(MainWindowState& w, const QString& name) override {
    const auto& rows = PortraitTable();
    if (std::any_of(rows.begin(), rows.end(), [&](const PortraitRow& r) { return r.fullName == name; }))
      return std::nullopt;
    PortraitReports reports{w.profiles.ReportedImageFolders, w.profiles.ReportedPortraitFiles};
    return LookUpPortrait(name, w.profiles.PortraitScheme, reports);
  }
  void ShowTemplatePortrait(MainWindowState& w) override { profiles::ShowTemplatePortrait(w); }
  void ShowDriverDetails(MainWindowState& w, const QString& name, int16_t number, int16_t portraitId,
                         int16_t teamPictureId) override {
    profiles::ShowDriverDetails(w, name, number, portraitId, teamPictureId);
  }
};
}  // namespace

ProfileDoor& Door() {
  static Service service;
  return service;
}

}  // namespace tavrin::profiles
