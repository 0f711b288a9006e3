/*
 * Holds the expected driver values as markdown text and turns them into lookups by record number
 * and then by key name. ParseTable cuts a table into rows of cells; DefaultValues merges the
 * identity, ratings and chances tables by record, while Exchanged1967Values reads a table laid the
 * other way round, with one column per driver. ParseKeyLine works from the other end and takes a
 * written line apart, so that a test can set its value beside the table's text. Values stay
 * strings, because "0.9700000" and "0.970000" are equal as numbers but not as file text.
 */
#pragma once
// The default driver file's and the 1967 driver file's tables exactly as the
// file descriptions give them, and a parser for one written line, so that the
// tests check the writers against the tables rather than against the code.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

namespace driverexpected {

// Identity and order fields, by record.
inline const char* const kIdentity = R"(
| record | `team_number` | `team_order` | `car_number` | `nationality` | `helmet_color` | `bump_order` |
|---|---|---|---|---|---|---|
| driver_1 | 5 | 1 | 5 | 12 | 1 | 19 |
| driver_2 | 0 | 1 | 1 | 1 | 3 | 17 |
| driver_3 | 4 | 3 | 20 | 12 | 14 | 8 |
| driver_4 | 1 | 1 | 13 | 12 | 14 | 6 |
| driver_5 | 3 | 2 | 19 | 20 | 6 | 12 |
| driver_6 | 6 | 1 | 7 | 12 | 14 | 11 |
| driver_7 | 2 | 3 | 12 | 3 | 8 | 2 |
| driver_8 | 5 | 2 | 6 | 12 | 1 | 18 |
| driver_9 | 3 | 3 | 10 | 26 | 14 | 3 |
| driver_10 | 4 | 1 | 18 | 14 | 14 | 14 |
| driver_11 | 2 | 5 | 11 | 24 | 14 | 5 |
| driver_12 | 0 | 2 | 2 | 20 | 14 | 15 |
| driver_13 | 1 | 2 | 8 | 10 | 8 | 1 |
| driver_14 | 2 | 1 | 14 | 2 | 2 | 10 |
| driver_15 | 4 | 2 | 3 | 20 | 14 | 13 |
| driver_16 | 3 | 1 | 9 | 26 | 0 | 16 |
| driver_17 | 2 | 4 | 17 | 25 | 13 | 7 |
| driver_18 | 2 | 2 | 15 | 16 | 14 | 9 |
| driver_19 | 4 | 4 | 16 | 14 | 14 | 4 |
)";

// Ratings; "-" in magic_grip: the record has no magic_grip line.
inline const char* const kRatings = R"(
| record | `aggression` | `alertness` | `experience` | `hype` | `qualifying` | `quickness` | `smoothness` | `magic_grip` | `global_hype_scaling` |
|---|---|---|---|---|---|---|---|---|---|
| driver_1 | 1.030000 | 1.030000 | 1.010000 | 1.002000 | 1.020000 | 1.050000 | 1.000000 | - | 0.05 |
| driver_2 | 1.020000 | 1.030000 | 1.050000 | 1.008000 | 1.010000 | 1.008000 | 1.000000 | - | 0.06 |
| driver_3 | 0.990000 | 1.000000 | 1.030000 | 1.000000 | 0.990000 | 0.980000 | 1.000000 | - | 0.95 |
| driver_4 | 1.000000 | 1.000000 | 0.970000 | 1.000000 | 1.000000 | 0.980000 | 1.000000 | 1.070 | 0.4 |
| driver_5 | 1.020000 | 1.020000 | 1.040000 | 1.000000 | 1.005000 | 1.005000 | 1.000000 | 1.005 | 0.2 |
| driver_6 | 1.020000 | 1.020000 | 1.020000 | 1.010000 | 1.000000 | 1.020000 | 1.000000 | - | 0.15 |
| driver_7 | 1.000000 | 0.980000 | 0.970000 | 0.990000 | 1.000000 | 0.980000 | 1.000000 | 1.045 | 1.0 |
| driver_8 | 1.020000 | 1.030000 | 1.030000 | 1.002000 | 1.015000 | 1.040000 | 1.000000 | - | 0.075 |
| driver_9 | 1.000000 | 1.020000 | 1.030000 | 0.985000 | 1.000000 | 0.970000 | 1.000000 | 1.03 | 0.85 |
| driver_10 | 1.030000 | 1.020000 | 1.000000 | 1.000000 | 1.000000 | 1.040000 | 1.000000 | - | 0.08 |
| driver_11 | 0.990000 | 1.030000 | 1.040000 | 1.010000 | 1.000000 | 0.980000 | 1.000000 | 1.02 | 0.6 |
| driver_12 | 1.020000 | 1.020000 | 1.000000 | 1.008000 | 1.010000 | 1.010000 | 1.000000 | - | 0.075 |
| driver_13 | 0.980000 | 0.980000 | 0.960000 | 1.000000 | 1.000000 | 0.9700000 | 1.000000 | 1.070 | 1.0 |
| driver_14 | 1.020000 | 0.990000 | 0.980000 | 1.012500 | 1.010000 | 1.020000 | 1.000000 | - | 0.125 |
| driver_15 | 1.015000 | 1.020000 | 1.000000 | 1.000000 | 1.010000 | 1.041000 | 1.000000 | - | 0.15 |
| driver_16 | 1.025000 | 1.020000 | 1.020000 | 1.000000 | 1.015000 | 1.037000 | 1.000000 | - | 0.08 |
| driver_17 | 0.980000 | 1.010000 | 1.000000 | 1.000000 | 1.000000 | 1.000000 | 1.000000 | 1.03 | 0.9 |
| driver_18 | 1.015000 | 1.000000 | 0.990000 | 1.010000 | 1.000000 | 1.02000 | 1.000000 | - | 0.45 |
| driver_19 | 1.010000 | 1.000000 | 0.990000 | 0.985000 | 1.015000 | 0.970000 | 1.000000 | 1.02 | 1.0 |
)";

// Chances: the whole number n is written as n followed by ".000000".
inline const char* const kChances = R"(
| record | `chance_brake_failure` | `chance_brake_problem` | `chance_coolant_leak` | `chance_engine_failure` | `chance_engine_problem` | `chance_fuel_leak` | `chance_fuel_system_failure` | `chance_fuel_system_problem` | `chance_oil_leak` | `chance_suspension_failure` | `chance_suspension_problem` | `chance_tire_failure` | `chance_tire_problem` |
|---|---|---|---|---|---|---|---|---|---|---|---|---|---|
| driver_1 | 35 | 35 | 35 | 50 | 50 | 35 | 35 | 35 | 35 | 50 | 50 | 40 | 35 |
| driver_2 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 |
| driver_3 | 30 | 30 | 30 | 35 | 35 | 30 | 30 | 30 | 35 | 30 | 30 | 30 | 30 |
| driver_4 | 40 | 40 | 40 | 60 | 60 | 35 | 40 | 35 | 50 | 35 | 50 | 35 | 35 |
| driver_5 | 45 | 45 | 55 | 65 | 60 | 45 | 55 | 55 | 50 | 50 | 45 | 45 | 45 |
| driver_6 | 35 | 35 | 35 | 40 | 55 | 35 | 35 | 35 | 35 | 35 | 35 | 35 | 35 |
| driver_7 | 35 | 35 | 40 | 60 | 55 | 35 | 35 | 35 | 35 | 40 | 40 | 35 | 35 |
| driver_8 | 35 | 35 | 35 | 50 | 55 | 35 | 35 | 35 | 35 | 50 | 50 | 40 | 35 |
| driver_9 | 45 | 45 | 55 | 65 | 60 | 45 | 55 | 55 | 50 | 50 | 45 | 45 | 45 |
| driver_10 | 30 | 30 | 30 | 35 | 35 | 30 | 30 | 30 | 35 | 30 | 30 | 30 | 30 |
| driver_11 | 35 | 35 | 40 | 60 | 55 | 35 | 35 | 35 | 35 | 40 | 40 | 35 | 35 |
| driver_12 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 |
| driver_13 | 40 | 40 | 40 | 60 | 60 | 35 | 40 | 35 | 50 | 35 | 50 | 35 | 35 |
| driver_14 | 35 | 35 | 40 | 60 | 55 | 35 | 35 | 35 | 35 | 40 | 40 | 35 | 35 |
| driver_15 | 30 | 30 | 30 | 35 | 35 | 30 | 30 | 30 | 35 | 30 | 30 | 30 | 30 |
| driver_16 | 45 | 45 | 55 | 65 | 60 | 45 | 55 | 55 | 50 | 50 | 45 | 45 | 45 |
| driver_17 | 35 | 35 | 40 | 60 | 55 | 35 | 35 | 35 | 35 | 40 | 40 | 35 | 35 |
| driver_18 | 35 | 35 | 40 | 60 | 55 | 35 | 35 | 35 | 35 | 40 | 40 | 35 | 35 |
| driver_19 | 30 | 30 | 30 | 35 | 35 | 30 | 30 | 30 | 35 | 30 | 30 | 30 | 30 |
)";

// The four drivers of the 1967 file who take the place of default drivers.
inline const char* const kExchanged1967 = R"(
| key | `driver_7` | `driver_9` | `driver_10` | `driver_13` |
|---|---|---|---|---|
| `team_number` | 1 | 0 | 1 | 0 |
| `team_order` | 1 | 3 | 3 | 3 |
| `car_number` | 13 | 12 | 20 | 12 |
| `nationality` | 12 | 12 | 12 | 10 |
| `helmet_color` | 14 | 8 | 14 | 8 |
| `bump_order` | 16 | 2 | 14 | 13 |
| `aggression` | 0.990000 | 0.980000 | 0.990000 | 0.980000 |
| `alertness` | 1.020000 | 1.000000 | 1.020000 | 1.000000 |
| `experience` | 1.000000 | 1.000000 | 1.000000 | 0.960000 |
| `hype` | 1.000000 | 0.985000 | 1.000000 | 0.985000 |
| `qualifying` | 1.010000 | 1.000000 | 1.005000 | 1.000000 |
| `quickness` | 1.007000 | 0.977000 | 1.000000 | 0.962000 |
| `smoothness` | 1.000000 | 1.000000 | 1.000000 | 1.000000 |
| `magic_grip` | 1.070 | 1.03 | 1.03 | 1.03 |
| `global_hype_scaling` | 0.125 | 0.2 | 0.125 | 0.6 |
| `chance_brake_failure` | 40.000000 | 35.000000 | 30.000000 | 35.000000 |
| `chance_brake_problem` | 40.000000 | 35.000000 | 30.000000 | 35.000000 |
| `chance_coolant_leak` | 40.000000 | 40.000000 | 30.000000 | 40.000000 |
| `chance_engine_failure` | 60.000000 | 60.000000 | 35.000000 | 60.000000 |
| `chance_engine_problem` | 60.000000 | 55.000000 | 35.000000 | 55.000000 |
| `chance_fuel_leak` | 35.000000 | 35.000000 | 30.000000 | 35.000000 |
| `chance_fuel_system_failure` | 40.000000 | 35.000000 | 30.000000 | 35.000000 |
| `chance_fuel_system_problem` | 35.000000 | 35.000000 | 30.000000 | 35.000000 |
| `chance_oil_leak` | 50.000000 | 35.000000 | 35.000000 | 35.000000 |
| `chance_suspension_failure` | 35.000000 | 40.000000 | 30.000000 | 40.000000 |
| `chance_suspension_problem` | 50.000000 | 40.000000 | 30.000000 | 40.000000 |
| `chance_tire_failure` | 35.000000 | 35.000000 | 30.000000 | 35.000000 |
| `chance_tire_problem` | 35.000000 | 35.000000 | 30.000000 | 35.000000 |
)";

// A markdown table as rows of cells; the first row names the columns.
inline QList<QStringList> ParseTable(const char* text) {
  // Rows keep the table's order, with the column names in row 0, so callers start their data at
  // row 1.
  QList<QStringList> rows;
  // The raw strings open with a line feed, which would give an empty first row and move the column
  // names to row 1 if empty parts were kept.
  for (const QString& line : QString::fromLatin1(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (line.startsWith(QLatin1String("|---"))) continue;
    QStringList cells = line.split(QLatin1Char('|'));
    // A row begins and ends with a bar, so the split leaves an empty piece at both ends: "|
    // driver_2 | 0 |" becomes four pieces, of which the middle two are kept.
    cells = cells.mid(1, cells.size() - 2);
    // Key and driver names stand in backticks in the tables; left in place, they would make
    // lookups by the plain name miss.
    for (QString& c : cells) c = c.trimmed().remove(QLatin1Char('`'));
    rows.append(cells);
  }
  return rows;
}

// Record number (1 to 19) -> key -> value text, from the three default tables.
inline QMap<int, QMap<QString, QString>> DefaultValues() {
  // The three tables fill the same inner maps, as out[n] creates record n at its first use and
  // finds it again for the later tables. Names, home town and photo are in none of the tables, so
  // looking them up gives an empty string.
  QMap<int, QMap<QString, QString>> out;
  for (const char* table : {kIdentity, kRatings, kChances}) {
    const QList<QStringList> rows = ParseTable(table);
    for (qsizetype r = 1; r < rows.size(); ++r) {
      // "driver_" is seven characters, so "driver_12" leaves "12" and the map key 12.
      const int n = rows[r][0].mid(7).toInt();
      for (qsizetype c = 1; c < rows[r].size(); ++c) {
        QString v = rows[r][c];
        // The comparison is between pointers, which works because the loop list holds copies of
        // the very pointers named above. The whole number 35 becomes "35.000000" here; the other
        // two tables already carry the full text.
        if (table == kChances) v += QStringLiteral(".000000");
        // A dash adds no entry, so the map tells a record without magic_grip from one with a
        // value: driver_1 has no such key, driver_4 has "1.070".
        if (v != QLatin1String("-")) out[n][rows[0][c]] = v;
      }
    }
  }
  return out;
}

// Slot -> key -> value text of the four exchanged 1967 drivers.
inline QMap<int, QMap<QString, QString>> Exchanged1967Values() {
  // Slots outside the table get no entry, so contains() on the result tells the exchanged slots
  // from the other fifteen.
  QMap<int, QMap<QString, QString>> out;
  const QList<QStringList> rows = ParseTable(kExchanged1967);
  // The slot number comes from row 0 and the key from column 0. Column 2 with row 3, for one, puts
  // "12" under slot 9 and car_number. The chances are spelled out in full in this table, so
  // nothing is added to them.
  for (qsizetype c = 1; c < rows[0].size(); ++c)
    for (qsizetype r = 1; r < rows.size(); ++r) out[rows[0][c].mid(7).toInt()][rows[r][0]] = rows[r][c];
  return out;
}

// The record key order, magic_grip included.
// clang-format off
inline const QStringList kKeyOrder = {
    "team_number", "team_order", "car_number", "first_name", "last_name", "home_town", "nationality",
    "helmet_color", "bump_order", "aggression", "alertness", "experience", "hype", "qualifying", "quickness",
    "smoothness", "magic_grip", "global_hype_scaling", "chance_brake_failure", "chance_brake_problem",
    "chance_coolant_leak", "chance_engine_failure", "chance_engine_problem", "chance_fuel_leak",
    "chance_fuel_system_failure", "chance_fuel_system_problem", "chance_oil_leak", "chance_suspension_failure",
    "chance_suspension_problem", "chance_tire_failure", "chance_tire_problem", "photo"};
// clang-format on

// One key line taken apart: key, " = ", value, blanks, ";", comment.
struct KeyLine {
  QString key;
  // Begins and ends with a non-blank character; blanks inside, as in a home town, are kept.
  QString value;
  int blanks = 0;   // before the ";"
  int column = 0;   // of the ";", the first character being column 1
  // Keeps its leading blank, so a comment compares equal to " team_order" and not to "team_order".
  QString comment;  // after the ";"
};

// Gives nothing for a line of another shape, such as a "[driver_1]" header, an empty line, a line
// without a value, or one whose semicolon touches the value.
inline std::optional<KeyLine> ParseKeyLine(const QString& line) {
  // The value has to end in a non-blank, so the whole run of blanks before the semicolon falls to
  // the third group and can be counted. Matching is greedy: with several semicolons that have
  // blanks before them, the last one is the divider.
  static const QRegularExpression re(QStringLiteral("^([a-z_]+) = (\\S(?:.*\\S)?)( +);(.*)$"));
  const QRegularExpressionMatch m = re.match(line);
  if (!m.hasMatch()) return std::nullopt;
  // Offsets count from 0, so the offset of the character after the semicolon equals the
  // semicolon's own column counted from 1. For "team_number = 5" with 29 blanks the semicolon is
  // at offset 44, the comment starts at offset 45, and column is 45.
  return KeyLine{m.captured(1), m.captured(2), int(m.capturedLength(3)), int(m.capturedStart(4)), m.captured(4)};
}

}  // namespace driverexpected
