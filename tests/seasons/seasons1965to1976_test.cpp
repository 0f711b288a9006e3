// The seasons 1965, 1966 and 1968 to 1976: what each season's list, profiles
// and records must hold, written down from the seasons' own facts (counts by
// nationality and team, key forms, statistics, telling rows, the entries whose
// profile shows another team or nationality than the import writes), and
// checked against the data files; then the same seasons on the real window.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "../drivers/driverpage_fixture.h"
#include "app/resources.h"
#include "defaults/inventedpeople.h"
#include "drivers/drivertables.h"
#include "seasons/seasondata.h"
#include "seasons/seasons.h"

namespace tavrin::seasons {
namespace {

using Pred = std::function<bool(const SeasonDriver&)>;

// Text that is not a whole number reads as 0: "-" gives 0, and so does "4.5". Totals therefore go
// through D, since 1975 has half points.
int N(const QString& s) { return s.toInt(); }
// Gives 0 for text that is no number, so an empty record field reads as 0 and falls below every
// lower bound it is checked against.
double D(const QString& s) { return s.toDouble(); }
// Compares the text, not the number. That works because the statistics test admits "0" as the one
// way to write a zero Total.
bool Points(const SeasonDriver& d) { return d.total != QLatin1String("0"); }
// A "-" counts as no race (the one DNQ of 1972 written so).
int Out(const SeasonDriver& d) { return N(d.dnf) + (d.dnq == QLatin1String("-") ? 0 : N(d.dnq)); }
// A High of "-" is left out first; N would read it as 0. In 1965 the Mexican Ferrari row has High
// 5 and Total 2, so it counts. The Total is read as a double so that half points compare
// correctly.
bool HighAboveTotal(const SeasonDriver& d) { return d.high != QLatin1String("-") && N(d.high) > D(d.total); }
// Exact text match of the five statistics in the order Races, DNF, DNQ, High, Total. The arguments
// all have the same type, so a swapped pair compiles and simply fails to match.
bool Stats(const SeasonDriver& d, const char* r, const char* f, const char* q, const char* h, const char* t) {
  return d.races == QLatin1String(r) && d.dnf == QLatin1String(f) && d.dnq == QLatin1String(q) &&
         d.high == QLatin1String(h) && d.total == QLatin1String(t);
}
// The name as the record writes it, its first two fields joined by one blank. It is compared with
// the key to find entries where the two spellings differ.
QString Written(const SeasonDriver& d) { return d.record[0] + QLatin1Char(' ') + d.record[1]; }
// Empty parts are skipped, so the 1966 key that ends in a blank gives the same words as the name
// without it.
QStringList Words(const QString& key) { return key.split(QLatin1Char(' '), Qt::SkipEmptyParts); }
// The pattern is anchored at both ends: the whole word must stand in apostrophes. A surname with
// an apostrophe inside it is no nickname.
bool IsNickname(const QString& w) { return QRegularExpression(QStringLiteral("^'[A-Z][a-z]+'$")).match(w).hasMatch(); }
// The key's surname: its last word, a nickname left out.
QString Surname(const QString& key) {
  // The key needs at least one word besides a nickname, because last() must not be called on an
  // empty list. The caller asserts two words or more before it comes here.
  QStringList w = Words(key);
  if (IsNickname(w.last())) w.removeLast();
  return w.last();
}

// The list's order: letters without regard to case, a blank before every other character.
bool CaseBlindLess(const QString& a, const QString& b) {
  // The first position where the lower-case letters differ decides. If the shorter text runs out
  // first, it comes first; equal texts give false both ways, so two keys that differ only in case
  // fail the ascending check.
  for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
    // Folding goes character by character without a locale, and the rest compares by code. An
    // accented letter such as é therefore sorts after z, which is why the list test also checks
    // that no pair is decided by an accent.
    const QChar x = a[i].toLower(), y = b[i].toLower();
    if (x == y) continue;
    if (x == QLatin1Char(' ')) return true;
    if (y == QLatin1Char(' ')) return false;
    return x < y;
  }
  return a.size() < b.size();
}

// One counted fact: how many of a season's drivers satisfy pred. The text in what appears only in
// the failure message. An expected 0 is a real expectation that no driver matches, unlike 0 in
// Nation.
struct Count {
  const char* what;
  Pred pred;
  int expected;  // -1: at least one
};

// One nationality as a season words it. The same code may stand twice with different words: 1974
// has code 20 as "New Zealand" for two entries and as "Kiwi" for two, and each pair is counted on
// its own.
struct Nation {
  int code;
  int entries;  // 0: some, not counted
  const char* word;
};

// One row that must be found in the season, by place or anywhere. The statistics are always
// compared; the flag, team and tooltip only where they are given.
struct Telling {
  const char* what;
  int position;  // 1-based; -1 the last; 0 anywhere
  // Picture numbers, not codes: 206 plus the flag code and 139 plus the team code. So 218 is code
  // 12, British, and 144 is code 5, Lotus. A flag of 0 and a team of -1 leave that part unchecked.
  int flag, team;
  const char* tooltip;
  const char *races, *dnf, *dnq, *high, *total;
  int recordTeam = -1, recordNationality = -1;  // where the record differs
};

// A group of entries with the same mismatch. {2, 3, 1} among the team differences means one entry
// whose profile shows team 2 while its record holds team 3.
struct Difference {
  int profile, record;  // team or nationality code
  int entries;
};

// The expected facts of one year, filled by position in Seasons(). The order of the fields is
// therefore part of the contract: a field added in the middle shifts the later values of every
// season, and many neighbours are plain integers that would still compile.
struct Season {
  int year;
  int entries;
  // Inclusive bounds on the key's length in characters, a blank at the end included. The test does
  // not ask that a key reaches either bound.
  int minLength, maxLength;
  std::vector<Nation> nations;
  // Entries by the profile's team code, 0 to 6; the seven numbers add up to the season's entries.
  // For 1965 that is 11 + 6 + 6 + 0 + 10 + 17 + 2 = 52.
  std::array<int, 7> teams;
  int tooltips;  // distinct tooltip texts; 0 when not stated
  // Key forms
  int particles, twoPartFirstNames, nicknames, hyphenFirst, hyphenSurname, innerCapitals;
  QString accented;                  // the accented letters the keys hold, one per key
  bool accentInFirstName;            // every accented letter stands in a first name
  // Sizes of the groups of keys that share a first word, largest first, with single ones left out.
  // {3, 2, 2} means one first name held by three keys and two held by two keys each.
  std::vector<int> firstWordGroups;  // empty: not stated
  // Counts keys, not surnames: two surnames held by two keys each give 4, and one surname held by
  // two gives 2.
  int sharedSurnameKeys;             // -1: not stated
  // When set, no key of the season is the beginning of another one.
  bool noPrefix;
  bool ordinalOrderToo;  // the order holds character by character as well
  // Records
  int writtenDiffer;
  // Compared in full when the matching count below is -1. An empty list then means that no entry
  // differs, as in 1975 and 1976.
  std::vector<Difference> teamDiffs, nationalityDiffs;  // profile -> record
  // Where a count is given, only the sum is checked and the pairs are not: 1971 has 16 entries
  // that differ in team and 2 in nationality.
  int teamDiffCount, nationalityDiffCount;              // -1: the lists above give them
  // The team codes found in the records, which can be fewer than those in the profiles. In 1969
  // six profiles show team 2 and all six differ (2 + 2 + 2 in the list), so no record holds team
  // 2.
  std::set<int> recordTeams;
  // The lowest and highest value of record field 12 in the season. Both must occur, as they are
  // compared with the extremes found and not used as limits.
  const char *scalingLow, *scalingHigh;
  int photos;
  std::vector<Telling> telling;
  std::vector<Count> counts;
};

// Test names and failures name the season by its year.
void PrintTo(const Season& s, std::ostream* os) { *os << s.year; }

// The functions from here on build the predicates for Count. This one and its kind capture the
// pointer, not the text, so the argument must outlive the predicate; the string literals in the
// table do.
Pred RacesIs(const char* r) {
  return [r](const SeasonDriver& d) { return d.races == QLatin1String(r); };
}
Pred DnqIs(const char* q) {
  return [q](const SeasonDriver& d) { return d.dnq == QLatin1String(q); };
}
Pred HighIs(const char* h) {
  return [h](const SeasonDriver& d) { return d.high == QLatin1String(h); };
}
// Comparing texts is enough, because the statistics test allows no leading zeros or signs.
Pred DnfIsRaces() {
  return [](const SeasonDriver& d) { return d.dnf == d.races; };
}
Pred NoPoints() {
  return [](const SeasonDriver& d) { return !Points(d); };
}
// A driver who has no points though at least one race is neither a DNF nor a DNQ. The 1968
// Canadian Eagle row with Races 1, DNF 0, DNQ 1 is not counted, since Out gives 1 and 1 is not
// below 1.
Pred FinishedNoPoints() {
  return [](const SeasonDriver& d) { return !Points(d) && Out(d) < N(d.races); };
}
Pred HighAbove() {
  return [](const SeasonDriver& d) { return HighAboveTotal(d); };
}
// Strictly above n. Used in pairs in the table: seven drivers with Races 10 and none above 10
// together fix 10 as the highest value of 1965.
Pred RacesAbove(int n) {
  return [n](const SeasonDriver& d) { return N(d.races) > n; };
}
Pred DnfAbove(int n) {
  return [n](const SeasonDriver& d) { return N(d.dnf) > n; };
}
// The "-" of 1972 reads as 0 here and is never above a limit of 0 or more.
Pred DnqAbove(int n) {
  return [n](const SeasonDriver& d) { return N(d.dnq) > n; };
}
// Takes a double so that a half point above the limit is noticed too.
Pred TotalAbove(double n) {
  return [n](const SeasonDriver& d) { return D(d.total) > n; };
}
Pred DnfIs(int n) {
  return [n](const SeasonDriver& d) { return N(d.dnf) == n; };
}
Pred TotalIs(const char* t) {
  return [t](const SeasonDriver& d) { return d.total == QLatin1String(t); };
}

// The record teams of a season in which every code occurs in at least one record.
const std::set<int> kAllTeams{0, 1, 2, 3, 4, 5, 6};

// The table is built once, at the first call, and handed out by reference. The test instances take
// their parameters from it, one for each row.
const std::vector<Season>& Seasons() {
  // clang-format off
  static const std::vector<Season> seasons = [] {
    std::vector<Season> s;
    // Team 3 has no profile entry and no record differs in team, so code 3 is also absent from the
    // record teams. The two zeros before that set are totals of differences, which makes the empty
    // lists before them unused.
    s.push_back({1965, 52, 8, 20,
                 {{1, 2, "Australian"}, {2, 1, "Austrian"}, {10, 1, "French"}, {11, 1, "German"}, {12, 14, "British"},
                  {14, 7, "Italian"}, {16, 2, "Mexican"}, {20, 3, "Kiwi"}, {22, 14, "South African"},
                  {24, 1, "Swedish"}, {25, 1, "Swiss"}, {26, 5, "American"}},
                 {11, 6, 6, 0, 10, 17, 2}, 0,
                 1, 0, 1, 0, 0, 0, QStringLiteral("é"), false, {}, -1, false, true,
                 1, {}, {}, 0, 0, {0, 1, 2, 4, 5, 6}, "0.05", "0.95", 1,
                 {{"highest Total", 0, 218, 144, " British Lotus Driver ", "9", "2", "0", "1", "54"},
                  {"DNF and DNQ", 0, 208, 141, " Austrian Cooper Driver ", "10", "4", "1", "4", "4"},
                  {"High above Total", 0, 222, 143, " Mexican Ferrari Driver ", "2", "0", "0", "5", "2"},
                  {"one race, not qualified", 0, 228, 144, " South African Lotus Driver ", "1", "0", "1", "-", "0"}},
                 {{"Races 1", RacesIs("1"), 26}, {"Races 10", RacesIs("10"), 7}, {"Races above 10", RacesAbove(10), 0},
                  {"DNF 5", DnfIs(5), -1}, {"DNF above 5", DnfAbove(5), 0}, {"DNQ 1", DnqIs("1"), 10},
                  {"DNQ above 1", DnqAbove(1), 0},
                  {"DNF and DNQ", [](const SeasonDriver& d) { return N(d.dnf) > 0 && N(d.dnq) > 0; }, 1},
                  {"no points", NoPoints(), 36}, {"High above Total", HighAbove(), 3},
                  {"one race not qualified", [](const SeasonDriver& d) { return Stats(d, "1", "0", "1", "-", "0"); }, 8},
                  {"Total above 54", TotalAbove(54), 0}, {"Total 54", TotalIs("54"), 1},
                  {"High 6, Total 2", [](const SeasonDriver& d) { return d.high == "6" && d.total == "2"; }, -1}}});
    // The counts of High close the season: 5 + 5 + 0 + 3 + 3 + 4 = 20 drivers with points and 13
    // without give the 33 entries. Position 10 is index 9, the key that ends in a blank.
    s.push_back({1966, 33, 9, 20,
                 {{1, 1, "Australian"}, {2, 1, "Austrian"}, {10, 1, "French"}, {12, 13, "British"}, {14, 4, "Italian"},
                  {16, 2, "Mexican"}, {20, 3, "Kiwi"}, {22, 1, "South African"}, {24, 1, "Swedish"},
                  {25, 1, "Swiss"}, {26, 5, "American"}},
                 {5, 4, 9, 3, 4, 6, 2}, 23,
                 0, 0, 1, 0, 0, 1, QStringLiteral("é"), true, {3, 2, 2, 2, 2}, 4, false, true,
                 1, {}, {}, 0, 0, kAllTeams, "0.05", "0.95", 0,
                 {{"first", 1, 228, 139, " South African Brabham Driver ", "6", "4", "0", "6", "1"},
                  {"highest Total", 0, 207, 139, " Australian Brabham Driver ", "9", "3", "0", "1", "45"},
                  {"non-qualifier", 0, 226, 141, " Kiwi Cooper Driver ", "2", "0", "1", "-", "0"},
                  {"key ending in a blank", 10, 220, 143, " Italian Ferrari Driver ", "1", "1", "0", "-", "0"},
                  {"last", -1, 218, 140, " British BRM Driver ", "1", "1", "0", "-", "0"}},
                 {{"Races 1", RacesIs("1"), 6}, {"Races 9", RacesIs("9"), 8}, {"Races above 9", RacesAbove(9), 0},
                  {"DNF 7", DnfIs(7), -1}, {"DNF above 7", DnfAbove(7), 0}, {"DNF is Races", DnfIsRaces(), 6},
                  {"DNQ 1", DnqIs("1"), 2}, {"DNQ above 1", DnqAbove(1), 0},
                  {"DNQ 1 with points", [](const SeasonDriver& d) { return d.dnq == "1" && Points(d); }, 0},
                  {"High 1", HighIs("1"), 5}, {"High 2", HighIs("2"), 5}, {"High 3", HighIs("3"), 0},
                  {"High 4", HighIs("4"), 3}, {"High 5", HighIs("5"), 3}, {"High 6", HighIs("6"), 4},
                  {"no points", NoPoints(), 13}, {"High above Total", HighAbove(), 9},
                  {"finished without points", FinishedNoPoints(), 6}, {"Total above 45", TotalAbove(45), 0}}});
    // The 20 drivers without points split into 13 whose DNF equals Races, 2 with one race and one
    // DNQ, and 5 who finished. A change to one of these counts has to be balanced in the others.
    s.push_back({1968, 44, 8, 20,
                 {{1, 1, "Australian"}, {2, 1, "Austrian"}, {3, 2, "Belgian"}, {5, 2, "Canadian"}, {10, 4, "French"},
                  {11, 3, "German"}, {12, 14, "British"}, {14, 2, "Italian"}, {16, 2, "Mexican"}, {20, 3, "Kiwi"},
                  {22, 5, "South African"}, {24, 1, "Swedish"}, {25, 1, "Swiss"}, {26, 3, "American"}},
                 {8, 6, 9, 4, 4, 9, 4}, 0,
                 2, 0, 0, 1, 1, 1, QStringLiteral("é"), false, {3, 3, 2}, -1, false, true,
                 0, {{2, 3, 1}, {2, 6, 1}, {0, 3, 1}, {2, 0, 1}}, {{12, 1, 1}, {11, 2, 1}, {3, 12, 1}}, -1, -1,
                 kAllTeams, "0.05", "1.0", 1,
                 {{"first", 1, 211, 142, " Canadian Eagle Driver ", "1", "0", "1", "-", "0"},
                  {"last", -1, 218, 141, " British Cooper Driver ", "7", "4", "0", "4", "5"},
                  {"highest Total", 0, 218, 144, " British Lotus Driver ", "12", "4", "0", "1", "48"},
                  {"most retirements", 0, 207, 139, " Australian Brabham Driver ", "12", "11", "0", "5", "2"}},
                 {{"Races 1", RacesIs("1"), 17}, {"Races 12", RacesIs("12"), 8}, {"Races above 12", RacesAbove(12), 0},
                  {"DNF 11", DnfIs(11), 1}, {"DNF above 11", DnfAbove(11), 0}, {"DNQ 1", DnqIs("1"), 2},
                  {"DNQ above 1", DnqAbove(1), 0},
                  {"DNQ 1 after one race, finished", [](const SeasonDriver& d) { return d.dnq == "1" && d.races == "1" && d.dnf == "0"; }, 2},
                  {"High 6", HighIs("6"), 0}, {"no points", NoPoints(), 20}, {"DNF is Races", DnfIsRaces(), 13},
                  {"DNF is Races with points", [](const SeasonDriver& d) { return d.dnf == d.races && Points(d); }, 0},
                  {"finished without points", FinishedNoPoints(), 5}, {"Total above 48", TotalAbove(48), 0},
                  {"Total 48", TotalIs("48"), 1}}});
    // Team 2 has six profile entries and no record, team 6 has neither, so the record teams are 0,
    // 1, 3, 4 and 5. Of the 18 drivers without points 14 have DNF equal to Races and 4 finished.
    s.push_back({1969, 36, 8, 20,
                 {{1, 1, "Australian"}, {2, 1, "Austrian"}, {3, 1, "Belgian"}, {5, 4, "Canadian"}, {10, 2, "French"},
                  {11, 5, "German"}, {12, 9, "British"}, {14, 1, "Italian"}, {16, 1, "Mexican"}, {20, 3, "Kiwi"},
                  {22, 4, "South African"}, {24, 1, "Swedish"}, {25, 1, "Swiss"}, {26, 2, "American"}},
                 {6, 6, 6, 3, 3, 12, 0}, 0,
                 2, 0, 0, 1, 1, 1, QString(), false, {4, 2, 2}, -1, true, true,
                 0, {{2, 3, 2}, {2, 1, 2}, {2, 5, 2}, {1, 0, 2}, {5, 3, 1}, {0, 3, 1}}, {{11, 2, 1}}, -1, -1,
                 {0, 1, 3, 4, 5}, "0.05", "1.0", 0,
                 {{"first", 1, 211, 142, " Canadian Eagle Driver ", "1", "1", "0", "-", "0"},
                  {"last", -1, 218, 141, " British Cooper Driver ", "5", "1", "0", "5", "3"},
                  {"highest Total", 0, 218, 144, " British Lotus Driver ", "11", "3", "0", "1", "63"},
                  {"points from one start", 0, 218, 144, " British Lotus Driver ", "1", "0", "0", "4", "3"}},
                 {{"Races 1", RacesIs("1"), 14}, {"Races 11", RacesIs("11"), 7}, {"Races above 11", RacesAbove(11), 0},
                  {"DNF 8", DnfIs(8), -1}, {"DNF above 8", DnfAbove(8), 0}, {"DNQ 0", DnqIs("0"), 36},
                  {"no points", NoPoints(), 18}, {"High above Total", HighAbove(), 6},
                  {"DNF is Races", DnfIsRaces(), 14},
                  {"DNF is Races with points", [](const SeasonDriver& d) { return d.dnf == d.races && Points(d); }, 0},
                  {"finished without points", FinishedNoPoints(), 4}, {"Total above 63", TotalAbove(63), 0}}});
    // One profile shows team 6, but three more entries have it only in their record ({2, 6, 2} and
    // {3, 6, 1}), so four records hold it. Eleven drivers with no race finished and seven who
    // finished make the 18 without points.
    s.push_back({1970, 43, 9, 20,
                 {{1, 1, "Australian"}, {2, 3, "Austrian"}, {3, 1, "Belgian"}, {4, 1, "Brazilian"}, {5, 1, "Canadian"},
                  {10, 4, "French"}, {11, 3, "German"}, {12, 10, "British"}, {14, 3, "Italian"}, {16, 1, "Mexican"},
                  {20, 3, "Kiwi"}, {22, 3, "South African"}, {23, 1, "Spanish"}, {24, 2, "Swedish"}, {25, 2, "Swiss"},
                  {26, 4, "American"}},
                 {8, 4, 5, 7, 3, 15, 1}, 0,
                 2, 0, 0, 1, 2, 1, QStringLiteral("ç"), true, {3, 2, 2, 2}, -1, true, true,
                 0, {{5, 3, 3}, {2, 6, 2}, {2, 3, 2}, {0, 3, 1}, {0, 2, 1}, {0, 1, 1}, {3, 6, 1}},
                 {{11, 2, 1}, {25, 24, 1}, {2, 1, 1}}, -1, -1, kAllTeams, "0.05", "1.0", 0,
                 {{"first", 1, 229, 144, " Spanish Lotus Driver ", "3", "1", "2", "-", "0"},
                  {"last", -1, 208, 141, " Austrian Cooper Driver ", "4", "4", "0", "-", "0"},
                  {"highest Total", 0, 217, 144, " German Lotus Driver ", "10", "4", "0", "1", "45"},
                  {"most non-qualifications", 0, 220, 144, " Italian Lotus Driver ", "10", "4", "5", "-", "0"},
                  {"the only Honda", 0, 232, 145, " American Honda Driver ", "3", "2", "0", "6", "1"}},
                 {{"Races 1", RacesIs("1"), 7}, {"Races 13", RacesIs("13"), 9}, {"Races above 13", RacesAbove(13), 0},
                  {"DNF 11", DnfIs(11), -1}, {"DNF above 11", DnfAbove(11), 0}, {"DNQ above 0", DnqAbove(0), 14},
                  {"DNQ 5", DnqIs("5"), 1}, {"DNQ above 5", DnqAbove(5), 0}, {"no points", NoPoints(), 18},
                  {"High above Total", HighAbove(), 9},
                  {"no race finished", [](const SeasonDriver& d) { return Out(d) == N(d.races); }, 11},
                  {"no race finished, with points", [](const SeasonDriver& d) { return Out(d) == N(d.races) && Points(d); }, 0},
                  {"DNF is Races", DnfIsRaces(), 3}, {"finished without points", FinishedNoPoints(), 7},
                  {"Total above 45", TotalAbove(45), 0}, {"Total 45", TotalIs("45"), 1}}});
    // The one season where DNF and DNQ may exceed Races: the Canadian Brabham row has one race,
    // DNF 1 and DNQ 1, so Out gives 2. The differences are given as totals, 16 and 2.
    s.push_back({1971, 50, 8, 20,
                 {{2, 5, "Austrian"}, {3, 1, "Belgian"}, {4, 1, "Brazilian"}, {5, 3, "Canadian"}, {10, 6, "French"},
                  {11, 1, "German"}, {12, 12, "British"}, {14, 2, "Italian"}, {16, 1, "Mexican"}, {19, 1, "Dutch"},
                  {20, 3, "Kiwi"}, {22, 3, "South African"}, {23, 1, "Spanish"}, {24, 2, "Swedish"}, {25, 2, "Swiss"},
                  {26, 6, "American"}},
                 {6, 12, 5, 9, 3, 9, 6}, 33,
                 2, 0, 0, 2, 1, -1, QStringLiteral("çç"), true, {}, -1, false, false,
                 1, {}, {}, 16, 2, kAllTeams, "0.05", "1.0", 0,
                 {{"highest Total", 0, 218, 144, " British Lotus Driver ", "11", "2", "0", "1", "62"},
                  {"the only High 6", 0, 216, 142, " French Eagle Driver ", "7", "2", "0", "6", "1"},
                  {"High above Total", 0, 218, 145, " British Honda Driver ", "2", "0", "0", "4", "3"},
                  {"DNF and DNQ above Races", 0, 211, 139, " Canadian Brabham Driver ", "1", "1", "1", "-", "0"}},
                 {{"Races 11", RacesIs("11"), 13}, {"Races above 11", RacesAbove(11), 0}, {"DNF 7", DnfIs(7), -1},
                  {"DNF above 7", DnfAbove(7), 0}, {"DNQ 1", DnqIs("1"), 8}, {"DNQ above 1", DnqAbove(1), 0},
                  {"High 6", HighIs("6"), 1}, {"no points", NoPoints(), 28}, {"High above Total", HighAbove(), 5},
                  {"DNF and DNQ above Races", [](const SeasonDriver& d) { return Out(d) > N(d.races); }, 1},
                  {"Total above 62", TotalAbove(62), 0}}});
    // DNQ takes three forms here: 42 entries with 0, one with 1 and one with "-", together 44. The
    // last row shows team 0 (picture 139) while its record holds team 1, which is the {0, 1, 1} in
    // the team differences.
    s.push_back({1972, 44, 9, 20,
                 {{2, 5, "Austrian"}, {3, 1, "Belgian"}, {4, 3, "Brazilian"}, {5, 1, "Canadian"}, {10, 5, "French"},
                  {11, 1, "German"}, {12, 11, "British"}, {14, 3, "Italian"}, {20, 3, "Kiwi"}, {22, 4, "South African"},
                  {23, 1, "Spanish"}, {24, 1, "Swedish"}, {25, 1, "Swiss"}, {26, 4, "American"}},
                 {4, 13, 6, 5, 5, 5, 6}, 31,
                 1, 0, 0, 1, 1, -1, QStringLiteral("çç"), true, {2, 2, 2, 2, 2, 2, 2}, 2, true, false,
                 1, {{2, 3, 2}, {0, 3, 1}, {1, 3, 1}, {5, 3, 1}, {2, 5, 1}, {0, 1, 1}},
                 {{2, 1, 2}, {22, 0, 1}, {25, 24, 1}, {12, 22, 1}}, -1, -1, kAllTeams, "0.05", "1.0", 0,
                 {{"first", 1, 229, 140, " Spanish BRM Driver ", "2", "2", "0", "-", "0"},
                  {"highest Total", 0, 210, 144, " Brazilian Lotus Driver ", "12", "3", "0", "1", "61"},
                  {"the only DNQ 1", 0, 218, 141, " British Cooper Driver ", "5", "4", "1", "-", "0"},
                  {"the DNQ \"-\"", 0, 232, 142, " American Eagle Driver ", "9", "1", "-", "2", "23"},
                  {"last, its record BRM", -1, 210, 139, " Brazilian Brabham Driver ", "10", "5", "0", "-", "0", 1}},
                 {{"Races 12", RacesIs("12"), 9}, {"Races 1", RacesIs("1"), 9}, {"Races above 12", RacesAbove(12), 0},
                  {"DNF 7", DnfIs(7), -1}, {"DNF above 7", DnfAbove(7), 0}, {"DNF is Races", DnfIsRaces(), 8},
                  {"DNF is Races with points", [](const SeasonDriver& d) { return d.dnf == d.races && Points(d); }, 0},
                  {"DNQ 0", DnqIs("0"), 42}, {"DNQ 1", DnqIs("1"), 1}, {"DNQ -", DnqIs("-"), 1},
                  {"High 1", HighIs("1"), 5}, {"High 2", HighIs("2"), 4}, {"High 3", HighIs("3"), 2},
                  {"High 4", HighIs("4"), 4}, {"High 5", HighIs("5"), 4}, {"High 6", HighIs("6"), 2},
                  {"no points", NoPoints(), 23}, {"High above Total", HighAbove(), 8},
                  {"Total above 61", TotalAbove(61), 0}, {"Total 61", TotalIs("61"), 1}}});
    // The only team difference, {0, 1, 1}, is the row with the most DNF: its picture 139 is team 0
    // and its record holds 1. Points close as 5 + 2 + 5 + 3 + 2 + 5 = 22 with and 21 without, 43
    // in all.
    s.push_back({1973, 43, 9, 20,
                 {{0, 1, "Argentinian"}, {1, 1, "Australian"}, {2, 2, "Austrian"}, {3, 1, "Belgian"}, {4, 4, "Brazilian"},
                  {8, 1, "Danish"}, {10, 4, "French"}, {11, 3, "German"}, {12, 10, "British"}, {14, 3, "Italian"},
                  {19, 1, "Dutch"}, {20, 4, "Kiwi"}, {22, 4, "South African"}, {24, 1, "Swedish"}, {25, 1, "Swiss"},
                  {26, 2, "American"}},
                 {4, 8, 3, 14, 2, 4, 8}, 31,
                 3, 0, 0, 3, 0, 1, QStringLiteral("ç"), false, {3, 2, 2, 2, 2, 2}, 2, true, false,
                 1, {{0, 1, 1}}, {{25, 24, 1}}, -1, -1, kAllTeams, "0.05", "1.0", 0,
                 {{"first", 1, 220, 139, " Italian Brabham Driver ", "6", "3", "0", "4", "3"},
                  {"highest Total", 0, 218, 144, " British Lotus Driver ", "15", "1", "0", "1", "71"},
                  {"most DNF, its record BRM", 0, 208, 139, " Austrian Brabham Driver ", "15", "10", "0", "5", "2", 1},
                  {"last", -1, 210, 140, " Brazilian BRM Driver ", "11", "6", "0", "5", "3"}},
                 {{"Races 15", RacesIs("15"), 8}, {"Races 1", RacesIs("1"), 10}, {"Races above 15", RacesAbove(15), 0},
                  {"DNF 10", DnfIs(10), 1}, {"DNF above 10", DnfAbove(10), 0}, {"DNF is Races", DnfIsRaces(), 8},
                  {"DNF is Races with points", [](const SeasonDriver& d) { return d.dnf == d.races && Points(d); }, 0},
                  {"DNQ 0", DnqIs("0"), 43}, {"High 1", HighIs("1"), 5}, {"High 2", HighIs("2"), 2},
                  {"High 3", HighIs("3"), 5}, {"High 4", HighIs("4"), 3}, {"High 5", HighIs("5"), 2},
                  {"High 6", HighIs("6"), 5}, {"no points", NoPoints(), 21}, {"Total above 71", TotalAbove(71), 0}}});
    // The DNQ counts 38 + 12 + 12 + 3 give all 65 entries, so no value but 0, 1, 2 and 4 occurs.
    // The rows for entries 15 and 29 give only statistics: flag 0, team -1 and a null tooltip
    // leave the profile's looks out.
    s.push_back({1974, 65, 9, 21,
                 {{0, 1, "Argentinian"}, {1, 3, "Australian"}, {2, 2, "Austrian"}, {3, 2, "Belgian"}, {4, 2, "Brazilian"},
                  {5, 1, "Canadian"}, {8, 1, "Danish"}, {9, 1, "Finnish"}, {10, 9, "French"}, {11, 6, "German"},
                  {12, 15, "British"}, {14, 5, "Italian"}, {19, 1, "Dutch"}, {20, 2, "New Zealand"}, {20, 2, "Kiwi"},
                  {22, 5, "South African"}, {23, 1, "Spanish"}, {24, 2, "Swedish"}, {25, 1, "Swiss"},
                  {26, 3, "American"}},
                 {10, 7, 8, 14, 2, 9, 15}, 42,
                 3, 1, 0, 3, 0, 1, QStringLiteral("é"), false, {}, -1, false, false,
                 5, {{5, 0, 1}}, {{25, 24, 1}}, -1, -1, kAllTeams, "0.05", "1.0", 0,
                 {{"entry 1, most DNF", 1, 220, 142, " Italian Eagle Driver ", "15", "12", "0", "4", "4"},
                  {"entry 15, highest Total", 15, 0, -1, nullptr, "15", "3", "0", "1", "55"},
                  {"entry 29, Races 19", 29, 0, -1, nullptr, "19", "5", "0", "3", "12"}},
                 {{"Races 1", RacesIs("1"), 17}, {"Races 15", RacesIs("15"), 14}, {"Races 19", RacesIs("19"), 1},
                  {"Races 16 to 18", [](const SeasonDriver& d) { return N(d.races) >= 16 && N(d.races) <= 18; }, 0},
                  {"Races above 19", RacesAbove(19), 0}, {"DNF 12", DnfIs(12), 1}, {"DNF above 12", DnfAbove(12), 0},
                  {"DNQ 0", DnqIs("0"), 38}, {"DNQ 1", DnqIs("1"), 12}, {"DNQ 2", DnqIs("2"), 12}, {"DNQ 4", DnqIs("4"), 3},
                  {"High 1", HighIs("1"), 7}, {"High 2", HighIs("2"), 3}, {"High 3", HighIs("3"), 4},
                  {"High 4", HighIs("4"), 3}, {"High 5", HighIs("5"), 0}, {"High 6", HighIs("6"), 3},
                  {"High 6, Total 1", [](const SeasonDriver& d) { return d.high == "6" && d.total == "1"; }, 3},
                  {"no points", NoPoints(), 45},
                  {"DNF and DNQ equal Races", [](const SeasonDriver& d) { return Out(d) == N(d.races); }, 19},
                  {"one race, finished, no points", [](const SeasonDriver& d) { return Stats(d, "1", "0", "0", "-", "0"); }, 6},
                  {"Total above 55", TotalAbove(55), 0}}});
    // Most nationalities carry 0, which asks only that the word occurs. The three -1 among the key
    // forms leave the hyphens of first names and surnames to a joint count of 2 and the inner
    // capitals unchecked.
    s.push_back({1975, 53, 9, 21,
                 {{0, 0, "Argentinian"}, {1, 0, "Australian"}, {2, 0, "Austrian"}, {3, 0, "Belgian"}, {4, 0, "Brazilian"},
                  {10, 0, "French"}, {11, 0, "German"}, {12, 0, "British"}, {13, 0, "Irish"}, {14, 0, "Italian"},
                  {15, 0, "Japanese"}, {19, 0, "Dutch"}, {20, 2, "Kiwi"}, {22, 0, "South African"}, {24, 0, "Swedish"},
                  {26, 0, "American"}},
                 {4, 3, 11, 14, 2, 10, 9}, 0,
                 1, 1, 0, -1, -1, -1, QStringLiteral("çè"), false, {}, -1, false, false,
                 3, {}, {}, -1, -1, kAllTeams, "0.05", "1.0", 0, {},
                 {{"Races above 14", RacesAbove(14), 0}, {"DNF above 11", DnfAbove(11), 0}, {"DNQ above 3", DnqAbove(3), 0},
                  {"no points", NoPoints(), 32}, {"half points", [](const SeasonDriver& d) { return d.total.endsWith(".5"); }, 4},
                  {"Total below High", HighAbove(), 7}}});
    // No Total may hold a point character here, unlike 1975 with its four half points. There are
    // no telling rows; the order of this list has a test of its own below.
    s.push_back({1976, 56, 9, 21,
                 {{0, 0, "Argentinian"}, {1, 0, "Australian"}, {2, 0, "Austrian"}, {3, 0, "Belgian"}, {4, 0, "Brazilian"},
                  {8, 0, "Danish"}, {10, 0, "French"}, {11, 0, "German"}, {12, 0, "British"}, {13, 0, "Irish"},
                  {14, 0, "Italian"}, {15, 0, "Japanese"}, {19, 0, "Dutch"}, {20, 2, "Kiwi"}, {22, 0, "South African"},
                  {23, 0, "Spanish"}, {24, 0, "Swedish"}, {26, 0, "American"}},
                 {15, 4, 10, 14, 2, 4, 7}, 0,
                 1, 1, 0, -1, -1, -1, QStringLiteral("è"), false, {}, -1, false, false,
                 2, {}, {}, -1, -1, kAllTeams, "0.05", "1.0", 0, {},
                 {{"Races above 16", RacesAbove(16), 0}, {"DNF above 11", DnfAbove(11), 0}, {"DNQ above 4", DnqAbove(4), 0},
                  {"no points", NoPoints(), 36}, {"half points", [](const SeasonDriver& d) { return d.total.contains('.'); }, 0},
                  {"Total below High", HighAbove(), 5}}});
    return s;
  }();
  // clang-format on
  return seasons;
}

// The list's order for a season: 1976 shows the tenth name seventh.
QStringList ProfileOrder(const QList<SeasonDriver>& drivers, int year) {
  // Returns the keys in sorted order, not in shown order. For 1976, move(6, 9) takes the key at
  // index 6 to index 9 and the three after it each step one place forward. It needs at least ten
  // keys.
  QStringList keys;
  for (const auto& d : drivers) keys << d.key;
  if (year == 1976) keys.move(6, 9);
  return keys;
}

// 1976 lists the name that is tenth in order seventh; the three it passes follow it.
TEST(SeasonKeys, The1976ListShowsTheTenthNameSeventh) {
  const auto& drivers = SeasonDrivers(1976);
  // Stops the test on a wrong size, because the lines below read indexes up to 10.
  ASSERT_EQ(drivers.size(), 56);
  // Each of the three names after index 6 sorts before it. With the two checks that follow, this
  // places the name between index 9 and index 10, which is the tenth place.
  for (int i : {7, 8, 9}) EXPECT_TRUE(CaseBlindLess(drivers[i].key, drivers[6].key)) << i;
  // The neighbours on both sides of the displaced name are in order once it is taken out.
  EXPECT_TRUE(CaseBlindLess(drivers[5].key, drivers[7].key));
  EXPECT_TRUE(CaseBlindLess(drivers[6].key, drivers[10].key));
}

// Each TEST_P on this class runs once for every row of Seasons(), with that row as GetParam().
class SeasonFacts : public ::testing::TestWithParam<Season> {};

TEST_P(SeasonFacts, ListKeysInTheirFormsAndOrder) {
  const Season& s = GetParam();
  const auto& drivers = SeasonDrivers(s.year);
  ASSERT_EQ(drivers.size(), s.entries);
  // Rejects digits, full stops, double quotes, two blanks in a row and a blank at the start. A
  // single blank at the end passes, because the 1966 list has one such key.
  const QRegularExpression banned(QStringLiteral("[0-9.\"]|  |^ "));
  // The negative lookahead also matches a hyphen at the very end of the key, so that fails as
  // well.
  const QRegularExpression hyphen(QStringLiteral("-(?![A-Z])"));
  int particles = 0, twoPartFirst = 0, nicknames = 0, hyphenFirst = 0, hyphenSurname = 0, innerCapitals = 0;
  QString accented;
  QSet<QString> folded;
  std::map<QString, int> firstWords, surnames;
  for (const auto& d : drivers) {
    SCOPED_TRACE(d.key.toStdString());
    EXPECT_GE(d.key.size(), s.minLength);
    EXPECT_LE(d.key.size(), s.maxLength);
    EXPECT_FALSE(banned.match(d.key).hasMatch());
    EXPECT_FALSE(hyphen.match(d.key).hasMatch()) << "a hyphen is followed by a capital";
    EXPECT_FALSE(folded.contains(d.key.toLower())) << "keys differ also when case is ignored";
    folded.insert(d.key.toLower());
    const QStringList w = Words(d.key);
    // Fatal on purpose: Surname and the word indexes below need two words.
    ASSERT_GE(w.size(), 2);
    EXPECT_LE(w.size(), 3);
    // A key of three words falls into exactly one form, and the order of the tests decides which:
    // first a nickname at the end, then a middle word in lower case, and whatever remains counts
    // as a two-part first name.
    if (w.size() == 3) {
      if (IsNickname(w[2]))
        ++nicknames;
      else if (w[1][0].isLower())
        ++particles;
      else
        ++twoPartFirst;
    }
    if (w[0].contains('-')) ++hyphenFirst;
    const QString surname = Surname(d.key);
    if (surname.contains('-')) ++hyphenSurname;
    // Removes each hyphen with the capital after it and then the first letter, so that only other
    // capitals remain to be found. A surname shaped like "Abc-Def" leaves "bcef" and does not
    // count; one shaped like "McAbc" leaves "cAbc" and does.
    const QString inner = QString(surname).remove(QRegularExpression(QStringLiteral("-[A-Z]"))).mid(1);
    if (inner != inner.toLower()) ++innerCapitals;
    for (QChar c : d.key) {
      // Everything outside ASCII is collected, so an unexpected sign in a key shows up as a
      // difference from the expected letters.
      if (c.unicode() > 0x7F) {
        accented += c;
        if (s.accentInFirstName) EXPECT_TRUE(w[0].contains(c));
      }
    }
    ++firstWords[w[0]];
    ++surnames[surname];
  }
  EXPECT_EQ(particles, s.particles);
  EXPECT_EQ(twoPartFirst, s.twoPartFirstNames);
  EXPECT_EQ(nicknames, s.nicknames);
  if (s.hyphenFirst >= 0) EXPECT_EQ(hyphenFirst, s.hyphenFirst);
  if (s.hyphenSurname >= 0) EXPECT_EQ(hyphenSurname, s.hyphenSurname);
  // With -1 for the first names neither part is stated, only that both together make 2. A key with
  // a hyphen in both places would count twice.
  if (s.hyphenFirst < 0) EXPECT_EQ(hyphenFirst + hyphenSurname, 2);
  if (s.innerCapitals >= 0) EXPECT_EQ(innerCapitals, s.innerCapitals);
  // Both strings are sorted, so the comparison depends on which letters occur and how often, not
  // on the order of the keys.
  std::sort(accented.begin(), accented.end());
  QString expectedAccents = s.accented;
  std::sort(expectedAccents.begin(), expectedAccents.end());
  EXPECT_EQ(accented, expectedAccents);
  if (!s.firstWordGroups.empty()) {
    std::vector<int> groups;
    for (const auto& [word, n] : firstWords)
      if (n > 1) groups.push_back(n);
    // Sorting through reverse iterators puts the largest group first, the order the table uses.
    std::sort(groups.rbegin(), groups.rend());
    EXPECT_EQ(groups, s.firstWordGroups);
  }
  if (s.sharedSurnameKeys >= 0) {
    int shared = 0;
    // Adds the size of each shared group, so a surname held by three keys adds 3.
    for (const auto& [name, n] : surnames)
      if (n > 1) shared += n;
    EXPECT_EQ(shared, s.sharedSurnameKeys);
  }
  // Compares every ordered pair except a key with itself, so the test does not depend on the
  // sorting.
  if (s.noPrefix)
    for (const auto& a : drivers)
      for (const auto& b : drivers)
        EXPECT_TRUE(&a == &b || !b.key.startsWith(a.key)) << a.key.toStdString() << " | " << b.key.toStdString();

  // Ascending without regard to case; where the season also orders character by
  // character, both orders agree. Accents and apostrophes decide no pair.
  const QStringList keys = ProfileOrder(drivers, s.year);
  // Counts neighbours that are not ascending when compared character by character with case. It
  // runs over the sorted order, so the name that 1976 displaces does not add to it.
  int caseOnly = 0;
  for (qsizetype i = 1; i < keys.size(); ++i) caseOnly += !(keys[i - 1] < keys[i]);
  // 1976: one neighbouring pair is in order only when case is ignored.
  if (s.year == 1976) EXPECT_EQ(caseOnly, 1);
  // Checking neighbours is enough for the whole list, because the order carries over from pair to
  // pair.
  for (qsizetype i = 1; i < keys.size(); ++i) {
    const QString &a = keys[i - 1], &b = keys[i];
    SCOPED_TRACE((a + QStringLiteral(" | ") + b).toStdString());
    EXPECT_TRUE(CaseBlindLess(a, b));
    if (s.ordinalOrderToo) EXPECT_LT(a, b);
    // Finds the first position where two neighbours differ apart from case, which is the one that
    // decides their order.
    qsizetype at = 0;
    while (at < std::min(a.size(), b.size()) && a[at].toLower() == b[at].toLower()) ++at;
    // If one key is the beginning of the other, length decides and there is no character to look
    // at.
    if (at < std::min(a.size(), b.size())) {
      EXPECT_LE(a[at].unicode(), 0x7F);
      EXPECT_LE(b[at].unicode(), 0x7F);
      EXPECT_NE(a[at], QLatin1Char('\''));
      EXPECT_NE(b[at], QLatin1Char('\''));
    }
  }
}

TEST_P(SeasonFacts, ProfilesCountByNationalityAndTeamWithTheirTooltips) {
  const Season& s = GetParam();
  const auto& drivers = SeasonDrivers(s.year);
  std::array<int, 7> teams{};
  QSet<QString> tooltips;
  std::map<std::pair<int, QString>, int> words;
  for (const auto& d : drivers) {
    SCOPED_TRACE(d.key.toStdString());
    // Fatal, because the team code is used as an array index two lines further down.
    ASSERT_GE(d.team, 0);
    ASSERT_LE(d.team, 6);
    ++teams[size_t(d.team)];
    tooltips.insert(d.tooltip);
    // " word team Driver ": the season's word for the flag, the entry's own team as the team table spells it.
    bool known = false;
    // Runs through all rows without stopping at a match, since one flag code may have two words.
    // At most one of them fits the tooltip, and the entry is counted under that word.
    for (const Nation& n : s.nations) {
      // The tooltip has a blank at both ends: flag 12 and team 5 give " British Lotus Driver ".
      // The team's name comes from the driver tables, so a changed spelling there shows up here.
      const QString tip = QLatin1Char(' ') + QLatin1String(n.word) + QLatin1Char(' ') +
                          drivers::FindTeam(d.team)->name + QStringLiteral(" Driver ");
      if (n.code == d.flag && d.tooltip == tip) {
        known = true;
        ++words[{n.code, QLatin1String(n.word)}];
      }
    }
    EXPECT_TRUE(known) << d.flag << d.tooltip.toStdString();
  }
  for (const Nation& n : s.nations) {
    // A pair that no driver had is created with the count 0, so a missing nationality fails below.
    const int count = words[{n.code, QLatin1String(n.word)}];
    if (n.entries > 0)
      EXPECT_EQ(count, n.entries) << n.code << " " << n.word;
    else
      EXPECT_GT(count, 0) << n.code << " " << n.word;
  }
  EXPECT_EQ(teams, s.teams);
  // A 0 in the table means the number is not stated, and the check is left out.
  if (s.tooltips) EXPECT_EQ(tooltips.size(), s.tooltips);
}

TEST_P(SeasonFacts, StatisticsKeepTheirFormsCountsAndTellingRows) {
  const Season& s = GetParam();
  const auto& drivers = SeasonDrivers(s.year);
  // No sign, no leading zero, no blank. This single spelling for each number is what allows the
  // predicates to compare texts.
  const QRegularExpression whole(QStringLiteral("^(0|[1-9][0-9]*)$"));
  const QRegularExpression half(QStringLiteral("^(0|[1-9][0-9]*)\\.5$"));
  // The years in which every driver with points must also have finished a race, meaning DNF and
  // DNQ together stay below Races. For the other years this is not asked.
  const bool pointsFinish = s.year <= 1970 || s.year == 1972;
  for (const auto& d : drivers) {
    SCOPED_TRACE(d.key.toStdString());
    EXPECT_TRUE(whole.match(d.races).hasMatch() && N(d.races) >= 1) << d.races.toStdString();
    EXPECT_TRUE(whole.match(d.dnf).hasMatch());
    EXPECT_TRUE(whole.match(d.dnq).hasMatch() || (s.year == 1972 && d.dnq == "-"));
    EXPECT_TRUE(d.high == "-" || QRegularExpression(QStringLiteral("^[1-6]$")).match(d.high).hasMatch());
    EXPECT_TRUE(whole.match(d.total).hasMatch() || (s.year == 1975 && half.match(d.total).hasMatch()))
        << d.total.toStdString();
    // Both directions at once: a driver without a High has Total 0, and a driver with a High has
    // points.
    EXPECT_EQ(d.high == "-", d.total == "0");
    // 1971 is left out for its one row with Races 1, DNF 1 and DNQ 1, which its own count pins to
    // a single entry.
    if (s.year != 1971) EXPECT_LE(Out(d), N(d.races));
    if (pointsFinish && Points(d)) EXPECT_LT(Out(d), N(d.races));
  }
  for (const Count& c : s.counts) {
    const auto n = std::count_if(drivers.begin(), drivers.end(), c.pred);
    if (c.expected < 0)
      EXPECT_GT(n, 0) << c.what;
    else
      EXPECT_EQ(n, c.expected) << c.what;
  }
  // Halves have an exact form in a double, so the sum can be compared for equality even with the
  // .5 totals of 1975.
  double sum = 0;
  for (const auto& d : drivers) sum += D(d.total);
  if (s.year == 1975) EXPECT_EQ(sum, 325);
  if (s.year == 1976) EXPECT_EQ(sum, 400);

  for (const Telling& t : s.telling) {
    SCOPED_TRACE(t.what);
    // Tests one driver against the row and skips what the row leaves open. For 218 and 144 the
    // driver needs flag 12 and team 5, since 206 + 12 = 218 and 139 + 5 = 144.
    auto fits = [&](const SeasonDriver& d) {
      return (!t.flag || 206 + d.flag == t.flag) && (t.team < 0 || 139 + d.team == t.team) &&
             (!t.tooltip || d.tooltip == QLatin1String(t.tooltip)) &&
             Stats(d, t.races, t.dnf, t.dnq, t.high, t.total) &&
             (t.recordTeam < 0 || d.record[2] == QString::number(t.recordTeam));
    };
    if (t.position == 0) {
      EXPECT_TRUE(std::any_of(drivers.begin(), drivers.end(), fits));
    } else {
      // Turns the place into an index: 10 becomes 9, and -1 becomes the last entry.
      const qsizetype at = t.position > 0 ? t.position - 1 : drivers.size() - 1;
      // The place is the name's place in the list, not in the file's rows (1976 aside, the same).
      EXPECT_TRUE(fits(drivers[at])) << drivers[at].key.toStdString();
    }
  }
}

TEST_P(SeasonFacts, RecordsKeepTheirFormsAndDifferFromProfilesWhereSaid) {
  const Season& s = GetParam();
  const auto& drivers = SeasonDrivers(s.year);
  // The texts themselves are looked up, so "1" would fail although it equals "1.0" as a number.
  const QStringList scalings =
      QStringLiteral("0.02 0.05 0.06 0.075 0.08 0.125 0.15 0.2 0.4 0.45 0.6 0.75 0.85 0.9 0.95 1.0")
          .split(QLatin1Char(' '));
  // Keyed by what the profile shows and what the record holds, in that order, the same order as in
  // Difference.
  std::map<std::pair<int, int>, int> teamDiffs, nationDiffs;
  int written = 0, emptyGrip = 0, photos = 0, grip1005 = 0;
  double lowScaling = 99, highScaling = 0;
  std::set<int> recordTeams;
  for (const auto& d : drivers) {
    SCOPED_TRACE(d.key.toStdString());
    const auto& r = d.record;
    const int team = N(r[2]), nation = N(r[3]);
    recordTeams.insert(team);
    if (team != d.team) ++teamDiffs[{d.team, team}];
    if (nation != d.flag) ++nationDiffs[{d.flag, nation}];
    // Because of this rule the two kinds of difference never share an entry, and their counts can
    // be added: in 1968 four by team and three by nationality make seven entries.
    EXPECT_FALSE(team != d.team && nation != d.flag) << "no entry differs in both";
    EXPECT_FALSE(nation == 17 || nation == 18 || nation == 27);
    EXPECT_FALSE(r[4] == "9" || r[4] == "10" || r[4] == "12");
    if (Written(d) != d.key) ++written;
    // Inclusive limits for six numeric record fields, named by their index in the record. They
    // hold for all seasons alike.
    const struct {
      int field;
      double low, high;
    } ranges[] = {{6, 0.94, 1.04}, {7, 0.98, 1.03},  {8, 0.96, 1.05},
                  {9, 0.94, 1.02}, {10, 0.96, 1.05}, {11, 0.949, 1.075}};
    for (const auto& range : ranges) {
      // The small tolerance keeps a value that lies exactly on a limit from failing through
      // rounding.
      EXPECT_GE(D(r[range.field]), range.low - 1e-9) << range.field;
      EXPECT_LE(D(r[range.field]), range.high + 1e-9) << range.field;
    }
    EXPECT_TRUE(scalings.contains(r[12])) << r[12].toStdString();
    lowScaling = std::min(lowScaling, D(r[12]));
    highScaling = std::max(highScaling, D(r[12]));
    const double quickness = D(r[11]);
    // The limit of field 11 depends on field 13. With field 13 empty only the wide range above
    // applies, up to 1.075; with a text in it the value may reach 1.005 at most.
    if (r[13].isEmpty())
      ++emptyGrip;
    else
      EXPECT_LE(quickness, 1.005 + 1e-9);
    // Tighter than the limit just checked: beside "1.030" the value stays at or below 1.0. A value
    // between 1.0 and 1.005 can thus stand only beside the "1.005" of 1966 among the texts allowed
    // below.
    if (r[13] == "1.030") EXPECT_LE(quickness, 1.0 + 1e-9);
    if (r[13] == "1.005") ++grip1005;
    EXPECT_TRUE(r[13].isEmpty() || r[13] == "1.030" || (s.year == 1966 && r[13] == "1.005")) << r[13].toStdString();
    // Most records leave this field empty. Where it is filled, it must be the first four letters
    // of the last name in lower case, or the whole name if it is shorter.
    if (!r[14].isEmpty()) {
      ++photos;
      EXPECT_EQ(r[14], r[1].left(4).toLower());
    }
  }
  EXPECT_EQ(written, s.writtenDiffer);
  // Either the sum of all differences or the exact pairs, never both. The nationalities below
  // follow the same pattern.
  if (s.teamDiffCount >= 0) {
    int n = 0;
    for (const auto& [pair, c] : teamDiffs) n += c;
    EXPECT_EQ(n, s.teamDiffCount);
  } else {
    std::map<std::pair<int, int>, int> expected;
    // Adds up, so a pair written twice in the table counts with both numbers.
    for (const auto& diff : s.teamDiffs) expected[{diff.profile, diff.record}] += diff.entries;
    // The maps must be equal, so a pair the table does not name fails just as a missing one does.
    EXPECT_EQ(teamDiffs, expected);
  }
  if (s.nationalityDiffCount >= 0) {
    int n = 0;
    for (const auto& [pair, c] : nationDiffs) n += c;
    EXPECT_EQ(n, s.nationalityDiffCount);
  } else {
    std::map<std::pair<int, int>, int> expected;
    for (const auto& diff : s.nationalityDiffs) expected[{diff.profile, diff.record}] += diff.entries;
    EXPECT_EQ(nationDiffs, expected);
  }
  EXPECT_EQ(recordTeams, s.recordTeams);
  // The extremes start at 99 and 0, outside the permitted values, so the first driver replaces
  // both.
  EXPECT_DOUBLE_EQ(lowScaling, D(QLatin1String(s.scalingLow)));
  EXPECT_DOUBLE_EQ(highScaling, D(QLatin1String(s.scalingHigh)));
  EXPECT_GE(emptyGrip, 10);
  EXPECT_LE(emptyGrip, 19);
  EXPECT_EQ(grip1005, s.year == 1966 ? 1 : 0);
  EXPECT_EQ(photos, s.photos);
}

// Each instance is named by its year. The names must differ within the suite, so a year can stand
// only once in the table.
INSTANTIATE_TEST_SUITE_P(Seasons, SeasonFacts, ::testing::ValuesIn(Seasons()),
                         [](const auto& info) { return std::to_string(info.param.year); });

// The one key that ends in a blank: the 1966 list shows the 1967 pool driver
// of the same name with it, his record writes the name without it, and 1965
// lists him without it.
TEST(SeasonKeys, TheKeyEndingInABlankIsOnlyIn1966) {
  const auto* pool34 = defaults::FindInventedPerson("pool-34");
  ASSERT_NE(pool34, nullptr);
  // The length is passed along with the data, so the conversion does not rely on a terminating
  // zero.
  const QString name = QString::fromUtf8(pool34->first_name.data(), qsizetype(pool34->first_name.size())) +
                       QLatin1Char(' ') +
                       QString::fromUtf8(pool34->last_name.data(), qsizetype(pool34->last_name.size()));
  // The 1966 key is one longer, 19 characters, and stays within that season's limit of 20.
  ASSERT_EQ(name.size(), 18);
  const auto& y1966 = SeasonDrivers(1966);
  EXPECT_EQ(y1966[9].person, QStringLiteral("pool-34"));
  EXPECT_EQ(y1966[9].key, name + QLatin1Char(' '));
  EXPECT_EQ(Written(y1966[9]), name);
  for (int year : {1965, 1966, 1968, 1969, 1970, 1971, 1972, 1973, 1974, 1975, 1976})
    for (const auto& d : SeasonDrivers(year)) {
      if (d.person == "pool-34") EXPECT_EQ(d.key, year == 1966 ? name + QLatin1Char(' ') : name) << year;
      // Leaves out the one permitted entry by its address, not by its text. That works only as
      // long as SeasonDrivers returns the same list at each call.
      if (&d != &y1966[9]) EXPECT_FALSE(d.key.endsWith(QLatin1Char(' '))) << year << d.key.toStdString();
    }
  // The loop above would also pass if 1965 did not have him at all, so his presence is checked
  // separately.
  bool in1965 = false;
  for (const auto& d : SeasonDrivers(1965)) in1965 |= d.key == name;
  EXPECT_TRUE(in1965);
}

// A person reads the same in every season he races: one key, one nationality.
TEST(SeasonKeys, APersonKeepsHisKeyAcrossTheSeasons) {
  std::map<QString, QString> keys;
  for (int year : {1965, 1966, 1968, 1969, 1970, 1971, 1972, 1973, 1974, 1975, 1976})
    for (const auto& d : SeasonDrivers(year)) {
      // The blank at the end of the 1966 key is dropped, otherwise that person would seem to have
      // two names.
      const QString key = d.key.endsWith(QLatin1Char(' ')) ? d.key.chopped(1) : d.key;
      // emplace keeps an existing value, so the key from a person's first season stays and every
      // later one is compared with it.
      const auto [it, fresh] = keys.emplace(d.person, key);
      EXPECT_EQ(it->second, key) << year << " " << d.person.toStdString();
    }
}

// The whole roster's counts are closed by the later seasons; until then no
// season may take more than the roster holds.
TEST(SeasonRoster, StaysWithinTheWholeRostersTotals) {
  // The counters below add comparisons, each worth 1 when it is true and 0 when it is not.
  int entries = 0, helmet14 = 0, helmet1 = 0, scaling1 = 0, scaling0125 = 0, emptyGrip = 0, grip1030 = 0, grip1005 = 0,
      photos = 0, countryAlone = 0, written = 0;
  QSet<QString> names;
  // Covers every year between the two limits, both included, so a season added inside them is
  // counted without a change here.
  for (int year = kFirstSeason; year <= kLastSeason; ++year)
    for (const auto& d : SeasonDrivers(year)) {
      ++entries;
      // Trimmed, so that the 1966 key with its blank and the same name in 1965 count as one.
      names.insert(d.key.trimmed());
      const auto& r = d.record;
      helmet14 += r[4] == "14";
      helmet1 += r[4] == "1";
      scaling1 += r[12] == "1.0";
      scaling0125 += r[12] == "0.125";
      emptyGrip += r[13].isEmpty();
      grip1030 += r[13] == "1.030";
      grip1005 += r[13] == "1.005";
      photos += !r[14].isEmpty();
      // Counts the records whose field 5 holds no comma.
      countryAlone += !r[5].contains(QLatin1Char(','));
      written += Written(d) != d.key;
    }
  // These are upper limits: a season that is missing cannot break them, one entry too many can.
  EXPECT_LE(entries, 1025);
  EXPECT_LE(names.size(), 321);
  EXPECT_LE(helmet14, 616);
  EXPECT_LE(helmet1, 267);
  EXPECT_LE(scaling1, 411);
  EXPECT_LE(scaling0125, 125);
  EXPECT_LE(emptyGrip, 319);
  EXPECT_LE(grip1030, 701);
  EXPECT_LE(grip1005, 2);
  EXPECT_LE(photos, 3);
  EXPECT_LE(countryAlone, 799);
  EXPECT_LE(written, 33);
}

// ---- The panel on the real window

class SeasonPanelTest : public driverstest::DriverPageTest {
 protected:
  // Opens the window and clicks through to the panel. The outer tab comes first, the one inside it
  // second; each test here starts with this call.
  frmAI& OpenPanel() {
    frmAI& w = Open();
    testsupport::ClickTab(w.tabDrivers(0), 2);
    testsupport::ClickTab(w.tabDrivers(4), 1);
    return w;
  }
  // The texts from the first to the last value label, in the order Races, DNF, DNQ, High, Total
  // that ExpectProfile compares.
  static QStringList Values(frmAI& w) {
    QStringList out;
    for (int i = kFirstValueLabel; i <= kLastValueLabel; ++i) out.append(w.lbl(i)->text());
    return out;
  }
  // Compares the pixels, since two pixmaps loaded separately cannot be compared directly.
  static bool Shows(const QPixmap& shown, int bitmap) { return shown.toImage() == LoadResPicture(bitmap).toImage(); }
  // The panel shows this driver's own profile: flag, team, tooltip, the five texts.
  static void ExpectProfile(frmAI& w, const SeasonDriver& d) {
    EXPECT_TRUE(Shows(w.img(kFlagPicture)->picture(), 206 + d.flag));
    EXPECT_TRUE(Shows(w.img(kTeamPicture)->picture(), 139 + d.team));
    EXPECT_EQ(w.img(kFlagPicture)->toolTip(), d.tooltip);
    EXPECT_EQ(Values(w), QStringList({d.races, d.dnf, d.dnq, d.high, d.total}));
  }
  // A cleared panel has no pictures and five empty texts, but its tooltip is a single blank and
  // not empty.
  static void ExpectCleared(frmAI& w) {
    EXPECT_TRUE(w.img(kFlagPicture)->picture().isNull());
    EXPECT_TRUE(w.img(kTeamPicture)->picture().isNull());
    EXPECT_EQ(w.img(kFlagPicture)->toolTip(), QStringLiteral(" "));
    EXPECT_EQ(Values(w), QStringList(5));
  }
  // Puts a text into the driver list's edit field and runs what its click runs.
  static void ShowText(frmAI& w, const QString& text) {
    // Setting the text alone does not count as a choice from the list, so the profile is asked for
    // explicitly afterwards. This allows texts that the list does not contain.
    w.cbo(kDriverList)->setEditText(text);
    ShowSeasonDriverProfile(w);
  }
  // The seasons' ratings keep their own ranges, some wider than the driver page's
  // sliders, and the page asks about such values when it shows the slot: the
  // imports here take entries inside them.
  static int OutsideTheSliders(const SeasonDriver& d) {
    // Returns how many of the driver's values would fall outside their sliders; 0 means the entry
    // can be imported here.
    int outside = 0;
    for (const drivers::DriverSliderRow& row : drivers::DriverSliders()) {
      // The position of the slider's key among the record keys is also the index of its value in
      // the record, so both must keep the same order.
      const auto at = std::find(kRecordKeys.begin(), kRecordKeys.end(), row.key.toStdString());
      // Only the Character sliders count, and of these only the ones whose key a record has.
      if (row.group != drivers::SliderGroup::Character || at == kRecordKeys.end()) continue;
      // The record holds the plain value and the slider a scaled one, so the value is multiplied
      // before it is compared with the slider's ends.
      const double position = D(d.record[size_t(at - kRecordKeys.begin())]) * row.scale;
      outside += position < row.minimum - 1e-6 || position > row.maximum + 1e-6;
    }
    return outside;
  }
  // The slot counts from 1 while DriverNames counts from 0, so slot 4 is DriverNames[3]. A failed
  // ASSERT leaves only this function; the calling test goes on.
  void Import(frmAI& w, int slot, int year, const SeasonDriver& d) {
    ASSERT_TRUE(testsupport::Choose(w.cbo(12), w.drivers.DriverNames[slot - 1]));
    // The year has to be chosen before the driver, because it decides which names the driver list
    // holds.
    ASSERT_TRUE(testsupport::Choose(w.cbo(kYearList), QString::number(year)));
    ASSERT_TRUE(testsupport::Choose(w.cbo(kDriverList), d.key));
    ASSERT_EQ(OutsideTheSliders(d), 0);
    // The answer must be in place before the click that starts the import.
    dialogs_->AnswerYes();
    testsupport::Click(w.cmd(kImportButton));
  }
};

// Each year lists its drivers and shows the first; every listed name shows its
// own profile and none clears the panel.
TEST_F(SeasonPanelTest, EachYearListsItsDriversAndEveryNameShowsItsProfile) {
  frmAI& w = OpenPanel();
  QComboBox* list = w.cbo(kDriverList);
  struct First {
    int year, count, flag, team;
    const char* tooltip;
    QStringList values;
  };
  // Expected first entries, as picture numbers and texts. A null tooltip marks the years whose
  // first entry is not written down; for them only the count and the comparison with the season's
  // data apply.
  const First firsts[] = {
      {1965, 52, -1, -1, nullptr, {}},
      {1966, 33, 228, 139, " South African Brabham Driver ", {"6", "4", "0", "6", "1"}},
      {1968, 44, 211, 142, " Canadian Eagle Driver ", {"1", "0", "1", "-", "0"}},
      {1969, 36, 211, 142, " Canadian Eagle Driver ", {"1", "1", "0", "-", "0"}},
      {1970, 43, 229, 144, " Spanish Lotus Driver ", {"3", "1", "2", "-", "0"}},
      {1971, 50, -1, -1, nullptr, {}},
      {1972, 44, 229, 140, " Spanish BRM Driver ", {"2", "2", "0", "-", "0"}},
      {1973, 43, 220, 139, " Italian Brabham Driver ", {"6", "3", "0", "4", "3"}},
      {1974, 65, 220, 142, " Italian Eagle Driver ", {"15", "12", "0", "4", "4"}},
      {1975, 53, -1, -1, nullptr, {}},
      {1976, 56, -1, -1, nullptr, {}},
  };
  for (const First& f : firsts) {
    SCOPED_TRACE(f.year);
    ASSERT_TRUE(testsupport::Choose(w.cbo(kYearList), QString::number(f.year)));
    // Fatal, because the loop below uses the list's index to read the season's drivers.
    ASSERT_EQ(list->count(), f.count);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(list->toolTip(), QStringLiteral(" Select 1 of %1 Drivers from %2 ").arg(f.count).arg(f.year));
    if (f.tooltip) {
      EXPECT_TRUE(Shows(w.img(kFlagPicture)->picture(), f.flag));
      EXPECT_TRUE(Shows(w.img(kTeamPicture)->picture(), f.team));
      EXPECT_EQ(w.img(kFlagPicture)->toolTip(), QLatin1String(f.tooltip));
      EXPECT_EQ(Values(w), f.values);
    }
    const auto& drivers = SeasonDrivers(f.year);
    // Must come before the loop: it checks what the choice of the year alone has put on the panel.
    ExpectProfile(w, drivers.first());
    for (int i = 0; i < list->count(); ++i) {
      SCOPED_TRACE(list->itemText(i).toStdString());
      // Chooses by text and then compares with the entry at the same index, so this also shows
      // that no name leads to another driver's profile.
      ASSERT_TRUE(testsupport::Choose(list, list->itemText(i)));
      EXPECT_FALSE(w.img(kFlagPicture)->picture().isNull());
      ExpectProfile(w, drivers[i]);
    }
  }
  // Walking through all the years and names must not raise a single dialog.
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

// The panel shows the profile; the import writes the record, which differs
// in team or nationality for these entries.
TEST_F(SeasonPanelTest, AnEntryWhoseProfileDiffersFromItsRecordImportsTheRecord) {
  frmAI& w = OpenPanel();
  int checked = 0;
  // Two rounds, first for an entry that differs in team, then for one that differs in nationality.
  for (bool nationality : {false, true}) {
    for (int year : {1968, 1969, 1970, 1971, 1972, 1973, 1974}) {
      const SeasonDriver* found = nullptr;
      for (const SeasonDriver& d : SeasonDrivers(year)) {
        const bool differs =
            nationality ? d.record[3] != QString::number(d.flag) : d.record[2] != QString::number(d.team);
        // Keeps the last fitting entry of the year. Entries outside the sliders are passed over,
        // since the page would ask about their values.
        if (differs && OutsideTheSliders(d) == 0) found = &d;
      }
      // A year without a fitting entry is no failure; the next one is tried.
      if (!found) continue;
      SCOPED_TRACE(found->key.toStdString());
      Import(w, 4, year, *found);
      // After the import the panel still shows the profile's values, although the slot has
      // received the record's.
      ExpectProfile(w, *found);
      EXPECT_EQ(Copy(4, "team_number"), found->record[2]);
      EXPECT_EQ(Copy(4, "nationality"), found->record[3]);
      // Guards the test itself: the imported value must really be different from the one shown, or
      // the checks above would prove nothing.
      EXPECT_NE(Copy(4, nationality ? "nationality" : "team_number"),
                QString::number(nationality ? found->flag : found->team));
      ++checked;
      // One import for each round is enough, so the remaining years are left out.
      break;
    }
  }
  // Fails if either round went through all the years without finding an entry.
  EXPECT_EQ(checked, 2);
}

// 1966 lists the 1967 pool driver with a blank after his name: only that text
// finds him, and his import writes the name without it.
TEST_F(SeasonPanelTest, The1966KeyWithItsBlankIsFoundOnlyWithTheBlank) {
  frmAI& w = OpenPanel();
  ASSERT_TRUE(testsupport::Choose(w.cbo(kYearList), QStringLiteral("1966")));
  const SeasonDriver& d = SeasonDrivers(1966)[9];
  ASSERT_TRUE(d.key.endsWith(QLatin1Char(' ')));
  EXPECT_EQ(w.cbo(kDriverList)->itemText(9), d.key);
  // The key without its last character, which is the name as the record writes it.
  const QString bare = d.key.chopped(1);
  // The panel shows a driver at this point, so the cleared panel that follows is an effect of this
  // text.
  ShowText(w, bare);
  ExpectCleared(w);
  ShowText(w, d.key);
  ExpectProfile(w, d);
  // The same profile in fixed numbers: 220 is 206 + 14, Italian, and 143 is 139 + 4, Ferrari.
  EXPECT_TRUE(Shows(w.img(kFlagPicture)->picture(), 220));
  EXPECT_TRUE(Shows(w.img(kTeamPicture)->picture(), 143));
  Import(w, 2, 1966, d);
  // Everything after the first blank is the last name. Taken from the bare name, it carries no
  // blank at the end.
  EXPECT_EQ(Copy(2, "last_name"), bare.section(QLatin1Char(' '), 1));
  EXPECT_EQ(w.drivers.DriverNames[1], bare);
  // 1965 lists him without the blank, and there the bare name is his key.
  ASSERT_TRUE(testsupport::Choose(w.cbo(kYearList), QStringLiteral("1965")));
  // findText compares the whole text with case by default and gives -1 when nothing fits, so the
  // two lines tell the name with the blank from the name without it.
  EXPECT_GE(w.cbo(kDriverList)->findText(bare), 0);
  EXPECT_LT(w.cbo(kDriverList)->findText(d.key), 0);
}

// A 1975 half point shows as stored; 1976's name listed out of order shows its
// own profile, found by its text.
TEST_F(SeasonPanelTest, HalfPointsShowAsStoredAndThe1976DisplacedNameShowsItsOwnProfile) {
  frmAI& w = OpenPanel();
  ASSERT_TRUE(testsupport::Choose(w.cbo(kYearList), QStringLiteral("1975")));
  int halves = 0;
  for (const SeasonDriver& d : SeasonDrivers(1975)) {
    if (!d.total.endsWith(QStringLiteral(".5"))) continue;
    ++halves;
    ASSERT_TRUE(testsupport::Choose(w.cbo(kDriverList), d.key));
    EXPECT_EQ(w.lbl(kLastValueLabel)->text(), d.total);
    // Checks the form apart from the data: a whole part without a leading zero and exactly ".5",
    // with no rounding and no further digits.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[1-9][0-9]*\\.5$")).match(w.lbl(kLastValueLabel)->text()).hasMatch());
  }
  EXPECT_EQ(halves, 4);
  ASSERT_TRUE(testsupport::Choose(w.cbo(kYearList), QStringLiteral("1976")));
  const auto& drivers = SeasonDrivers(1976);
  const SeasonDriver& displaced = drivers[6];
  // Makes sure the two names really are out of order, so that the choices below test the displaced
  // one.
  ASSERT_TRUE(CaseBlindLess(drivers[9].key, displaced.key));
  // Choosing the tenth name first leaves the list on another entry, so the next choice has to move
  // it.
  ASSERT_TRUE(testsupport::Choose(w.cbo(kDriverList), drivers[9].key));
  ASSERT_TRUE(testsupport::Choose(w.cbo(kDriverList), displaced.key));
  // The name is found at its shown place, index 6, and not at index 9 where sorting would put it.
  EXPECT_EQ(w.cbo(kDriverList)->currentIndex(), 6);
  ExpectProfile(w, displaced);
}

}  // namespace
}  // namespace tavrin::seasons
