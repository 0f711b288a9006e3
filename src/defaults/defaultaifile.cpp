/*
 * Holds the default AI file as a constant table with one row per line and turns it into lines of
 * text on request. RenderAIFile walks the table from top to bottom, keeps track of the current
 * section and hands each row to RenderLine, which builds the line and pads it so that the trailing
 * comment starts at a set column. Comment texts come from a second table that KeyDescription
 * searches by key name. NewAIFileLines is that walk with the table's own values, ViewAIFileLines
 * the walk with a few values respelled, and WriteDefaultAIFile sends the first form to disk.
 */
#include "defaultaifile.h"

#include <QHash>
#include <array>

#include "platform/files.h"

namespace tavrin::defaults {

namespace {

// The builders fill AILine by position: kind, name, value, comment column, gap, own comment. Name
// and value are both text, and column and gap are both numbers, so swapping two neighbours still
// compiles and only shows in the rendered file. The 45 and 1 here are fillers, because RenderLine
// reads column and gap for Key and Alternative rows only.
constexpr AILine Star() { return {AILineKind::Star, {}, {}, 45, 1, {}}; }
// The title goes in the name field, which RenderLine prints after "; ". The rows of stars above
// and below a banner are not added by it; they are separate Star rows in the table.
constexpr AILine Banner(std::string_view title) { return {AILineKind::Banner, title, {}, 45, 1, {}}; }
// Renders exactly like a Banner, as "; " and the title. Only the kind differs, so code that reads
// the table can tell a heading inside a section from one that stands above whole sections.
constexpr AILine SubBanner(std::string_view title) { return {AILineKind::SubBanner, title, {}, 45, 1, {}}; }
// Takes the bare section name, such as "behavior", without brackets, which RenderLine adds. The
// section runs on to the next Header row: blanks, banners and sub-banners do not end it. All keys
// under the four sub-banners of driver_modeling therefore belong to driver_modeling.
constexpr AILine Header(std::string_view section) { return {AILineKind::Header, section, {}, 45, 1, {}}; }
// Gives an empty line that still counts as a row. Two in a row, as before entering_pits, give two
// empty lines in the file.
constexpr AILine Blank() { return {AILineKind::Blank, {}, {}, 45, 1, {}}; }
// The value is kept as text so that its digits come out exactly as typed: "18.0000" and "6.000000"
// keep their different lengths. The column is the position, counted from 1, of the ";" that opens
// the trailing comment, and gap is the number of blanks between "=" and the value. With column 41
// and gap 2, dlong_speed_dropoff_coeff takes 25 + 2 + 2 + 8 = 37 characters, so 3 blanks follow
// and the ";" is character 41.
constexpr AILine Key(std::string_view key, std::string_view value, int column = 45, int gap = 1) {
  return {AILineKind::Key, key, value, column, gap, {}};
}
// A second value for a key, written as a comment line because it starts with ";". It may stand
// before or after the active Key row of the same name, and RenderAIFile leaves its value alone
// when changes are applied. Without a comment of its own it gets the key's shared description;
// braking_efficiency_coeff shows the other case, with a text that applies to the alternative only.
constexpr AILine Alternative(std::string_view key, std::string_view value, int column = 45,
                             std::string_view comment = {}) {
  // The gap is fixed at 1 here. The leading ";" counts towards the column: for
  // nominal_traction_circle the alternative takes 36 characters and gets 4 blanks, the active row
  // takes 35 and gets 5, and both comments start at character 41.
  return {AILineKind::Alternative, key, value, column, 1, comment};
}

// One row per line of the file, in file order.
constexpr AILine kLines[] = {
    Star(),
    Banner("MAIN AI PARAMETERS"),
    Star(),
    Blank(),
    Header("behavior"),
    Key("attempt_outbrake_dlong_sep", "12.410400"),
    Key("auto_blocker_line_speed_pct", "0.74", 41),
    Key("base_gearshift_hiatus", "6.000000"),
    Key("base_race_start_hiatus", "18.0000", 41),
    Key("being_squeezed_speed_coeff", "0.85000", 41),
    Key("crashing_recovery_alt", "0.600000"),
    Key("crashing_recovery_pitch_roll", "0.980000"),
    Key("crashing_recovery_slip_angle", "0.349", 43),
    Key("crashing_recovery_yaw_velocity", "0.050000"),
    Key("dlong_speed_dropoff_coeff", "0.000000", 41, 2),
    Key("long_term_avoid_time_coeff", "0.80", 43),
    Key("long_term_check_min_speed", "0.620400"),
    Key("loss_of_control_coeff", "1.200000", 41),
    Key("loss_of_control_speed_adj_scaling", "0.20", 43),
    Key("low_speed_override_threshold", "0.434280"),
    Key("max_practice_pit_wait", "360.000000"),
    Key("min_cornering_outside_pass_radius", "400.000000", 49),
    Key("min_dlat_sep_back", "2.7000", 41),
    Key("min_dlat_sep_front", "2.70000", 41),
    Key("min_dlong_sep_back", "5.025240"),
    Key("min_practice_pit_wait", "180.000000"),
    Key("min_speed_dropoff_coeff", "0.750000"),
    Key("no_pass_zone_speed_pct_override", "0.1", 41),
    Key("passee_dlong_sep_coeff", "0.35", 41),
    Key("slow_lap_speed_adj_coeff", "0.900000"),
    Key("start_practice_dlong_sep", "100.000000"),
    Key("start_practice_pit_wait", "120.000000"),
    Key("straightaway_pass_closing_velocity", "0.022", 44),
    Key("straightaway_pass_dlong_sep", "10.0", 43),
    Key("straightaway_pass_max_accel_pct", "0.925", 41),
    Key("straightaway_pass_speed_coeff", "0.000000"),
    Blank(),
    Header("driver_modeling"),
    SubBanner("GLOBAL SCALING"),
    Key("global_driver_mod_scaling", "1.000000"),
    Key("fast_global_hype_scaling", "0.900", 40),
    Key("slow_global_hype_scaling", "1.00000", 41),
    Key("novice_behavior_scaling", "1.7500000", 43),
    Key("intermediate_behavior_scaling", "1.2500000", 43),
    Key("pro_behavior_scaling", "1.0000000", 43),
    Blank(),
    SubBanner("PARAMETER-SPECIFIC SCALING"),
    Key("aggression_desired_sep_scaling", "1.000000"),
    Key("aggression_trans_time_scaling", "1.000000"),
    Key("aggression_yaw_k1_scaling", "1.000000"),
    Key("alertness_desired_sep_scaling", "1.200000"),
    Key("alertness_lookahead_scaling", "1.000000"),
    Key("experience_lookahead_scaling", "1.000000"),
    Key("experience_nom_traction_scaling", "0.500000"),
    Key("hype_dlong_accel_scaling", "1.000000"),
    Key("hype_nom_traction_scaling", "1.100000"),
    Key("quickness_adj_traction_scaling", "1.000000"),
    Key("quickness_dlong_accel_scaling", "1.000000"),
    Key("quickness_gearshift_scaling", "2.000000"),
    Key("smoothness_adj_traction_scaling", "1.000000"),
    Key("smoothness_trans_time_scaling", "1.500000"),
    Key("smoothness_yaw_k1_scaling", "1.000000"),
    Blank(),
    SubBanner("DRIVER ERRORS"),
    Key("base_brake_lock_chance", "10.000000"),
    Key("base_missed_gear_chance", "10.000000"),
    Key("check_driver_mistake_interval", "2160.000000"),
    Blank(),
    SubBanner("RANDOM MODIFICATIONS"),
    Key("n_mods_per_interval", "0.500000"),
    Key("in_session_chance_aggression_mod", "10.000000", 49),
    Key("in_session_chance_alertness_mod", "3.000000"),
    Key("in_session_chance_experience_mod", "0.000000"),
    Key("in_session_chance_hype_mod", "2.000000"),
    Key("in_session_chance_qualifying_mod", "0.000000"),
    Key("in_session_chance_quickness_mod", "50.000000"),
    Key("in_session_chance_smoothness_mod", "35.000000", 49),
    Key("in_session_driver_mod_interval", "21600.000000", 49),
    Key("start_session_chance_aggression_mod", "0.000000", 49),
    Key("start_session_chance_alertness_mod", "0.000000", 49),
    Key("start_session_chance_experience_mod", "0.000000", 49),
    Key("start_session_chance_hype_mod", "0.000000"),
    Key("start_session_chance_qualifying_mod", "0.000000", 49),
    Key("start_session_chance_quickness_mod", "100.000000", 49),
    Key("start_session_chance_smoothness_mod", "0.000000", 49),
    Blank(),
    Header("magic"),
    Key("disable_random_modifiers", "0.000000"),
    Key("dump_turn_map", "0.000000"),
    Key("global_speed_override", "1.000000"),
    Key("improve_base_index_ahead", "3.000000"),
    Key("improve_down_amt", "0.002500"),
    Key("improve_down_threshold", "0.450000"),
    Key("improve_initial_increase", "0.000000", 44),
    Key("improve_initial_lookahead", "3.000000"),
    Key("improve_lookahead_increment", "0.200000"),
    Key("improve_max_waypoint_hype", "1.150000"),
    Key("improve_n_index_to_adjust", "10.000000"),
    Key("improve_up_amt", "0.00500000"),
    Key("improve_up_threshold", "0.2000", 41),
    Key("line_to_improve", "0.000000"),
    Key("log_spreadsheet_tcircle", "0.000000"),
    Key("log_spreadsheet_telemetry", "0.000000"),
    Key("n_ai_cars", "-1.000000"),
    Key("npt_override", "0.00", 33),
    Key("override_difficulty_hype", "0.0", 37),
    Key("parameter_table_magic_number", "1234.000000"),
    Key("signal_induced_problems", "0.000000"),
    Key("startup_npt", "1.20", 33),
    Blank(),
    Header("mechanical"),
    Key("base_brake_wear", "0.000000"),
    Key("base_fuel_consumption", "0.000000"),
    Key("base_fuel_drag", "0.001000"),
    Key("base_suspension_failure_coeff", "0.600000"),
    Key("base_suspension_problem_coeff", "0.800000"),
    Key("base_tire_failure_coeff", "0.500000"),
    Key("base_tire_wear", "0.000000"),
    Key("brake_failure_chance", "1.000000"),
    Key("brake_problem_chance", "2.000000"),
    Key("coolant_leak_chance", "2.000000"),
    Key("driver_fuel_consumption_scaling", "0.000000"),
    Key("driver_tire_break_wear_scaling", "0.000000"),
    Key("engine_failure_chance", "16.000000"),
    Key("engine_problem_chance", "23.000000"),
    Key("front_tire_failure_yaw_k1_scale", "0.035000"),
    Key("fuel_leak_chance", "2.000000"),
    Key("fuel_system_failure_chance", "5.000000"),
    Key("fuel_system_problem_chance", "7.000000"),
    Key("mechanical_failure_chance", "5.000000"),
    Key("mechanical_failure_interval", "540.000000"),
    Key("oil_leak_chance", "10.000000"),
    Key("rear_tire_failure_yaw_k1_scale", "0.035000"),
    Key("suspension_cond_accel_scaling", "0.100000"),
    Key("suspension_cond_decel_scaling", "0.500000"),
    Key("suspension_failure_chance", "10.000000"),
    Key("suspension_failure_yaw_k1_scale", "0.330000"),
    Key("suspension_mechanical_drag_coeff", "0.002500", 48),
    Key("suspension_problem_chance", "15.000000"),
    Key("suspension_problem_pitch_adj_coeff", "0.100000", 49),
    Key("suspension_problem_roll_adj_coeff", "0.100000", 49),
    Key("suspension_problem_slip_angle_adj", "0.150000", 49),
    Key("suspension_problem_yaw_k1_scale", "0.050000"),
    Key("tire_cond_accel_scaling", "0.100000"),
    Key("tire_cond_decel_scaling", "0.300000"),
    Key("tire_failure_chance", "3.000000"),
    Key("tire_failure_mechanical_drag_coeff", "0.003000", 47),
    Key("tire_problem_chance", "4.000000"),
    Key("tire_problem_slip_angle_adj", "0.150000"),
    Blank(),
    Header("physics"),
    Key("alt_accel_k1", "0.070000"),
    Key("alt_accel_k2", "0.320000", 42),
    Alternative("alt_accel_k1", "0.121800"),
    Alternative("alt_accel_k2", "0.488700"),
    Key("drive_train_friction_adj", "0.250000"),
    Key("gear_shift_rpm_decrement", "195.000000"),
    Key("idle_scaled_power", "0.080000"),
    Key("inertial_factor", "0.300000"),
    Key("inverse_slipcurve_k", "0.166700"),
    Alternative("inverse_slipcurve_k", "0.168700"),
    Key("max_lat_acc_from_speed", "0.012500"),
    Key("minimum_rpm", "1000.000000"),
    Key("nominal_downforce_coeff", "5700.657227"),
    Key("nominal_drag_coeff", "2638.590088"),
    Key("pitch_accel_coeff", "2.000000"),
    Key("roll_accel_coeff", "3.000000"),
    Key("rolling_drag_amt", "0.040000"),
    Key("yaw_accel_k1", "0.120000"),
    Key("yaw_accel_k2", "1.000000"),
    Key("max_ws_interval", "108.000000", 49),
    Key("min_ws_interval", "54.000000", 49),
    Key("wheelspin_min_adj_coeff", "0.50000", 48),
    Blank(),
    Star(),
    Banner("FUZZY LINE PARAMETERS"),
    Star(),
    Blank(),
    Header("follow_line"),
    Key("avoid_time_coeff", "0.100"),
    Key("desired_dlong_sep", "14.0", 41),
    Key("dlat_accel_k1", "0.0045", 37),
    Key("dlat_accel_k2", "0.1202", 33),
    Key("dlat_lookahead", "0.000000"),
    Key("long_term_lookahead", "108.000000"),
    Key("short_term_lookahead", "17.000000"),
    Key("cornering_avoid_time_coeff", "0.12000", 41),
    Key("cornering_desired_dlong_sep", "13.5", 37),
    Key("cornering_dlat_accel_k1", "0.0086", 41),
    Key("cornering_dlat_accel_k2", "0.1432", 41),
    Key("cornering_dlat_lookahead", "0.000000"),
    Key("cornering_long_term_lookahead", "90.000000"),
    Key("cornering_short_term_lookahead", "17.000000"),
    Key("switch_to_cornering_dlat_velocity", "0.10"),
    Blank(),
    Header("basic_line_transition"),
    Key("avoid_time_coeff", "0.0875", 37),
    Key("desired_dlong_sep", "13.5"),
    Key("dlat_accel_k1", "0.0056", 37),
    Key("dlat_accel_k2", "0.1254", 41),
    Key("dlat_lookahead", "0.000000"),
    Key("dlat_trans_time", "4.000000"),
    Key("long_term_lookahead", "108.000000"),
    Key("short_term_lookahead", "17.000000"),
    Key("cornering_avoid_time_coeff", "0.105000"),
    Key("cornering_desired_dlong_sep", "12.5", 41),
    Key("cornering_dlat_accel_k1", "0.00920", 41),
    Key("cornering_dlat_accel_k2", "0.152400"),
    Key("cornering_dlat_lookahead", "0.000000"),
    Key("cornering_dlat_trans_time", "3.000000"),
    Key("cornering_long_term_lookahead", "72.000000"),
    Key("cornering_short_term_lookahead", "17.000000"),
    Key("switch_to_cornering_dlat_velocity", "0.10"),
    Blank(),
    Header("abrupt_line_transition"),
    Key("avoid_time_coeff", "0.06", 37),
    Key("desired_dlong_sep", "13.0"),
    Key("dlat_accel_k1", "0.0087", 37),
    Key("dlat_accel_k2", "0.1224", 33),
    Key("dlat_lookahead", "0.000000"),
    Key("dlat_trans_time", "3.000000"),
    Key("long_term_lookahead", "108.000000"),
    Key("short_term_lookahead", "16.000000"),
    Key("cornering_avoid_time_coeff", "0.0950", 41),
    Key("cornering_desired_dlong_sep", "12.0"),
    Key("cornering_dlat_accel_k1", "0.0101", 37),
    Key("cornering_dlat_accel_k2", "0.1274", 37),
    Key("cornering_dlat_lookahead", "0.000000"),
    Key("cornering_dlat_trans_time", "2.000000"),
    Key("cornering_long_term_lookahead", "54.000000"),
    Key("cornering_short_term_lookahead", "17.000000"),
    Key("switch_to_cornering_dlat_velocity", "0.10"),
    Blank(),
    Blank(),
    Header("entering_pits"),
    Key("avoid_time_coeff", "0.250000"),
    Key("desired_dlong_sep", "12.563100"),
    Key("dlat_accel_k1", "0.002000"),
    Key("dlat_accel_k2", "0.120000"),
    Key("dlat_lookahead", "1.000000"),
    Key("dlat_trans_time", "0.000000"),
    Key("long_term_lookahead", "108.000000"),
    Key("short_term_lookahead", "36.000000"),
    Key("cornering_avoid_time_coeff", "0.250000"),
    Key("cornering_desired_dlong_sep", "12.563100"),
    Key("cornering_dlat_accel_k1", "0.003000"),
    Key("cornering_dlat_accel_k2", "0.140000"),
    Key("cornering_dlat_lookahead", "0.000000"),
    Key("cornering_long_term_lookahead", "108.000000"),
    Key("cornering_short_term_lookahead", "36.000000"),
    Key("switch_to_cornering_dlat_velocity", "0.1", 41),
    Blank(),
    Header("approaching_pit_stall"),
    Key("avoid_time_coeff", "0.450000"),
    Key("desired_dlong_sep", "12.563100"),
    Key("dlat_accel_k1", "0.002000"),
    Key("dlat_accel_k2", "0.120000"),
    Key("dlat_lookahead", "0.000000"),
    Key("dlat_trans_time", "1.000000"),
    Key("long_term_lookahead", "108.000000"),
    Key("short_term_lookahead", "54.000000"),
    Key("cornering_avoid_time_coeff", "0.250000"),
    Key("cornering_desired_dlong_sep", "12.563100"),
    Key("cornering_dlat_accel_k1", "0.003000"),
    Key("cornering_dlat_accel_k2", "0.140000"),
    Key("cornering_dlat_lookahead", "0.000000"),
    Key("cornering_long_term_lookahead", "108.000000"),
    Key("cornering_short_term_lookahead", "36.000000"),
    Key("switch_to_cornering_dlat_velocity", "0.1", 41),
    Blank(),
    Header("leaving_pits"),
    Key("avoid_time_coeff", "0.250000"),
    Key("desired_dlong_sep", "12.563100"),
    Key("dlat_accel_k1", "0.002000"),
    Key("dlat_accel_k2", "0.120000"),
    Key("dlat_lookahead", "1.000000"),
    Key("long_term_lookahead", "108.000000"),
    Key("short_term_lookahead", "36.000000"),
    Key("cornering_avoid_time_coeff", "0.250000"),
    Key("cornering_desired_dlong_sep", "12.563100"),
    Key("cornering_dlat_accel_k1", "0.003000"),
    Key("cornering_dlat_accel_k2", "0.140000"),
    Key("cornering_dlat_lookahead", "0.000000"),
    Key("cornering_long_term_lookahead", "108.000000"),
    Key("cornering_short_term_lookahead", "36.000000"),
    Key("switch_to_cornering_dlat_velocity", "0.10"),
    Blank(),
    Header("line_improvement"),
    Key("avoid_time_coeff", "0.07000", 41),
    Key("desired_dlong_sep", "8.0", 41),
    Key("dlat_accel_k1", "0.00500", 41),
    Key("dlat_accel_k2", "0.155000"),
    Alternative("dlat_accel_k1", "0.00300"),
    Alternative("dlat_accel_k2", "0.13000"),
    Key("dlat_lookahead", "0.000000"),
    Key("long_term_lookahead", "108.000000"),
    Key("short_term_lookahead", "16.000000"),
    Key("cornering_avoid_time_coeff", "0.1100000"),
    Key("cornering_desired_dlong_sep", "7.5", 41),
    Key("cornering_dlat_accel_k1", "0.009000"),
    Key("cornering_dlat_accel_k2", "0.200000"),
    Alternative("cornering_dlat_accel_k1", "0.004000"),
    Alternative("cornering_dlat_accel_k2", "0.100000"),
    Key("cornering_dlat_lookahead", "0.000000"),
    Key("cornering_long_term_lookahead", "96.000000"),
    Key("cornering_short_term_lookahead", "14.000000"),
    Key("switch_to_cornering_dlat_velocity", "0.10"),
    Blank(),
    Blank(),
    Header("entering_pit_stall"),
    Key("dlat_trans_time", "108.000000"),
    Blank(),
    Header("leaving_pit_stall"),
    Key("dlat_trans_time", "108.000000"),
    Blank(),
    Blank(),
    Star(),
    Banner("CAR CLASS PARAMETERS"),
    Star(),
    Blank(),
    Header("GP"),
    Key("braking_efficiency_coeff", "0.80000", 41),
    Alternative("braking_efficiency_coeff", "0.700", 41, "VALUE USED FOR LEARNING ALGORITHM"),
    Key("nominal_max_accel", "0.006806"),
    Alternative("nominal_traction_circle", "0.0109649", 41, "grip limit in meters/tick^2 -- 1.45 * ONE_G"),
    Key("nominal_traction_circle", "0.0111540", 41),
};
// Stops the build when a row is added or lost by accident. After a deliberate change to the table
// the number has to be changed with it. It is also the length of each list that RenderAIFile
// returns, since every row gives one entry.
static_assert(std::size(kLines) == 326);

// Links a key name to its comment text. The section plays no part, so a key that occurs in several
// sections, such as avoid_time_coeff, has one entry and shows the same text in each of them. A new
// key in kLines needs an entry here too; without one its line ends in "; " and nothing after it.
struct Description {
  std::string_view key;
  std::string_view text;
};

// One description per key name, in the order the names first appear.
constexpr Description kDescriptions[] = {
    {"attempt_outbrake_dlong_sep", "gap to a car ahead within which a pass under braking is tried"},
    {"auto_blocker_line_speed_pct", "speed fraction below which a car ahead counts as a blocker"},
    {"base_gearshift_hiatus", "base pause for a gear shift, in ticks"},
    {"base_race_start_hiatus", "base delay before moving off at the race start, in ticks"},
    {"being_squeezed_speed_coeff", "speed factor while squeezed by a car alongside"},
    {"crashing_recovery_alt", "height above the track at which a crashing car is recovered"},
    {"crashing_recovery_pitch_roll", "pitch and roll limit for recovering a crashing car"},
    {"crashing_recovery_slip_angle", "slip angle limit, in radians, for recovering a crashing car"},
    {"crashing_recovery_yaw_velocity", "yaw rate limit for recovering a crashing car"},
    {"dlong_speed_dropoff_coeff", "speed given up per unit of gap lost to the car ahead"},
    {"long_term_avoid_time_coeff", "time factor for planning around slower cars far ahead"},
    {"long_term_check_min_speed", "speed fraction above which cars far ahead are checked"},
    {"loss_of_control_coeff", "how readily a car loses control at the limit"},
    {"loss_of_control_speed_adj_scaling", "speed cut after a loss of control"},
    {"low_speed_override_threshold", "speed fraction below which the low speed override applies"},
    {"max_practice_pit_wait", "longest stay in the pits between practice runs, in SECONDS"},
    {"min_cornering_outside_pass_radius", "smallest corner radius for a pass on the outside"},
    {"min_dlat_sep_back", "smallest side gap kept to a car behind"},
    {"min_dlat_sep_front", "smallest side gap kept to a car in front"},
    {"min_dlong_sep_back", "smallest gap kept to a car behind"},
    {"min_practice_pit_wait", "shortest stay in the pits between practice runs, in SECONDS"},
    {"min_speed_dropoff_coeff", "lowest speed fraction when backing off in traffic"},
    {"no_pass_zone_speed_pct_override", "speed fraction that lifts a no-passing zone"},
    {"passee_dlong_sep_coeff", "gap factor for a car that is being passed"},
    {"slow_lap_speed_adj_coeff", "speed factor on slow laps"},
    {"start_practice_dlong_sep", "gap between cars leaving the pits in practice"},
    {"start_practice_pit_wait", "wait before the first practice run, in SECONDS"},
    {"straightaway_pass_closing_velocity", "closing speed needed for a pass on a straight"},
    {"straightaway_pass_dlong_sep", "gap within which a pass on a straight is tried"},
    {"straightaway_pass_max_accel_pct", "acceleration fraction above which no pass on a straight is tried"},
    {"straightaway_pass_speed_coeff", "extra speed while passing on a straight"},
    {"global_driver_mod_scaling", "scale of every driver rating effect"},
    {"fast_global_hype_scaling", "hype scale for fast drivers"},
    {"slow_global_hype_scaling", "hype scale for slow drivers"},
    {"novice_behavior_scaling", "behavior scale at novice level"},
    {"intermediate_behavior_scaling", "behavior scale at intermediate level"},
    {"pro_behavior_scaling", "behavior scale at pro level"},
    {"aggression_desired_sep_scaling", "effect of aggression on following gaps"},
    {"aggression_trans_time_scaling", "effect of aggression on line change time"},
    {"aggression_yaw_k1_scaling", "effect of aggression on steering response"},
    {"alertness_desired_sep_scaling", "effect of alertness on following gaps"},
    {"alertness_lookahead_scaling", "effect of alertness on look-ahead"},
    {"experience_lookahead_scaling", "effect of experience on look-ahead"},
    {"experience_nom_traction_scaling", "effect of experience on the grip used"},
    {"hype_dlong_accel_scaling", "effect of hype on acceleration"},
    {"hype_nom_traction_scaling", "effect of hype on the grip used"},
    {"quickness_adj_traction_scaling", "effect of quickness on grip adjustment"},
    {"quickness_dlong_accel_scaling", "effect of quickness on acceleration"},
    {"quickness_gearshift_scaling", "effect of quickness on gear shift time"},
    {"smoothness_adj_traction_scaling", "effect of smoothness on grip adjustment"},
    {"smoothness_trans_time_scaling", "effect of smoothness on line change time"},
    {"smoothness_yaw_k1_scaling", "effect of smoothness on steering response"},
    {"base_brake_lock_chance", "chance in 100 of locking the brakes at each check"},
    {"base_missed_gear_chance", "chance in 100 of missing a gear at each check"},
    {"check_driver_mistake_interval", "ticks between checks for driver mistakes"},
    {"n_mods_per_interval", "rating changes made per interval"},
    {"in_session_chance_aggression_mod", "chance in 100 of an aggression change during a session"},
    {"in_session_chance_alertness_mod", "chance in 100 of an alertness change during a session"},
    {"in_session_chance_experience_mod", "chance in 100 of an experience change during a session"},
    {"in_session_chance_hype_mod", "chance in 100 of a hype change during a session"},
    {"in_session_chance_qualifying_mod", "chance in 100 of a qualifying change during a session"},
    {"in_session_chance_quickness_mod", "chance in 100 of a quickness change during a session"},
    {"in_session_chance_smoothness_mod", "chance in 100 of a smoothness change during a session"},
    {"in_session_driver_mod_interval", "ticks between rating changes during a session"},
    {"start_session_chance_aggression_mod", "[unused for Orvo] chance in 100 of an aggression change at session start"},
    {"start_session_chance_alertness_mod", "[unused for Orvo] chance in 100 of an alertness change at session start"},
    {"start_session_chance_experience_mod", "[unused for Orvo] chance in 100 of an experience change at session start"},
    {"start_session_chance_hype_mod", "[unused for Orvo] chance in 100 of a hype change at session start"},
    {"start_session_chance_qualifying_mod", "[unused for Orvo] chance in 100 of a qualifying change at session start"},
    {"start_session_chance_quickness_mod", "[unused for Orvo] chance in 100 of a quickness change at session start"},
    {"start_session_chance_smoothness_mod", "[unused for Orvo] chance in 100 of a smoothness change at session start"},
    {"disable_random_modifiers", "switches random rating changes off (0.0 = modifiers allowed)"},
    {"dump_turn_map", "writes the turn map out for debugging when not zero"},
    {"global_speed_override", "speed of every AI car (0.0 = stopped, 1.0 = normal)"},
    {"improve_base_index_ahead", "waypoints ahead at which line learning starts"},
    {"improve_down_amt", "step by which learning lowers a waypoint speed"},
    {"improve_down_threshold", "error level above which learning lowers speed"},
    {"improve_initial_increase", "speed added to every waypoint when learning starts"},
    {"improve_initial_lookahead", "first look-ahead used by line learning"},
    {"improve_lookahead_increment", "look-ahead added at each learning pass"},
    {"improve_max_waypoint_hype", "highest speed factor learning may give a waypoint"},
    {"improve_n_index_to_adjust", "waypoints adjusted at each learning step"},
    {"improve_up_amt", "step by which learning raises a waypoint speed"},
    {"improve_up_threshold", "error level below which learning raises speed"},
    {"line_to_improve", "racing line that learning works on"},
    {"log_spreadsheet_tcircle", "logs traction circle data (0.0 = no, 1.0 = yes)"},
    {"log_spreadsheet_telemetry", "logs telemetry data (0.0 = no, 1.0 = yes)"},
    {"n_ai_cars", "overrides # of AI cars set in UI (use -1.0 to ignore this override)"},
    {"npt_override", "fixed grip factor for every AI car when not zero"},
    {"override_difficulty_hype", "hype value replaces the difficulty level (0.0 = no, 1.0 = yes)"},
    {"parameter_table_magic_number", "magic # for integrity check--DO NOT MODIFY"},
    {"signal_induced_problems", "announces induced problems (0.0 = no, 1.0 = yes)"},
    {"startup_npt", "grip factor at the start of a session"},
    {"base_brake_wear", "brake wear per lap"},
    {"base_fuel_consumption", "fuel used per lap"},
    {"base_fuel_drag", "drag added per unit of fuel carried"},
    {"base_suspension_failure_coeff", "base factor of suspension failures"},
    {"base_suspension_problem_coeff", "base factor of suspension problems"},
    {"base_tire_failure_coeff", "base factor of tire failures"},
    {"base_tire_wear", "tire wear per lap"},
    {"brake_failure_chance", "weight of brake failures among induced faults"},
    {"brake_problem_chance", "weight of brake problems among induced faults"},
    {"coolant_leak_chance", "weight of coolant leaks among induced faults"},
    {"driver_fuel_consumption_scaling", "effect of driving style on fuel use"},
    {"driver_tire_break_wear_scaling", "effect of driving style on tire and brake wear"},
    {"engine_failure_chance", "weight of engine failures among induced faults"},
    {"engine_problem_chance", "weight of engine problems among induced faults"},
    {"front_tire_failure_yaw_k1_scale", "steering response after a front tire failure"},
    {"fuel_leak_chance", "weight of fuel leaks among induced faults"},
    {"fuel_system_failure_chance", "weight of fuel system failures among induced faults"},
    {"fuel_system_problem_chance", "weight of fuel system problems among induced faults"},
    {"mechanical_failure_chance", "chance in 10000 (!!) per ACTIVE AI car for induced problem/failure each interval"},
    {"mechanical_failure_interval", "ticks between checks for induced faults"},
    {"oil_leak_chance", "weight of oil leaks among induced faults"},
    {"rear_tire_failure_yaw_k1_scale", "steering response after a rear tire failure"},
    {"suspension_cond_accel_scaling", "suspension wear from acceleration"},
    {"suspension_cond_decel_scaling", "suspension wear from braking"},
    {"suspension_failure_chance", "weight of suspension failures among induced faults"},
    {"suspension_failure_yaw_k1_scale", "steering response after a suspension failure"},
    {"suspension_mechanical_drag_coeff", "drag added by a suspension problem"},
    {"suspension_problem_chance", "weight of suspension problems among induced faults"},
    {"suspension_problem_pitch_adj_coeff", "pitch change from a suspension problem"},
    {"suspension_problem_roll_adj_coeff", "roll change from a suspension problem"},
    {"suspension_problem_slip_angle_adj", "slip angle change from a suspension problem"},
    {"suspension_problem_yaw_k1_scale", "steering response with a suspension problem"},
    {"tire_cond_accel_scaling", "tire wear from acceleration"},
    {"tire_cond_decel_scaling", "tire wear from braking"},
    {"tire_failure_chance", "weight of tire failures among induced faults"},
    {"tire_failure_mechanical_drag_coeff", "drag added by a tire failure"},
    {"tire_problem_chance", "weight of tire problems among induced faults"},
    {"tire_problem_slip_angle_adj", "slip angle change from a tire problem"},
    {"alt_accel_k1", "vertical acceleration factor 1"},
    {"alt_accel_k2", "vertical acceleration factor 2"},
    {"drive_train_friction_adj", "drive train friction adjustment"},
    {"gear_shift_rpm_decrement", "rpm below the limit at which to shift up"},
    {"idle_scaled_power", "engine power at idle, as a fraction of full power"},
    {"inertial_factor", "inertia factor of the car"},
    {"inverse_slipcurve_k", "shape of the tire slip curve"},
    {"max_lat_acc_from_speed", "lateral acceleration limit per unit of speed"},
    {"minimum_rpm", "lowest engine rpm"},
    {"nominal_downforce_coeff", "downforce coefficient"},
    {"nominal_drag_coeff", "air drag coefficient"},
    {"pitch_accel_coeff", "pitch response to acceleration and braking"},
    {"roll_accel_coeff", "roll response to cornering"},
    {"rolling_drag_amt", "rolling resistance"},
    {"yaw_accel_k1", "yaw response factor 1"},
    {"yaw_accel_k2", "yaw response factor 2"},
    {"max_ws_interval", "longest wheelspin period, in ticks"},
    {"min_ws_interval", "shortest wheelspin period, in ticks"},
    {"wheelspin_min_adj_coeff", "smallest throttle cut during wheelspin"},
    {"avoid_time_coeff", "time factor for avoiding other cars"},
    {"desired_dlong_sep", "preferred gap to the car ahead"},
    {"dlat_accel_k1", "sideways steering gain 1"},
    {"dlat_accel_k2", "sideways steering gain 2"},
    {"dlat_lookahead", "look-ahead for sideways moves"},
    {"long_term_lookahead", "far look-ahead distance"},
    {"short_term_lookahead", "near look-ahead distance"},
    {"cornering_avoid_time_coeff", "cornering param"},
    {"cornering_desired_dlong_sep", "cornering param"},
    {"cornering_dlat_accel_k1", "cornering param"},
    {"cornering_dlat_accel_k2", "cornering param"},
    {"cornering_dlat_lookahead", "cornering param"},
    {"cornering_long_term_lookahead", "cornering param"},
    {"cornering_short_term_lookahead", "cornering param"},
    {"switch_to_cornering_dlat_velocity", "sideways speed at which the cornering params take over"},
    {"dlat_trans_time", "time to move across to another line"},
    {"cornering_dlat_trans_time", "cornering param"},
    {"braking_efficiency_coeff", "braking efficiency of the car class"},
    {"nominal_max_accel", "accel. in meters/tick^2 (1G = 0.007562)"},
    {"nominal_traction_circle", "grip limit in meters/tick^2 -- 1.475 * ONE_G"},
};

// The values the viewer and the templates spell differently; two of them keep
// the ";" in its column, three keep the blanks in front of it.
constexpr ValueChange kViewValueTexts[] = {
    {"magic", "improve_initial_increase", "0.0000000", 45},
    {"mechanical", "suspension_mechanical_drag_coeff", "0.0025000", 49},
    {"mechanical", "tire_failure_mechanical_drag_coeff", "0.00300", 46},
    {"physics", "alt_accel_k2", "0.32000", 41},
    {"physics", "max_lat_acc_from_speed", "0.0125000", 45},
};

// Copies the characters, so the result does not depend on the view's storage. The size is passed
// explicitly because a string_view need not end in a zero byte. An empty view gives an empty
// array.
QByteArray Bytes(std::string_view s) { return QByteArray(s.data(), qsizetype(s.size())); }

// key " =" gap value, with the ";" of alternatives in front.
QByteArray KeyPart(const AILine& line, std::string_view value) {
  // The result is the part of the line that is measured for alignment, so everything in front of
  // the padding has to be added here. The value is a separate argument because RenderLine calls
  // this once with the row's own value and, for a changed key, again with the new one.
  QByteArray out;
  // This ";" turns the whole line into a comment. It is part of the measured length, so an
  // alternative gets one blank less than an active row with the same name, value length and
  // column.
  if (line.kind == AILineKind::Alternative) out += ';';
  out += Bytes(line.name);
  out += " =";
  // Comes from the row even when the value is replaced, so a changed dlong_speed_dropoff_coeff
  // would keep its two blanks after the "=".
  out += QByteArray(line.gap, ' ');
  out += Bytes(value);
  return out;
}

// Blanks up to the column, never fewer than one.
int BlanksBefore(int column, qsizetype length) { return std::max<int>(1, column - 1 - int(length)); }

// Joins the finished left part, the padding and the comment. The caller works out the number of
// blanks, because a changed value can keep either the comment's column or the blanks of the
// default line.
QByteArray CommentedLine(const QByteArray& keyPart, int blanks, const AILine& line) {
  // The row's own comment wins over the shared description. Of the rows in the table only two
  // alternatives carry one, in section GP; the other Key and Alternative rows take their text from
  // kDescriptions. An unknown key gives an empty text, not an error.
  const std::string_view comment = line.comment.empty() ? KeyDescription(line.name) : line.comment;
  return keyPart + QByteArray(blanks, ' ') + "; " + Bytes(comment);
}

// Turns one row into one line without a line end. A null change means the row's own value. The
// function does not check that a change belongs to the row or that the row is a Key: RenderAIFile
// does that matching, and a change passed for an Alternative would be applied to it as well. The
// header form matters for Header rows only.
QByteArray RenderLine(const AILine& line, HeaderForm headers, const ValueChange* change) {
  switch (line.kind) {
    case AILineKind::Star:
      // Gives a line of 39 characters: ";", a blank and 37 stars.
      return "; " + QByteArray(37, '*');
    case AILineKind::Banner:
    case AILineKind::SubBanner:
      return "; " + Bytes(line.name);
    case AILineKind::Header:
      // The two forms differ only in the blanks inside the brackets: "[ magic ]" against
      // "[magic]". The name itself is the same in both, and it is what changes are matched
      // against, so the form chosen has no effect on which values are replaced.
      return headers == HeaderForm::Spaced ? "[ " + Bytes(line.name) + " ]" : "[" + Bytes(line.name) + "]";
    case AILineKind::Blank:
      // An empty array, which the caller still appends, so the line is kept as an empty one.
      return {};
    case AILineKind::Key:
    case AILineKind::Alternative:
      // Key and Alternative rows share the code below the switch; the other kinds have returned by
      // now. There is no default label, so a compiler that warns about unhandled enumerators can
      // point here when a kind is added.
      break;
  }
  // Built even when a change replaces the value, because a change with column 0 takes over the
  // number of blanks of the default line, and that depends on the default value's length.
  const QByteArray defaultPart = KeyPart(line, line.value);
  // The blanks fill the line up to the character before the column. A part of 37 characters with
  // column 41 gets 41 - 1 - 37 = 3. If the part already reaches or passes the column, as 47
  // characters would with column 45, the minimum of 1 applies: the comment moves to the right but
  // stays apart from the value.
  const int defaultBlanks = BlanksBefore(line.column, defaultPart.size());
  if (!change) return CommentedLine(defaultPart, defaultBlanks, line);
  const QByteArray part = KeyPart(line, change->value);
  // Column 0 means that the change names no column. The default's blanks are then reused, and the
  // ";" shifts by the difference in value length. Any other column is applied to the new length.
  // For suspension_mechanical_drag_coeff the default part has 43 characters and column 48, which
  // gives 4 blanks; the view's value makes it 44 with column 49, which gives 4 again, so the ";"
  // moves one character to the right.
  const int blanks = change->column == 0 ? defaultBlanks : BlanksBefore(change->column, part.size());
  return CommentedLine(part, blanks, line);
}

}  // namespace

// A view of the constant table itself, without a copy. It stays valid for the whole run, as do the
// texts in its rows, which are string literals.
std::span<const AILine> DefaultAIFileText() { return kLines; }

// Looks a key up by its exact name, with case and underscores as written in the table. The
// returned view points at a string literal, so callers may keep it. An unknown key gives an empty
// view, which callers have to test for if they need to tell it from a described one.
std::string_view KeyDescription(std::string_view key) {
  // Built on the first call and only read after that. C++ runs the initialisation of a local
  // static once even when several threads arrive together, so no lock is needed here as long as
  // the hash stays const.
  static const QHash<QByteArray, std::string_view> byKey = [] {
    QHash<QByteArray, std::string_view> h;
    // The keys are copied into the hash while the texts remain views of the table's literals.
    // Inserting a name a second time replaces the first text, so with a duplicate entry in
    // kDescriptions the later one would count.
    for (const Description& d : kDescriptions) h.insert(Bytes(d.key), d.text);
    return h;
  }();
  // value() returns a default-constructed view for a missing key and adds nothing to the hash,
  // unlike the non-const operator[].
  return byKey.value(Bytes(key));
}

// Collects the names from the Header rows, in file order and without brackets: the first is
// behavior, the last GP. Names are not checked for repeats, so a section header entered twice in
// the table would be listed twice.
QList<QByteArray> AISectionNames() {
  QList<QByteArray> names;
  for (const AILine& line : kLines)
    if (line.kind == AILineKind::Header) names.append(Bytes(line.name));
  return names;
}

// Renders the whole table, one list entry per row, so entry i is always row i of
// DefaultAIFileText, blanks included. A change applies where both its section and its key match,
// which keeps apart keys that repeat across sections: a change for avoid_time_coeff in
// leaving_pits leaves the one in entering_pits as it is. A change that matches no row has no
// effect and is not reported. The changes are only read during the call; the returned lines own
// their bytes.
QList<QByteArray> RenderAIFile(HeaderForm headers, std::span<const ValueChange> changes) {
  QList<QByteArray> out;
  out.reserve(qsizetype(std::size(kLines)));
  // Empty until the first Header row. The table has no key before that row, so each key is
  // compared with a real section name.
  std::string_view section;
  for (const AILine& line : kLines) {
    // Set before the changes are searched and kept over the rows that follow, since key rows do
    // not carry their section. This makes the order of the table matter: a key moved past a header
    // belongs to another section, and changes meant for its old section no longer reach it.
    if (line.kind == AILineKind::Header) section = line.name;
    // Starts at null for every row, so that a change found for one key cannot carry over to the
    // next line.
    const ValueChange* change = nullptr;
    // Limits changes to active keys. In line_improvement, for instance, dlat_accel_k1 has a Key
    // row with 0.00500 and an Alternative row with 0.00300, and a change replaces only the first.
    // The search does not stop at a match, so if several changes name the same section and key,
    // the last one in the span wins.
    if (line.kind == AILineKind::Key)
      for (const ValueChange& c : changes)
        if (c.section == section && c.key == line.name) change = &c;
    out.append(RenderLine(line, headers, change));
  }
  return out;
}

// The lines of a fresh file: spaced section headers and the table's own values. WriteDefaultAIFile
// writes exactly these.
QList<QByteArray> NewAIFileLines() { return RenderAIFile(HeaderForm::Spaced, {}); }

// Gives other code the same respelled values that ViewAIFileLines uses, so both show the same text
// for these keys. The span refers to a constant table and stays valid for the whole run.
std::span<const ValueChange> ViewValueTexts() { return kViewValueTexts; }

// Differs from NewAIFileLines only on the lines named in kViewValueTexts, and there in spelling,
// not in amount: 0.012500 becomes 0.0125000. Compare numbers, not text, when checking these lines
// against a written file.
QList<QByteArray> ViewAIFileLines() { return RenderAIFile(HeaderForm::Spaced, kViewValueTexts); }

// Expects lines without line ends, which is how the render functions return them, because the ends
// are added in the join. The bytes go out as given, with no change of encoding. Nothing is
// returned, so a caller gets no status from this function.
void WriteTextLines(const QString& path, const QList<QByteArray>& lines) {
  // The complete text is put together in memory first and handed over in a single call, so the
  // file is not built up line by line.
  platform::files::WriteAtomic(path, platform::files::JoinLinesCrLf(lines));
}

// Takes its lines from NewAIFileLines and not from ViewAIFileLines, so the file gets the table's
// spellings, for example 0.320000 for alt_accel_k2 where the viewer shows 0.32000.
void WriteDefaultAIFile(const QString& path) { WriteTextLines(path, NewAIFileLines()); }

}  // namespace tavrin::defaults
