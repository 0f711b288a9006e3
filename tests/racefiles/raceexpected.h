/*
 * Keeps the expected values as raw text tables that have to be parsed before they can be compared.
 * The slot number, 1 to 19, joins a race's entry table, name columns and facts with each other.
 * The pool table leads from a race and slot to a pool driver, and from there to a letter in the
 * chance sets and to the driver whose photo code is used. Several facts can also be worked out
 * from these tables, so a change to one string usually needs a matching change in another.
 */
#pragma once
// The eleven 1967 race lists as their descriptions print them, slot by slot,
// kept apart from the program's data so that the tests check the data and the
// writer against them: the pool table, the chance sets, and per race its entry
// table, its name columns and the facts its description states in words (one
// line each: quickness decimals, ";" columns and comments that are not the
// usual ones, slots sharing a chance set, rating ranges, people's rules).
namespace raceexpected {

// A cell gives the slot a pool driver has in that race, and "-" means that he is not in it. Each
// race column holds 1 to 19 once, so a slot leads back to exactly one row; a change must keep
// that. Slot 4 at Kyalami is pool driver 21, who has chance set D and the photo code of driver 4.
// Pool drivers 1 to 19 are the default file in slot order and use their own photo codes. The text
// starts with a line break, so its first line is empty.
inline const char* const kPoolSlots = R"(
| Pool driver | Default file | Kyalami | Mexico City | Monaco | Monza | Mosport | Nürburgring | Rouen | Silverstone | Spa-Francorchamps | Watkins Glen | Zandvoort | Chance set | Photo code of |
|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|
| 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | A | 1 |
| 2 | 2 | 2 | 2 | 2 | 2 | 2 | 2 | 2 | 2 | 2 | 2 | 2 | B | 2 |
| 3 | 3 | - | - | - | - | - | - | - | - | 3 | - | 3 | C | 3 |
| 4 | 4 | - | 4 | - | 4 | 4 | 4 | 4 | 4 | 4 | 4 | 4 | D | 4 |
| 5 | 5 | - | 5 | 5 | 5 | 5 | 5 | 5 | 5 | - | 5 | 5 | E | 5 |
| 6 | 6 | 6 | 6 | 6 | 6 | - | 6 | - | 6 | 6 | 6 | 6 | F | 6 |
| 7 | 7 | - | - | - | 7 | - | - | - | - | - | 7 | - | G | 7 |
| 8 | 8 | 8 | 8 | 8 | 8 | 8 | 8 | 8 | 8 | 8 | 8 | 8 | H | 8 |
| 9 | 9 | - | - | 9 | - | - | - | - | - | - | - | - | E | 9 |
| 10 | 10 | - | - | 10 | - | - | - | - | - | - | - | - | C | 10 |
| 11 | 11 | 11 | 11 | - | 11 | 11 | 10 | - | 11 | 10 | 11 | - | G | 11 |
| 12 | 12 | 12 | 12 | 12 | 12 | 12 | 11 | 10 | 12 | 11 | 12 | 11 | B | 12 |
| 13 | 13 | - | 13 | 13 | - | - | - | - | - | - | 13 | - | D | 13 |
| 14 | 14 | 13 | - | 14 | 13 | 14 | 12 | 11 | 14 | 13 | 14 | 12 | G | 14 |
| 15 | 15 | - | 15 | 15 | 14 | 15 | 13 | 12 | 15 | 14 | 15 | 13 | C | 15 |
| 16 | 16 | 14 | 16 | 16 | 15 | 16 | 14 | 13 | 16 | 15 | 16 | 14 | E | 16 |
| 17 | 17 | 15 | 17 | 17 | 16 | 17 | 15 | 14 | 17 | 16 | 17 | 15 | G | 17 |
| 18 | 18 | 16 | 18 | 18 | - | - | 16 | 15 | 18 | 17 | - | 16 | G | 18 |
| 19 | 19 | - | - | - | 18 | - | - | - | - | 18 | - | 17 | C | 19 |
| 20 | - | 3 | 3 | 4 | 9 | 6 | 7 | 6 | 7 | 7 | 9 | 9 | C | 3 |
| 21 | - | 4 | 19 | 3 | 3 | 3 | 3 | 3 | 3 | 5 | 3 | 7 | D | 4 |
| 22 | - | 5 | - | - | - | - | - | - | - | - | - | - | E | 5 |
| 23 | - | 7 | - | 7 | - | - | - | 7 | 9 | 9 | - | 10 | G | 7 |
| 24 | - | 9 | - | - | - | - | - | 18 | - | - | - | - | E | 9 |
| 25 | - | 10 | - | 11 | - | - | - | 19 | - | 19 | - | - | C | 10 |
| 26 | - | 17 | - | - | - | - | 18 | - | - | - | - | - | D | 13 |
| 27 | - | 18 | - | - | - | - | - | - | - | - | - | - | C | 15 |
| 28 | - | 19 | - | - | - | 7 | - | - | - | - | - | - | C | 4 |
| 29 | - | - | 7 | - | 10 | - | 9 | 9 | 10 | 12 | 10 | - | G | 7 |
| 30 | - | - | 9 | - | 19 | - | - | - | - | - | - | - | E | 9 |
| 31 | - | - | 10 | - | - | 10 | - | - | - | - | - | - | C | 10 |
| 32 | - | - | 14 | - | - | - | - | - | - | - | 18 | - | G | 14 |
| 33 | - | - | - | 19 | - | - | 19 | - | - | - | - | - | C | 19 |
| 34 | - | - | - | - | 17 | - | - | - | - | - | - | - | G | 18 |
| 35 | - | - | - | - | - | 9 | - | 17 | 13 | - | - | - | E | 9 |
| 36 | - | - | - | - | - | 13 | - | - | - | - | - | - | D | 13 |
| 37 | - | - | - | - | - | 18 | - | 16 | - | - | - | - | G | 18 |
| 38 | - | - | - | - | - | 19 | - | - | - | - | - | - | C | 4 |
| 39 | - | - | - | - | - | - | 17 | - | - | - | - | 19 | C | 19 |
| 40 | - | - | - | - | - | - | - | - | 19 | - | - | 18 | C | 4 |
| 41 | - | - | - | - | - | - | - | - | - | - | 19 | - | C | 19 |
)";

// One row per letter used in the pool table's chance set column, with thirteen whole numbers under
// the key names they belong to. Sets can be almost alike: A and H differ in engine_problem alone,
// 50 against 55, which is why slots 1 and 8 stand apart in the races' facts. Changing a number
// here changes the expectation for each pool driver with that letter, in all his races.
inline const char* const kChanceSets = R"(
| Set | brake_failure | brake_problem | coolant_leak | engine_failure | engine_problem | fuel_leak | fuel_system_failure | fuel_system_problem | oil_leak | suspension_failure | suspension_problem | tire_failure | tire_problem |
|---|---|---|---|---|---|---|---|---|---|---|---|---|---|
| A | 35 | 35 | 35 | 50 | 50 | 35 | 35 | 35 | 35 | 50 | 50 | 40 | 35 |
| B | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 | 15 |
| C | 30 | 30 | 30 | 35 | 35 | 30 | 30 | 30 | 35 | 30 | 30 | 30 | 30 |
| D | 40 | 40 | 40 | 60 | 60 | 35 | 40 | 35 | 50 | 35 | 50 | 35 | 35 |
| E | 45 | 45 | 55 | 65 | 60 | 45 | 55 | 55 | 50 | 50 | 45 | 45 | 45 |
| F | 35 | 35 | 35 | 40 | 55 | 35 | 35 | 35 | 35 | 35 | 35 | 35 | 35 |
| G | 35 | 35 | 40 | 60 | 55 | 35 | 35 | 35 | 35 | 40 | 40 | 35 | 35 |
| H | 35 | 35 | 35 | 50 | 55 | 35 | 35 | 35 | 35 | 50 | 50 | 40 | 35 |
)";

// The four members are plain pointers to string literals, which last for the whole run, so nothing
// is owned or freed. They are filled by position and have the same type: swapping two of them here
// or in a row below would still compile and put a table in the wrong place.
struct Race {
  // A short lower-case name without blanks or accents. It comes back as the first word after
  // "race" in the facts, whose next field, without the year, is the heading of the race's column
  // in the pool table: "spa" leads to "Spa-Francorchamps 1967" and so to "Spa-Francorchamps".
  const char* key;
  // Nineteen rows by slot, but not written alike in all races. magic_grip is bare in the first
  // three and in double quotes from Monza on, and Rouen, Silverstone and Spa add a word in
  // brackets, as in "12 (British)". Reading has to allow for both. The digits of magic_grip count
  // as text: 1.070 keeps its last zero, while 1.03 has none. "none" is a word of its own and not a
  // zero. The slots with "yes" under added are those that end the race line in the facts.
  const char* entries;  // the entry table
  // The numbers are the columns of the ";" on those lines. The form differs: the first three races
  // also give the parts of home_town, which the facts repeat; the next six have no such column;
  // the last two are a sentence with three lists. There the nth number belongs to slot n, so the
  // 18th home_town number at Watkins Glen, 32, is slot 18's. In that sentence the names appear
  // once in backquotes before the lists start, which a search for a name has to pass over.
  const char* columns;  // the name columns: a table, or three lists by slot
  // One fact per line, told apart by its first word. Pairs are slot=value: "quickness 16=5" means
  // five decimals in slot 16, "column photo 17=33" a ";" at column 33 in slot 17. Commas join
  // slots of one group and blanks part the groups. Lines that do not apply are left out, so a
  // missing word is normal. A sets line need not name each group either: at Zandvoort slots 4 and
  // 7 both have set D but are not listed. Slots under notown are those with 1 under parts.
  const char* facts;
};

// The races stand in the order of the pool table's columns. Slot 17 at Kyalami shows how the
// strings meet: the pool table makes it driver 26 with set D, the same set as slot 4, hence "4,17"
// under sets. The entry table marks it as added, so 17 also ends the race line, and the facts give
// it seven quickness decimals and its own columns for photo and magic_grip. The added slots keep
// the order written there, 19 17 18, which is not ascending.
inline const Race kRaces[] = {
    {"kyalami",
     R"(
| N | team_number | team_order | car_number | nationality | helmet_color | bump_order | magic_grip | added |
|---|---|---|---|---|---|---|---|---|
| 1 | 5 | 1 | 5 | 12 | 1 | 19 | none | no |
| 2 | 0 | 1 | 1 | 1 | 3 | 17 | none | no |
| 3 | 1 | 3 | 20 | 12 | 14 | 8 | 1.03 | no |
| 4 | 1 | 1 | 13 | 12 | 14 | 6 | 1.070 | no |
| 5 | 2 | 2 | 19 | 22 | 6 | 12 | 1.005 | no |
| 6 | 6 | 1 | 7 | 12 | 14 | 11 | none | no |
| 7 | 0 | 3 | 12 | 12 | 8 | 2 | 1.03 | no |
| 8 | 5 | 2 | 6 | 12 | 1 | 18 | none | no |
| 9 | 2 | 3 | 10 | 22 | 14 | 3 | 1.03 | no |
| 10 | 5 | 1 | 18 | 12 | 14 | 14 | none | no |
| 11 | 2 | 5 | 11 | 24 | 14 | 5 | 1.02 | no |
| 12 | 0 | 2 | 2 | 20 | 14 | 15 | none | no |
| 13 | 2 | 1 | 14 | 2 | 2 | 10 | none | no |
| 14 | 3 | 1 | 9 | 26 | 0 | 16 | none | no |
| 15 | 2 | 4 | 17 | 25 | 13 | 7 | 1.03 | no |
| 16 | 2 | 2 | 15 | 16 | 14 | 9 | none | no |
| 17 | 0 | 2 | 8 | 22 | 8 | 1 | 1.03 | yes |
| 18 | 0 | 2 | 3 | 22 | 14 | 13 | none | yes |
| 19 | 3 | 4 | 16 | 5 | 14 | 4 | 1.03 | yes |
)",
     R"(
| N | first_name | last_name | home_town | home_town parts |
|---|---|---|---|---|
| 1 | 45 | 45 | 49 | 2 |
| 2 | 49 | 45 | 49 | 2 |
| 3 | 45 | 45 | 41 | 1 |
| 4 | 50 | 51 | 42 | 1 |
| 5 | 32 | 30 | 40 | 1 |
| 6 | 45 | 49 | 49 | 2 |
| 7 | 47 | 49 | 39 | 1 |
| 8 | 45 | 49 | 49 | 2 |
| 9 | 46 | 44 | 43 | 1 |
| 10 | 47 | 49 | 44 | 1 |
| 11 | 45 | 45 | 49 | 2 |
| 12 | 45 | 45 | 49 | 2 |
| 13 | 49 | 45 | 49 | 2 |
| 14 | 45 | 49 | 49 | 3 |
| 15 | 45 | 45 | 49 | 2 |
| 16 | 49 | 45 | 49 | 2 |
| 17 | 42 | 45 | 47 | 1 |
| 18 | 44 | 46 | 43 | 1 |
| 19 | 43 | 44 | 43 | 1 |
)",
     R"(
race kyalami | Kyalami 1967 | 635 | no | 19 17 18
quickness 16=5 17=7
column nationality 7=46 19=44
column chance_tire_problem 10=49 12=49
column magic_grip 3=48 7=48 17=48 5=33
column photo 17=33
column global_hype_scaling 3=38 10=38 17=38 19=38 4=39
comment photo 9 "; photo file"
comment last_name 5 ";last_name"
comment magic_grip 5 "; magic grip"
sets 2,12 3,10,18,19 4,17 5,9,14 7,11,13,15,16 1 6 8
range aggression 0.970000 1.030000
range alertness 0.990000 1.030000
range experience 0.960000 1.050000
range hype 0.985000 1.012500
range qualifying 0.990000 1.020000
range quickness 0.970000 1.056000
range global_hype_scaling 0.05 0.95
parts 1=2 2=2 3=1 4=1 5=1 6=2 7=1 8=2 9=1 10=1 11=2 12=2 13=2 14=3 15=2 16=2 17=1 18=1 19=1
samephoto 4,19
)"},
    {"mexico",
     R"(
| N | team_number | team_order | car_number | nationality | helmet_color | bump_order | magic_grip | added |
|---|---|---|---|---|---|---|---|---|
| 1 | 5 | 1 | 5 | 12 | 1 | 19 | none | no |
| 2 | 0 | 1 | 1 | 1 | 3 | 17 | none | no |
| 3 | 1 | 3 | 20 | 12 | 14 | 8 | 1.03 | no |
| 4 | 1 | 1 | 13 | 12 | 14 | 6 | 1.070 | no |
| 5 | 3 | 2 | 19 | 20 | 6 | 12 | 1.005 | no |
| 6 | 6 | 1 | 7 | 12 | 14 | 11 | none | no |
| 7 | 0 | 3 | 12 | 10 | 8 | 2 | 1.03 | no |
| 8 | 5 | 2 | 6 | 12 | 1 | 18 | none | no |
| 9 | 4 | 3 | 10 | 12 | 14 | 3 | 1.03 | no |
| 10 | 5 | 1 | 18 | 26 | 14 | 14 | none | no |
| 11 | 2 | 5 | 11 | 24 | 14 | 5 | 1.02 | no |
| 12 | 0 | 2 | 2 | 20 | 14 | 15 | none | no |
| 13 | 1 | 2 | 8 | 10 | 8 | 1 | 1.070 | no |
| 14 | 5 | 1 | 14 | 16 | 2 | 10 | none | no |
| 15 | 4 | 2 | 3 | 20 | 14 | 13 | none | no |
| 16 | 3 | 1 | 9 | 26 | 0 | 16 | none | no |
| 17 | 2 | 4 | 17 | 25 | 13 | 7 | 1.03 | no |
| 18 | 2 | 2 | 15 | 16 | 14 | 9 | none | no |
| 19 | 1 | 1 | 13 | 12 | 14 | 6 | 1.070 | no |
)",
     R"(
| N | first_name | last_name | home_town | home_town parts |
|---|---|---|---|---|
| 1 | 45 | 45 | 49 | 2 |
| 2 | 49 | 45 | 49 | 2 |
| 3 | 45 | 45 | 41 | 1 |
| 4 | 49 | 49 | 49 | 2 |
| 5 | 33 | 33 | 49 | 2 |
| 6 | 45 | 49 | 49 | 2 |
| 7 | 47 | 47 | 38 | 1 |
| 8 | 45 | 49 | 49 | 2 |
| 9 | 51 | 46 | 38 | 1 |
| 10 | 46 | 48 | 43 | 1 |
| 11 | 45 | 45 | 49 | 2 |
| 12 | 45 | 45 | 49 | 2 |
| 13 | 49 | 45 | 49 | 2 |
| 14 | 49 | 46 | 32 | 1 |
| 15 | 45 | 45 | 49 | 2 |
| 16 | 45 | 49 | 49 | 3 |
| 17 | 45 | 45 | 49 | 2 |
| 18 | 49 | 45 | 49 | 2 |
| 19 | 50 | 51 | 42 | 1 |
)",
     R"(
race mexico | Mexico City 1967 | 636 | yes |
quickness 13=7 18=5
column nationality 7=46 14=46
column chance_tire_problem 10=49 12=49
column magic_grip 3=48 7=48 5=33
column photo 13=33
column global_hype_scaling 3=38 14=36 19=39
comment photo 9 "; photo file"
comment last_name 5 ";last_name"
comment magic_grip 5 "; magic grip"
sets 2,12 3,10,15 4,13,19 5,9,16 7,11,14,17,18 1 6 8
range aggression 0.970000 1.030000
range alertness 0.980000 1.030000
range experience 0.960000 1.050000
range hype 0.985000 1.010000
range qualifying 0.990000 1.020000
range quickness 0.952000 1.056000
range global_hype_scaling 0.05 1.0
parts 1=2 2=2 3=1 4=2 5=2 6=2 7=1 8=2 9=1 10=1 11=2 12=2 13=2 14=1 15=2 16=3 17=2 18=2 19=1
samephoto 4,19
accent 14
)"},
    {"monaco",
     R"(
| N | team_number | team_order | car_number | nationality | helmet_color | bump_order | magic_grip | added |
|---|---|---|---|---|---|---|---|---|
| 1 | 5 | 1 | 5 | 12 | 1 | 19 | none | no |
| 2 | 0 | 1 | 1 | 1 | 3 | 17 | none | no |
| 3 | 1 | 1 | 13 | 12 | 14 | 6 | 1.070 | no |
| 4 | 1 | 3 | 20 | 12 | 14 | 8 | 1.03 | no |
| 5 | 3 | 2 | 19 | 20 | 6 | 12 | 1.005 | no |
| 6 | 6 | 1 | 7 | 12 | 14 | 11 | none | no |
| 7 | 0 | 3 | 12 | 12 | 8 | 2 | 1.03 | no |
| 8 | 5 | 2 | 6 | 12 | 1 | 18 | none | no |
| 9 | 3 | 3 | 10 | 26 | 14 | 3 | 1.03 | no |
| 10 | 4 | 1 | 18 | 14 | 14 | 14 | none | no |
| 11 | 5 | 1 | 18 | 12 | 14 | 14 | none | no |
| 12 | 0 | 2 | 2 | 20 | 14 | 15 | none | no |
| 13 | 1 | 2 | 8 | 10 | 8 | 1 | 1.070 | no |
| 14 | 2 | 1 | 14 | 2 | 2 | 10 | none | no |
| 15 | 4 | 2 | 3 | 20 | 14 | 13 | none | no |
| 16 | 3 | 1 | 9 | 26 | 0 | 16 | none | no |
| 17 | 2 | 4 | 17 | 25 | 13 | 7 | 1.03 | no |
| 18 | 2 | 2 | 15 | 16 | 14 | 9 | none | no |
| 19 | 0 | 4 | 16 | 10 | 14 | 4 | 1.03 | no |
)",
     R"(
| N | first_name | last_name | home_town | home_town parts |
|---|---|---|---|---|
| 1 | 45 | 45 | 49 | 2 |
| 2 | 49 | 45 | 49 | 2 |
| 3 | 50 | 51 | 42 | 1 |
| 4 | 45 | 45 | 41 | 1 |
| 5 | 33 | 33 | 49 | 2 |
| 6 | 45 | 49 | 49 | 2 |
| 7 | 47 | 49 | 39 | 1 |
| 8 | 45 | 49 | 49 | 2 |
| 9 | 49 | 45 | 49 | 3 |
| 10 | 49 | 49 | 49 | 2 |
| 11 | 47 | 49 | 44 | 1 |
| 12 | 45 | 45 | 49 | 2 |
| 13 | 49 | 45 | 49 | 2 |
| 14 | 49 | 45 | 49 | 2 |
| 15 | 45 | 45 | 49 | 2 |
| 16 | 45 | 49 | 49 | 3 |
| 17 | 45 | 45 | 49 | 2 |
| 18 | 49 | 45 | 49 | 2 |
| 19 | 47 | 51 | 43 | 1 |
)",
     R"(
race monaco | Monaco 1967 | 634 | no |
quickness 13=7 18=5
column nationality 7=46
column chance_tire_problem 10=49 11=49 12=49
column magic_grip 4=48 7=48 5=33
column photo 13=33
column global_hype_scaling 3=39 4=38 11=38 19=38
comment photo 9 "; photo file"
comment last_name 5 ";last_name"
comment magic_grip 5 "; magic grip"
sets 2,12 3,13 4,10,11,15,19 5,9,16 7,14,17,18 1 6 8
range aggression 0.970000 1.030000
range alertness 0.980000 1.030000
range experience 0.960000 1.050000
range hype 0.985000 1.012500
range qualifying 1.000000 1.020000
range quickness 0.952000 1.056000
range global_hype_scaling 0.05 1.0
parts 1=2 2=2 3=1 4=1 5=2 6=2 7=1 8=2 9=3 10=2 11=1 12=2 13=2 14=2 15=2 16=3 17=2 18=2 19=1
samephoto 10,11
)"},
    {"monza",
     R"(
| N | team_number | team_order | car_number | nationality | helmet_color | bump_order | magic_grip | added |
|---|---|---|---|---|---|---|---|---|
| 1 | 5 | 1 | 5 | 12 | 1 | 19 | none | no |
| 2 | 0 | 1 | 1 | 1 | 3 | 17 | none | no |
| 3 | 1 | 1 | 13 | 12 | 14 | 6 | "1.070" | no |
| 4 | 1 | 1 | 13 | 12 | 14 | 1 | "1.070" | no |
| 5 | 3 | 2 | 19 | 20 | 6 | 12 | "1.005" | no |
| 6 | 6 | 1 | 7 | 12 | 14 | 11 | none | no |
| 7 | 2 | 3 | 12 | 3 | 8 | 14 | "1.045" | no |
| 8 | 5 | 2 | 6 | 12 | 1 | 18 | none | no |
| 9 | 1 | 3 | 20 | 12 | 14 | 8 | "1.03" | no |
| 10 | 0 | 3 | 12 | 10 | 8 | 2 | "1.03" | no |
| 11 | 2 | 5 | 11 | 24 | 14 | 5 | "1.02" | no |
| 12 | 0 | 2 | 2 | 20 | 14 | 15 | none | no |
| 13 | 2 | 1 | 14 | 2 | 2 | 10 | none | no |
| 14 | 4 | 2 | 3 | 20 | 14 | 13 | none | no |
| 15 | 3 | 1 | 9 | 26 | 0 | 16 | none | no |
| 16 | 2 | 4 | 17 | 25 | 13 | 7 | "1.03" | no |
| 17 | 5 | 2 | 15 | 14 | 14 | 9 | "1.03" | no |
| 18 | 4 | 4 | 16 | 14 | 14 | 4 | "1.02" | no |
| 19 | 4 | 3 | 10 | 12 | 14 | 3 | "1.03" | yes |
)",
     R"(
| N | first_name | last_name | home_town |
|---|---|---|---|
| 1 | 45 | 45 | 49 |
| 2 | 49 | 45 | 49 |
| 3 | 50 | 51 | 42 |
| 4 | 49 | 49 | 49 |
| 5 | 33 | 33 | 49 |
| 6 | 45 | 49 | 49 |
| 7 | 49 | 45 | 49 |
| 8 | 45 | 49 | 49 |
| 9 | 45 | 45 | 41 |
| 10 | 47 | 47 | 38 |
| 11 | 45 | 45 | 49 |
| 12 | 45 | 45 | 49 |
| 13 | 49 | 45 | 49 |
| 14 | 45 | 45 | 49 |
| 15 | 45 | 49 | 49 |
| 16 | 45 | 45 | 49 |
| 17 | 53 | 44 | 35 |
| 18 | 49 | 49 | 49 |
| 19 | 51 | 46 | 38 |
)",
     R"(
race monza | Monza 1967 | 637 | no | 19
quickness 17=5
column nationality 10=46
column bump_order 7=46
column chance_tire_problem 12=49
column magic_grip 5=33 9=48 10=48
column global_hype_scaling 3=39 9=38
comment photo 19 "; photo file"
comment last_name 5 ";last_name"
comment magic_grip 5 "; magic grip"
magicbefore 17
sets 2,12 3,4 5,15,19 7,10,11,13,16,17 9,14,18 1 6 8
range aggression 0.970000 1.030000
range alertness 0.980000 1.030000
range experience 0.960000 1.050000
range hype 0.985000 1.012500
range qualifying 0.990000 1.020000
range quickness 0.952000 1.050000
range global_hype_scaling 0.05 1.0
names 2-9 4-10
parts 1=2 2=2 3=1 4=2 5=2 6=2 7=2 8=2 9=1 10=1 11=2 12=2 13=2 14=2 15=3 16=2 17=1 18=2 19=1
notown 3 9 10 17 19
samephoto 3,4 7,10
)"},
    {"mosport",
     R"(
| N | team_number | team_order | car_number | nationality | helmet_color | bump_order | magic_grip | added |
|---|---|---|---|---|---|---|---|---|
| 1 | 5 | 1 | 5 | 12 | 1 | 19 | none | no |
| 2 | 0 | 1 | 1 | 1 | 3 | 17 | none | no |
| 3 | 1 | 1 | 13 | 12 | 14 | 6 | "1.070" | no |
| 4 | 1 | 1 | 13 | 12 | 14 | 6 | "1.070" | no |
| 5 | 3 | 2 | 19 | 20 | 6 | 12 | "1.005" | no |
| 6 | 1 | 3 | 20 | 12 | 14 | 8 | "1.03" | no |
| 7 | 3 | 4 | 16 | 5 | 14 | 4 | "1.03" | no |
| 8 | 5 | 2 | 6 | 12 | 1 | 18 | none | no |
| 9 | 1 | 3 | 10 | 12 | 14 | 3 | "1.03" | no |
| 10 | 5 | 1 | 18 | 26 | 14 | 14 | none | no |
| 11 | 2 | 5 | 11 | 24 | 14 | 5 | "1.02" | no |
| 12 | 0 | 2 | 2 | 20 | 14 | 15 | none | no |
| 13 | 2 | 2 | 8 | 12 | 8 | 1 | "1.03" | no |
| 14 | 2 | 1 | 14 | 2 | 2 | 10 | none | no |
| 15 | 4 | 2 | 3 | 20 | 14 | 13 | none | no |
| 16 | 3 | 1 | 9 | 26 | 0 | 16 | none | no |
| 17 | 2 | 4 | 17 | 25 | 13 | 7 | "1.03" | no |
| 18 | 5 | 2 | 15 | 5 | 14 | 9 | "1.03" | no |
| 19 | 2 | 4 | 16 | 5 | 14 | 4 | "1.03" | no |
)",
     R"(
| N | first_name | last_name | home_town |
|---|---|---|---|
| 1 | 45 | 45 | 49 |
| 2 | 49 | 45 | 49 |
| 3 | 50 | 51 | 42 |
| 4 | 49 | 49 | 49 |
| 5 | 33 | 33 | 49 |
| 6 | 45 | 45 | 41 |
| 7 | 43 | 44 | 43 |
| 8 | 45 | 49 | 49 |
| 9 | 48 | 43 | 38 |
| 10 | 46 | 48 | 43 |
| 11 | 45 | 45 | 49 |
| 12 | 45 | 45 | 49 |
| 13 | 42 | 44 | 43 |
| 14 | 49 | 45 | 49 |
| 15 | 45 | 45 | 49 |
| 16 | 45 | 49 | 49 |
| 17 | 45 | 45 | 49 |
| 18 | 49 | 43 | 36 |
| 19 | 44 | 44 | 43 |
)",
     R"(
race mosport | Mosport 1967 | 637 | no |
quickness 13=7 18=5
column nationality 7=44 18=44 19=44
column chance_tire_problem 10=49 12=49
column magic_grip 5=33 6=48 13=48
column photo 13=33
column global_hype_scaling 3=39 6=38 7=38 13=38 19=38
comment photo 9 "; photo file"
comment last_name 5 ";last_name"
comment magic_grip 5 "; magic grip"
sets 2,12 3,4,13 5,9,16 6,7,10,15,19 11,14,17,18 1 8
range aggression 0.970000 1.030000
range alertness 0.990000 1.030000
range experience 0.960000 1.050000
range hype 0.985000 1.012500
range qualifying 0.990000 1.020000
range quickness 0.952000 1.056000
range global_hype_scaling 0.05 0.95
names 2-6 4-7
parts 1=2 2=2 3=1 4=2 5=2 6=1 7=1 8=2 9=1 10=1 11=2 12=2 13=1 14=2 15=2 16=3 17=2 18=1 19=1
notown 3 6 7 9 10 13 18 19
samephoto 3,4,7,19
)"},
    {"nurburgring",
     R"(
| N | team_number | team_order | car_number | nationality | helmet_color | bump_order | magic_grip | added |
|---|---|---|---|---|---|---|---|---|
| 1 | 5 | 1 | 5 | 12 | 1 | 19 | none | no |
| 2 | 0 | 1 | 1 | 1 | 3 | 17 | none | no |
| 3 | 1 | 1 | 13 | 12 | 14 | 6 | "1.070" | no |
| 4 | 1 | 1 | 13 | 12 | 14 | 6 | "1.070" | no |
| 5 | 3 | 2 | 19 | 20 | 6 | 12 | "1.005" | no |
| 6 | 6 | 1 | 7 | 12 | 14 | 11 | none | no |
| 7 | 1 | 3 | 20 | 12 | 14 | 8 | "1.03" | no |
| 8 | 5 | 2 | 6 | 12 | 1 | 18 | none | no |
| 9 | 0 | 3 | 12 | 10 | 8 | 2 | "1.03" | no |
| 10 | 2 | 5 | 11 | 24 | 14 | 5 | "1.02" | no |
| 11 | 0 | 2 | 2 | 20 | 14 | 15 | none | no |
| 12 | 2 | 1 | 14 | 2 | 2 | 10 | none | no |
| 13 | 4 | 2 | 3 | 20 | 14 | 13 | none | no |
| 14 | 3 | 1 | 9 | 26 | 0 | 16 | none | no |
| 15 | 2 | 4 | 17 | 25 | 13 | 7 | "1.03" | no |
| 16 | 2 | 2 | 15 | 16 | 14 | 9 | none | no |
| 17 | 2 | 4 | 16 | 11 | 14 | 4 | "1.03" | no |
| 18 | 0 | 2 | 8 | 22 | 8 | 1 | "1.03" | yes |
| 19 | 0 | 4 | 16 | 10 | 14 | 4 | "1.03" | yes |
)",
     R"(
| N | first_name | last_name | home_town |
|---|---|---|---|
| 1 | 45 | 45 | 49 |
| 2 | 49 | 45 | 49 |
| 3 | 50 | 51 | 42 |
| 4 | 49 | 49 | 49 |
| 5 | 33 | 33 | 49 |
| 6 | 45 | 49 | 49 |
| 7 | 45 | 45 | 41 |
| 8 | 45 | 49 | 49 |
| 9 | 47 | 47 | 38 |
| 10 | 45 | 45 | 49 |
| 11 | 45 | 45 | 49 |
| 12 | 49 | 45 | 49 |
| 13 | 45 | 45 | 49 |
| 14 | 45 | 49 | 49 |
| 15 | 45 | 45 | 49 |
| 16 | 49 | 45 | 49 |
| 17 | 47 | 44 | 44 |
| 18 | 42 | 45 | 47 |
| 19 | 47 | 51 | 43 |
)",
     R"(
race nurburgring | Nürburgring 1967 | 636 | no | 18 19
quickness 16=5 18=7
column nationality 9=46
column chance_tire_problem 11=49
column magic_grip 5=33 7=48 9=48 18=48
column photo 18=33
column global_hype_scaling 3=39 7=38 17=38 18=38 19=38
comment last_name 5 ";last_name"
comment magic_grip 5 "; magic grip"
sets 2,11 3,4,18 5,14 7,13,17,19 9,10,12,15,16 1 6 8
range aggression 0.970000 1.030000
range alertness 0.990000 1.030000
range experience 0.960000 1.050000
range hype 0.985000 1.012500
range qualifying 0.990000 1.020000
range quickness 0.952000 1.050000
range global_hype_scaling 0.05 0.95
names 2-6 4-12
parts 1=2 2=2 3=1 4=2 5=2 6=2 7=1 8=2 9=1 10=2 11=2 12=2 13=2 14=3 15=2 16=2 17=1 18=1 19=1
notown 3 7 9 17 18 19
samephoto 3,4 17,19
)"},
    {"rouen",
     R"(
| N | team_number | team_order | car_number | nationality | helmet_color | bump_order | magic_grip | added |
|---|---|---|---|---|---|---|---|---|
| 1 | 5 (Lotus) | 1 | 5 | 12 (British) | 1 | 19 | none | no |
| 2 | 0 (Brabham) | 1 | 1 | 1 (Australian) | 3 | 17 | none | no |
| 3 | 1 (BRM) | 1 | 13 | 12 (British) | 14 | 6 | "1.070" | no |
| 4 | 1 (BRM) | 1 | 13 | 12 (British) | 14 | 6 | "1.070" | no |
| 5 | 3 (Eagle) | 2 | 19 | 20 (New Zealander) | 6 | 12 | "1.005" | no |
| 6 | 1 (BRM) | 3 | 20 | 12 (British) | 14 | 8 | "1.03" | no |
| 7 | 0 (Brabham) | 3 | 12 | 12 (British) | 8 | 2 | "1.03" | no |
| 8 | 5 (Lotus) | 2 | 6 | 12 (British) | 1 | 18 | none | no |
| 9 | 0 (Brabham) | 3 | 12 | 10 (French) | 8 | 2 | "1.03" | no |
| 10 | 0 (Brabham) | 2 | 2 | 20 (New Zealander) | 14 | 15 | none | no |
| 11 | 2 (Cooper) | 1 | 14 | 2 (Austrian) | 2 | 10 | none | no |
| 12 | 4 (Ferrari) | 2 | 3 | 20 (New Zealander) | 14 | 13 | none | no |
| 13 | 3 (Eagle) | 1 | 9 | 26 (American) | 0 | 16 | none | no |
| 14 | 2 (Cooper) | 4 | 17 | 25 (Swiss) | 13 | 7 | "1.03" | no |
| 15 | 2 (Cooper) | 2 | 15 | 16 (Mexican) | 14 | 9 | none | no |
| 16 | 5 (Lotus) | 2 | 15 | 5 (Canadian) | 14 | 9 | "1.03" | yes |
| 17 | 1 (BRM) | 3 | 10 | 12 (British) | 14 | 3 | "1.03" | yes |
| 18 | 2 (Cooper) | 3 | 10 | 22 (South African) | 14 | 3 | "1.03" | yes |
| 19 | 5 (Lotus) | 1 | 18 | 12 (British) | 14 | 14 | none | yes |
)",
     R"(
| N | first_name | last_name | home_town |
|---|---|---|---|
| 1 | 45 | 45 | 49 |
| 2 | 49 | 45 | 49 |
| 3 | 50 | 51 | 42 |
| 4 | 49 | 49 | 49 |
| 5 | 33 | 33 | 49 |
| 6 | 45 | 45 | 41 |
| 7 | 47 | 49 | 39 |
| 8 | 45 | 49 | 49 |
| 9 | 47 | 47 | 38 |
| 10 | 45 | 45 | 49 |
| 11 | 49 | 45 | 49 |
| 12 | 45 | 45 | 49 |
| 13 | 45 | 49 | 49 |
| 14 | 45 | 45 | 49 |
| 15 | 49 | 45 | 49 |
| 16 | 49 | 43 | 36 |
| 17 | 48 | 43 | 38 |
| 18 | 46 | 44 | 43 |
| 19 | 47 | 49 | 44 |
)",
     R"(
race rouen | Rouen 1967 | 637 | yes | 17 16 19 18
quickness 15=5 16=5
column nationality 7=46 9=46 16=44
column magic_grip 5=33 6=48 7=48 9=48
column global_hype_scaling 3=39 6=38 19=38
column chance_tire_problem 10=49 19=49
comment photo 17 "; photo file"
comment photo 18 "; photo file"
comment last_name 5 ";last_name"
comment magic_grip 5 "; magic grip"
sets 2,10 3,4 5,13,17,18 6,12,19 7,9,11,14,15,16 1 8
range aggression 0.970000 1.030000
range alertness 0.990000 1.030000
range experience 0.960000 1.050000
range hype 0.985000 1.012500
range qualifying 0.990000 1.020000
range quickness 0.952000 1.056000
range global_hype_scaling 0.05 0.95
names 2-6 4-9
hometown 6-23
parts 1=2 2=2 3=1 4=2 5=2 6=1 7=1 8=2 9=1 10=2 11=2 12=2 13=3 14=2 15=2 16=1 17=1 18=1 19=1
notown 3 6 7 9 16 17 18 19
samephoto 3,4 7,9 15,16 17,18
blanks 13
addedlowest
)"},
    {"silverstone",
     R"(
| N | team_number | team_order | car_number | nationality | helmet_color | bump_order | magic_grip | added |
|---|---|---|---|---|---|---|---|---|
| 1 | 5 (Lotus) | 1 | 5 | 12 (British) | 1 | 19 | none | no |
| 2 | 0 (Brabham) | 1 | 1 | 1 (Australian) | 3 | 17 | none | no |
| 3 | 1 (BRM) | 1 | 13 | 12 (British) | 14 | 6 | "1.070" | no |
| 4 | 1 (BRM) | 1 | 13 | 12 (British) | 14 | 6 | "1.070" | no |
| 5 | 3 (Eagle) | 2 | 19 | 20 (New Zealander) | 6 | 12 | "1.005" | no |
| 6 | 6 (Honda) | 1 | 7 | 12 (British) | 14 | 11 | none | no |
| 7 | 1 (BRM) | 3 | 20 | 12 (British) | 14 | 8 | "1.03" | no |
| 8 | 5 (Lotus) | 2 | 6 | 12 (British) | 1 | 18 | none | no |
| 9 | 0 (Brabham) | 3 | 12 | 12 (British) | 8 | 2 | "1.03" | no |
| 10 | 0 (Brabham) | 3 | 12 | 10 (French) | 8 | 2 | "1.03" | no |
| 11 | 2 (Cooper) | 5 | 11 | 24 (Swedish) | 14 | 5 | "1.02" | no |
| 12 | 0 (Brabham) | 2 | 2 | 20 (New Zealander) | 14 | 15 | none | no |
| 13 | 1 (BRM) | 3 | 10 | 12 (British) | 14 | 3 | "1.03" | no |
| 14 | 2 (Cooper) | 1 | 14 | 2 (Austrian) | 2 | 10 | none | no |
| 15 | 4 (Ferrari) | 2 | 3 | 20 (New Zealander) | 14 | 13 | none | no |
| 16 | 3 (Eagle) | 1 | 9 | 26 (American) | 0 | 16 | none | no |
| 17 | 2 (Cooper) | 4 | 17 | 25 (Swiss) | 13 | 7 | "1.03" | no |
| 18 | 2 (Cooper) | 2 | 15 | 16 (Mexican) | 14 | 9 | none | no |
| 19 | 2 (Cooper) | 4 | 16 | 12 (British) | 14 | 4 | "1.03" | no |
)",
     R"(
| N | first_name | last_name | home_town |
|---|---|---|---|
| 1 | 45 | 45 | 49 |
| 2 | 49 | 45 | 49 |
| 3 | 50 | 51 | 42 |
| 4 | 49 | 49 | 49 |
| 5 | 33 | 33 | 49 |
| 6 | 45 | 49 | 49 |
| 7 | 45 | 45 | 41 |
| 8 | 45 | 49 | 49 |
| 9 | 47 | 49 | 39 |
| 10 | 47 | 47 | 38 |
| 11 | 45 | 45 | 49 |
| 12 | 45 | 45 | 49 |
| 13 | 48 | 43 | 38 |
| 14 | 49 | 45 | 49 |
| 15 | 45 | 45 | 49 |
| 16 | 45 | 49 | 49 |
| 17 | 45 | 45 | 49 |
| 18 | 49 | 45 | 49 |
| 19 | 45 | 43 | 44 |
)",
     R"(
race silverstone | Silverstone 1967 | 636 | no |
quickness 18=5
column nationality 9=46 10=46
column magic_grip 5=33 7=48 9=48 10=48
column global_hype_scaling 3=39 7=38 19=38
column chance_tire_problem 12=49
comment photo 13 "; photo file"
comment last_name 5 ";last_name"
comment magic_grip 5 "; magic grip"
sets 2,12 3,4 5,13,16 7,15,19 9,10,11,14,17,18 1 6 8
range aggression 0.970000 1.030000
range alertness 0.990000 1.030000
range experience 0.960000 1.050000
range hype 0.985000 1.012500
range qualifying 1.000000 1.020000
range quickness 0.952000 1.050000
range global_hype_scaling 0.05 0.95
names 2-6 4-9
hometown 6-23
parts 1=2 2=2 3=1 4=2 5=2 6=2 7=1 8=2 9=1 10=1 11=2 12=2 13=1 14=2 15=2 16=3 17=2 18=2 19=1
notown 3 7 9 10 13 19
samephoto 3,4,19 9,10
blanks 13
)"},
    {"spa",
     R"(
| N | team_number | team_order | car_number | nationality | helmet_color | bump_order | magic_grip | added |
|---|---|---|---|---|---|---|---|---|
| 1 | 5 (Lotus) | 1 | 5 | 12 (British) | 1 | 19 | none | no |
| 2 | 0 (Brabham) | 1 | 1 | 1 (Australian) | 3 | 17 | none | no |
| 3 | 4 (Ferrari) | 3 | 20 | 12 (British) | 14 | 8 | none | no |
| 4 | 1 (BRM) | 1 | 13 | 12 (British) | 14 | 6 | "1.070" | no |
| 5 | 1 (BRM) | 1 | 13 | 12 (British) | 14 | 6 | "1.070" | no |
| 6 | 6 (Honda) | 1 | 7 | 12 (British) | 14 | 11 | none | no |
| 7 | 1 (BRM) | 3 | 20 | 12 (British) | 14 | 8 | "1.03" | no |
| 8 | 5 (Lotus) | 2 | 6 | 12 (British) | 1 | 18 | none | no |
| 9 | 0 (Brabham) | 3 | 12 | 12 (British) | 8 | 2 | "1.03" | no |
| 10 | 2 (Cooper) | 5 | 11 | 24 (Swedish) | 14 | 5 | "1.02" | no |
| 11 | 0 (Brabham) | 2 | 2 | 20 (New Zealander) | 14 | 15 | none | no |
| 12 | 0 (Brabham) | 3 | 12 | 10 (French) | 8 | 2 | "1.03" | no |
| 13 | 2 (Cooper) | 1 | 14 | 2 (Austrian) | 2 | 10 | none | no |
| 14 | 4 (Ferrari) | 2 | 3 | 20 (New Zealander) | 14 | 13 | none | no |
| 15 | 3 (Eagle) | 1 | 9 | 26 (American) | 0 | 16 | none | no |
| 16 | 2 (Cooper) | 4 | 17 | 25 (Swiss) | 13 | 7 | "1.03" | no |
| 17 | 2 (Cooper) | 2 | 15 | 16 (Mexican) | 14 | 9 | none | no |
| 18 | 4 (Ferrari) | 4 | 16 | 14 (Italian) | 14 | 4 | "1.02" | no |
| 19 | 5 (Lotus) | 1 | 18 | 12 (British) | 14 | 14 | none | yes |
)",
     R"(
| N | first_name | last_name | home_town |
|---|---|---|---|
| 1 | 45 | 45 | 49 |
| 2 | 49 | 45 | 49 |
| 3 | 45 | 45 | 49 |
| 4 | 49 | 49 | 49 |
| 5 | 50 | 51 | 42 |
| 6 | 45 | 49 | 49 |
| 7 | 45 | 45 | 41 |
| 8 | 45 | 49 | 49 |
| 9 | 47 | 49 | 39 |
| 10 | 45 | 45 | 49 |
| 11 | 45 | 45 | 49 |
| 12 | 47 | 47 | 38 |
| 13 | 49 | 45 | 49 |
| 14 | 45 | 45 | 49 |
| 15 | 45 | 49 | 49 |
| 16 | 45 | 45 | 49 |
| 17 | 49 | 45 | 49 |
| 18 | 49 | 49 | 49 |
| 19 | 47 | 49 | 44 |
)",
     R"(
race spa | Spa-Francorchamps 1967 | 635 | yes | 19
quickness 17=5
column nationality 9=46 12=46
column magic_grip 7=48 9=48 12=48
column global_hype_scaling 5=39 7=38 19=38
column chance_tire_problem 11=49 19=49
sets 2,11 3,7,14,18,19 4,5 9,10,12,13,16,17 1 6 8 15
range aggression 0.970000 1.030000
range alertness 0.990000 1.030000
range experience 0.960000 1.050000
range hype 0.985000 1.012500
range qualifying 0.990000 1.020000
range quickness 0.962000 1.056000
range global_hype_scaling 0.05 1.0
names 2-8 4-10
hometown 6-23
parts 1=2 2=2 3=2 4=2 5=1 6=2 7=1 8=2 9=1 10=2 11=2 12=1 13=2 14=2 15=3 16=2 17=2 18=2 19=1
notown 5 7 9 12 19
samephoto 4,5 9,12 3,7
blanks 13
addedlowest
)"},
    {"watkinsglen",
     R"(
| N | team_number | team_order | car_number | nationality | helmet_color | bump_order | magic_grip | added |
|---|---|---|---|---|---|---|---|---|
| 1 | 5 | 1 | 5 | 12 | 1 | 19 | none | no |
| 2 | 0 | 1 | 1 | 1 | 3 | 17 | none | no |
| 3 | 1 | 1 | 13 | 12 | 14 | 6 | "1.070" | no |
| 4 | 1 | 1 | 13 | 12 | 14 | 6 | "1.070" | no |
| 5 | 3 | 2 | 19 | 20 | 6 | 12 | "1.005" | no |
| 6 | 6 | 1 | 7 | 12 | 14 | 11 | none | no |
| 7 | 2 | 3 | 12 | 3 | 8 | 2 | "1.045" | no |
| 8 | 5 | 2 | 6 | 12 | 1 | 18 | none | no |
| 9 | 1 | 3 | 20 | 12 | 14 | 8 | "1.03" | no |
| 10 | 0 | 3 | 12 | 10 | 8 | 2 | "1.03" | no |
| 11 | 2 | 5 | 11 | 24 | 14 | 5 | "1.02" | no |
| 12 | 0 | 2 | 2 | 20 | 14 | 15 | none | no |
| 13 | 1 | 2 | 8 | 10 | 8 | 1 | "1.070" | no |
| 14 | 2 | 1 | 14 | 2 | 2 | 10 | none | no |
| 15 | 4 | 2 | 3 | 20 | 14 | 13 | none | no |
| 16 | 3 | 1 | 9 | 26 | 0 | 16 | none | no |
| 17 | 2 | 4 | 17 | 25 | 13 | 7 | "1.03" | no |
| 18 | 5 | 1 | 14 | 16 | 2 | 10 | none | no |
| 19 | 2 | 4 | 16 | 2 | 14 | 4 | "1.03" | yes |
)",
     R"(
- `first_name`, `last_name` and `home_town` by slot 1 to 19: first_name 45, 49, 50, 49, 33, 45, 49, 45, 45, 47, 45, 45, 49, 49, 45, 45, 45, 49, 47; last_name 45, 45, 51, 49, 33, 49, 45, 49, 45, 47, 45, 45, 45, 45, 45, 49, 45, 46, 44; home_town 49, 49, 42, 49, 49, 49, 49, 49, 41, 38, 49, 49, 49, 49, 49, 49, 49, 32, 44.
)",
     R"(
race watkinsglen | Watkins Glen 1967 | 636 | no | 19
quickness 13=7
column global_hype_scaling 3=39 9=38 18=36 19=38
column magic_grip 5=33 9=48 10=48
column nationality 10=46 18=46 19=44
column chance_tire_problem 12=49
column photo 13=33
comment last_name 5 ";last_name"
comment magic_grip 5 "; magic grip"
sets 2,12 7,10,11,14,17,18
range aggression 0.970000 1.030000
range alertness 0.980000 1.030000
range experience 0.960000 1.050000
range hype 0.985000 1.012500
range qualifying 0.990000 1.020000
range quickness 0.962000 1.056000
range global_hype_scaling 0.05 1.0
names 2-11 4-8
parts 1=2 2=2 3=1 4=2 5=2 6=2 7=2 8=2 9=1 10=1 11=2 12=2 13=2 14=2 15=2 16=3 17=2 18=1 19=1
notown 3 9 10 18 19
samephoto 3,4 7,10 14,18
accent 18
)"},
    {"zandvoort",
     R"(
| N | team_number | team_order | car_number | nationality | helmet_color | bump_order | magic_grip | added |
|---|---|---|---|---|---|---|---|---|
| 1 | 5 | 1 | 5 | 12 | 1 | 19 | none | no |
| 2 | 0 | 1 | 1 | 1 | 3 | 17 | none | no |
| 3 | 4 | 3 | 20 | 12 | 14 | 8 | none | no |
| 4 | 1 | 1 | 13 | 12 | 14 | 6 | "1.070" | no |
| 5 | 3 | 2 | 19 | 20 | 6 | 12 | "1.005" | no |
| 6 | 6 | 1 | 7 | 12 | 14 | 11 | none | no |
| 7 | 1 | 1 | 13 | 12 | 14 | 6 | "1.070" | no |
| 8 | 5 | 2 | 6 | 12 | 1 | 18 | none | no |
| 9 | 1 | 3 | 20 | 12 | 14 | 8 | "1.03" | no |
| 10 | 0 | 3 | 12 | 12 | 8 | 2 | "1.03" | no |
| 11 | 0 | 2 | 2 | 20 | 14 | 15 | none | no |
| 12 | 2 | 1 | 14 | 2 | 2 | 10 | none | no |
| 13 | 4 | 2 | 3 | 20 | 14 | 13 | none | no |
| 14 | 3 | 1 | 9 | 26 | 0 | 16 | none | no |
| 15 | 2 | 4 | 17 | 25 | 13 | 7 | "1.03" | no |
| 16 | 2 | 2 | 15 | 16 | 14 | 9 | none | no |
| 17 | 4 | 4 | 16 | 14 | 14 | 4 | "1.02" | no |
| 18 | 2 | 4 | 16 | 12 | 14 | 4 | "1.03" | yes |
| 19 | 2 | 4 | 16 | 11 | 14 | 4 | "1.03" | yes |
)",
     R"(
- `first_name`, `last_name` and `home_town` by slot 1 to 19: first_name 45, 49, 45, 49, 33, 45, 50, 45, 45, 47, 45, 49, 45, 45, 45, 49, 49, 45, 47; last_name 45, 45, 45, 49, 33, 49, 51, 49, 45, 49, 45, 45, 45, 49, 45, 45, 49, 43, 44; home_town 49, 49, 49, 49, 49, 49, 42, 49, 41, 39, 49, 49, 49, 49, 49, 49, 49, 44, 44.
)",
     R"(
race zandvoort | Zandvoort 1967 | 635 | no | 18 19
quickness 16=5
column magic_grip 5=33 9=48 10=48
column global_hype_scaling 7=39 9=38 18=38 19=38
column nationality 10=46
column chance_tire_problem 11=49
comment last_name 5 ";last_name"
comment magic_grip 5 "; magic grip"
sets 2,11 3,9,13,17,18,19 10,12,15,16
range aggression 0.970000 1.030000
range alertness 0.990000 1.030000
range experience 0.960000 1.050000
range hype 0.985000 1.012500
range qualifying 0.990000 1.020000
range quickness 0.952000 1.050000
range global_hype_scaling 0.05 1.0
names 2-8 4-10
parts 1=2 2=2 3=2 4=2 5=2 6=2 7=1 8=2 9=1 10=1 11=2 12=2 13=2 14=3 15=2 16=2 17=2 18=1 19=1
notown 7 9 10 18 19
samephoto 3,9 4,7,18 17,19
)"},
};

}  // namespace raceexpected
