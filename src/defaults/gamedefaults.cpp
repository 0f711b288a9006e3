/*
 * Turns the built-in driver records into 19 rows on first use and keeps them for the rest of the
 * run. Deriving joins each record with its person for the full name and scales its number texts to
 * slider positions, so a lookup only compares names and returns a copy of the row.
 */
#include "gamedefaults.h"

#include <cmath>

#include "defaultdriverfile.h"
#include "inventedpeople.h"

namespace tavrin::defaults {

namespace {

// Rounds instead of cutting off, so a product a hair below 1020 still gives 1020 for "1.02" at
// scale 1000. Text that is no number counts as 0.
int Position(std::string_view value, double scale) {
  return int(std::lround(QString::fromLatin1(value.data(), qsizetype(value.size())).toDouble() * scale));
}

std::array<GameDefaultDriver, 19> Derive() {
  std::array<GameDefaultDriver, 19> rows;
  const auto records = DefaultDriverFileText();
  for (size_t i = 0; i < rows.size() && i < records.size(); ++i) {
    const DriverRecordData& r = records[i];
    const InventedPerson* p = FindInventedPerson(r.person);
    GameDefaultDriver& row = rows[i];
    // A person id the registry lacks leaves the name empty; the row's values are filled all the
    // same.
    if (p)
      row.fullName = QString::fromUtf8(p->first_name.data(), qsizetype(p->first_name.size())) + QLatin1Char(' ') +
                     QString::fromUtf8(p->last_name.data(), qsizetype(p->last_name.size()));
    row.chances = r.chances;
    row.character = {Position(r.aggression, 1000), Position(r.alertness, 1000), Position(r.experience, 1000),
                     Position(r.qualifying, 1000), Position(r.quickness, 1000), Position(r.global_hype_scaling, 1000),
                     Position(r.hype, 10000)};
    row.team = r.team_number;
    row.helmetColor = r.helmet_color;
  }
  return rows;
}

}  // namespace

const std::array<GameDefaultDriver, 19>& GameDefaultDriverValues() {
  static const std::array<GameDefaultDriver, 19> rows = Derive();
  return rows;
}

std::optional<GameDefaultDriver> FindGameDefaultDriver(const QString& fullName) {
  for (const GameDefaultDriver& row : GameDefaultDriverValues())
    if (row.fullName == fullName) return row;
  return std::nullopt;
}

}  // namespace tavrin::defaults
