#pragma once
// A driver file in memory: values read as GetIniValue reads them, keys
// written as the INI engine writes them, and the whole file written back at
// once. Changes of many keys (renumbering a team, a new bump order, the
// identity save) are made here, so that the working copy is replaced once
// and is never left half changed.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <initializer_list>

#include "platform/ini.h"

namespace tavrin::drivers {

struct DriverSliderRow;

// "driver_" and the number.
QString DriverSection(int number);

// The text a driver slider's position is written as.
QString DriverValueText(const DriverSliderRow& row, int position);

// "first_name last_name" of the driver in the section of the file, as the
// driver lists and boxes name him.
QString DriverName(const QString& section, const QString& file);

// A text read as a whole number, as the page reads codes: a number taken to
// the nearest whole number (halves to even). Anything else, "Not Found!"
// included, raises run-time error 13; a number outside 16 bits raises 6.
int16_t WholeNumber(const QString& text);

// A driver's code (nationality, team_number, helmet_color) read from the file
// as WholeNumber reads it; its error names the key, the driver and the file.
int16_t DriverWholeNumber(const QString& section, const QString& key, const QString& file);
// The same for a text already read from the file.
int16_t DriverWholeNumber(const QString& section, const QString& key, const QString& text, const QString& file);

class DriverDocument {
 public:
  explicit DriverDocument(QByteArray bytes = {});
  // Reads the whole file (errors 53, 76, 70 as platform::vb::Error).
  static DriverDocument FromFile(const QString& path);

  QByteArray bytes() const { return doc_.bytes(); }
  // As GetIniValue returns it: comment cut, blanks trimmed; "Not Found!" when missing.
  QString Read(const QString& section, const QString& key) const;
  bool Has(const QString& section, const QString& key) const;
  // DriverName as this document holds it.
  QString Name(const QString& section) const;
  // Raises platform::vb::Error(5) for a name or value the file cannot hold.
  void Write(const QString& section, const QString& key, const QString& value);

 private:
  platform::ini::Editor doc_;
};

// Gives the drivers of one team team_order 1, 2, 3 ... in driver order.
// A team_number that is no number raises error 13 after the drivers before
// it were renumbered. Returns whether any key changed.
bool RenumberTeamOrder(DriverDocument& doc, int16_t team);

// RenumberTeamOrder for each team in turn: a driver whose team_number is no
// number stops each renumbering there (the drivers before it keep their new
// places) and is said once, in the critical-stop box, naming the driver and
// the file.
void RenumberTeamsReporting(DriverDocument& doc, std::initializer_list<int16_t> teams, const QString& file);

// The file in the new order: place i holds the record of driver order[i - 1],
// headed "[driver_i]", its keys in record order as "key = value" lines,
// magic_grip and starting_grid_seed only when they are numbers, a key the
// record lacks left out; one empty line after each record.
QByteArray BuildBumpedFile(const DriverDocument& doc, const QList<int>& order);

// Replaces the driver working copy with the bytes (a temporary file renamed
// over it). A read-only or unwritable copy stays byte for byte; one box says
// so. Returns whether it was written.
bool ReplaceDriverFile(const QString& path, const QByteArray& bytes);

}  // namespace tavrin::drivers
