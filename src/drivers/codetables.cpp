// The code tables on screen: flags, team badges, helmet colour names and the
// six lists that offer the codes.
#include <QComboBox>
#include <QSignalBlocker>
#include <algorithm>

#include "app/controls.h"
#include "app/errorreport.h"
#include "app/resources.h"
#include "drivers/drivereditor.h"
#include "drivers/drivertables.h"
#include "platform/vb.h"

namespace tavrin::drivers {

namespace {

// A null control, or one that is not a PictureControl, is passed over, so callers need no check of
// their own.
void SetPicture(QWidget* control, const QPixmap& picture) {
  if (auto* p = qobject_cast<PictureControl*>(control)) p->setPicture(picture);
}

// The code travels as the item's data, while position serves only to sort.
struct Entry {
  QString text;
  int code;
  int position;
};

// Fills a list in its table's list order, each entry carrying its code;
// nothing is chosen and no click is raised.
void FillQuietly(QComboBox* box, QList<Entry> entries) {
  if (!box) return;
  // Only the order of the positions counts here, but SelectHelmetColor uses listPosition directly
  // as the row index, so the helmet table's positions must run from 0 without gaps or repeats.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.position < b.position; });
  const QSignalBlocker block(box);
  box->clear();
  for (const Entry& e : entries) box->addItem(e.text, e.code);
  // Qt chooses the first item added to an empty box, so that choice is undone while the signals
  // are still blocked.
  box->setCurrentIndex(-1);
}

QList<Entry> TeamEntries() {
  QList<Entry> out;
  for (const TeamRow& t : TeamTable()) out.append({t.name, t.number, t.listPosition});
  return out;
}

QList<Entry> HelmetEntries() {
  QList<Entry> out;
  for (const HelmetColorRow& h : HelmetColorTable()) out.append({h.name, h.number, h.listPosition});
  return out;
}

}  // namespace

// An unknown code clears the picture and leaves the text empty, which comes back as two blanks
// when padded. A caught error returns an empty string even then.
QString GetCountry(int16_t code, QWidget* picture, bool adjective, bool padded) {
  QString text;
  try {
    const NationalityRow* row = FindNationality(code);
    SetPicture(picture, row ? LoadResPicture(row->flag) : QPixmap());
    if (row) text = adjective ? row->adjective : row->country;
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
    return {};
  }
  return padded ? QLatin1Char(' ') + text + QLatin1Char(' ') : text;
}

QString GetHelmetColor(int16_t number) {
  const HelmetColorRow* row = FindHelmetColor(number);
  return row ? row->name : QString();
}

void SelectHelmetColor(MainWindowState& w, int16_t number, int comboIndex) {
  RunReporting(ErrorBoxForm::Information, [&] {
    const HelmetColorRow* row = FindHelmetColor(number);
    // Signals are live here, so a caller that wants no edit noted holds HelmetComboLock, as
    // ShowIdentity does. An unknown number leaves the earlier choice standing.
    if (row) w.cbo(comboIndex)->setCurrentIndex(row->listPosition);
  });
}

void ShowTeamPicture(int16_t team, QWidget* picture, const QString& prefix, bool driverCaption) {
  try {
    if (!picture) return;
    const TeamRow* row = FindTeam(team);
    QString tip;
    if (row) {
      tip = driverCaption ? row->driverCaption : row->caption;
      picture->setToolTip(tip);
      SetPicture(picture, LoadResPicture(row->badge));
    } else {
      picture->setToolTip(QString());
      SetPicture(picture, QPixmap());
    }
    // The tooltip set above is replaced: prefix " X " and tip " Y" give " X Y". For an unknown
    // team the prefix stands alone.
    if (!prefix.isEmpty()) picture->setToolTip(QLatin1Char(' ') + platform::vb::Trim(prefix) + tip);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void FillTeamList(MainWindowState& w, int box) {
  RunReporting(ErrorBoxForm::Information, [&] {
    w.drivers.TeamComboLock = true;
    FillQuietly(w.cbo.Find(box), TeamEntries());
    w.drivers.TeamComboLock = false;
  });
  // An error inside the lambda skips the release there, and a lock left set would outlast the
  // fill.
  w.drivers.TeamComboLock = false;
}

void FillNewDriverTeamList(MainWindowState& w) {
  RunReporting(ErrorBoxForm::Information, [&] {
    QComboBox* box = w.cbo.Find(15);
    FillQuietly(box, TeamEntries());
    // FillQuietly's signal block has ended by now, so this choice does raise the box's signals.
    if (box) box->setCurrentIndex(0);
  });
}

void FillNationalityList(MainWindowState& w) {
  RunReporting(ErrorBoxForm::Information, [&] {
    QList<Entry> entries;
    for (const NationalityRow& n : NationalityTable()) entries.append({n.listText, n.code, n.listPosition});
    QComboBox* box = w.cbo.Find(16);
    FillQuietly(box, entries);
    if (box) box->setCurrentIndex(0);
  });
}

void FillHelmetColorLists(MainWindowState& w) {
  // The lock spans both fills because choosing the first entry of cbo(17) signals. cbo(1) is left
  // without a choice.
  w.drivers.HelmetComboLock = true;
  RunReporting(ErrorBoxForm::Information, [&] {
    FillQuietly(w.cbo.Find(1), HelmetEntries());
    QComboBox* box = w.cbo.Find(17);
    FillQuietly(box, HelmetEntries());
    if (box) box->setCurrentIndex(0);
  });
  w.drivers.HelmetComboLock = false;
}

}  // namespace tavrin::drivers
