// The individual driver page: driver names and lists, the page's load and
// identity panel, its value displays and its writers, and the page's build
// and show.
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "app/controls.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/mousepointer.h"
#include "app/regions.h"
#include "app/resources.h"
#include "app/twips.h"
#include "app/windowdesign.h"
#include "catalogue/catalogue.h"
#include "catalogue/parameters.h"
#include "drivers/drivereditor.h"
#include "drivers/driverfile.h"
#include "drivers/driverpage_internal.h"
#include "drivers/drivertables.h"
#include "files/filemanagement.h"
#include "platform/dialogs.h"
#include "platform/eventyield.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/vb.h"

namespace tavrin::drivers {

using namespace internal;

QList<int> internal::ListOrder(const QStringList& names) {
  QList<int> numbers;
  for (int i = 0; i < names.size(); ++i) numbers.append(i + 1);
  std::stable_sort(numbers.begin(), numbers.end(),
                   [&](int a, int b) { return names[a - 1].compare(names[b - 1], Qt::CaseInsensitive) < 0; });
  return numbers;
}

namespace {

constexpr int kFirstNameLabel = 131;

QString Read(const QString& section, const char* key) {
  return GetIniValue(section, QString::fromLatin1(key), DriverWorkingCopy);
}

// Fills a driver list with the names in list order, each entry carrying its
// driver number; nothing chosen.
void FillDriverList(QComboBox* box, const QStringList& names) {
  if (!box) return;
  const QList<int> numbers = ListOrder(names);
  const QSignalBlocker block(box);
  box->clear();
  for (int n : numbers) box->addItem(names[n - 1], n);
  box->setCurrentIndex(-1);
}

void SelectFirst(QComboBox* box) {
  if (box && box->count() > 0) box->setCurrentIndex(0);
}

void SetText(QLabel* label, const QString& text) {
  if (label) label->setText(text);
}

// While the page shows no readable driver its writers stay off.
void SetIdentityControlsEnabled(MainWindowState& w, bool on) {
  for (int i : {1, 21, 22})
    if (QComboBox* b = w.cbo.Find(i)) b->setEnabled(on);
  Enable(w, 193, on);
}

// The slider group's keys into the shown driver's section, written at once.
bool SaveSliderGroup(MainWindowState& w, SliderGroup group) {
  const int save = SaveButtonOf(group);
  Enable(w, save, false);
  if (w.drivers.SelectedDriverSection.isEmpty()) return false;
  try {
    DriverDocument doc = DriverDocument::FromFile(DriverWorkingCopy);
    bool any = false;
    for (const DriverSliderRow& row : DriverSliders()) {
      if (row.group != group) continue;
      const MainWindowState::DriversState::SliderValue value = w.drivers.Sliders.value(row.slider);
      // A disabled slider holds no value of this driver: its key stays as stored.
      if (!value.enabled || !value.position) continue;
      doc.Write(w.drivers.SelectedDriverSection, row.key, DriverValueText(row, *value.position));
      any = true;
    }
    if (any) {
      if (!ReplaceDriverFile(DriverWorkingCopy, doc.bytes())) {
        Enable(w, save, true);
        return false;
      }
      w.saving.DriverFileChanged = true;
    }
    w.doors.profiles->DriverValuesWritten(w, group == SliderGroup::Character);
    return true;
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
    Enable(w, save, true);
    return false;
  }
}

// Writes the chosen car number into the shown driver's section; a driver
// who had that number gets the shown driver's old one. Returns the message
// that names the exchange, or nothing.
QString AssignCarNumber(MainWindowState& w, DriverDocument& doc) {
  const QString newNumber = w.drivers.Chosen.carNumber;
  // No choice (a stored number the list cannot show): the key stays as stored.
  if (newNumber.isEmpty()) return {};
  const QString section = w.drivers.SelectedDriverSection;
  const QString key = QStringLiteral("car_number");
  const QString oldNumber = doc.Read(section, key);
  if (oldNumber == newNumber) return {};
  QString message;
  for (int n = 1; n <= kDriverCount; ++n) {
    const QString other = DriverSection(n);
    if (other == section || doc.Read(other, key) != newNumber) continue;
    // Without an old number there is nothing to give the other driver.
    if (oldNumber != NotFound) {
      doc.Write(other, key, oldNumber);
      message = CarNumberSwapMessage(newNumber, w.drivers.SelectedDriverName, doc.Name(other), oldNumber);
    }
    break;
  }
  doc.Write(section, key, newNumber);
  return message;
}

class PointerScope {
 public:
  PointerScope() { SetScreenPointer(ScreenPointer::Hourglass); }
  ~PointerScope() { SetScreenPointer(ScreenPointer::Default); }
};

}  // namespace

QString CarNumberSwapMessage(const QString& newNumber, const QString& shownDriver, const QString& otherDriver,
                             const QString& oldNumber) {
  return QStringLiteral("You have just assigned Car Number ") + newNumber + QStringLiteral(" to ") + shownDriver +
         QStringLiteral(".\r\nThis number had previously been assigned to ") + otherDriver + QStringLiteral(".\r\n") +
         otherDriver + QStringLiteral(" has been assigned ") + shownDriver + QStringLiteral("'s old number (") +
         oldNumber + QStringLiteral(").");
}

// ---- names and lists

namespace {
// The 19 names in driver order.
QStringList ReadDriverNames() {
  const platform::ini::ReadBatch reads;
  QStringList names;
  for (int n = 1; n <= kDriverCount; ++n) names.append(DriverName(DriverSection(n), DriverWorkingCopy));
  return names;
}
}  // namespace

void LoadDriverNames(MainWindowState& w) {
  RunReporting(ErrorBoxForm::Information, [&] {
    w.drivers.DriverNames = ReadDriverNames();
    ResetBumpState(w);
    ShowDriverNames(w);
  });
}

void internal::ShowDriverNames(MainWindowState& w) {
  for (int n = 1; n <= kDriverCount; ++n) SetText(w.lbl.Find(kFirstNameLabel - 1 + n), w.drivers.DriverNames.value(n - 1));
  RefillDriverNameLists(w);
  FillBumpOrderList(w, -1, true);
  w.doors.profiles->ToggleChartImages(w);
}

void RefillDriverNameLists(MainWindowState& w) {
  RunReporting(ErrorBoxForm::Information, [&] {
    // Either view's list is refilled and its first entry chosen, which loads
    // it: the Properties view's sliders then hold the drivers now in the file.
    FillProfilePropertyList(w, DriversViewShown(w));
    FitPropertyNameLabels(w);
    for (int i : {12, 18}) {
      FillDriverList(w.cbo.Find(i), w.drivers.DriverNames);
      SelectFirst(w.cbo.Find(i));
    }
  });
}

std::optional<platform::vb::Error> internal::ReadDriverIdentity(MainWindowState& w, int number, const QString& name,
                                                                DriverIdentity& id, int codes) {
  id = {};
  id.section = DriverSection(number);
  // The read stops at a code the panel cannot take, as its fill stops there.
  const std::pair<std::optional<int16_t>*, const char*> keys[] = {
      {&id.nationality, "nationality"}, {&id.team, "team_number"}, {&id.helmet, "helmet_color"}};
  for (int i = 0; i < codes && i < 3; ++i) {
    const QString key = QString::fromLatin1(keys[i].second);
    try {
      *keys[i].first = DriverWholeNumber(id.section, key, GetIniValue(id.section, key, DriverWorkingCopy),
                                         DriverWorkingCopy);
    } catch (const platform::vb::Error& e) {
      return e;
    }
  }
  id.homeTown = Read(id.section, "home_town");
  id.carNumber = Read(id.section, "car_number");
  id.teamOrder = Read(id.section, "team_order");
  id.fullName = DriverName(id.section, DriverWorkingCopy);
  id.diskPortrait = w.doors.profiles->ReadDiskPortrait(w, name);
  return std::nullopt;
}

namespace {
// A driver whose codes the page cannot take. A record without them (an empty,
// binary or sectionless file, another kind of file) is said as an incomplete
// driver file, naming it.
void SayUnreadableDriver(const QString& section, const platform::vb::Error& e) {
  QStringList missing;
  for (const char* key : kDriverRecordKeys)
    if (Read(section, key) == NotFound) missing << QString::fromLatin1(key);
  if (e.number() == platform::vb::ErrTypeMismatch && !missing.isEmpty())
    catalogue::ShowIncompleteFileBox(QDir::toNativeSeparators(DriverFilePath), QStringLiteral("driver file"), missing);
  else
    ShowErrorBox(e, ErrorBoxForm::Information);
}
}  // namespace

void internal::ReadDriverSliders(MainWindowState& w, const QString& section) {
  catalogue::Catalogue* cat = w.catalogue;
  if (!cat) return;
  catalogue::Catalogue::ReportBatch batch(*cat, DriverWorkingCopy, QStringLiteral("driver file"));
  for (SliderGroup group : {SliderGroup::Chances, SliderGroup::Character}) {
    bool accepted = false;
    for (const DriverSliderRow& s : DriverSliders()) {
      if (s.group != group) continue;
      const auto read = cat->ReadSlider({section, s.key, DriverWorkingCopy, s.caption, GroupCaption(group), s.scale,
                                         s.minimum, s.maximum, s.defaultPosition});
      MainWindowState::DriversState::SliderValue& value = w.drivers.Sliders[s.slider];
      value.read = read.has_value();
      if (!read) continue;
      value.position = read->position;
      value.enabled = read->enabled;
      if (read->defaultAccepted) accepted = true;
    }
    (group == SliderGroup::Chances ? w.drivers.ChancesDefaultAccepted : w.drivers.CharacterDefaultAccepted) = accepted;
  }
}

void internal::ReadDriver(MainWindowState& w, int number, const QString& name) {
  auto& d = w.drivers;
  const std::optional<platform::vb::Error> error = ReadDriverIdentity(w, number, name, d.Shown);
  // Without his nationality and team the page cannot show him: nothing more is read.
  d.PageBroken = !d.Shown.team;
  if (d.PageBroken) {
    // The sliders still hold the previous driver's values, which must never
    // be written into this driver's section.
    for (const DriverSliderRow& s : DriverSliders()) d.Sliders[s.slider].enabled = false;
    Enable(w, 2, false);
    Enable(w, 4, false);
    return SayUnreadableDriver(d.Shown.section, *error);
  }
  if (error) ErrorReport(*error);
  ReadDriverSliders(w, d.Shown.section);
  // An accepted default is an edit to save: its group's Save mark holds it.
  Enable(w, 2, d.ChancesDefaultAccepted);
  Enable(w, 4, d.CharacterDefaultAccepted);
}

void internal::ReadLoadedDriver(MainWindowState& w) {
  const QStringList names = ReadDriverNames();
  w.drivers.DriverNames = names;
  ResetBumpState(w);
  if (w.drivers.PropertiesView) {
    w.drivers.ShownAllDriversProperty = FirstPropertyCaption(!w.drivers.MechanicalProperties);
    return ReadAllDriversProperty(w);
  }
  const int first = ListOrder(names).value(0, 1);
  w.drivers.ChosenNumber = first;
  w.drivers.ChosenName = names.value(first - 1);
  ReadDriver(w, first, w.drivers.ChosenName);
  w.drivers.SelectedDriverSection = DriverSection(first);
  w.drivers.SelectedDriverName = w.drivers.ChosenName;
}

namespace {

// The sliders as the last read left them; a group with an accepted default is an edit to save.
void ShowDriverSliders(MainWindowState& w) {
  catalogue::Catalogue* cat = w.catalogue;
  for (SliderGroup group : {SliderGroup::Chances, SliderGroup::Character}) {
    for (const DriverSliderRow& s : DriverSliders()) {
      if (s.group != group) continue;
      const MainWindowState::DriversState::SliderValue value = w.drivers.Sliders.value(s.slider);
      if (value.read) cat->ShowRead(int16_t(s.slider), {value.position, value.enabled, false});
    }
  }
}

}  // namespace

// The shown driver as his read left him, on the page's controls.
void internal::ShowDriver(MainWindowState& w) {
  QComboBox* selector = w.cbo(0);
  const DriverIdentity& id = w.drivers.Shown;
  QString adjective;
  if (id.nationality) {
    adjective = GetCountry(*id.nationality, w.img(0), true, true);
    w.img(0)->setToolTip(adjective);
  }
  if (w.drivers.PageBroken) {
    // The sliders and combos still hold the previous driver's values, which
    // must never be written into this driver's section.
    for (const DriverSliderRow& s : DriverSliders()) w.hsc(s.slider)->setEnabled(false);
    SetIdentityControlsEnabled(w, false);
    ShowSaveButtons(w);
    return;
  }
  const TeamRow* row = FindTeam(*id.team);
  selector->setToolTip(row ? QLatin1Char(' ') + platform::vb::Trim(adjective) + row->driverCaption : QString());
  SetIdentityControlsEnabled(w, true);
  ShowIdentity(w, id, w.drivers.ChosenName, true, true);
  if (w.catalogue) ShowDriverSliders(w);
  ShowSaveButtons(w);
}

namespace {

// His portrait and the panel's texts.
void ShowIdentityTexts(MainWindowState& w, const DriverIdentity& id, const QString& name) {
  if (!id.diskPortrait)
    w.doors.profiles->ShowDriverPortrait(w, name);
  else if (PictureControl* box = w.img.Find(1))
    box->setPicture(QPixmap::fromImage(*id.diskPortrait));
  w.lbl(52)->setText(id.homeTown);
  w.lbl(53)->setText(id.carNumber);
  w.lbl(54)->setText(id.teamOrder);
  w.lbl(56)->setText(id.fullName);
}

}  // namespace

// ---- the page

bool DriversViewShown(const MainWindowState& w) { return !w.drivers.PropertiesView; }
int ChosenDriverNumber(const MainWindowState& w) { return DriversViewShown(w) ? w.drivers.ChosenNumber : 0; }
QString ChosenDriverName(const MainWindowState& w) { return DriversViewShown(w) ? w.drivers.ChosenName : QString(); }

void internal::ReadChosenDriver(MainWindowState& w) {
  const int number = w.drivers.ChosenNumber;
  if (number < 1) return;
  SetLoading(w, true);
  ReadDriver(w, number, w.drivers.ChosenName);
  w.pages.IfMade(kPage, [&w] {
    ShowDriver(w);
    platform::eventyield::YieldToEventLoop();
  });
  w.drivers.SelectedDriverSection = DriverSection(number);
  w.drivers.SelectedDriverName = w.drivers.ChosenName;
  SetLoading(w, false);
}

void LoadDriverPage(MainWindowState& w) {
  if (w.drivers.ChosenNumber < 1) return;
  if (w.drivers.ShowingState) {
    // The page shows the driver its load read: nothing is read or asked again.
    SetLoading(w, true);
    ShowDriver(w);
    platform::eventyield::YieldToEventLoop();
    SetLoading(w, false);
    return;
  }
  if (!w.drivers.Prompting) {
    AskSaveDriverChanges(w, false);
    // An edit that could not be written is still pending: the page stays
    // with its driver rather than drop it.
    if (DetailsPending(w) && !w.drivers.SelectedDriverSection.isEmpty()) {
      const int shown = w.drivers.SelectedDriverSection.mid(7).toInt();
      w.drivers.ChosenNumber = shown;
      w.drivers.ChosenName = w.drivers.SelectedDriverName;
      w.pages.IfMade(kPage, [&w, shown] {
        QComboBox* selector = w.cbo(0);
        const QSignalBlocker block(selector);
        selector->setCurrentIndex(selector->findData(shown));
      });
      return;
    }
  }
  ReadChosenDriver(w);
}

void internal::NoteIdentityChoice(MainWindowState& w, int box) {
  const QComboBox* combo = w.cbo(box);
  auto& chosen = w.drivers.Chosen;
  if (box == 21) chosen.team = ChosenCode(combo);
  if (box == 1) chosen.helmet = ChosenCode(combo);
  if (box == 22) chosen.carNumber = combo->currentIndex() >= 0 ? combo->currentText() : QString();
}

void SelectTeamQuietly(MainWindowState& w, int16_t listIndex) {
  FlagScope lock(w.drivers.TeamComboLock);
  RunReporting(ErrorBoxForm::Information, [&] { w.cbo(21)->setCurrentIndex(listIndex); });
}

void ShowDriverIdentity(MainWindowState& w, int16_t number, const QString& name, bool editMode, bool untick) {
  DriverIdentity id;
  if (const auto error = ReadDriverIdentity(w, number, name, id)) ErrorReport(*error);
  ShowIdentity(w, id, name, editMode, untick);
}

void internal::ShowIdentity(MainWindowState& w, const DriverIdentity& id, const QString& name, bool editMode,
                            bool untick) {
  // The panel is filled as far as his codes were read.
  if (!id.nationality) return;
  w.img(19)->setToolTip(GetCountry(*id.nationality, w.img(19), true, true));
  SetText(w.lbl(51), GetCountry(*id.nationality, w.img(20), false, false));
  if (!id.team) return;
  const TeamRow* row = FindTeam(*id.team);
  Enable(w, 193, editMode && !w.drivers.PageBroken);
  if (editMode) {
    // Nothing of the previous driver stays chosen: a value that cannot be
    // shown leaves its combo without a choice, and the identity save
    // leaves that key as stored.
    for (int i : {21, 1, 22}) {
      const QSignalBlocker block(w.cbo(i));
      w.cbo(i)->setCurrentIndex(-1);
    }
    w.drivers.Chosen = {};
    SelectTeamQuietly(w, row ? int16_t(row->listPosition) : int16_t(-1));
    if (!row) ShowTeamPicture(*id.team, w.img(18), QString(), true);
    w.lbl(55)->hide();
    w.cbo(21)->show();
    w.lbl(53)->hide();
    w.cbo(22)->show();
    if (!id.helmet) return;
    {
      FlagScope lock(w.drivers.HelmetComboLock);
      SelectHelmetColor(w, *id.helmet, 1);
    }
    w.lbl(49)->hide();
    w.cbo(1)->show();
    // Only here: view mode leaves the car number combo alone, so a choice pending there stays.
    FlagScope carLock(w.drivers.CarNumberComboLock);
    w.cbo(22)->setCurrentIndex(w.cbo(22)->findText(id.carNumber, Qt::MatchExactly));
  } else {
    w.lbl(55)->setText(row ? row->name : QString());
    ShowTeamPicture(*id.team, w.img(18), w.img(19)->toolTip(), true);
    w.cbo(21)->hide();
    w.lbl(55)->show();
    w.cbo(22)->hide();
    w.lbl(53)->show();
    if (!id.helmet) return;
    w.lbl(49)->setText(GetHelmetColor(*id.helmet));
    w.cbo(1)->hide();
    w.lbl(49)->show();
  }
  ShowIdentityTexts(w, id, name);
  if (untick) w.chk(19)->setChecked(false);
}

void internal::ShowDriverIdentityLabels(MainWindowState& w, int16_t number, const QString& name) {
  DriverIdentity id;
  // The combos keep their choices: of the codes only the nationality is read again.
  if (const auto error = ReadDriverIdentity(w, number, name, id, 1)) return ErrorReport(*error);
  w.img(19)->setToolTip(GetCountry(*id.nationality, w.img(19), true, true));
  SetText(w.lbl(51), GetCountry(*id.nationality, w.img(20), false, false));
  Enable(w, 193, !w.drivers.PageBroken);
  // The badge follows the team chosen in the combo, pending or not.
  ShowTeamPicture(int16_t(w.drivers.Chosen.team), w.img(18), w.img(19)->toolTip(), true);
  w.lbl(55)->hide();
  w.cbo(21)->show();
  w.lbl(53)->hide();
  w.cbo(22)->show();
  w.lbl(49)->hide();
  w.cbo(1)->show();
  ShowIdentityTexts(w, id, name);
}

// ---- displays

QString DriverSliderText(const MainWindowState& w, int slider) {
  const DriverSliderRow* row = FindDriverSlider(slider);
  return row ? DriverValueText(*row, w.hsc(slider)->sliderPosition()) : QString();
}

void UpdateDriverChanceLabel(MainWindowState& w, int16_t index) {
  const DriverSliderRow* row = FindDriverSlider(index);
  if (!row || row->group != SliderGroup::Chances) return;
  RunReporting(ErrorBoxForm::Information,
          [&] { w.lbl(row->valueLabel)->setText(QString::number(w.hsc(index)->sliderPosition()) + QLatin1Char('%')); });
}

void ShowDriverChanceLabels(MainWindowState& w) {
  RunReporting(ErrorBoxForm::Information, [&] {
    int sum = 0;
    for (const DriverSliderRow& row : DriverSliders())
      if (row.group == SliderGroup::Chances) sum += w.hsc(row.slider)->sliderPosition();
    w.lbl(41)->setText(QString::number(std::lround(sum / 13.0)) + QLatin1Char('%'));
  });
}

void UpdateDriverCharacterLabel(MainWindowState& w, int16_t index) {
  const DriverSliderRow* row = FindDriverSlider(index);
  if (!row || row->group != SliderGroup::Character) return;
  RunReporting(ErrorBoxForm::Information, [&] { w.lbl(row->valueLabel)->setText(DriverSliderText(w, index)); });
}

// ---- writers

bool SaveDriverChances(MainWindowState& w) { return SaveSliderGroup(w, SliderGroup::Chances); }
bool SaveDriverCharacter(MainWindowState& w) { return SaveSliderGroup(w, SliderGroup::Character); }

bool SaveDriverIdentity(MainWindowState& w) {
  PointerScope pointer;
  Enable(w, 7, false);
  const QString section = w.drivers.SelectedDriverSection;
  try {
    if (section.isEmpty()) return false;
    DriverDocument doc = DriverDocument::FromFile(DriverWorkingCopy);
    const int16_t oldTeam = WholeNumber(doc.Read(section, QStringLiteral("team_number")));
    const int newTeam = w.drivers.Chosen.team;
    const int helmet = w.drivers.Chosen.helmet;
    // A combo without a choice leaves its key as stored.
    if (helmet >= 0) doc.Write(section, QStringLiteral("helmet_color"), QString::number(helmet));
    if (newTeam >= 0) doc.Write(section, QStringLiteral("team_number"), QString::number(newTeam));
    const QString swapMessage = AssignCarNumber(w, doc);
    if (newTeam >= 0) RenumberTeamsReporting(doc, {oldTeam, int16_t(newTeam)}, DriverWorkingCopy);
    if (!ReplaceDriverFile(DriverWorkingCopy, doc.bytes())) {
      UpdateIdentitySave(w);
      return false;
    }
    w.drivers.DriverTeamChanged = false;
    w.drivers.HelmetColorChanged = false;
    w.saving.DriverFileChanged = true;
    UpdateIdentitySave(w);
    if (!swapMessage.isEmpty()) {
      SetScreenPointer(ScreenPointer::Default);
      platform::dialogs::Current().SkinnedMessage(swapMessage, platform::dialogs::SizeTwips{7500, 2200});
    }
    return true;
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
    // The choices stay pending, so the save prompt still offers them; the
    // button stays off, as pressing it again would only fail again.
    return false;
  }
}

bool SetTeamForAllDrivers(MainWindowState& w) {
  PointerScope pointer;
  try {
    const int team = w.drivers.Chosen.team;
    if (team < 0) return false;
    DriverDocument doc = DriverDocument::FromFile(DriverWorkingCopy);
    for (int n = 1; n <= kDriverCount; ++n)
      doc.Write(DriverSection(n), QStringLiteral("team_number"), QString::number(team));
    RenumberTeamsReporting(doc, {int16_t(team)}, DriverWorkingCopy);
    if (!ReplaceDriverFile(DriverWorkingCopy, doc.bytes())) return false;
    w.drivers.DriverTeamChanged = false;
    w.saving.DriverFileChanged = true;
    return true;
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
    return false;
  }
}

bool RenumberTeamOrder(MainWindowState& w, int16_t team) {
  try {
    DriverDocument doc = DriverDocument::FromFile(DriverWorkingCopy);
    RenumberTeamsReporting(doc, {team}, DriverWorkingCopy);
    if (doc.bytes() == platform::files::ReadAll(DriverWorkingCopy)) return true;
    if (!ReplaceDriverFile(DriverWorkingCopy, doc.bytes())) return false;
    w.saving.DriverFileChanged = true;
    return true;
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Critical);
    return false;
  }
}

// ---- the page's build and show: the controls over the driver tabs, on the
// General tab and under the sliders from resources/designs/drivers.tsv, the
// slider rows of the Character and Mechanical tabs placed from the slider
// table (resources/data/drivers/sliders.tsv).

namespace {

using K = ControlKind;
namespace f = flags;

constexpr int kCharacterFrame = 9;
constexpr int kChancesFrame = 7;

// Slider rows: name label, slider and value label side by side; the
// character rows have a percent label after the value (shown only while a
// Show Defaults or Show Standard button is held). A chance value label is wide
// enough for the hold texts "35.000000%" and "35%  (+65%)" at the readable size.
struct RowLayout {
  int columnLeft[2];
  int nameWidth, sliderLeft, sliderWidth, valueLeft, valueWidth, percentLeft, percentWidth;
};
constexpr RowLayout kChanceRows{{120, 4560}, 1980, 2040, 1140, 3240, 1080, 0, 0};
constexpr RowLayout kCharacterRows{{120, 120}, 2040, 2160, 3960, 6240, 900, 7200, 840};
constexpr int kFirstRowTop = 240;
constexpr int kRowPitch = 420;
constexpr int kRowHeight = 255;

template <class T>
void File(ControlArray<T>& a, int index, QWidget* w) {
  auto* t = qobject_cast<T*>(w);
  if (!t || a.Contains(index))
    throw DesignError(QStringLiteral("%1(%2) does not fit or is there twice").arg(a.name()).arg(index).toStdString());
  a.Set(index, t);
}

QWidget* Frame(MainWindowState& w, int index) {
  QWidget* f = w.fra.Find(index);
  if (!f) throw DesignError(QStringLiteral("fra(%1) missing for the driver page").arg(index).toStdString());
  return f;
}

void BuildSliderRow(MainWindowState& w, const DriverSliderRow& s) {
  const bool chance = s.group == SliderGroup::Chances;
  const RowLayout& l = chance ? kChanceRows : kCharacterRows;
  QWidget* frame = Frame(w, chance ? kChancesFrame : kCharacterFrame);
  const int left = l.columnLeft[s.column];
  const int top = kFirstRowTop + s.row * kRowPitch;
  // The row's three labels differ only in their place, width, text and flags.
  const auto label = [&](int index, int at, int width, const char* text, unsigned flags) {
    const ControlDesign design{.kind = K::Label,
                               .array = "lbl",
                               .index = index,
                               .left = left + at,
                               .top = top,
                               .width = width,
                               .height = kRowHeight,
                               .text = text,
                               .flags = flags};
    File(w.lbl, index, MakeControl(design, frame));
  };
  const QByteArray caption = s.caption.toUtf8();
  label(s.nameLabel, 0, l.nameWidth, caption.constData(), f::NoWrap);
  const ControlDesign slider{.kind = K::HScrollBar,
                             .array = "hsc",
                             .index = s.slider,
                             .left = left + l.sliderLeft,
                             .top = top,
                             .width = l.sliderWidth,
                             .height = kRowHeight};
  auto* bar = qobject_cast<QScrollBar*>(MakeControl(slider, frame));
  bar->setRange(s.minimum, s.maximum);
  bar->setSingleStep(1);
  bar->setPageStep(chance ? 10 : (s.scale > 1000 ? 50 : 5));
  File(w.hsc, s.slider, bar);
  label(s.valueLabel, l.valueLeft, l.valueWidth, "", f::AlignRight | f::NoWrap);
  if (s.percentLabel >= 0) label(s.percentLabel, l.percentLeft, l.percentWidth, "", f::Hidden | f::NoWrap);
}

// What the design table cannot say: the kind frame fra(21) taken out of the
// page's stack onto the top row, the views' first choices, upd(0) and the
// new-driver boxes' character rules.
void BuildViewsAndPanels(MainWindowState& w) {
  QGroupBox* kind = w.fra(21);
  if (QLayout* stack = kind->parentWidget() ? kind->parentWidget()->layout() : nullptr) stack->removeWidget(kind);
  twips::Move(kind, 2820, 0, 2880, 345);
  kind->setTitle(QString());
  kind->hide();
  kind->raise();
  w.opt(2)->setChecked(true);
  w.opt(4)->setChecked(true);
  w.opt(19)->setChecked(true);
  for (int i = 131; i <= 170; ++i) w.lbl(i)->setTextFormat(Qt::PlainText);
  for (const auto& [name, left, arrow] :
       {std::tuple{"upd(0).up", 7200, Qt::UpArrow}, std::tuple{"upd(0).down", 7560, Qt::DownArrow}}) {
    auto* b = new QToolButton(w.fra(22));
    b->setObjectName(QLatin1String(name));
    b->setArrowType(arrow);
    b->setAutoRepeat(true);
    b->setToolTip(QStringLiteral(" All Drivers "));
    twips::Move(b, left, 240, 360, 255);
  }
  // The rules hold for typed, pasted and dropped text alike: a text that
  // breaks them never reaches the box.
  const QRegularExpression names(QStringLiteral("[A-Za-z' ]*"));
  const QRegularExpression towns(QStringLiteral("[A-Za-z, ]*"));
  for (int i : {8, 9}) w.txt(i)->setValidator(new QRegularExpressionValidator(names, w.txt(i)));
  w.txt(10)->setValidator(new QRegularExpressionValidator(towns, w.txt(10)));
}

}  // namespace

std::vector<std::pair<QString, int>> PageExtraControls(const MainWindowState& w) {
  std::vector<std::pair<QString, int>> out;
  for (const DriverSliderRow& s : DriverSliders()) {
    out.emplace_back(w.hsc.name(), s.slider);
    for (int label : {s.nameLabel, s.valueLabel, s.percentLabel})
      if (label >= 0) out.emplace_back(w.lbl.name(), label);
  }
  return out;
}

void BuildDriversPage(MainWindowState& w) {
  // The design's labels show driver-file texts (names, towns) as plain text, never as markup.
  BuildPage(w, QStringLiteral("drivers"));
  for (const DriverSliderRow& s : DriverSliders()) BuildSliderRow(w, s);
  BuildViewsAndPanels(w);
}

void ShowDriversPage(MainWindowState& w) {
  constexpr int kArrowUp = 236, kArrowDown = 235;
  const auto step = [](auto&& f) { RunReporting(ErrorBoxForm::Information, f); };
  step([&] { FillTeamList(w, 21); });
  step([&] { w.chk(24)->setChecked(w.web.InternetHelp); });
  step([&] { FillHelmetColorLists(w); });
  step([&] { files::FillFileTypeCombos(w, false, true, true); });
  // The car numbers 1 to 99, none chosen; adding them is no edit. They are
  // there before the driver is shown, so that he shows his.
  step([&] {
    w.drivers.CarNumberComboLock = true;
    QStringList numbers;
    for (int n = 1; n <= 99; ++n) numbers.append(QString::number(n));
    AddItemsQuietly(w.cbo(22), numbers, false);
    w.drivers.CarNumberComboLock = false;
  });
  internal::ShowLoadedDriver(w);
  step([&] {
    FillNewDriverTeamList(w);
    FillNationalityList(w);
  });
  step([&] {
    SetButtonIcon(w.cmd(188), LoadResPicture(kArrowUp));
    SetButtonIcon(w.cmd(189), LoadResPicture(kArrowDown));
  });
  step([&] { DressPictureButton(w.pic(1), res::HelpBook, res::HelpTip); });
}

}  // namespace tavrin::drivers
