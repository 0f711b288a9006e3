// The Driver Profiles page's panels: the target driver frame, the overwrite
// panel (a Drivertype or a driver's ratings for one driver or all) and the
// new driver that replaces a slot. Each write is made in memory and replaces
// the working copy once, so a failure leaves the file as it was.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/mousepointer.h"
#include "app/resources.h"
#include "drivers/drivereditor.h"
#include "drivers/driverfile.h"
#include "drivers/driverpage_internal.h"
#include "drivers/drivertables.h"
#include "drivers/presets.h"
#include "platform/dialogs.h"
#include "platform/vb.h"

namespace tavrin::drivers {

using namespace internal;

namespace {

// Shows the hourglass for the length of a block and sets the default pointer on the way out, also
// when an exception passes through. It does not remember the earlier pointer, so an inner scope
// would end the hourglass of an outer one.
class PointerScope {
 public:
  PointerScope() { SetScreenPointer(ScreenPointer::Hourglass); }
  ~PointerScope() { SetScreenPointer(ScreenPointer::Default); }
};

// Both questions replace a driver's record: Enter answers No.
bool Confirm(const QString& message, int yesTip, int noTip) {
  // The question waits for the user, so the pointer must not still be showing an hourglass.
  SetScreenPointer(ScreenPointer::Default);
  return platform::dialogs::Current().SkinnedYesNo(
      {platform::dialogs::EnterAnswers::No, message, 4300, 1700, LoadResString(yesTip), LoadResString(noTip)});
}

// Accepts a null box and answers false for it, as it does for a list with no current entry. The
// handlers below test this before they act on a list's chosen code.
bool Chosen(const QComboBox* box) { return box && box->currentIndex() >= 0; }

void ReloadShownView(MainWindowState& w) {
  if (DriversViewShown(w)) {
    FlagScope quiet(w.drivers.Prompting);
    LoadDriverPage(w);
  } else {
    ShowAllDriversProperty(w);
  }
}

// Runs the change on the working copy in memory and writes it back once.
// Returns whether it was written (a failure has said so).
template <class F>
bool ChangeDriverFile(F&& change) {
  // The change works on a document read fresh from the working copy. If it throws, the replacing
  // step is never reached and the file keeps its content.
  DriverDocument doc = DriverDocument::FromFile(DriverWorkingCopy);
  const QByteArray before = doc.bytes();
  change(doc);
  // An unchanged document returns true without touching the file, so the callers treat it like a
  // successful write.
  return doc.bytes() == before || ReplaceDriverFile(DriverWorkingCopy, doc.bytes());
}

// Picks one of four texts from two choices: chk(21) for all drivers or one, opt(19) for copying a
// driver or applying a Drivertype. All drivers with a Drivertype, for example, gives 198.
int HintResource(const MainWindowState& w) {
  const bool likeDriver = w.opt(19)->isChecked();
  if (w.chk(21)->isChecked()) return likeDriver ? 197 : 198;
  return likeDriver ? 137 : 138;
}

}  // namespace

bool SettlePageEdits(MainWindowState& w) {
  // Asking comes first; the next line then checks whether edits are still waiting. A false result
  // tells the callers to stop before they change the file under those edits.
  AskSaveShownDriverView(w, false);
  // The conditional binds more loosely than ||, so both the details and the bump order are tested
  // when the driver view is shown, and only control 22 when it is not.
  if (DriversViewShown(w) ? DetailsPending(w) || w.drivers.BumpOrderChanged : Enabled(w, 22)) return false;
  return true;
}

void ShowDriverTypeHint(MainWindowState& w) { w.lbl(680)->setText(LoadResString(HintResource(w))); }

void UpdateDriverTypePanel(MainWindowState& w) {
  PointerScope pointer;
  try {
    if (w.opt(19)->isChecked()) {
      w.cbo(13)->hide();
      ShowDriverTypeHint(w);
      w.cbo(18)->show();
    } else {
      w.cbo(18)->hide();
      ShowDriverTypeHint(w);
      // Coming back to Drivertypes starts at the first entry, whereas the driver list cbo(18)
      // keeps its selection. An empty list is left without one, which OverwriteDriver then turns
      // away.
      if (w.cbo(13)->count() > 0) w.cbo(13)->setCurrentIndex(0);
      w.cbo(13)->show();
    }
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
  }
}

void ShowTemplateDriver(MainWindowState& w) {
  const int number = ChosenCode(w.cbo(12));
  if (number < 1) return;
  const QString section = DriverSection(number);
  try {
    const int16_t nationality = DriverWholeNumber(section, QStringLiteral("nationality"), DriverWorkingCopy);
    // This tooltip has to be set before the team is looked up, because the combo box's tooltip
    // below is built from it. "Italian" and " Brabham Driver " would join to " Italian Brabham
    // Driver ".
    w.img(12)->setToolTip(GetCountry(nationality, w.img(12), true, true));
    const int16_t team = DriverWholeNumber(section, QStringLiteral("team_number"), DriverWorkingCopy);
    if (const TeamRow* row = FindTeam(team)) {
      w.cbo(12)->setToolTip(QLatin1Char(' ') + platform::vb::Trim(w.img(12)->toolTip()) + row->driverCaption);
      w.img(15)->setPicture(LoadResPicture(row->badge));
    } else {
      // A team number outside the table clears tooltip and badge, so those of the driver shown
      // before do not remain.
      w.cbo(12)->setToolTip(QString());
      w.img(15)->setPicture(QPixmap());
    }
    w.doors.profiles->ShowTemplatePortrait(w);
  } catch (const platform::vb::Error& e) {
    // The page load of the same driver has just reported this file: one box per broken file.
    if (!(w.drivers.PageBroken && w.drivers.SelectedDriverSection == section))
      ShowErrorBox(e, ErrorBoxForm::Information);
  }
}

void OverwriteDriver(MainWindowState& w) {
  try {
    const bool all = w.chk(21)->isChecked();
    const bool likeDriver = w.opt(19)->isChecked();
    // A list emptied with Delete has no chosen entry: nothing to apply.
    if (!Chosen(likeDriver ? w.cbo(18) : w.cbo(13)) || (!all && !Chosen(w.cbo(12)))) return;
    const bool yes = all ? Confirm(LoadResString(199), 200, 201)
                         : Confirm(LoadResString(190) + w.cbo(12)->currentText() + QLatin1Char('?'), 191, 192);
    // Answering No ends here before any question about page edits. Edits are settled before the
    // change begins, since ChangeDriverFile reads the working copy and must see what was just
    // saved.
    if (!yes || !SettlePageEdits(w)) return;
    bool written = false;
    {
      // The inner block ends the hourglass before the view is reloaded.
      PointerScope pointer;
      const int source = ChosenCode(w.cbo(18));
      const QString type = w.cbo(13)->currentText();
      written = ChangeDriverFile([&](DriverDocument& doc) {
        // For all drivers, an absent drivertype selects the source driver's number; with a text
        // present, the 0 beside it is not looked at.
        if (all) {
          ApplyFileTypeToAllDrivers(
              doc, likeDriver ? AllDriversSource{std::nullopt, source} : AllDriversSource{type, 0}, ProgramDraw);
        } else {
          const QString target = DriverSection(ChosenCode(w.cbo(12)));
          if (likeDriver)
            CopyDriverRatings(doc, target, DriverSection(source));
          else
            ApplyDrivertype(doc, target, type, ProgramDraw);
        }
      });
    }
    if (!written) return;
    // Set once the write has succeeded and before the reload, so an error while reloading does not
    // lose the fact that the file changed.
    w.saving.DriverFileChanged = true;
    ReloadShownView(w);
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Plain);
  }
  SetScreenPointer(ScreenPointer::Default);
}

void UpdateNewDriverSave(MainWindowState& w) {
  // Looks at the raw text, so a box holding only spaces counts as filled here. ReplaceDriverSlot
  // trims the three boxes and tests them again.
  w.cmd(187)->setEnabled(!w.txt(8)->text().isEmpty() && !w.txt(9)->text().isEmpty() && !w.txt(10)->text().isEmpty());
}

void ReplaceDriverSlot(MainWindowState& w) {
  try {
    // Save can be clicked while a box still has the focus: trim here too.
    for (int i : {8, 9, 10}) w.txt(i)->setText(w.txt(i)->text().trimmed());
    const QString first = w.txt(8)->text(), last = w.txt(9)->text(), town = w.txt(10)->text();
    const bool random = w.chk(18)->isChecked();
    if (first.isEmpty() || last.isEmpty() || town.isEmpty()) return;
    // The Drivertype list cbo(14) matters only when the ratings are not random; the slot, team,
    // nationality and helmet colour must be chosen either way.
    if (!Chosen(w.cbo(12)) || !Chosen(w.cbo(15)) || !Chosen(w.cbo(16)) || !Chosen(w.cbo(17)) ||
        (!random && !Chosen(w.cbo(14))))
      return;
    const QString message = LoadResString(142) + w.cbo(12)->currentText() + QStringLiteral(" with ") + first +
                            QLatin1Char(' ') + last + QLatin1Char('?');
    if (!Confirm(message, 140, 141) || !SettlePageEdits(w)) return;
    bool written = false;
    {
      PointerScope pointer;
      const QString section = DriverSection(ChosenCode(w.cbo(12)));
      const int16_t newTeam = int16_t(ChosenCode(w.cbo(15)));
      const QString type = w.cbo(14)->currentText();
      written = ChangeDriverFile([&](DriverDocument& doc) {
        // Must be read before team_number is overwritten below. Afterwards the old team would be
        // lost, and it could not be passed on for renumbering.
        const int16_t oldTeam = WholeNumber(doc.Read(section, QStringLiteral("team_number")));
        doc.Write(section, QStringLiteral("first_name"), first);
        doc.Write(section, QStringLiteral("last_name"), last);
        doc.Write(section, QStringLiteral("team_number"), QString::number(newTeam));
        doc.Write(section, QStringLiteral("nationality"), QString::number(ChosenCode(w.cbo(16))));
        doc.Write(section, QStringLiteral("helmet_color"), QString::number(ChosenCode(w.cbo(17))));
        doc.Write(section, QStringLiteral("home_town"), town);
        if (random)
          RandomiseDriver(doc, section, ProgramDraw);
        else
          ApplyDrivertype(doc, section, type, ProgramDraw);
        // Runs after the new team number is in the document, and inside the same change, so the
        // driver and the renumbered teams reach the file in one write.
        RenumberTeamsReporting(doc, {oldTeam, newTeam}, DriverWorkingCopy);
      });
    }
    if (!written) return;
    w.saving.DriverFileChanged = true;
    {
      // The names reload loads the first driver; the page's edits were settled above.
      FlagScope quiet(w.drivers.Prompting);
      LoadDriverNames(w);
    }
    // The form is emptied only after a successful write; on a failure the typed names and choices
    // stay for another try.
    w.txt(8)->clear();
    w.txt(9)->clear();
    for (int i : {15, 16, 17})
      if (w.cbo(i)->count() > 0) w.cbo(i)->setCurrentIndex(0);
    w.txt(10)->clear();
    w.chk(18)->setChecked(false);
    if (w.cbo(14)->count() > 0) w.cbo(14)->setCurrentIndex(0);
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Plain);
  }
  SetScreenPointer(ScreenPointer::Default);
}

}  // namespace tavrin::drivers
