// The season import panel and the import of a historical driver.
#include "seasons/seasons.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>

#include "app/controls.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/mousepointer.h"
#include "app/resources.h"
#include "drivers/drivereditor.h"
#include "drivers/driverfile.h"
#include "platform/datatable.h"
#include "platform/dialogs.h"
#include "platform/vb.h"

namespace tavrin::seasons {

namespace {

// Bases to which a driver's numbers are added: flag 0 shows picture 206 and flag 28 shows 234,
// while team 3 shows 142.
constexpr int kFlagBitmaps = 206, kTeamBitmaps = 139;
constexpr int kStartSeason = 1967;

// A season file that cannot be read is reported like any run-time error.
const QList<SeasonDriver>& Drivers(int season) {
  // The functions of this panel catch only vb::Error, so a BadTable left unconverted would pass
  // through all their handlers.
  try {
    return SeasonDrivers(season);
  } catch (const platform::datatable::BadTable& e) {
    throw platform::vb::Error(platform::vb::ErrInvalidCall, QString::fromStdString(e.what()));
  }
}

// With teamToo false the team picture stays up, which ShowSeasonProfile uses while it is about to
// put another in its place.
void ClearProfile(MainWindowState& w, bool teamToo) {
  w.img(kFlagPicture)->setPicture(QPixmap());
  if (teamToo) w.img(kTeamPicture)->setPicture(QPixmap());
  w.img(kFlagPicture)->setToolTip(QStringLiteral(" "));
  for (int i = kFirstValueLabel; i <= kLastValueLabel; ++i) w.lbl(i)->setText(QString());
}

}  // namespace

int SeasonOfText(const QString& year) {
  bool ok = false;
  const int season = year.toInt(&ok);
  // The round trip through QString::number rejects texts that parse but are not written plainly:
  // "01967" and "+1967" both give 1967, differ from it as text, and so return 0.
  if (!ok || season < kFirstSeason || season > kLastSeason || QString::number(season) != year) return 0;
  return season;
}

const SeasonDriver* FindSeasonDriver(int season, const QString& key) {
  // The pointer leads into the list SeasonDrivers keeps, so the caller must not delete it. With
  // duplicate keys the first row wins.
  for (const SeasonDriver& d : Drivers(season))
    if (d.key == key) return &d;
  return nullptr;
}

void FillSeasonYears(MainWindowState& w) {
  try {
    QStringList years;
    for (int y = kFirstSeason; y <= kLastSeason; ++y) years.append(QString::number(y));
    // The years go in ascending without gaps, so a year's index is its distance from 1963; 1967 is
    // chosen below as index 4.
    AddItemsQuietly(w.cbo(kYearList), years, true);
    // The choice raises the list's click: the season's drivers are listed inside it.
    w.cbo(kYearList)->setCurrentIndex(kStartSeason - kFirstSeason);
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
  }
}

void ShowSeasonDrivers(MainWindowState& w) {
  try {
    // SeasonOfText gives 0 for a text that is no season, and the driver list then stays as it is.
    if (const int season = SeasonOfText(w.cbo(kYearList)->currentText())) ListSeasonDrivers(w, season);
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
  }
}

void ListSeasonDrivers(MainWindowState& w, int season) {
  try {
    QComboBox* list = w.cbo(kDriverList);
    QStringList keys;
    // The keys are collected before the list is touched, so a season that cannot be read leaves
    // the former entries in place.
    for (const SeasonDriver& d : Drivers(season)) keys.append(d.key);
    AddItemsQuietly(list, keys, true);
    // The first driver's choice shows his profile inside it; a season without
    // drivers shows the cleared panel.
    if (list->count() > 0)
      list->setCurrentIndex(0);
    else
      ShowSeasonDriverProfile(w);
    list->setToolTip(QStringLiteral(" Select 1 of %1 Drivers from %2 ").arg(list->count()).arg(season));
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
  }
}

void ShowSeasonDriverProfile(MainWindowState& w) {
  try {
    // ShowSeasonProfile reports its own vb::Error and returns, so the button's tooltip below is
    // still brought up to date after a failed profile.
    if (const int season = SeasonOfText(w.cbo(kYearList)->currentText())) ShowSeasonProfile(w, season);
    w.cmd(kImportButton)
        ->setToolTip(QStringLiteral(" Import ") + w.cbo(kDriverList)->currentText() + QStringLiteral(" From ") +
                     w.cbo(kYearList)->currentText() + QLatin1Char(' '));
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Plain);
  }
}

void ShowSeasonProfile(MainWindowState& w, int season) {
  try {
    // Clearing first means that a lookup that throws leaves no flag or figures of the previous
    // driver on the panel.
    ClearProfile(w, false);
    const SeasonDriver* d = FindSeasonDriver(season, w.cbo(kDriverList)->currentText());
    if (!d) {
      ClearProfile(w, true);
      return;
    }
    w.img(kFlagPicture)->setPicture(LoadResPicture(kFlagBitmaps + d->flag));
    w.img(kTeamPicture)->setPicture(LoadResPicture(kTeamBitmaps + d->team));
    w.img(kFlagPicture)->setToolTip(d->tooltip);
    // The order is that of the labels: 693 shows races and 697 shows total. A change to the label
    // range needs the same change here, or the index runs past the array.
    const QString* values[] = {&d->races, &d->dnf, &d->dnq, &d->high, &d->total};
    for (int i = kFirstValueLabel; i <= kLastValueLabel; ++i) w.lbl(i)->setText(*values[i - kFirstValueLabel]);
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Plain);
  }
}

bool ImportSeasonDriver(MainWindowState&, int season, const QString& fullName, int16_t slot) {
  try {
    const SeasonDriver* d = FindSeasonDriver(season, fullName);
    // An unknown driver gives false without a message; ImportPreconfiguredDriver has already
    // reported that case. WritePreconfiguredDriver reports its own failures.
    return d && WritePreconfiguredDriver(slot, d->record);
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Plain);
    return false;
  }
}

void ImportSelectedSeasonDriver(MainWindowState& w) {
  try {
    const QString fullName = w.cbo(kDriverList)->currentText();
    QComboBox* target = w.cbo(12);
    const int index = target->currentIndex();
    // Without a chosen target the current index is -1 and there is no slot to write to, so this
    // ends in the error box before any question is asked.
    if (index < 0) throw platform::vb::Error(381);
    // The slot comes from the entry's data, not from its position in the list.
    const int16_t slot = platform::vb::CInt(target->itemData(index).toInt());
    const QString slotName = target->currentText();
    const QString year = w.cbo(kYearList)->currentText();
    // False covers a declined question as well as a failure. In both cases the file is not marked
    // changed and the lists are not reloaded.
    if (!ImportPreconfiguredDriver(w, fullName, slot, slotName, year)) return;
    w.saving.DriverFileChanged = true;
    {
      // The page's edits were settled before the question: the reload asks nothing.
      const QScopedValueRollback<bool> quiet(w.drivers.Prompting, true);
      // Prompting returns to its former value when the block ends, even if the reload throws.
      drivers::LoadDriverNames(w);
    }
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Plain);
  }
}

bool ImportPreconfiguredDriver(MainWindowState& w, const QString& fullName, int16_t slot, const QString& slotName,
                               const QString& year) {
  try {
    // A name or year the data does not hold is said at once, before anything is asked.
    const int season = SeasonOfText(year);
    // Season 0 short-circuits the lookup, so a year such as "1990" is turned down without a season
    // file being asked for.
    if (!season || !FindSeasonDriver(season, fullName)) {
      platform::dialogs::Current().SkinnedMessage(
          QStringLiteral("There is no pre-configured driver \"%1\" for the season \"%2\".").arg(fullName, year),
          std::nullopt);
      return false;
    }
    // The driver page's unsaved edits are offered first, so that the reload
    // after the import has nothing left to write over the new record.
    if (!drivers::SettlePageEdits(w)) return false;
    SetScreenPointer(ScreenPointer::Default);
    const QString message =
        LoadResString(142) + QStringLiteral("\r\n") + slotName + QStringLiteral(" with ") + fullName + QLatin1Char('?');
    // Nothing has been written to the slot up to here; an answer other than Yes leaves its record
    // as it was.
    if (!platform::dialogs::Current().SkinnedYesNo(
            {platform::dialogs::EnterAnswers::No, message, 4300, 1700, LoadResString(140), LoadResString(141)}))
      return false;
    return ImportSeasonDriver(w, season, fullName, slot);
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Plain);
    return false;
  }
}

bool WritePreconfiguredDriver(int16_t slot, const std::array<QString, 15>& record) {
  try {
    // All edits below are made in this document in memory. The working copy on disk is replaced
    // once, at the end, so an error on the way leaves it untouched.
    drivers::DriverDocument doc = drivers::DriverDocument::FromFile(DriverWorkingCopy);
    const QByteArray before = doc.bytes();
    const QString section = drivers::DriverSection(slot);
    // Everything that could stop the change is checked before it starts.
    const int16_t oldTeam = drivers::WholeNumber(doc.Read(section, QStringLiteral("team_number")));
    // Both team numbers are taken before the first write, because writing record[2] overwrites the
    // slot's old team_number.
    const int16_t newTeam = drivers::WholeNumber(record[2]);
    auto write = [&](const char* key, const QString& value) { doc.Write(section, QLatin1String(key), value); };
    // Record entries 0 to 11, first_name to quickness, go out in order. The last three are written
    // singly, since the writing order departs from the record's: smoothness comes next, then
    // magic_grip (13) before global_hype_scaling (12), then the thirteen chances, then photo (14).
    for (int i = 0; i < 12; ++i) write(kRecordKeys[i], record[i]);
    write(PreconfiguredChanceValues[0].key, QLatin1String(PreconfiguredChanceValues[0].value));
    write("magic_grip", record[13]);
    write("global_hype_scaling", record[12]);
    for (size_t i = 1; i < PreconfiguredChanceValues.size(); ++i)
      write(PreconfiguredChanceValues[i].key, QLatin1String(PreconfiguredChanceValues[i].value));
    write("photo", record[14]);
    // Renumbering follows the writes so that the document already shows the slot in its new team:
    // the old team has lost an entry and the new one has gained it.
    drivers::RenumberTeamOrder(doc, oldTeam);
    drivers::RenumberTeamOrder(doc, newTeam);
    // An import that changes no byte counts as success without replacing the file.
    return doc.bytes() == before || drivers::ReplaceDriverFile(DriverWorkingCopy, doc.bytes());
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Plain);
    return false;
  }
}

}  // namespace tavrin::seasons
