// The season files: every file reads (header, types, known people), and
// every row holds texts in the forms the record writer and the profile use.
#include <gtest/gtest.h>

#include <algorithm>

#include <QRegularExpression>
#include <QSet>

#include "defaults/inventedpeople.h"
#include "seasons/seasondata.h"

namespace tavrin::seasons {
namespace {

bool Matches(const char* pattern, const QString& text) {
  return QRegularExpression(QLatin1String(pattern)).match(text).hasMatch();
}

TEST(SeasonFiles, EveryRowReadsAndHoldsItsTextsInTheWrittenForms) {
  const QRegularExpression blankAtEnd(QStringLiteral("^ | $"));
  for (int year = kFirstSeason; year <= kLastSeason; ++year) {
    SCOPED_TRACE(year);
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
      EXPECT_TRUE(Matches(p->role == "season" ? "^p-\\d{4}$" : "^pool-\\d\\d$", d.person));

      EXPECT_FALSE(d.key.trimmed().isEmpty());
      EXPECT_FALSE(d.key.startsWith(QLatin1Char(' ')));
      EXPECT_GE(d.flag, 0);
      EXPECT_LE(d.flag, 28);
      EXPECT_GE(d.team, 0);
      EXPECT_LE(d.team, 6);
      EXPECT_TRUE(Matches("^ \\S.* Driver $", d.tooltip)) << d.tooltip.toStdString();
      for (const QString* s : {&d.races, &d.dnf, &d.dnq, &d.high, &d.total}) {
        EXPECT_FALSE(s->isEmpty());
        EXPECT_FALSE(blankAtEnd.match(*s).hasMatch()) << s->toStdString();
      }
      const auto& r = d.record;
      for (int i : {0, 1, 5}) {
        EXPECT_FALSE(r[i].isEmpty());
        EXPECT_FALSE(blankAtEnd.match(r[i]).hasMatch()) << r[i].toStdString();
        EXPECT_FALSE(Matches("[;=\\[\\]\\\\/\\t\\n]", r[i])) << r[i].toStdString();
        EXPECT_TRUE(std::all_of(r[i].begin(), r[i].end(), [](QChar c) { return c.unicode() <= 0xFF; }));
      }
      for (int i : {2, 3, 4}) EXPECT_TRUE(Matches("^\\d{1,2}$", r[i])) << i << " " << r[i].toStdString();
      for (int i = 6; i <= 11; ++i) EXPECT_TRUE(Matches("^\\d\\.\\d{6}$", r[i])) << i << " " << r[i].toStdString();
      EXPECT_TRUE(Matches("^\\d+(\\.\\d+)?$", r[12])) << r[12].toStdString();
      EXPECT_TRUE(Matches("^(\\d\\.\\d{3})?$", r[13])) << r[13].toStdString();
      EXPECT_TRUE(Matches("^([a-z]{4})?$", r[14])) << r[14].toStdString();
    }
  }
}

}  // namespace
}  // namespace tavrin::seasons
