#pragma once
// The simulation's default driver file, carried as data: one table of its 19
// driver records and the one way the program writes a driver record whole.
// New driver files, the demo installation, the 1967 driver file and the
// viewer's text and tree all render from this table.
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <span>
#include <string_view>

#include "defaultaifile.h"  // HeaderForm, WriteTextLines
#include "inventedpeople.h"

namespace tavrin::defaults {

// A line of one record whose ";" column or comment is not its key's usual one.
struct DriverLineStyle {
  std::string_view key;      // empty: unused
  int column = 0;            // 0: the key's usual column
  std::string_view comment;  // the text after ";"; empty: the usual one
};

// One driver record as the built-in files hold it. Value texts are kept as
// written ("0.9700000" and "1.02000" are not six-decimal numbers), so no
// renderer formats a rating.
struct DriverRecordData {
  std::string_view person;  // id in the registry of invented people
  int team_number;
  int team_order;
  int car_number;
  int nationality;
  int helmet_color;
  int bump_order;
  std::string_view aggression;
  std::string_view alertness;
  std::string_view experience;
  std::string_view hype;
  std::string_view qualifying;
  std::string_view quickness;
  std::string_view smoothness;
  std::string_view magic_grip;  // empty: the record has no magic_grip line
  std::string_view global_hype_scaling;
  std::array<int, 13> chances;  // whole percentages, in the order of kDriverChanceKeys
  int first_name_column;
  int last_name_column;
  int home_town_column;
  std::array<DriverLineStyle, 3> odd_lines{};
  // One race list's record carries magic_grip between quickness and smoothness.
  bool magic_grip_before_smoothness = false;
};

inline constexpr std::array<std::string_view, 13> kDriverChanceKeys = {
    "chance_brake_failure",  "chance_brake_problem",      "chance_coolant_leak",        "chance_engine_failure",
    "chance_engine_problem", "chance_fuel_leak",          "chance_fuel_system_failure", "chance_fuel_system_problem",
    "chance_oil_leak",       "chance_suspension_failure", "chance_suspension_problem",  "chance_tire_failure",
    "chance_tire_problem"};

// One key line: the key, its value text and the whole line as written.
struct DriverKeyLine {
  QByteArray key;
  QByteArray value;
  QByteArray text;
};

// The record's key lines in file order (31, or 32 with magic_grip); never a
// starting_grid_seed line. The person's texts (UTF-8 in the registry) are
// written one byte per character, as the simulation's files hold them, and
// columns count characters.
QList<DriverKeyLine> DriverRecordLines(const DriverRecordData& record, const InventedPerson& person);
// The same with the person looked up in the registry by the record's id.
QList<DriverKeyLine> DriverRecordLines(const DriverRecordData& record);

// "[ driver_7 ]" or "[driver_7]".
QByteArray DriverSectionHeader(int slot, HeaderForm form);

// How a whole file is rendered beyond its records.
struct DriverFileForm {
  HeaderForm headers = HeaderForm::Compact;
  bool emptyLineAfterLast = false;
};

// The records as a whole file, slot 1 first: each header and its key lines,
// one empty line between two records and, as the form says, after the last.
// No line ends.
QList<QByteArray> RenderDriverFile(std::span<const DriverRecordData> records, const DriverFileForm& form);
QList<QByteArray> RenderDriverFile(std::span<const DriverRecordData> records, HeaderForm headers);

// The simulation's 19 default records in slot order.
std::span<const DriverRecordData> DefaultDriverFileText();

// The default driver file as a new driver file holds it: 634 lines.
QList<QByteArray> NewDriverFileLines();

// Writes the default driver file, as a new file holds it, to the path through
// a temporary file and a rename. Raises platform::vb::Error as WriteTextLines does.
void WriteDefaultDriverFile(const QString& path);

}  // namespace tavrin::defaults
