// The seasons 1977 to 1985, checked against what is known of each season (team
// and nationality counts, statistics' forms, key forms and order), the whole
// roster of 1963 to 1985 against its counts, value sets and ranges, and the
// nine seasons on the real window's import panel.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "drivers/driverfile.h"
#include "panel_fixture.h"
#include "seasons/seasondata.h"
#include "seasons/seasons.h"

namespace tavrin::seasons {
namespace {

// Indexed by team number 0 to 6, the number a profile's `team` and a record's team field both
// hold, so the order is part of the check. Number 4, for example, must give "Ferrari" in a
// tooltip.
const char* const kTeams[] = {"Brabham", "BRM", "Cooper", "Eagle", "Ferrari", "Lotus", "Honda"};
// Indexed by nationality code 0 to 28. The words are compared letter for letter with the tooltips,
// so their spelling belongs to the expected text; a season whose tooltip uses another word names
// it in `ownAdjectives`.
const char* const kAdjectives[] = {
    "Argentinian", "Australian", "Austrian", "Belgian",   "Brazilian",     "Canadian",  "Chilean",       "Colombian",
    "Danish",      "Finnish",    "French",   "German",    "British",       "Irish",     "Italian",       "Japanese",
    "Mexican",     "Monocoan",   "Moroccan", "Dutch",     "New Zealander", "Portugese", "South African", "Spanish",
    "Swedish",     "Swiss",      "American", "Uruguayan", "Venzuelan"};
// Positions in a driver's `record`. The panel tests at the end pair the same positions with
// `kRecordKeys`, so a new or moved field has to change in both orders at once.
enum Field {
  kFirst,
  kLast,
  kTeamNumber,
  kNationality,
  kHelmet,
  kHomeTown,
  kAggression,
  kAlertness,
  kExperience,
  kHype,
  kQualifying,
  kQuickness,
  kScaling,
  kMagicGrip,
  kPhoto
};

// What is known of one season. -1 (or an empty list) where nothing is fixed.
struct SeasonFacts {
  // The year is also the parameterized test's name suffix, so no two rows may share it.
  int year;
  int entries;
  // Compared whole with a vector of seven counters, so a row needs all seven numbers, zeros
  // included. They add up to `entries`: 7 + 8 + 11 + 20 + 4 + 3 + 7 = 60 for 1977.
  std::vector<int> teams;                // entries per team 0-6
  // The set of codes is checked in both directions: a code used by a driver but left out here
  // fails, and so does a code named here that no driver uses.
  std::map<int, int> nationalities;      // code -> entries; a count of 0 only names the code
  std::map<int, QString> ownAdjectives;  // codes whose tooltip keeps a word of its own
  // Bounds up to 1981, exact lengths from 1982 on.
  int minKey, maxKey;                    // key lengths
  int threeWordKeys;
  // Entry numbers start at 1, so a leading 0 can't be mistaken for an entry. For the lists handed
  // to `ExpectEntries`, an empty one demands that no entry matches.
  std::vector<int> hyphenKeys;    // entries (1-based) with a hyphen; {0, n}: any n entries
  std::vector<int> accentedKeys;  // entries with é; {0, n}: any n entries
  // Compared only from 1983 on; the lists of earlier years are not read.
  std::vector<int> particleKeys;  // entries whose surname starts with "de "; {0, n}: any n entries
  int maxRaces, entriesAtMaxRaces;
  int maxDnf, maxDnq;
  int pointless;           // High "-" and Total "0"
  std::vector<int> highs;  // the High values besides "-"
  QString maxTotal;
  // 1977 has 17 races at most, so 17 * 25 = 425. The test checks this product as well as the sum
  // over the drivers.
  int totalSum;  // 25 times the highest Races, or -1
  int totalBelowHigh;
  int halfPoints;
  int overRaces;                      // entries with DNF + DNQ above Races
  std::vector<int> writtenOtherwise;  // entries whose written name is not the key; {0, n}: any n
  // Kept as text because it is used two ways: as a number for the lower bound, and as the exact
  // spelling that at least one record must hold.
  QString minScaling;
};

// clang-format off
const SeasonFacts kSeasons[] = {
    {1977, 60, {7, 8, 11, 20, 4, 3, 7},
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {14, 0}, {15, 0}, {16, 0},
      {19, 0}, {22, 0}, {23, 0}, {24, 0}, {26, 0}},
     {}, 9, 22, 3, {0, 2}, {}, {}, 17, 10, 11, 4, 39, {1, 2, 3, 4, 5, 6}, "72", 425, 3, 0, 0, {0, 2}, "0.05"},
    {1978, 46, {2, 8, 5, 13, 3, 6, 9},
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {16, 0},
      {19, 0}, {22, 0}, {23, 0}, {24, 0}, {26, 0}},
     {}, 9, 22, 3, {0, 2}, {}, {}, 16, 15, 10, 6, 25, {1, 2, 3, 4, 5, 6}, "64", 400, 6, 0, 0, {0, 3}, "0.05"},
    {1979, 35, {5, 7, 3, 8, 5, 7, 0},
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {16, 0},
      {19, 0}, {22, 0}, {26, 0}},
     {}, 9, 22, -1, {0, 2}, {}, {}, 15, 18, 11, 12, 14, {1, 2, 3, 4, 5, 6}, "60", 375, 7, 0, 0, {0, 2}, "0.05"},
    {1980, 41, {7, 4, 3, 11, 6, 8, 2},
     {{0, 0}, {1, 0}, {2, 0}, {4, 0}, {5, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {16, 0}, {19, 0},
      {20, 1}, {22, 0}, {26, 0}},
     {{20, "Kiwi"}}, 9, 22, -1, {0, 2}, {}, {}, 14, 19, 11, 8, 20, {1, 2, 3, 4, 5, 6}, "71", 350, 4, 0, 0, {0, 2},
     "0.05"},
    {1981, 40, {4, 14, 5, 7, 3, 5, 2},
     {{0, 0}, {1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {9, 0}, {10, 0}, {12, 0}, {13, 0}, {14, 0}, {16, 0},
      {19, 0}, {23, 0}, {24, 0}, {26, 0}},
     {}, 9, 22, 4, {0, 2}, {}, {}, 15, 20, 9, 12, 19, {1, 2, 3, 4, 6}, "50", 375, 5, 0, 0, {0, 3}, "0.06"},
    {1982, 40, {3, 8, 5, 8, 7, 8, 1},
     {{0, 1}, {2, 2}, {4, 4}, {5, 1}, {6, 1}, {7, 1}, {9, 1}, {10, 6}, {11, 2}, {12, 6}, {13, 2}, {14, 8}, {19, 1},
      {23, 1}, {24, 1}, {26, 2}},
     {}, 8, 18, 3, {0, 1}, {}, {}, 16, -1, 12, 6, 14, {1, 2, 3, 4, 5, 6}, "44", -1, -1, 0, 0, {26, 32}, "0.06"},
    {1983, 35, {3, 6, 5, 8, 6, 4, 3},
     {{1, 1}, {2, 2}, {3, 1}, {4, 3}, {5, 1}, {6, 1}, {7, 1}, {9, 1}, {10, 6}, {11, 1}, {12, 5}, {14, 8}, {22, 1},
      {26, 2}, {28, 1}},
     {{28, "Venezuelan"}}, 10, 21, -1, {14, 15}, {31}, {3, 10}, 15, 25, 12, 8, 15, {1, 2, 3, 4, 5, 6}, "59", -1, -1,
     0, 0, {24}, "0.05"},
    {1984, 35, {4, 10, 4, 6, 6, 4, 1},
     {{2, 4}, {3, 1}, {4, 2}, {9, 1}, {10, 7}, {11, 2}, {12, 4}, {14, 9}, {19, 1}, {20, 1}, {22, 1}, {26, 1}, {28, 1}},
     {{20, "Kiwi"}, {28, "Venezuelan"}}, 8, 18, -1, {}, {30}, {2, 7}, 16, -1, 11, 2, 13, {1, 2, 3, 4, 5, 6}, "72", -1,
     -1, 3, 1, {20}, "0.05"},
    {1985, 36, {6, 7, 7, 5, 7, 4, 0},
     {{1, 1}, {2, 3}, {3, 1}, {4, 2}, {9, 1}, {10, 7}, {11, 3}, {12, 6}, {14, 9}, {19, 1}, {22, 1}, {26, 1}},
     {}, 8, 18, 2, {}, {0, 1}, {0, 2}, 16, -1, 12, 4, 16, {1, 2, 3, 4, 5}, "76", -1, 4, 0, 1, {22}, "0.05"},
};
// clang-format on

void PrintTo(const SeasonFacts& f, std::ostream* os) { *os << f.year; }

// Entries (1-based) matching `test`, checked against a list of entries or {0, n}.
template <typename Test>
void ExpectEntries(const QList<SeasonDriver>& drivers, const std::vector<int>& expected, Test test, const char* what) {
  // Filled in ascending order, so an explicit list of entries must be ascending too.
  std::vector<int> found;
  for (int i = 0; i < drivers.size(); ++i)
    if (test(drivers[i])) found.push_back(i + 1);
  // {0, 2} asks for two matches anywhere, while {14, 15} asks for exactly entries 14 and 15.
  if (expected.size() == 2 && expected[0] == 0)
    EXPECT_EQ(int(found.size()), expected[1]) << what;
  else
    EXPECT_EQ(found, expected) << what;
}

// The name as the record spells it, which may differ from the key the driver is listed under.
QString WrittenName(const SeasonDriver& d) { return d.record[kFirst] + QLatin1Char(' ') + d.record[kLast]; }
// Text that is no number gives 0, so the callers that depend on the form check it with a pattern
// as well.
double Value(const QString& text) { return text.toDouble(); }
// Takes its argument by value, so the caller's key keeps its é.
QString WithoutAccents(QString s) { return s.replace(QChar(0xE9), QLatin1Char('e')); }

class Season : public testing::TestWithParam<SeasonFacts> {};

// One pass per season: first the keys, then the profiles, the statistics and the records. The
// early assertions guard the later indexing, so they end the test instead of letting it go on.
TEST_P(Season, HoldsItsKnownFacts) {
  // Whole numbers without sign or leading zero: "0" and "17" match, "07" and "-" don't.
  const QRegularExpression whole(QStringLiteral("^(0|[1-9]\\d*)$"));
  const SeasonFacts& f = GetParam();
  const QList<SeasonDriver>& drivers = SeasonDrivers(f.year);
  {
    // A season without data is skipped, but one with only part of its entries fails on the count
    // below.
    if (drivers.isEmpty()) GTEST_SKIP() << f.year << " is not filled yet";
    ASSERT_EQ(drivers.size(), f.entries);

    // Keys: unique, in order, of the season's lengths and forms.
    QStringList keys;
    for (const SeasonDriver& d : drivers) keys << d.key;
    QStringList listed = keys;
    // Entries 14 and 15 are indices 13 and 14. Swapping them in a copy lets the common order
    // checks run for 1983 too, while `keys` keeps the real order for the checks that follow.
    if (f.year == 1983) listed.swapItemsAt(13, 14);  // entries 14 and 15 stand the other way round
    for (int i = 1; i < listed.size(); ++i) {
      // The order has to hold by code unit, without regard to case, and with é read as e. The
      // comparison is strict, so two equal neighbours fail and uniqueness needs no check of its
      // own.
      EXPECT_LT(listed[i - 1], listed[i]) << listed[i].toStdString();
      EXPECT_LT(QString::compare(listed[i - 1], listed[i], Qt::CaseInsensitive), 0) << listed[i].toStdString();
      EXPECT_LT(WithoutAccents(listed[i - 1]).toLower(), WithoutAccents(listed[i]).toLower());
    }
    if (f.year == 1983) {
      // A hyphen sorts after a blank but before the letters, so it can decide the order of two
      // keys. With the hyphens removed, the unswapped list must be in order.
      EXPECT_GT(keys[13], keys[14]);
      for (int i = 1; i < keys.size(); ++i)
        EXPECT_LT(QString(keys[i - 1]).remove(QLatin1Char('-')).toLower(),
                  QString(keys[i]).remove(QLatin1Char('-')).toLower());
    }
    // 99 is only a start value above every expected key length, so the first key replaces it.
    int shortest = 99, longest = 0, threeWords = 0;
    for (const QString& key : keys) {
      shortest = std::min(shortest, int(key.size()));
      longest = std::max(longest, int(key.size()));
      const QStringList words = key.split(QLatin1Char(' '));
      EXPECT_TRUE(words.size() == 2 || words.size() == 3) << key.toStdString();
      // An empty word means a blank at either end of the key or two blanks in a row.
      EXPECT_FALSE(words.contains(QString())) << key.toStdString();
      threeWords += words.size() == 3;
      // The test for codes below 128 is needed because `isLetter` also accepts letters outside
      // ASCII. Only é, as the single character U+00E9, is let through besides; an e followed by a
      // combining accent fails.
      for (QChar c : key)
        EXPECT_TRUE((c.unicode() < 128 && (c.isLetter() || c == u' ' || c == u'-' || c == u'\'')) ||
                    c.unicode() == 0xE9)
            << key.toStdString();
    }
    if (f.year <= 1981) {
      EXPECT_GE(shortest, f.minKey);
      EXPECT_LE(longest, f.maxKey);
    } else {
      EXPECT_EQ(shortest, f.minKey);
      EXPECT_EQ(longest, f.maxKey);
    }
    // -1 leaves the number of three-word keys open.
    if (f.threeWordKeys >= 0) EXPECT_EQ(threeWords, f.threeWordKeys);
    ExpectEntries(
        drivers, f.hyphenKeys, [](const SeasonDriver& d) { return d.key.contains(u'-'); }, "hyphen");
    ExpectEntries(
        drivers, f.accentedKeys, [](const SeasonDriver& d) { return d.key.contains(QChar(0xE9)); }, "é");
    // The blanks on both sides keep a "de" inside a longer word from counting.
    if (f.year >= 1983)
      ExpectEntries(
          drivers, f.particleKeys, [](const SeasonDriver& d) { return d.key.contains(u" de "); }, "de");

    // Profiles: teams, nationalities, tooltips.
    std::vector<int> teams(7);
    std::map<int, int> nationalities;
    for (const SeasonDriver& d : drivers) {
      // Both numbers index arrays just below, so a value out of range must stop the test here.
      ASSERT_TRUE(d.team >= 0 && d.team <= 6);
      ASSERT_TRUE(d.flag >= 0 && d.flag <= 28);
      ++teams[size_t(d.team)];
      ++nationalities[d.flag];
      const auto own = f.ownAdjectives.find(d.flag);
      const QString adjective = own != f.ownAdjectives.end() ? own->second : QString::fromLatin1(kAdjectives[d.flag]);
      // The tooltip has a blank at each end. Team 4 with code 14 gives " Italian Ferrari Driver ".
      EXPECT_EQ(d.tooltip, QStringLiteral(" %1 %2 Driver ").arg(adjective, QLatin1String(kTeams[d.team])));
    }
    EXPECT_EQ(teams, f.teams);
    std::set<int> codes, expectedCodes;
    // The codes are collected before the next loop because `nationalities[code]` there adds a zero
    // entry for a code that is absent, which would otherwise make a missing nationality look
    // present.
    for (const auto& [code, count] : nationalities) codes.insert(code);
    for (const auto& [code, count] : f.nationalities) {
      expectedCodes.insert(code);
      // A count of 0 only puts the code into the expected set; a positive count must match
      // exactly.
      if (count > 0) EXPECT_EQ(nationalities[code], count) << code;
    }
    EXPECT_EQ(codes, expectedCodes);

    // Statistics.
    int maxRaces = 0, atMax = 0, maxDnf = 0, maxDnq = 0, pointless = 0, below = 0, halves = 0, over = 0;
    double totalSum = 0, maxTotal = 0;
    std::set<int> highs;
    QString maxTotalText;
    for (const SeasonDriver& d : drivers) {
      SCOPED_TRACE(d.key.toStdString());
      // The form is checked as well as the value, since `toInt` turns text that is no number into
      // 0 without complaint.
      EXPECT_TRUE(whole.match(d.races).hasMatch() && whole.match(d.dnf).hasMatch() && whole.match(d.dnq).hasMatch());
      const int races = d.races.toInt(), dnf = d.dnf.toInt(), dnq = d.dnq.toInt();
      EXPECT_GE(races, 1);
      maxDnf = std::max(maxDnf, dnf);
      maxDnq = std::max(maxDnq, dnq);
      // The comparison applies to the sum of both numbers, and its result adds 1 or 0.
      over += dnf + dnq > races;
      // A new maximum resets the counter and the next line then counts the entry itself. Races of
      // 14, 16, 16, 15 leave `atMax` at 1, 1, 2, 2.
      if (races > maxRaces) maxRaces = races, atMax = 0;
      atMax += races == maxRaces;
      // Both or neither: a driver without a High has a Total of exactly "0", and a driver with one
      // has some other Total.
      EXPECT_EQ(d.high == "-", d.total == "0");
      if (d.high == "-") {
        ++pointless;
      } else {
        highs.insert(d.high.toInt());
        EXPECT_TRUE(whole.match(d.high).hasMatch());
      }
      const bool half = d.total.endsWith(QLatin1String(".5"));
      halves += half;
      // A half point is cut off before the match, so "16.5" is checked as "16". Any other fraction
      // still fails.
      EXPECT_TRUE(whole.match(half ? d.total.chopped(2) : d.total).hasMatch()) << d.total.toStdString();
      const double total = Value(d.total);
      // Whole and half numbers are exact in a double, so the sum can be compared for equality
      // later.
      totalSum += total;
      // The text is kept beside the number so that the spelling of the highest Total is checked
      // too. On a tie the first entry's text stays.
      if (total > maxTotal) maxTotal = total, maxTotalText = d.total;
      // A High of 6 with a Total of 4 counts here. The entries without a High are left out because
      // "-" is no number.
      below += d.high != "-" && total < d.high.toInt();
    }
    EXPECT_EQ(maxRaces, f.maxRaces);
    if (f.entriesAtMaxRaces >= 0) EXPECT_EQ(atMax, f.entriesAtMaxRaces);
    EXPECT_EQ(maxDnf, f.maxDnf);
    EXPECT_EQ(maxDnq, f.maxDnq);
    EXPECT_EQ(pointless, f.pointless);
    // As a set, so how often each High occurs doesn't matter. 1981 must lack a 5 and 1985 a 6.
    EXPECT_EQ(highs, std::set<int>(f.highs.begin(), f.highs.end()));
    EXPECT_EQ(maxTotalText, f.maxTotal);
    if (f.totalSum >= 0) {
      EXPECT_EQ(totalSum, f.totalSum);
      // Ties the expected sum to the races found in the data, so neither can be changed alone.
      EXPECT_EQ(f.totalSum, 25 * maxRaces);
    }
    if (f.totalBelowHigh >= 0) EXPECT_EQ(below, f.totalBelowHigh);
    EXPECT_EQ(halves, f.halfPoints);
    EXPECT_EQ(over, f.overRaces);

    // Records: team and nationality as the profile shows them (but 1983's entry 30),
    // the written names, the season's scaling and grip.
    for (int i = 0; i < drivers.size(); ++i) {
      const SeasonDriver& d = drivers[i];
      SCOPED_TRACE(d.key.toStdString());
      // Index 29 is entry 30. Its record holds team 2 while its profile shows team 4; in every
      // other case the two must agree.
      const int team = f.year == 1983 && i == 29 ? 2 : d.team;
      EXPECT_EQ(d.record[kTeamNumber], QString::number(team));
      EXPECT_EQ(d.record[kNationality], QString::number(d.flag));
      EXPECT_TRUE(d.record[kMagicGrip].isEmpty() || d.record[kMagicGrip] == "1.030");
      EXPECT_TRUE(d.record[kPhoto].isEmpty());
      EXPECT_GE(Value(d.record[kScaling]), Value(f.minScaling));
      // From 1982 on each differing name must also fit one of two patterns. For earlier years only
      // the number of differing names is checked, further down.
      if (f.year >= 1982 && WrittenName(d) != d.key) {
        // A first name spelled otherwise: a doubled letter, or é where the key has e.
        EXPECT_EQ(d.record[kLast], d.key.section(u' ', 1));
        const QString keyFirst = d.key.section(u' ', 0, 0), written = d.record[kFirst];
        // True when the written name turns into the key's once é is read as e, and isn't already
        // the same.
        const bool accented = WithoutAccents(written) == keyFirst && written != keyFirst;
        // Takes one letter out of each equal pair in turn. "Anna" against a key with "Ana" has its
        // pair at index 2, and removing that letter gives the key's form. The removal works on a
        // copy, so `written` stays whole for the next step.
        bool doubled = false;
        for (int c = 1; c < written.size(); ++c)
          doubled |= written[c] == written[c - 1] && QString(written).remove(c, 1) == keyFirst;
        EXPECT_TRUE(accented || doubled) << written.toStdString();
      }
    }
    if (f.year == 1983) {
      // The loop above takes the profile's team out of the comparison for this entry, so it is
      // fixed here.
      EXPECT_EQ(drivers[29].team, 4);
      EXPECT_EQ(drivers[29].record[kTeamNumber], "2");
    }
    ExpectEntries(
        drivers, f.writtenOtherwise, [](const SeasonDriver& d) { return WrittenName(d) != d.key; }, "written name");
    std::set<QString> teamNumbers, scalings;
    int emptyGrip = 0;
    for (const SeasonDriver& d : drivers) {
      teamNumbers.insert(d.record[kTeamNumber]);
      scalings.insert(d.record[kScaling]);
      emptyGrip += d.record[kMagicGrip].isEmpty();
    }
    // Team 6 may occur in the records only if the season has entries for it. 1979 and 1985 have
    // none, so there the expected count is 0.
    EXPECT_EQ(teamNumbers.count("6"), f.teams[6] > 0 ? 1u : 0u);
    // Looks for the exact texts, so "1" would not do for "1.0". This also shows that the lower
    // bound checked above is reached.
    EXPECT_TRUE(scalings.count(f.minScaling) && scalings.count("1.0"));
    EXPECT_GE(emptyGrip, 10);
    EXPECT_LE(emptyGrip, 19);
  }
}
INSTANTIATE_TEST_SUITE_P(Seasons1977To1985, Season, testing::ValuesIn(kSeasons),
                         [](const testing::TestParamInfo<SeasonFacts>& info) {
                           // The year makes each instance's name readable and unique, which
                           // GoogleTest requires of parameter names.
                           return std::to_string(info.param.year);
                         });

TEST(Seasons1977To1985, TheNicknameKeyOf1978KeepsItsApostrophes) {
  if (SeasonDrivers(1978).isEmpty()) GTEST_SKIP() << "1978 is not filled yet";
  int nicknames = 0;
  for (const SeasonDriver& d : SeasonDrivers(1978)) {
    if (!d.key.contains(u'\'')) continue;
    ++nicknames;
    const QStringList words = d.key.split(u' ');
    ASSERT_EQ(words.size(), 3);
    // The length rules out a bare pair of apostrophes, and the count rules out a further one
    // inside the nickname.
    EXPECT_TRUE(words[2].size() > 2 && words[2].startsWith(u'\'') && words[2].endsWith(u'\'') &&
                words[2].count(u'\'') == 2);
    EXPECT_EQ(WrittenName(d), d.key) << "the nickname is written with the last name";
  }
  EXPECT_EQ(nicknames, 1);
  // A season that is not filled yet has no drivers to loop over and passes.
  for (int year = 1977; year <= 1985; ++year)
    if (year != 1978)
      for (const SeasonDriver& d : SeasonDrivers(year)) EXPECT_FALSE(d.key.contains(u'\'')) << year;
}

// What the rating tables of every season hold, from 1963 to 1985.
struct RosterSeason {
  // One row per year from 1963 to 1985. The entries add up to 1025 and the differing names to 33,
  // the totals the last roster test expects, so a changed row means a changed total there.
  int year;
  int entries;
  int writtenOtherwise;
  // These come from the record's team field, not from the profile's `team`, which differs for one
  // entry of 1983.
  std::set<int> teams;  // the record teams used; empty: all seven
  // Used both as numeric limits and as texts that must each occur in the season.
  QString minScaling, maxScaling;
  int photos;
};
// clang-format off
const RosterSeason kRoster[] = {
    {1963, 55, 0, {0, 1, 2, 4, 5, 6}, "0.05", "0.85", 1}, {1964, 42, 0, {0, 1, 2, 4, 5, 6}, "0.05", "0.9", 0},
    {1965, 52, 1, {0, 1, 2, 4, 5, 6}, "0.05", "0.95", 1}, {1966, 33, 1, {}, "0.05", "0.95", 0},
    {1967, 41, 1, {}, "0.02", "1.0", 0},                   {1968, 44, 0, {}, "0.05", "1.0", 1},
    {1969, 36, 0, {0, 1, 3, 4, 5}, "0.05", "1.0", 0},      {1970, 43, 0, {}, "0.05", "1.0", 0},
    {1971, 50, 1, {}, "0.05", "1.0", 0},                   {1972, 44, 1, {}, "0.05", "1.0", 0},
    {1973, 43, 1, {}, "0.05", "1.0", 0},                   {1974, 65, 5, {}, "0.05", "1.0", 0},
    {1975, 53, 3, {}, "0.05", "1.0", 0},                   {1976, 56, 2, {}, "0.05", "1.0", 0},
    {1977, 60, 2, {}, "0.05", "1.0", 0},                   {1978, 46, 3, {}, "0.05", "1.0", 0},
    {1979, 35, 2, {0, 1, 2, 3, 4, 5}, "0.05", "1.0", 0},   {1980, 41, 2, {}, "0.05", "1.0", 0},
    {1981, 40, 3, {}, "0.06", "1.0", 0},                   {1982, 40, 2, {}, "0.06", "1.0", 0},
    {1983, 35, 1, {}, "0.05", "1.0", 0},                   {1984, 35, 1, {}, "0.05", "1.0", 0},
    {1985, 36, 1, {0, 1, 2, 3, 4, 5}, "0.05", "1.0", 0},
};
// clang-format on

// The seasons whose files are not filled yet, by name, for the roster counts that need all 23.
QStringList UnfilledSeasons() {
  QStringList missing;
  for (const RosterSeason& s : kRoster)
    if (SeasonDrivers(s.year).size() != s.entries) missing << QString::number(s.year);
  return missing;
}

// One digit, a point and six decimals. With this fixed width, comparing two ratings as text orders
// them as numbers, which the range checks and the extremes below depend on.
const QRegularExpression kRating(QStringLiteral("^\\d\\.\\d{6}$"));

// Rules every record of every filled season keeps, whatever the others hold.
TEST(SeasonRoster, EveryRecordKeepsTheRostersForms) {
  // The sixteen scalings in use, as exact texts. The closing test counts sixteen as well, so every
  // one of them must occur somewhere in the roster.
  const std::set<QString> scalings = {"0.02", "0.05", "0.06", "0.075", "0.08", "0.125", "0.15", "0.2",
                                      "0.4",  "0.45", "0.6",  "0.75",  "0.85", "0.9",   "0.95", "1.0"};
  const QRegularExpression number(QStringLiteral("^(0|[1-9]\\d*)$")), photo(QStringLiteral("^[a-z]{4}$"));
  const struct {
    Field field;
    const char *low, *high;
  } ranges[] = {{kAggression, "0.940000", "1.040000"}, {kAlertness, "0.980000", "1.030000"},
                {kExperience, "0.960000", "1.050000"}, {kHype, "0.940000", "1.020000"},
                {kQualifying, "0.960000", "1.050000"}, {kQuickness, "0.949000", "1.075000"}};
  for (const RosterSeason& s : kRoster) {
    const QList<SeasonDriver>& drivers = SeasonDrivers(s.year);
    // Unlike the closing test, this one works season by season, so it is useful while some are
    // still empty.
    if (drivers.isEmpty()) continue;
    SCOPED_TRACE(s.year);
    EXPECT_EQ(drivers.size(), s.entries);
    int emptyGrip = 0, written = 0, photos = 0;
    std::set<int> seasonTeams;
    std::set<QString> seasonScalings;
    for (const SeasonDriver& d : drivers) {
      SCOPED_TRACE(d.key.toStdString());
      const auto& r = d.record;
      written += WrittenName(d) != d.key;
      photos += !r[kPhoto].isEmpty();
      seasonTeams.insert(r[kTeamNumber].toInt());
      seasonScalings.insert(r[kScaling]);
      EXPECT_TRUE(number.match(r[kTeamNumber]).hasMatch() && r[kTeamNumber].toInt() <= 6);
      EXPECT_TRUE(number.match(r[kNationality]).hasMatch() && r[kNationality].toInt() <= 28);
      // Of the 29 codes, 17, 18 and 27 must not occur, which leaves the 26 nationalities counted
      // at the end.
      for (int unused : {17, 18, 27}) EXPECT_NE(r[kNationality].toInt(), unused);
      EXPECT_TRUE(number.match(r[kHelmet]).hasMatch() && r[kHelmet].toInt() <= 15);
      // Likewise, helmets 0 to 15 without 9, 10 and 12 leave the thirteen counted at the end.
      for (int unused : {9, 10, 12}) EXPECT_NE(r[kHelmet].toInt(), unused);
      EXPECT_FALSE(r[kHomeTown].isEmpty());
      EXPECT_FALSE(r[kFirst].isEmpty() || r[kLast].isEmpty());
      for (const auto& range : ranges) {
        EXPECT_TRUE(kRating.match(r[range.field]).hasMatch()) << r[range.field].toStdString();
        // A comparison of texts, valid only for values of the form just checked.
        EXPECT_GE(r[range.field], QLatin1String(range.low));
        EXPECT_LE(r[range.field], QLatin1String(range.high));
      }
      EXPECT_TRUE(scalings.count(r[kScaling])) << r[kScaling].toStdString();
      EXPECT_GE(Value(r[kScaling]), Value(s.minScaling));
      EXPECT_LE(Value(r[kScaling]), Value(s.maxScaling));
      // Grip goes only to the slower drivers, its common value to the slowest.
      const QString& grip = r[kMagicGrip];
      EXPECT_TRUE(grip.isEmpty() || grip == "1.030" || grip == "1.005" || grip == "1.020" || grip == "1.045" ||
                  grip == "1.070")
          << grip.toStdString();
      // Any grip value requires a quickness of at most 1.005000; the common "1.030" has the
      // tighter limit of 1.000000. A driver at 1.003000 could therefore hold "1.005" but not
      // "1.030".
      if (!grip.isEmpty()) EXPECT_LE(r[kQuickness], QLatin1String("1.005000"));
      if (grip == "1.030") EXPECT_LE(r[kQuickness], QLatin1String("1.000000"));
      emptyGrip += grip.isEmpty();
      EXPECT_TRUE(r[kPhoto].isEmpty() || photo.match(r[kPhoto]).hasMatch());
    }
    EXPECT_GE(emptyGrip, 10);
    EXPECT_LE(emptyGrip, 19);
    EXPECT_EQ(written, s.writtenOtherwise);
    EXPECT_EQ(photos, s.photos);
    // An empty set in the table stands for all seven teams, so the number found is enough to
    // check.
    if (s.teams.empty())
      EXPECT_EQ(seasonTeams.size(), 7u);
    else
      EXPECT_EQ(seasonTeams, s.teams);
    // The limits were checked as bounds above; here each must also be met by at least one driver.
    EXPECT_TRUE(seasonScalings.count(s.minScaling) && seasonScalings.count(s.maxScaling));
  }
}

// Totals over all years, which hold only when no season is missing. They catch a changed entry
// that still keeps its own season's rules.
TEST(SeasonRoster, AllTwentyThreeSeasonsCloseTheRostersCounts) {
  const QStringList missing = UnfilledSeasons();
  if (!missing.isEmpty()) GTEST_SKIP() << "seasons not filled yet: " << missing.join(u' ').toStdString();

  int entries = 0, countryAlone = 0, writtenOtherwise = 0;
  // A set of years, so a person counts once per season however many entries share it.
  std::map<QString, std::set<int>> seasonsOf;  // person -> seasons
  std::set<QString> fullNames;                 // the keys, a key's closing blank aside
  std::map<QString, int> scalings, grips, helmets;
  std::set<int> nationalities, teams;
  std::set<QString> quickness;
  std::map<Field, std::pair<QString, QString>> extremes;
  std::vector<int> photoSeasons;
  for (const RosterSeason& s : kRoster) {
    SCOPED_TRACE(s.year);
    int written = 0;
    for (const SeasonDriver& d : SeasonDrivers(s.year)) {
      const auto& r = d.record;
      ++entries;
      seasonsOf[d.person].insert(s.year);
      // Without the cut, a key with a closing blank would count as a second name.
      fullNames.insert(d.key.endsWith(u' ') ? d.key.chopped(1) : d.key);
      ++scalings[r[kScaling]];
      ++grips[r[kMagicGrip]];
      ++helmets[r[kHelmet]];
      nationalities.insert(r[kNationality].toInt());
      teams.insert(r[kTeamNumber].toInt());
      quickness.insert(r[kQuickness]);
      // A home town with a comma and a blank holds more than one part; one without them is counted
      // as a country alone.
      countryAlone += !r[kHomeTown].contains(QLatin1String(", "));
      written += WrittenName(d) != d.key;
      for (Field f : {kAggression, kAlertness, kExperience, kHype, kQualifying, kQuickness}) {
        // The first access creates a pair of empty texts, and empty marks "nothing seen yet" in
        // the next two lines. Without that test, the low value would stay empty, since an empty
        // text sorts before any rating.
        auto& [low, high] = extremes[f];
        if (low.isEmpty() || r[f] < low) low = r[f];
        if (high.isEmpty() || r[f] > high) high = r[f];
      }
    }
    writtenOtherwise += written;
  }
  EXPECT_EQ(entries, 1025);
  EXPECT_EQ(writtenOtherwise, 33);
  EXPECT_EQ(countryAlone, 799);

  // People: 321, 206 of them in more than one season, two in fourteen.
  int several = 0, fourteen = 0;
  for (const auto& [person, years] : seasonsOf) {
    several += years.size() > 1;
    fourteen += years.size() == 14;
    EXPECT_LE(years.size(), 14u) << person.toStdString();
  }
  EXPECT_EQ(seasonsOf.size(), 321u);
  // The same number as the persons: a key misspelled in one season would add a name without adding
  // a person.
  EXPECT_EQ(fullNames.size(), 321u);
  EXPECT_EQ(several, 206);
  EXPECT_EQ(fourteen, 2);

  EXPECT_EQ(scalings.size(), 16u);
  EXPECT_EQ(scalings["1.0"], 411);
  EXPECT_EQ(scalings["0.125"], 125);
  // These counts add up to the 1025 entries: 319 + 701 + 2 + 1 + 1 + 1. The empty text stands for
  // a record without a grip value.
  const std::map<QString, int> expectedGrips = {{"", 319},    {"1.030", 701}, {"1.005", 2},
                                                {"1.020", 1}, {"1.045", 1},   {"1.070", 1}};
  EXPECT_EQ(grips, expectedGrips);
  EXPECT_EQ(helmets["14"], 616);
  EXPECT_EQ(helmets["1"], 267);
  EXPECT_EQ(helmets.size(), 13u);
  EXPECT_EQ(nationalities.size(), 26u);
  EXPECT_EQ(teams.size(), 7u);
  EXPECT_EQ(quickness.size(), 88u);
  // The same limits as the ranges in the test above. There no value may pass them; here each must
  // be reached.
  const std::map<Field, std::pair<QString, QString>> expectedExtremes = {
      {kAggression, {"0.940000", "1.040000"}}, {kAlertness, {"0.980000", "1.030000"}},
      {kExperience, {"0.960000", "1.050000"}}, {kHype, {"0.940000", "1.020000"}},
      {kQualifying, {"0.960000", "1.050000"}}, {kQuickness, {"0.949000", "1.075000"}}};
  EXPECT_EQ(extremes, expectedExtremes);
}

}  // namespace
}  // namespace tavrin::seasons

// ---- the seasons 1977 to 1985 on the real window

namespace seasonstest {
namespace {

using namespace tavrin;
using namespace tavrin::seasons;

// Adds to the shared panel fixture what the tests below need: a driver's statistics in the panel's
// order, a comparison of pictures, and an import through the controls.
class LateSeasonsPanelTest : public SeasonPanelTest {
 protected:
  // The order must be that of the panel's values, since the two lists are compared as wholes.
  static QStringList Stats(const SeasonDriver& d) { return {d.races, d.dnf, d.dnq, d.high, d.total}; }
  // Compares the images' pixels, so it doesn't matter whether both pictures come from the same
  // object.
  static bool Shows(PictureControl* image, int picture) {
    return image->picture().toImage() == LoadResPicture(picture).toImage();
  }
  // Imports the season's entry into a slot through the panel, answering Yes.
  void ImportThroughPanel(frmAI& w, int slot, int year, const QString& key) {
    // Slots count from 1 and `DriverNames` from 0. The name is looked up at the time of the call
    // because an earlier import may have renamed the slot. A failed assertion here leaves only
    // this helper, not the calling test.
    ASSERT_TRUE(testsupport::Choose(w.cbo(12), w.drivers.DriverNames[slot - 1]));
    ASSERT_TRUE(testsupport::Choose(w.cbo(kYearList), QString::number(year)));
    ASSERT_TRUE(testsupport::Choose(w.cbo(kDriverList), key));
    // Cleared first, so that the count of one below covers this import's question alone.
    dialogs_->Clear();
    dialogs_->AnswerYes();
    testsupport::Click(w.cmd(kImportButton));
    // Exactly one dialog: the question was asked and no other message came with it.
    ASSERT_EQ(dialogs_->shown().size(), 1) << Texts().toStdString();
  }
};

TEST_F(LateSeasonsPanelTest, EachYearListsItsDriversAndEveryListedNameShowsItsProfile) {
  frmAI& w = OpenPanel();
  const std::pair<int, int> counts[] = {{1977, 60}, {1978, 46}, {1979, 35}, {1980, 41}, {1981, 40},
                                        {1982, 40}, {1983, 35}, {1984, 35}, {1985, 36}};
  QComboBox* list = w.cbo(kDriverList);
  for (const auto& [year, count] : counts) {
    SCOPED_TRACE(year);
    ASSERT_TRUE(testsupport::Choose(w.cbo(kYearList), QString::number(year)));
    // Must hold before the loop below, which uses the list's rows as indices into the season's
    // drivers.
    ASSERT_EQ(list->count(), count);
    EXPECT_EQ(list->toolTip(), QStringLiteral(" Select 1 of %1 Drivers from %2 ").arg(count).arg(year));
    // Choosing a year already selects its first driver and shows the values, without a choice in
    // the driver list.
    EXPECT_EQ(list->currentIndex(), 0);
    const QList<SeasonDriver>& drivers = SeasonDrivers(year);
    EXPECT_EQ(Values(w), Stats(drivers.first()));
    // From the last up, so every choice changes the selection.
    for (int i = count - 1; i >= 0; --i) {
      const SeasonDriver& d = drivers[i];
      SCOPED_TRACE(d.key.toStdString());
      ASSERT_EQ(list->itemText(i), d.key);
      ASSERT_TRUE(testsupport::Choose(list, d.key));
      EXPECT_EQ(Values(w), Stats(d));
      EXPECT_EQ(w.img(kFlagPicture)->toolTip(), d.tooltip);
      // Flag pictures follow the nationality codes from 206 and team pictures the team numbers
      // from 139, so code 14 is picture 220 and team 4 is picture 143.
      EXPECT_TRUE(Shows(w.img(kFlagPicture), 206 + d.flag));
      EXPECT_TRUE(Shows(w.img(kTeamPicture), 139 + d.team));
      // 145 is team 6, which has no entries in these two years.
      if (year == 1979 || year == 1985) EXPECT_FALSE(Shows(w.img(kTeamPicture), 145));
      // The half point has to reach the label as written, neither rounded nor cut off.
      if (year == 1984 && d.total.endsWith(QLatin1String(".5"))) EXPECT_EQ(w.lbl(kLastValueLabel)->text(), d.total);
    }
  }
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(LateSeasonsPanelTest, The1978NicknameMatchesOnlyWithItsApostrophes) {
  frmAI& w = OpenPanel();
  ASSERT_TRUE(testsupport::Choose(w.cbo(kYearList), QStringLiteral("1978")));
  const SeasonDriver* nick = nullptr;
  for (const SeasonDriver& d : SeasonDrivers(1978))
    if (d.key.contains(u'\'')) nick = &d;
  ASSERT_NE(nick, nullptr);
  // The first two words are the plain name. The third loses its apostrophe at each end, so 'Abc'
  // becomes Abc.
  const QString bare = nick->key.section(u' ', 0, 1), nickname = nick->key.section(u' ', 2).chopped(1).mid(1);
  // Four near misses: no nickname, straight double quotes, curly single quotes, and the nickname
  // without any quotes.
  const QString misses[] = {bare, bare + QStringLiteral(" \"") + nickname + u'"',
                            bare + QStringLiteral(" \u2018") + nickname + QStringLiteral("\u2019"),
                            bare + QStringLiteral(" ") + nickname};
  for (const QString& text : misses) {
    SCOPED_TRACE(text.toStdString());
    // The right key is chosen before each miss so that the panel is filled. Only then do the empty
    // values below prove that the miss cleared it.
    ASSERT_TRUE(testsupport::Choose(w.cbo(kDriverList), nick->key));
    EXPECT_EQ(Values(w), Stats(*nick));
    Paste(w.cbo(kDriverList), text);
    // Called directly after the paste, so the lookup runs on the pasted text itself.
    ShowSeasonDriverProfile(w);
    EXPECT_EQ(Values(w), QStringList(5));
    EXPECT_TRUE(w.img(kTeamPicture)->picture().isNull());
  }
}

TEST_F(LateSeasonsPanelTest, The1983EntryThirtyShowsFerrariAndImportsCooper) {
  frmAI& w = OpenPanel();
  const SeasonDriver& d = SeasonDrivers(1983)[29];
  ASSERT_TRUE(testsupport::Choose(w.cbo(kYearList), QStringLiteral("1983")));
  ASSERT_TRUE(testsupport::Choose(w.cbo(kDriverList), d.key));
  // 143 is 139 + 4, Ferrari in the team list, while the import below must write "2", Cooper.
  EXPECT_TRUE(Shows(w.img(kTeamPicture), 143));
  ImportThroughPanel(w, 4, 1983, d.key);
  EXPECT_EQ(Copy(4, "team_number"), "2");
  // The nationality has no such difference: the record and the profile agree.
  EXPECT_EQ(Copy(4, "nationality"), QString::number(d.flag));
}

TEST_F(LateSeasonsPanelTest, AWrittenNameThatDiffersFromTheKeyIsImportedAndListed) {
  frmAI& w = OpenPanel();
  const struct { int year, entry; } cases[] = {{1982, 32}, {1984, 20}};  // é, a doubled letter
  int slot = 6;
  for (const auto& c : cases) {
    const SeasonDriver& d = SeasonDrivers(c.year)[c.entry - 1];
    const QString written = d.record[0] + u' ' + d.record[1];
    SCOPED_TRACE(written.toStdString());
    // Makes sure the case is still a case: with equal names the checks on the lists would show
    // nothing.
    ASSERT_NE(written, d.key);
    ImportThroughPanel(w, slot, c.year, d.key);
    EXPECT_EQ(Copy(slot, "first_name"), d.record[0]);
    EXPECT_EQ(Copy(slot, "last_name"), d.record[1]);
    // The reloaded driver lists show the written name, not the list's.
    EXPECT_TRUE(w.drivers.DriverNames.contains(written));
    EXPECT_GE(w.cbo(12)->findText(written), 0);
    EXPECT_GE(w.cbo(0)->findText(written), 0);
    // -1 means the text isn't in the list, so the key's spelling must not appear beside the
    // written one.
    EXPECT_EQ(w.cbo(0)->findText(d.key), -1);
    // Each case gets a slot of its own, 6 and then 7, so the second import doesn't overwrite the
    // first.
    ++slot;
  }
}

// Every key of every filled season finds its own record through the import's
// lookup, and the writer puts that record into the working copy.
TEST_F(LateSeasonsPanelTest, EveryKeyOfEverySeasonWritesItsOwnRecord) {
  frmAI& w = OpenPanel();
  for (int year = kFirstSeason; year <= kLastSeason; ++year) {
    SCOPED_TRACE(year);
    for (const SeasonDriver& d : SeasonDrivers(year)) {
      SCOPED_TRACE(d.key.toStdString());
      // Compares addresses, not contents, so finding another entry with the same data would fail.
      // This needs `SeasonDrivers` to hand out the same stored list on each call.
      ASSERT_EQ(FindSeasonDriver(year, d.key), &d);
      // Every import goes to slot 9 and overwrites the one before, so the result has to be read
      // back within the same pass.
      ASSERT_TRUE(ImportSeasonDriver(w, year, d.key, 9));
      // Read anew from the file each time, so the check covers what was really written and not a
      // copy held by the window.
      const drivers::DriverDocument doc = drivers::DriverDocument::FromFile(DriverWorkingCopy);
      for (size_t i = 0; i < kRecordKeys.size(); ++i)
        EXPECT_EQ(doc.Read(QStringLiteral("driver_9"), QLatin1String(kRecordKeys[i])), d.record[i]) << kRecordKeys[i];
    }
  }
  // Calling the import directly asks no question, unlike the button's path, so even one dialog
  // would mean something went wrong on the way.
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

}  // namespace
}  // namespace seasonstest
