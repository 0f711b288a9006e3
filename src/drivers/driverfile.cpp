/*
 * Reads, edits and replaces the driver file, whose records are the sections driver_1, driver_2 and
 * so on. An edit runs in three steps: DriverDocument takes the whole file into memory, Write and
 * RenumberTeamOrder change that copy, and ReplaceDriverFile puts its bytes on disk. Until that
 * last step the file is untouched, so an error halfway loses only the copy in memory. A new driver
 * order is instead built as fresh bytes from an unchanged document. Failures travel as
 * platform::vb::Error up to the functions that show a box.
 */
#include "drivers/driverfile.h"

#include <QDir>
#include <optional>

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/workingcopies.h"
#include "drivers/drivertables.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/vb.h"

namespace tavrin::drivers {

namespace {

using platform::files::FromBytes;
using platform::files::ToBytes;

// GetIniValue's cleaning: a ";" from the second character on starts a
// comment; blanks and trailing tabs go.
QString Clean(QString raw) {
  if (raw.isEmpty()) return raw;
  const qsizetype semicolon = raw.indexOf(QLatin1Char(';'));
  // A semicolon in first place is part of the value: ";35" stays whole, while "35 ; note" becomes
  // "35".
  if (semicolon >= 1) raw = platform::vb::Trim(raw.left(semicolon));
  raw = platform::vb::Trim(raw);
  qsizetype n = raw.size();
  while (n > 0 && (raw[n - 1] == QLatin1Char('\t') || raw[n - 1] == QLatin1Char(' '))) --n;
  return platform::vb::Trim(raw.left(n));
}

}  // namespace

QString DriverSection(int number) { return QStringLiteral("driver_") + QString::number(number); }

QString DriverName(const QString& section, const QString& file) {
  return GetIniValue(section, QStringLiteral("first_name"), file) + QLatin1Char(' ') +
         GetIniValue(section, QStringLiteral("last_name"), file);
}

// Halves go to the even neighbour, so "2.5" gives 2 and "3.5" gives 4.
int16_t WholeNumber(const QString& text) {
  const auto value = platform::vb::ParseNumber(text);
  if (!value) throw platform::vb::Error(platform::vb::ErrTypeMismatch);
  return platform::vb::CInt(*value);
}

int16_t DriverWholeNumber(const QString& section, const QString& key, const QString& file) {
  return DriverWholeNumber(section, key, GetIniValue(section, key, file), file);
}

int16_t DriverWholeNumber(const QString& section, const QString& key, const QString& text, const QString& file) {
  try {
    return WholeNumber(text);
  } catch (const platform::vb::Error& e) {
    // The error number is kept because callers branch on it: the driver page tells an incomplete
    // file by the type mismatch. Only the description grows, for example by " (team_number of
    // First Last, driver_3)".
    throw platform::vb::Error(e.number(), e.description() + QStringLiteral(" (") + key + QStringLiteral(" of ") +
                                              DriverName(section, file) + QStringLiteral(", ") + section + QLatin1Char(')'))
        .At(file);
  }
}

DriverDocument::DriverDocument(QByteArray bytes) : doc_(bytes) {}

DriverDocument DriverDocument::FromFile(const QString& path) { return DriverDocument(platform::ini::ReadFile(path)); }

QString DriverDocument::Read(const QString& section, const QString& key) const {
  const auto raw = doc_.Read(ToBytes(section), ToBytes(key));
  // A key that is present but empty gives an empty string, which callers can tell from NotFound.
  return raw ? Clean(FromBytes(*raw)) : NotFound;
}

QString DriverDocument::Name(const QString& section) const {
  return Read(section, QStringLiteral("first_name")) + QLatin1Char(' ') + Read(section, QStringLiteral("last_name"));
}

bool DriverDocument::Has(const QString& section, const QString& key) const {
  return doc_.Read(ToBytes(section), ToBytes(key)).has_value();
}

void DriverDocument::Write(const QString& section, const QString& key, const QString& value) {
  if (!doc_.Write(ToBytes(section), ToBytes(key), ToBytes(value))) throw platform::vb::Error(platform::vb::ErrInvalidCall);
}

// Every driver's team_number is parsed, not just those of the wanted team, so a bad one in
// driver_7 stops the run after drivers 1 to 6 whichever team is asked for.
bool RenumberTeamOrder(DriverDocument& doc, int16_t team) {
  bool changed = false;
  int counter = 1;
  for (int n = 1; n <= kDriverCount; ++n) {
    const QString section = DriverSection(n);
    int16_t number = 0;
    try {
      number = WholeNumber(doc.Read(section, QStringLiteral("team_number")));
    } catch (const platform::vb::Error& e) {
      // The box names the driver to mend.
      throw platform::vb::Error(e.number(), e.description() + QStringLiteral(" (team_number of ") + doc.Name(section) +
                                                QStringLiteral(", ") + section + QLatin1Char(')'));
    }
    if (number != team) continue;
    // The counter moves on for each member, even one whose key is already right: members 4, 9 and
    // 12 get 1, 2 and 3.
    const QString order = QString::number(counter++);
    // A matching value is not rewritten, so changed stays false when the order was already
    // correct.
    if (doc.Has(section, QStringLiteral("team_order")) && doc.Read(section, QStringLiteral("team_order")) == order)
      continue;
    doc.Write(section, QStringLiteral("team_order"), order);
    changed = true;
  }
  return changed;
}

// The box waits until each team has been tried, so an error in one does not keep the next from its
// renumbering. The same team given twice does no harm, as the second pass finds the order already
// set.
void RenumberTeamsReporting(DriverDocument& doc, std::initializer_list<int16_t> teams, const QString& file) {
  std::optional<platform::vb::Error> first;
  for (const int16_t team : teams) {
    try {
      RenumberTeamOrder(doc, team);
    } catch (platform::vb::Error& e) {
      // A bad team_number stops each pass at the same driver, so the first error is enough.
      if (!first) first = e.At(file);
    }
  }
  if (first) ShowErrorBox(*first, ErrorBoxForm::Critical);
}

// With order 3, 1, 2 the record of driver_3 is written under [driver_1]. Only the keys in
// kDriverRecordKeys are carried over, so other keys and comments of the old file are absent from
// the result. A driver not listed in order is dropped too.
QByteArray BuildBumpedFile(const DriverDocument& doc, const QList<int>& order) {
  QList<QByteArray> lines;
  for (int place = 1; place <= order.size(); ++place) {
    const QString from = DriverSection(order[place - 1]);
    lines.append("[driver_" + QByteArray::number(place) + "]");
    for (const char* k : kDriverRecordKeys) {
      const QString key = QString::fromLatin1(k);
      if (!doc.Has(from, key)) continue;
      const QString value = doc.Read(from, key);
      const bool optional = key == QLatin1String("magic_grip") || key == QLatin1String("starting_grid_seed");
      if (optional && !platform::vb::IsNumeric(value)) continue;
      lines.append(ToBytes(key) + " = " + ToBytes(value));
    }
    lines.append(QByteArray());
  }
  return platform::files::JoinLinesCrLf(lines);
}

bool ReplaceDriverFile(const QString& pathGiven, const QByteArray& bytes) {
  // A current working copy lost to another copy: the edits go to the file its edits are kept in
  // (none when they could not be kept: said, and nothing is written).
  const QString path = EditsGoTo(pathGiven);
  // An empty result for a path that was given means the edits have no place to go, which was
  // already reported.
  if (path.isEmpty() && !pathGiven.isEmpty()) return false;
  try {
    // Both checks come before the write, so a missing or read-only file ends in the handler below
    // with nothing written.
    if (!platform::files::FileExists(path)) throw platform::vb::Error(platform::vb::ErrFileNotFound).At(path);
    if (platform::files::IsReadOnly(path)) throw platform::vb::Error(platform::vb::ErrPermissionDenied).At(path);
    platform::files::WriteAtomic(path, bytes);
    return true;
  } catch (const platform::vb::Error& e) {
    // Worded as the AI file's writers word it, with the file named.
    if (e.number() == platform::vb::ErrPermissionDenied || e.number() == platform::vb::ErrDiskFull)
      platform::dialogs::Current().MessageBox(UnableToWriteText + QStringLiteral("\n\n") + QDir::toNativeSeparators(path),
                                              AppTitle, platform::dialogs::Icon::None);
    else
      ShowErrorBox(e, ErrorBoxForm::Information);
    // Callers rely on false to keep their edits pending, as the slider save does by enabling its
    // button again.
    return false;
  }
}

}  // namespace tavrin::drivers
