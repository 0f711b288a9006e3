#pragma once
// The season import panel on the Driver Profiles page: the year list, the
// season's driver list and the chosen driver's profile, and the import that
// writes a historical driver's record into the slot chosen in the target
// driver list. One list fill, one profile and one record lookup serve all
// 23 seasons over the season files (seasondata.h); the per-season names are
// one-line entries over them.
#include <QString>
#include <array>
#include <cstdint>

#include "app/mainwindowstate.h"
#include "seasons/seasondata.h"

namespace tavrin {
namespace routing {
class Router;
}
}  // namespace tavrin

namespace tavrin::seasons {

// Controls of the panel.
inline constexpr int kYearList = 20, kDriverList = 19, kImportButton = 185;
inline constexpr int kFlagPicture = 13, kTeamPicture = 17;
inline constexpr int kFirstValueLabel = 693, kLastValueLabel = 697;

// ---- the page
// The season import panel (its design's name), made on first need.
inline const QString kPage = QStringLiteral("seasons");
void BuildSeasonsPage(MainWindowState& w);
void AddSeasonsRoutes(routing::Router& router, MainWindowState& w);

// ---- the panel
// The 23 years, then 1967 chosen (which lists its drivers).
void FillSeasonYears(MainWindowState& w);
// Fills the panel once made: the years, and the drivers of the year chosen.
void ShowSeasonsPage(MainWindowState& w);
// The driver list of the year the year list shows; nothing for another text.
void ShowSeasonDrivers(MainWindowState& w);
// The chosen driver's profile for the year shown, then the import button's tooltip.
void ShowSeasonDriverProfile(MainWindowState& w);

// The season of a year text: exactly "1963" to "1985", else 0.
int SeasonOfText(const QString& year);
// The season's driver of this key, compared exactly; nullptr when none.
const SeasonDriver* FindSeasonDriver(int season, const QString& key);

// The three operations every season runs.
void ListSeasonDrivers(MainWindowState& w, int season);
void ShowSeasonProfile(MainWindowState& w, int season);
bool ImportSeasonDriver(MainWindowState& w, int season, const QString& fullName, int16_t slot);

// ---- the import
// cmd(185): the two lists' texts and the target slot to the import; on
// success the file is marked changed and the driver lists reloaded.
void ImportSelectedSeasonDriver(MainWindowState& w);
// Looks the record up, settles the driver page's edits, asks, and writes.
bool ImportPreconfiguredDriver(MainWindowState& w, const QString& fullName, int16_t slot, const QString& slotName,
                               const QString& year);

// The smoothness and the chances every imported driver gets, in writing order.
struct FixedValue {
  const char* key;
  const char* value;
};
inline constexpr std::array<FixedValue, 14> PreconfiguredChanceValues = {{
    {"smoothness", "1.000000"},
    {"chance_brake_failure", "34.000000"},
    {"chance_brake_problem", "34.000000"},
    {"chance_coolant_leak", "37.000000"},
    {"chance_engine_failure", "49.000000"},
    {"chance_engine_problem", "48.000000"},
    {"chance_fuel_leak", "33.000000"},
    {"chance_fuel_system_failure", "36.000000"},
    {"chance_fuel_system_problem", "35.000000"},
    {"chance_oil_leak", "37.000000"},
    {"chance_suspension_failure", "37.000000"},
    {"chance_suspension_problem", "38.000000"},
    {"chance_tire_failure", "34.000000"},
    {"chance_tire_problem", "33.000000"},
}};

// The driver file keys of the record's fifteen texts, in record order.
inline constexpr std::array<const char*, 15> kRecordKeys = {
    "first_name", "last_name",  "team_number",         "nationality", "helmet_color",
    "home_town",  "aggression", "alertness",           "experience",  "hype",
    "qualifying", "quickness",  "global_hype_scaling", "magic_grip",  "photo"};

// Writes the record into the slot's section of the driver working copy and
// renumbers team_order in the slot's old and new team, as one replacement
// of the file. Checks the slot and the team numbers first; any failure says
// so once, leaves the file as it was and returns false.
bool WritePreconfiguredDriver(int16_t slot, const std::array<QString, 15>& record);

// The per-season names, one line each over the operations above.
#define TAVRIN_SEASON_ENTRIES(year)                                                                 \
  inline void ListSeasonDrivers##year(MainWindowState& w) { ListSeasonDrivers(w, year); }           \
  inline void ShowSeasonProfile##year(MainWindowState& w) { ShowSeasonProfile(w, year); }           \
  inline bool ImportSeasonDriver##year(MainWindowState& w, const QString& fullName, int16_t slot) { \
    return ImportSeasonDriver(w, year, fullName, slot);                                             \
  }
TAVRIN_SEASON_ENTRIES(1963)
TAVRIN_SEASON_ENTRIES(1964)
TAVRIN_SEASON_ENTRIES(1965)
TAVRIN_SEASON_ENTRIES(1966)
TAVRIN_SEASON_ENTRIES(1967)
TAVRIN_SEASON_ENTRIES(1968)
TAVRIN_SEASON_ENTRIES(1969)
TAVRIN_SEASON_ENTRIES(1970)
TAVRIN_SEASON_ENTRIES(1971)
TAVRIN_SEASON_ENTRIES(1972)
TAVRIN_SEASON_ENTRIES(1973)
TAVRIN_SEASON_ENTRIES(1974)
TAVRIN_SEASON_ENTRIES(1975)
TAVRIN_SEASON_ENTRIES(1976)
TAVRIN_SEASON_ENTRIES(1977)
TAVRIN_SEASON_ENTRIES(1978)
TAVRIN_SEASON_ENTRIES(1979)
TAVRIN_SEASON_ENTRIES(1980)
TAVRIN_SEASON_ENTRIES(1981)
TAVRIN_SEASON_ENTRIES(1982)
TAVRIN_SEASON_ENTRIES(1983)
TAVRIN_SEASON_ENTRIES(1984)
TAVRIN_SEASON_ENTRIES(1985)
#undef TAVRIN_SEASON_ENTRIES

}  // namespace tavrin::seasons
