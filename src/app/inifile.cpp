#include "app/inifile.h"

#include <QDir>

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/workingcopies.h"
#include "platform/dialogs.h"
#include "platform/eventyield.h"
#include "platform/files.h"
#include "platform/ini.h"

namespace tavrin {

// A file too large to be the simulation's (or no regular file) raises
// platform::vb::Error once; later reads of it, unchanged, give the empty text
// that the failed read gave after its box, so a page load says it once.
QString clsIniFile::ReadIniFile(const QString& section, const QString& key, const QString& file) {
  auto value = platform::ini::ReadValue(file, platform::files::ToBytes(section), platform::files::ToBytes(key));
  return value ? platform::files::FromBytes(*value) : NotFound;
}

namespace {

// Whether the write happened; a missing file or folder, refused names and a
// file refused as too large or no regular file raise (their box names why).
bool Written(int error, const QString& file) {
  switch (error) {
    case 0:
      return true;
    case platform::ini::kErrTooLarge:
      throw platform::ini::TooLarge(file);
    case platform::vb::ErrFileNotFound:
    case platform::vb::ErrPathNotFound:
    case platform::vb::ErrInvalidCall:
    case platform::vb::ErrPathFileAccess:
      throw platform::vb::Error(error).At(file);
    default:
      return false;
  }
}

}  // namespace

bool clsIniFile::WriteIniFile(const QString& section, const QString& key, const QString& value, const QString& file) {
  return Written(platform::ini::WriteValue(file, platform::files::ToBytes(section), platform::files::ToBytes(key),
                                           platform::files::ToBytes(value)),
                 file);
}

QString ReadIniValueSilently(const QString& section, const QString& key, const QString& file) {
  clsIniFile ini;
  QString raw = ini.ReadIniFile(section, key, file);
  if (raw.isEmpty()) return raw;
  qsizetype semicolon = raw.indexOf(QLatin1Char(';'));
  if (semicolon >= 1) raw = platform::vb::Trim(raw.left(semicolon));
  raw = platform::vb::Trim(raw);
  qsizetype n = raw.size();
  while (n > 0 && (raw[n - 1] == QLatin1Char('\t') || raw[n - 1] == QLatin1Char(' '))) --n;
  return platform::vb::Trim(raw.left(n));
}

QString GetIniValue(const QString& section, const QString& key, const QString& file) {
  QString result;
  try {
    result = ReadIniValueSilently(section, key, file);
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
    result.clear();
  }
  platform::eventyield::YieldIfPending();
  return result;
}

bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& file) {
  return WriteIniValues({{section, key, value}}, file);
}

bool WriteIniValues(const QList<IniValue>& values, const QString& fileGiven) {
  // A current working copy lost to another copy: the edits go to the file its edits are kept in
  // (none when they could not be kept: said, and nothing is written).
  const QString file = EditsGoTo(fileGiven);
  if (file.isEmpty() && !fileGiven.isEmpty()) return false;
  try {
    QList<platform::ini::KeyValue> writes;
    for (const IniValue& v : values)
      writes.append({platform::files::ToBytes(QLatin1Char(' ') + v.section + QLatin1Char(' ')),
                     platform::files::ToBytes(v.key), platform::files::ToBytes(v.value)});
    if (Written(platform::ini::WriteValues(file, writes), file)) return true;
    platform::dialogs::Current().MessageBox(UnableToWriteText + QStringLiteral("\n\n") + QDir::toNativeSeparators(file),
                                            AppTitle, platform::dialogs::Icon::None);
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
  }
  return false;
}

}  // namespace tavrin
