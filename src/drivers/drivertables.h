#pragma once
// The driver file's record layout and the driver editor's tables: the 33
// keys of a driver record, the 20 rated keys, the three code tables (teams,
// nationalities, helmet colours) and the 20 sliders of the individual driver
// page. The tables are data files (resources/data/drivers/*.tsv).
#include <QList>
#include <QString>
#include <array>

namespace tavrin::drivers {

// The keys of one driver section, in the order every whole-file writer uses.
// magic_grip and starting_grid_seed are optional.
// clang-format off
inline constexpr std::array<const char*, 33> kDriverRecordKeys = {
    "team_number", "team_order", "car_number", "first_name", "last_name", "home_town", "nationality",
    "helmet_color", "bump_order", "aggression", "alertness", "experience", "hype", "qualifying",
    "quickness", "smoothness", "magic_grip", "global_hype_scaling", "starting_grid_seed",
    "chance_brake_failure", "chance_brake_problem", "chance_coolant_leak", "chance_engine_failure",
    "chance_engine_problem", "chance_fuel_leak", "chance_fuel_system_failure", "chance_fuel_system_problem",
    "chance_oil_leak", "chance_suspension_failure", "chance_suspension_problem", "chance_tire_failure",
    "chance_tire_problem", "photo"};
// clang-format on

// The rated keys, in the order every copy of a driver's ratings uses.
// clang-format off
inline constexpr std::array<const char*, 20> kDriverRatings = {
    "quickness", "experience", "alertness", "qualifying", "hype", "global_hype_scaling", "aggression",
    "chance_brake_failure", "chance_brake_problem", "chance_coolant_leak", "chance_engine_failure",
    "chance_engine_problem", "chance_fuel_leak", "chance_fuel_system_failure", "chance_fuel_system_problem",
    "chance_oil_leak", "chance_suspension_failure", "chance_suspension_problem", "chance_tire_failure",
    "chance_tire_problem"};
// clang-format on

inline constexpr int kDriverCount = 19;

struct TeamRow {
  int number = 0;
  QString name;  // list text
  int listPosition = 0;
  QString caption;        // " Brabham "
  QString driverCaption;  // " Brabham Driver "
  int badge = 0;          // picture resource
  QString carFolder;
};

struct NationalityRow {
  int code = 0;
  QString adjective;
  QString country;
  QString listText;
  int listPosition = 0;
  int flag = 0;  // picture resource
};

struct HelmetColorRow {
  int number = 0;
  QString name;
  int listPosition = 0;
};

enum class SliderGroup { Chances, Character };

struct DriverSliderRow {
  int slider = 0;
  QString key;
  QString caption;
  double scale = 0;  // 0: the position is the value
  int minimum = 0, maximum = 0, defaultPosition = 0;
  SliderGroup group = SliderGroup::Chances;
  int nameLabel = 0, valueLabel = 0;
  int percentLabel = -1;    // character sliders only
  int column = 0, row = 0;  // place on the frame
};

// In code order (team number, nationality code, colour number). A bad data
// file raises platform::datatable::BadTable on first use.
const QList<TeamRow>& TeamTable();
const QList<NationalityRow>& NationalityTable();
const QList<HelmetColorRow>& HelmetColorTable();
// The 20 sliders in registration order: hsc(4) to hsc(16), then hsc(17) to hsc(23).
const QList<DriverSliderRow>& DriverSliders();
const DriverSliderRow* FindDriverSlider(int slider);

const TeamRow* FindTeam(int number);
const NationalityRow* FindNationality(int code);
const HelmetColorRow* FindHelmetColor(int number);

// The group captions the registration's questions name.
QString GroupCaption(SliderGroup g);
// The Save button of a slider group: cmd(2) for the chances, cmd(4) for the character values.
int SaveButtonOf(SliderGroup g);

}  // namespace tavrin::drivers
