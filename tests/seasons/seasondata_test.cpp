// The season files: every file reads (header, types, known people), and
// every row holds texts in the forms the record writer and the profile use.
#include "seasons/seasondata.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "defaults/inventedpeople.h"
#include "drivers/drivertables.h"

namespace tavrin::seasons {
namespace {

// Finds the pattern anywhere in the text. Callers that mean the whole text must anchor it with ^
// and $, while the check for forbidden characters relies on the free search.
bool Matches(const char* pattern, const QString& text) {
  return QRegularExpression(QLatin1String(pattern)).match(text).hasMatch();
}

// Checks the form of the texts, season by season. The import writes record texts into the driver
// file as they stand, so a malformed one would end up there.
TEST(SeasonFiles, EveryRowReadsAndHoldsItsTextsInTheWrittenForms) {
  const QRegularExpression blankAtEnd(QStringLiteral("^ | $"));
  for (int year = kFirstSeason; year <= kLastSeason; ++year) {
    SCOPED_TRACE(year);
    // A pointer, because the list is fetched inside the ASSERT_NO_THROW statement and used after
    // it, and a reference could not be bound that late.
    const QList<SeasonDriver>* drivers = nullptr;
    ASSERT_NO_THROW(drivers = &SeasonDrivers(year));
    QSet<QString> people, keys;
    for (const SeasonDriver& d : *drivers) {
      SCOPED_TRACE(d.person.toStdString());
      // One row per person and per key in a season, and only known people.
      EXPECT_FALSE(people.contains(d.person));
      people.insert(d.person);
      EXPECT_FALSE(keys.contains(d.key));
      keys.insert(d.key);
      const auto* p = defaults::FindInventedPerson(d.person.toStdString());
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(p->role == "season" || p->role == "driver");
      // The id's form goes with the role: "p-0018" for a season person, "pool-32" for a pool
      // driver.
      EXPECT_TRUE(Matches(p->role == "season" ? "^p-\\d{4}$" : "^pool-\\d\\d$", d.person));

      EXPECT_FALSE(d.key.trimmed().isEmpty());
      EXPECT_FALSE(d.key.startsWith(QLatin1Char(' ')));
      EXPECT_GE(d.flag, 0);
      EXPECT_LE(d.flag, 28);
      EXPECT_GE(d.team, 0);
      EXPECT_LE(d.team, 6);
      // The outer blanks belong to the text, as in " Canadian Eagle Driver ".
      EXPECT_TRUE(Matches("^ \\S.* Driver $", d.tooltip)) << d.tooltip.toStdString();
      // A statistic without a value is written "-" and zero is "0", so an empty text here means a
      // damaged row.
      for (const QString* s : {&d.races, &d.dnf, &d.dnq, &d.high, &d.total}) {
        EXPECT_FALSE(s->isEmpty());
        EXPECT_FALSE(blankAtEnd.match(*s).hasMatch()) << s->toStdString();
      }
      const auto& r = d.record;
      // These are the free texts: first name, last name and the place. Brackets, "=" and ";" are
      // refused because the driver file is built from sections and key=value lines, which such
      // characters could break up.
      for (int i : {0, 1, 5}) {
        EXPECT_FALSE(r[i].isEmpty());
        EXPECT_FALSE(blankAtEnd.match(r[i]).hasMatch()) << r[i].toStdString();
        EXPECT_FALSE(Matches("[;=\\[\\]\\\\/\\t\\n]", r[i])) << r[i].toStdString();
        // The file stores one byte per character, so a character above 0xFF would have no place in
        // it.
        EXPECT_TRUE(std::all_of(r[i].begin(), r[i].end(), [](QChar c) { return c.unicode() <= 0xFF; }));
      }
      // Team, nationality and helmet, as plain numbers of one or two digits.
      for (int i : {2, 3, 4}) EXPECT_TRUE(Matches("^\\d{1,2}$", r[i])) << i << " " << r[i].toStdString();
      // Six decimals are required, as in "1.040000". The import test compares the file with these
      // texts character by character.
      for (int i = 6; i <= 11; ++i) EXPECT_TRUE(Matches("^\\d\\.\\d{6}$", r[i])) << i << " " << r[i].toStdString();
      EXPECT_TRUE(Matches("^\\d+(\\.\\d+)?$", r[12])) << r[12].toStdString();
      // Grip may be empty, otherwise it has three decimals, as in "1.030". The photo below is
      // likewise empty or four small letters.
      EXPECT_TRUE(Matches("^(\\d\\.\\d{3})?$", r[13])) << r[13].toStdString();
      EXPECT_TRUE(Matches("^([a-z]{4})?$", r[14])) << r[14].toStdString();
    }
  }
}

// ---- what every season holds to, and what the whole roster may not exceed

// Keys in list order: ascending with case ignored and a blank before every
// other character, and byte order agreeing; neither accents nor apostrophes
// decide a pair.
QString SortForm(QString key, bool plain) {
  // Form D splits é into e and a combining mark, and the mark is then removed together with
  // apostrophes. What is left orders the names as if they had neither.
  if (plain) {
    key = key.normalized(QString::NormalizationForm_D);
    key.remove(QRegularExpression(QStringLiteral("[\\x{0300}-\\x{036f}']")));
  }
  // The blank becomes character 1, below any letter, digit or punctuation mark, so a shorter first
  // word comes before a longer one that begins with it.
  return key.toLower().replace(QLatin1Char(' '), QChar(1));
}

// Checks order and value rules within each season while counting over all of them. The totals at
// the end are upper limits, so seasons that are still empty do not fail the test.
TEST(SeasonFiles, EverySeasonListsItsKeysInOrderAndItsRecordsKeepTheRosterRules) {
  // Compared as text, so "1.0" passes and "1" would not, although both are the same number.
  const QSet<QString> scalings = {"0.02", "0.05", "0.06", "0.075", "0.08", "0.125", "0.15", "0.2",
                                  "0.4",  "0.45", "0.6",  "0.75",  "0.85", "0.9",   "0.95", "1.0"};
  struct Range {
    int record;
    double low, high;
  };
  // The first number is the position in the record, followed by the lowest and highest value
  // allowed there.
  const Range ranges[] = {{6, 0.94, 1.04}, {7, 0.98, 1.03},  {8, 0.96, 1.05},
                          {9, 0.94, 1.02}, {10, 0.96, 1.05}, {11, 0.949, 1.075}};
  QHash<QString, int> seasonsOfPerson;
  QHash<QString, int> scalingCount, gripCount, helmetCount;
  int entries = 0, photos = 0, countryAlone = 0;
  for (int year = kFirstSeason; year <= kLastSeason; ++year) {
    SCOPED_TRACE(year);
    const QList<SeasonDriver>& drivers = SeasonDrivers(year);
    QSet<QString> lowerKeys;
    for (int i = 0; i < drivers.size(); ++i) {
      const SeasonDriver& d = drivers[i];
      SCOPED_TRACE(d.key.toStdString());
      // Stricter than the check for equal keys in the test above: two keys in one season may not
      // differ by case alone.
      EXPECT_FALSE(lowerKeys.contains(d.key.toLower()));
      lowerKeys.insert(d.key.toLower());
      // 1976 and 1983 list a name out of this order where their seasons say so; their own tests hold it.
      if (i > 0 && year != 1976 && !(year == 1983 && i == 14)) {
        // Three comparisons hold at once: with accents, without them, and on the bare character
        // codes. All are strict, so two keys that become equal without their accents fail as well.
        // The exception for 1983 frees a single pair, the 14th and 15th entries.
        const QString& before = drivers[i - 1].key;
        EXPECT_LT(SortForm(before, false), SortForm(d.key, false));
        EXPECT_LT(SortForm(before, true), SortForm(d.key, true));
        EXPECT_LT(before, d.key);
      }
      const auto& r = d.record;
      for (const Range& range : ranges) {
        // The small margin keeps a value that lies exactly on a limit from failing through
        // rounding.
        EXPECT_GE(r[range.record].toDouble(), range.low - 1e-9) << r[range.record].toStdString();
        EXPECT_LE(r[range.record].toDouble(), range.high + 1e-9) << r[range.record].toStdString();
      }
      EXPECT_LE(r[2].toInt(), 6);
      EXPECT_FALSE(QSet<QString>({"17", "18", "27"}).contains(r[3]));
      EXPECT_FALSE(QSet<QString>({"9", "10", "12"}).contains(r[4]));
      EXPECT_LE(r[4].toInt(), 15);
      EXPECT_TRUE(scalings.contains(r[12])) << r[12].toStdString();
      // Grip only for the slower drivers, the common grip only up to 1.000000.
      if (!r[13].isEmpty()) EXPECT_LE(r[11].toDouble(), 1.005 + 1e-9);
      // A driver rated 1.002 in r[11], for example, may have some other grip but not "1.030".
      if (r[13] == QLatin1String("1.030")) EXPECT_LE(r[11].toDouble(), 1.0 + 1e-9);
      ++entries;
      // The first use of a text creates its counter at 0, so the size of each table is also the
      // number of different texts met, the empty one included.
      ++scalingCount[r[12]];
      ++gripCount[r[13]];
      ++helmetCount[r[4]];
      photos += !r[14].isEmpty();
      // The place reads as a country alone when it has no comma.
      countryAlone += !r[5].contains(QLatin1Char(','));
      ++seasonsOfPerson[d.person];
    }
    // An empty season has to be left out, since it could not reach the lower limit of 10.
    if (!drivers.isEmpty()) {
      const int noGrip = int(
          std::count_if(drivers.begin(), drivers.end(), [](const SeasonDriver& d) { return d.record[13].isEmpty(); }));
      EXPECT_GE(noGrip, 10);
      EXPECT_LE(noGrip, 19);
    }
  }
  // The whole roster's counts: no season may take more than they leave.
  const int repeated = int(std::count_if(seasonsOfPerson.begin(), seasonsOfPerson.end(), [](int n) { return n > 1; }));
  // The lambda above receives counts and not ids, because iterating a QHash gives its values.
  EXPECT_LE(entries, 1025);
  EXPECT_LE(seasonsOfPerson.size(), 321);
  EXPECT_LE(repeated, 206);
  // Reads through the result of max_element, which needs at least one driver in the roster; 1963,
  // 1964 and 1967 provide them.
  EXPECT_LE(*std::max_element(seasonsOfPerson.begin(), seasonsOfPerson.end()), 14);
  EXPECT_LE(scalingCount.value("1.0"), 411);
  EXPECT_LE(scalingCount.value("0.125"), 125);
  EXPECT_LE(gripCount.value(""), 319);
  EXPECT_LE(gripCount.value("1.030"), 701);
  EXPECT_LE(gripCount.value("1.005"), 2);
  for (const char* once : {"1.020", "1.045", "1.070"}) EXPECT_LE(gripCount.value(once), 1);
  // Six texts at most: the empty one, "1.030", "1.005", and the three that may occur once.
  EXPECT_LE(gripCount.size(), 6);
  EXPECT_LE(helmetCount.value("14"), 616);
  EXPECT_LE(helmetCount.value("1"), 267);
  EXPECT_LE(photos, 3);
  EXPECT_LE(countryAlone, 799);
}

// ---- the facts of 1963, 1964 and 1967

struct KeyForms {
  // The two lengths are limits the keys must stay within. The counts on the next line have to be
  // met exactly.
  int minLength, maxLength;
  int accented, fourWords, threeWords, hyphenated, nicknames;
};

// The expected facts of one season. The rows further down fill the fields by position, so a new or
// moved field must be changed in each row as well.
struct SeasonFacts {
  int year;
  int count;
  KeyForms keys;
  QList<int> codes;  // the flags shown
  QList<int> teams;  // the teams shown (and written)
  // The highest value found in any row of the season; "-" under DNF counts as 0.
  int racesMax, dnfMax, dnqMax, totalMax;
  QSet<QString> highs;
  // Kept as text, because the comparison is with the exact spelling in the roster.
  QString scalingLow, scalingHigh;
  int photos;
  int writtenDiffer;
  QList<int> nationalityDiffers;  // positions (from 1) whose flag is not the written nationality
  QList<int> teamDiffers;         // positions whose team is not the written team
  QList<int> withoutTeamName;     // positions whose tooltip names no team
  QList<int> dnfDash;             // positions showing "-" under DNF
};

// The nationality word a season's tooltip uses for a code.
QString Word(int year, int code) {
  // The same code has a different word in 1967 than in the other seasons, so the year has to be
  // passed in. Both fixed codes are answered before the table is searched; a code found nowhere
  // gives an empty word.
  if (code == 20) return year == 1967 ? QStringLiteral("New Zealand") : QStringLiteral("Kiwi");
  if (code == 21) return QStringLiteral("Portuguese");
  for (const auto& n : drivers::NationalityTable())
    if (n.code == code) return n.adjective;
  return {};
}

QString TeamName(int team) {
  for (const auto& t : drivers::TeamTable())
    if (t.number == team) return t.name;
  return {};
}

// Reads "-" as 0 so that a missing value can take part in sums and maxima.
int Num(const QString& s) { return s == QLatin1String("-") ? 0 : s.toInt(); }

class SeasonFactsTest : public ::testing::TestWithParam<SeasonFacts> {};

// Gathers every fact in one pass over the season, then compares them all. The checks inside the
// loop concern single rows and need no expected figure.
TEST_P(SeasonFactsTest, TheSeasonHoldsEveryFactItsRosterGives) {
  const SeasonFacts& f = GetParam();
  const QList<SeasonDriver>& drivers = SeasonDrivers(f.year);
  ASSERT_EQ(drivers.size(), f.count);
  // The shortest length starts at 99 so that the first key replaces it.
  KeyForms forms{99, 0, 0, 0, 0, 0, 0};
  QSet<int> codes, teams, recordTeams;
  QSet<QString> highs, seasonScalings;
  int racesMax = 0, dnfMax = 0, dnqMax = 0, totalMax = 0, photos = 0, written = 0;
  QList<int> natDiffer, teamDiffer, noTeam, dash;
  // The starting texts lie outside the permitted scalings, which run from 0.02 to 1.0, so the
  // first row replaces both. The text is carried along and not the number, for the exact
  // comparison at the end.
  QString scalingLow = QStringLiteral("9"), scalingHigh = QStringLiteral("0");
  for (int i = 0; i < drivers.size(); ++i) {
    const SeasonDriver& d = drivers[i];
    const int position = i + 1;
    SCOPED_TRACE(d.key.toStdString());
    const QStringList words = d.key.split(QLatin1Char(' '));
    forms.minLength = std::min(forms.minLength, int(d.key.size()));
    forms.maxLength = std::max(forms.maxLength, int(d.key.size()));
    // Adds 0 or 1, so a key with two accents still counts once.
    forms.accented += d.key.contains(QRegularExpression(QStringLiteral("[éèç]")));
    forms.hyphenated += d.key.contains(QLatin1Char('-'));
    // A nickname is a last word that opens with an apostrophe. A key such as "Joe Bell 'Ace'"
    // counts here and not among the three-word names.
    const bool nickname = words.last().startsWith(QLatin1Char('\''));
    forms.nicknames += nickname;
    forms.fourWords += words.size() == 4;
    forms.threeWords += words.size() == 3 && !nickname;
    EXPECT_FALSE(d.key.contains(QRegularExpression(QStringLiteral("[0-9.\"]|  |^ | $"))));

    codes.insert(d.flag);
    teams.insert(d.team);
    recordTeams.insert(d.record[2].toInt());
    // The panel can show one flag while the record writes another nationality. The position is
    // kept to pin which rows do so; the same goes for teams below.
    if (d.record[3].toInt() != d.flag) natDiffer.append(position);
    if (d.record[2].toInt() != d.team) teamDiffer.append(position);
    // Tooltips are rebuilt from word and team name, except in 1967, where one driver with code 10
    // has "France" in place of "French".
    const QString word = Word(f.year, d.flag);
    if (d.tooltip == QLatin1Char(' ') + word + QStringLiteral(" Driver "))
      noTeam.append(position);
    else if (f.year != 1967)
      EXPECT_EQ(d.tooltip, QLatin1Char(' ') + word + QLatin1Char(' ') + TeamName(d.team) + QStringLiteral(" Driver "));

    // The statistics as stored, and what they must agree on.
    if (d.dnf == QLatin1String("-")) dash.append(position);
    // DNF goes through Num because it may be "-". The other three must be plain numbers, which the
    // pattern further down enforces.
    const int races = d.races.toInt(), dnf = Num(d.dnf), dnq = d.dnq.toInt(), total = d.total.toInt();
    racesMax = std::max(racesMax, races);
    dnfMax = std::max(dnfMax, dnf);
    dnqMax = std::max(dnqMax, dnq);
    totalMax = std::max(totalMax, total);
    highs.insert(d.high);
    EXPECT_GE(races, 1);
    // A race counts under DNF or DNQ, not both, so together they cannot exceed the races.
    EXPECT_LE(dnf + dnq, races);
    // A best result is given exactly when there are points.
    EXPECT_EQ(d.high == QLatin1String("-"), total == 0);
    // Points need at least one race that was finished. With 6 races, 2 DNF and 1 DNQ, 3 are left,
    // so a total of 2 is possible.
    if (total > 0) EXPECT_LT(dnf + dnq, races);
    for (const QString* s : {&d.races, &d.dnq, &d.total}) EXPECT_TRUE(Matches("^(0|[1-9]\\d*)$", *s));

    seasonScalings.insert(d.record[12]);
    if (d.record[12].toDouble() < scalingLow.toDouble()) scalingLow = d.record[12];
    if (d.record[12].toDouble() > scalingHigh.toDouble()) scalingHigh = d.record[12];
    photos += !d.record[14].isEmpty();
    // Counts the drivers who are listed under one name and written under another.
    written += d.record[0] + QLatin1Char(' ') + d.record[1] != d.key;
  }
  EXPECT_EQ(forms.minLength >= f.keys.minLength && forms.maxLength <= f.keys.maxLength, true)
      << forms.minLength << "-" << forms.maxLength;
  EXPECT_EQ(forms.accented, f.keys.accented);
  EXPECT_EQ(forms.fourWords, f.keys.fourWords);
  EXPECT_EQ(forms.threeWords, f.keys.threeWords);
  EXPECT_EQ(forms.hyphenated, f.keys.hyphenated);
  EXPECT_EQ(forms.nicknames, f.keys.nicknames);
  // Compared as sets, so a flag that is missing fails the test just as an extra one does.
  EXPECT_EQ(codes, QSet<int>(f.codes.begin(), f.codes.end()));
  EXPECT_EQ(teams, QSet<int>(f.teams.begin(), f.teams.end()));
  // A season that does not show team 3 may not write it into a record either.
  if (!f.teams.contains(3)) EXPECT_FALSE(recordTeams.contains(3));
  EXPECT_EQ(racesMax, f.racesMax);
  EXPECT_EQ(dnfMax, f.dnfMax);
  EXPECT_EQ(dnqMax, f.dnqMax);
  EXPECT_EQ(totalMax, f.totalMax);
  EXPECT_EQ(highs, f.highs);
  EXPECT_EQ(scalingLow, f.scalingLow);
  EXPECT_EQ(scalingHigh, f.scalingHigh);
  EXPECT_EQ(photos, f.photos);
  EXPECT_EQ(written, f.writtenDiffer);
  // 1967 names no positions, only what differs (its own test checks that).
  EXPECT_EQ(natDiffer.size(), f.year == 1967 ? 2 : f.nationalityDiffers.size());
  EXPECT_EQ(teamDiffer.size(), f.year == 1967 ? 2 : f.teamDiffers.size());
  if (f.year != 1967) {
    EXPECT_EQ(natDiffer, f.nationalityDiffers);
    EXPECT_EQ(teamDiffer, f.teamDiffers);
  }
  EXPECT_EQ(noTeam, f.withoutTeamName);
  EXPECT_EQ(dash, f.dnfDash);
}

// For seasons in which every best result from 1 to 6 occurs, along with "-" for none. 1963 has no
// "3" and lists its own.
const QSet<QString> kAllHighs = {"-", "1", "2", "3", "4", "5", "6"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Seasons, SeasonFactsTest,
    ::testing::Values(
        SeasonFacts{1963, 55, {8, 23, 2, 2, 1, 1, 0}, {1, 5, 10, 11, 12, 14, 16, 19, 20, 21, 22, 24, 25, 26},
                    {0, 1, 2, 4, 5, 6}, 10, 6, 2, 73, {"-", "1", "2", "4", "5", "6"}, "0.05", "0.85", 1, 0,
                    {31}, {}, {48}, {2}},
        SeasonFacts{1964, 42, {8, 23, 2, 2, 0, 1, 1}, {1, 2, 10, 11, 12, 14, 16, 19, 20, 21, 22, 24, 25, 26},
                    {0, 1, 2, 4, 5, 6}, 10, 7, 1, 41, kAllHighs, "0.05", "0.9", 0, 0, {}, {11, 24}, {}, {}},
        SeasonFacts{1967, 41, {8, 20, 1, 0, 0, 2, 0}, {1, 2, 3, 5, 10, 11, 12, 14, 16, 20, 22, 24, 25, 26},
                    {0, 1, 2, 3, 4, 5, 6}, 11, 9, 1, 51, kAllHighs, "0.02", "1.0", 0, 1, {}, {}, {}, {}}),
    [](const auto& info) { return std::to_string(info.param.year); });
// clang-format on

// 1967: the season the panel opens on, told in the most detail.
TEST(Season1967, ItsPeopleCountsAndTellingRowsAreThoseOfItsRaces) {
  const QList<SeasonDriver>& drivers = SeasonDrivers(1967);
  ASSERT_EQ(drivers.size(), 41);
  QSet<QString> people, surnames, tooltips;
  QHash<QString, int> firstWords, wordOfCode, highs;
  QHash<int, int> teamCount, codeCount;
  int racesOne = 0, racesEleven = 0, dnfAll = 0, dnqOne = 0, highAboveTotal = 0, noPoints = 0, finishedNoPoints = 0;
  int innerCapital = 0, accentInFirst = 0;
  QHash<QString, int> grips;
  QSet<QString> scalings;
  QStringList differ;
  for (const SeasonDriver& d : drivers) {
    people.insert(d.person);
    const QStringList words = d.key.split(QLatin1Char(' '));
    // Must end the test on failure, since words[1] is read below.
    ASSERT_EQ(words.size(), 2) << d.key.toStdString();
    ++firstWords[words[0]];
    surnames.insert(words[1]);
    // Counts a capital inside the surname unless a hyphen stands before it: "McAdam" would count,
    // "Hill-Smith" would not.
    innerCapital += words[1].mid(1).contains(QRegularExpression(QStringLiteral("(?<!-)[A-Z]")));
    accentInFirst += words[0].contains(QChar(0xE9));
    tooltips.insert(d.tooltip);
    ++teamCount[d.team];
    ++codeCount[d.flag];
    // The tooltip starts with a blank, so its first word is section 1. Codes 20 and 22 have
    // nationalities of two words and need sections 1 to 2: " New Zealand Brabham Driver " gives
    // "20:New Zealand".
    ++wordOfCode[QString::number(d.flag) + QLatin1Char(':') +
                 d.tooltip.section(QLatin1Char(' '), 1, d.flag == 20 || d.flag == 22 ? 2 : 1)];
    const int races = d.races.toInt(), dnf = d.dnf.toInt(), dnq = d.dnq.toInt(), total = d.total.toInt();
    racesOne += races == 1;
    racesEleven += races == 11;
    // Counts drivers who dropped out of every race they entered.
    dnfAll += dnf == races;
    dnqOne += dnq == 1;
    ++highs[d.high];
    // A low finish brings fewer points than its number: fifth place with 2 points in all counts
    // here.
    highAboveTotal += d.high != QLatin1String("-") && d.high.toInt() > total;
    noPoints += total == 0;
    // Counts drivers who finished somewhere without scoring, such as 3 races with 0 DNF and 1 DNQ.
    finishedNoPoints += total == 0 && dnf + dnq < races;
    ++grips[d.record[13]];
    scalings.insert(d.record[12]);
    // Names the difference in words, so that a failure shows which team or flag is wrong and not
    // just how many.
    if (d.record[2].toInt() != d.team)
      differ << QStringLiteral("team %1 writes %2").arg(TeamName(d.team), TeamName(d.record[2].toInt()));
    if (d.record[3].toInt() != d.flag) differ << QStringLiteral("flag %1 writes %2").arg(d.flag).arg(d.record[3]);
  }
  // The 41 pool drivers of the race lists, each once.
  for (int n = 1; n <= 41; ++n) EXPECT_TRUE(people.contains(QStringLiteral("pool-%1").arg(n, 2, 10, QLatin1Char('0'))));
  // Collects how many drivers share a first name. The expected 2, 2, 2, 3 means three pairs and
  // one group of three. Sorting is needed because a hash has no fixed order.
  QList<int> groups;
  for (int n : firstWords)
    if (n > 1) groups.append(n);
  std::sort(groups.begin(), groups.end());
  EXPECT_EQ(groups, QList<int>({2, 2, 2, 3}));
  EXPECT_EQ(surnames.size(), 41);
  EXPECT_EQ(innerCapital, 1);
  EXPECT_EQ(accentInFirst, 1);

  // These counts add up to 41, as do those by flag below, so a driver moved to another team must
  // change two of them.
  EXPECT_EQ(teamCount, (QHash<int, int>{{0, 7}, {1, 6}, {2, 12}, {3, 3}, {4, 5}, {5, 7}, {6, 1}}));
  EXPECT_EQ(codeCount, (QHash<int, int>{{1, 1},
                                        {2, 1},
                                        {3, 1},
                                        {5, 3},
                                        {10, 3},
                                        {11, 2},
                                        {12, 13},
                                        {14, 3},
                                        {16, 2},
                                        {20, 3},
                                        {22, 4},
                                        {24, 1},
                                        {25, 1},
                                        {26, 3}}));
  // The 2 and 1 together are the three drivers of code 10, whose tooltips use two different words.
  EXPECT_EQ(wordOfCode.value("10:French"), 2);
  EXPECT_EQ(wordOfCode.value("10:France"), 1);
  EXPECT_EQ(wordOfCode.value("20:New Zealand"), 3);
  EXPECT_EQ(tooltips.size(), 29);

  EXPECT_EQ(racesOne, 16);
  EXPECT_EQ(racesEleven, 9);
  EXPECT_EQ(dnfAll, 13);
  EXPECT_EQ(dnqOne, 3);
  // The 20 without a result are the same number as the drivers without points below, as the rule
  // in the season facts demands.
  EXPECT_EQ(highs, (QHash<QString, int>{{"1", 6}, {"2", 3}, {"3", 1}, {"4", 3}, {"5", 5}, {"6", 3}, {"-", 20}}));
  EXPECT_EQ(highAboveTotal, 8);
  EXPECT_EQ(noPoints, 20);
  EXPECT_EQ(finishedNoPoints, 6);

  // Sorted so that the comparison does not depend on where these drivers stand in the list.
  differ.sort();
  EXPECT_EQ(differ, QStringList({"flag 11 writes 2", "flag 12 writes 22", "team Brabham writes Eagle",
                                 "team Cooper writes Honda"}));
  EXPECT_EQ(scalings.size(), 15);
  // The roster test allows "1.020", "1.045" and "1.070" once over all seasons, so 1967 uses them
  // up. Of "1.005" one more is left.
  for (const char* once : {"1.005", "1.020", "1.045", "1.070"}) EXPECT_EQ(grips.value(once), 1) << once;

  // Picks a row by what the panel shows of it, so no driver has to be named here.
  struct Telling {
    int flag, team;
    const char* tooltip;
    QStringList stats;
  };
  const Telling rows[] = {
      {5, 3, " Canadian Eagle Driver ", {"1", "1", "0", "-", "0"}},
      {20, 0, " New Zealand Brabham Driver ", {"11", "2", "0", "1", "51"}},
      {20, 4, " New Zealand Ferrari Driver ", {"10", "2", "0", "3", "20"}},
      {12, 0, " British Brabham Driver ", {"6", "2", "1", "5", "2"}},
      {10, 1, " France BRM Driver ", {"3", "0", "1", "-", "0"}},
      {12, 6, " British Honda Driver ", {"11", "4", "0", "1", "20"}},
  };
  for (const Telling& t : rows) {
    SCOPED_TRACE(t.tooltip);
    const auto found = std::find_if(drivers.begin(), drivers.end(), [&](const SeasonDriver& d) {
      return d.flag == t.flag && d.team == t.team && d.tooltip == QLatin1String(t.tooltip) &&
             QStringList({d.races, d.dnf, d.dnq, d.high, d.total}) == t.stats;
    });
    EXPECT_NE(found, drivers.end());
  }
  // The import test expects this same tooltip when the panel opens, so a new first driver in 1967
  // means changing both.
  EXPECT_EQ(drivers.first().tooltip, QStringLiteral(" Canadian Eagle Driver "));
}

}  // namespace
}  // namespace tavrin::seasons
