#pragma once
// Single INI values: every value the program reads goes through GetIniValue
// and every single value it writes through WriteIniValue.
#include <QList>
#include <QString>

namespace tavrin {

// The marker a read returns for a missing file, section or key.
inline const QString NotFound = QStringLiteral("Not Found!");

class clsIniFile {
 public:
  // The raw value (comment kept, at most 249 characters) or "Not Found!".
  QString ReadIniFile(const QString& section, const QString& key, const QString& file);
  // Writes one key into an existing file. Raises platform::vb::Error when the file
  // cannot be opened (53 missing, 76 no folder) or the names are refused (5);
  // returns false when the write itself was refused (read-only, no room).
  bool WriteIniFile(const QString& section, const QString& key, const QString& value, const QString& file);
};

// The cleaned value: comment cut, blanks trimmed, a trailing run of tabs and
// blanks removed; "Not Found!" passed through. Lets pending events run before
// it returns.
QString GetIniValue(const QString& section, const QString& key, const QString& file);

// The same cleaned value, for a look ahead that must show nothing and let no
// event run: a read that fails raises platform::vb::Error instead of its box.
QString ReadIniValueSilently(const QString& section, const QString& key, const QString& file);

// Writes key = value under the section (named with one blank on each side).
// Reports a failure once and returns whether the value was written.
bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& file);

// Several values, each written as WriteIniValue writes it, in this order, with
// one replacement of the file: a failure is reported once and leaves the file
// as it was. Returns whether they were written.
struct IniValue {
  QString section, key, value;
};
bool WriteIniValues(const QList<IniValue>& values, const QString& file);

// The text "Unable to write to File!" box's text.
inline const QString UnableToWriteText = QStringLiteral("Unable to write to File!");

}  // namespace tavrin
