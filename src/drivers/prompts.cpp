// The driver pages' save prompts and the reload after the driver working
// copy changed as a whole.
#include <QPushButton>

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/resources.h"
#include "app/workingcopies.h"
#include "drivers/drivereditor.h"
#include "drivers/driverpage_internal.h"
#include "platform/dialogs.h"
#include "saving/pendingchanges.h"

namespace tavrin::drivers {

using namespace internal;

namespace {

constexpr int kBumpQuestion = 187;
constexpr int kOverwriteQuestion = 119;

bool Ask(const QString& message) {
  return platform::dialogs::Current().SkinnedYesNo({platform::dialogs::EnterAnswers::Yes, message, 4300, 1700, LoadResString(120), LoadResString(121)});
}

// In overwrite mode a Yes commits the driver working copy at once, after the writes.
void CommitDriverFile(MainWindowState& w) {
  if (SaveIniFile(DriverFilePath, DriverWorkingCopy, false)) {
    w.saving.DriverFileChanged = false;
    w.saving.DriverCommitFailed = false;
  } else {
    w.saving.DriverCommitFailed = true;
  }
}

}  // namespace

QString DetailsQuestion(const QString& driverName) {
  return QStringLiteral("Do you wish to save the details for ") + driverName +
         QStringLiteral(" that you have just changed?");
}

QString AllDriversQuestion(const QString& property) {
  return QStringLiteral("Do you wish to save the values for ") + property +
         QStringLiteral(" that you have just changed?");
}

void AskSaveDriverChanges(MainWindowState& w, bool overwrite) {
  if (w.drivers.Prompting) return;
  FlagScope prompting(w.drivers.Prompting);
  try {
    auto& d = w.drivers;
    bool askedBump = false, bumpYes = false;
    if (d.BumpOrderChanged) {
      d.BumpOrderChanged = false;
      askedBump = true;
      bumpYes = Ask(LoadResString(overwrite ? kOverwriteQuestion : kBumpQuestion));
    }
    const bool chances = Enabled(w, 2), character = Enabled(w, 4);
    const bool identity = w.drivers.DriverTeamChanged || d.HelmetColorChanged;
    bool askedDetails = false, detailsYes = false;
    if ((chances || character || identity) && !d.SelectedDriverSection.isEmpty()) {
      askedDetails = true;
      detailsYes = Ask(DetailsQuestion(d.SelectedDriverName));
    }
    // The details first, into the shown driver's section, before a new bump
    // order renumbers the sections. A write that fails keeps everything pending.
    if (detailsYes) {
      if ((chances && !SaveDriverChances(w)) || (character && !SaveDriverCharacter(w)) ||
          (identity && !SaveDriverIdentity(w))) {
        d.BumpOrderChanged = askedBump;
        UpdateIdentitySave(w);
        return;
      }
    }
    if (bumpYes && !ApplyBumpOrder(w)) {
      d.BumpOrderChanged = true;
      UpdateIdentitySave(w);
      return;
    }
    w.drivers.DriverTeamChanged = false;
    d.HelmetColorChanged = false;
    saving::ClearPendingChanges(w, FileKind::Driver);
    if (askedBump) ResetBumpOrder(w, true);
    // The page shows the file again, so that a No discards the edits.
    if (askedDetails && DriversViewShown(w)) LoadDriverPage(w);
    if (overwrite && (bumpYes || detailsYes)) CommitDriverFile(w);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void AskSaveAllDriversChanges(MainWindowState& w, bool overwrite) {
  try {
    if (!Enabled(w, 22)) return;
    const bool yes = Ask(AllDriversQuestion(w.drivers.ShownAllDriversProperty));
    // A save that failed stays pending (cmd(22) enabled).
    if (yes && !SaveAllDriversProperty(w, !w.drivers.MechanicalProperties)) return;
    saving::ClearPendingChanges(w, FileKind::Driver);
    if (overwrite && yes) CommitDriverFile(w);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void AskSaveShownDriverView(MainWindowState& w, bool overwrite) {
  if (DriversViewShown(w))
    AskSaveDriverChanges(w, overwrite);
  else
    AskSaveAllDriversChanges(w, overwrite);
}

void internal::ShowLoadedDriver(MainWindowState& w) {
  if (!w.drivers.FileLoaded) return;
  FlagScope showing(w.drivers.ShowingState);
  RunReporting(ErrorBoxForm::Information, [&] { ShowDriverNames(w); });
  ShowSaveButtons(w);
}

void ReloadDriverPages(MainWindowState& w) {
  w.drivers.DriverTeamChanged = false;
  w.drivers.HelmetColorChanged = false;
  w.drivers.BumpOrderChanged = false;
  saving::ClearPendingChanges(w, FileKind::Driver);
  // The load reads into the state, asking and reporting then; a page that
  // stands shows it, a page made later shows the same.
  w.drivers.FileLoaded = true;
  RunReporting(ErrorBoxForm::Information, [&] { ReadLoadedDriver(w); });
  w.pages.IfMade(kPage, [&w] { ShowLoadedDriver(w); });
  w.doors.profiles->ToggleChartImages(w);
}

}  // namespace tavrin::drivers
