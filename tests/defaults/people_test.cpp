// The people registry (resources/data/people/people.tsv) holds every name the
// program shows: ids and names are unique, and each name meets the limits of
// every place it is written into. The drivers' limits per driver file are
// checked row by row in driverfile_test.cpp (InventedPeople); here every
// driver row is one of those, and the credits fit the main menu's ticker.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "defaults/inventedpeople.h"

namespace tavrin::defaults {
namespace {

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

TEST(PeopleRegistry, IdsAndNamesAreUniqueAndEveryNameFitsWhereItIsShown) {
  const QRegularExpression poolId(QStringLiteral("^pool-\\d\\d$"));
  const QRegularExpression creditId(QStringLiteral("^credit-(\\d\\d|closing)$"));
  const QRegularExpression seasonId(QStringLiteral("^p-\\d{4}$"));
  const QRegularExpression forbidden(QStringLiteral("[;=\\[\\]\\\\/:*?\"<>|]|^ | $"));
  const QRegularExpression word(QStringLiteral("^[A-Za-z]+(-[A-Za-z]+)?$"));
  // The ticker's label lbl(656): 6480 twips (432 pixels) wide, one line, in the
  // design's Verdana 12, which the program shows in DejaVu Sans at 16 pixels.
  QFont tickerFont(QStringLiteral("DejaVu Sans"));
  tickerFont.setPixelSize(16);
  const QFontMetrics ticker(tickerFont);

  QSet<QString> ids, names;
  int drivers = 0, credits = 0, closing = 0;
  for (const InventedPerson& p : RegisteredPeople()) {
    const QString id = Text(p.id);
    SCOPED_TRACE(id.toStdString());
    EXPECT_FALSE(ids.contains(id));
    ids.insert(id);
    const QString name = Text(p.first_name) + QLatin1Char(' ') + Text(p.last_name);
    EXPECT_FALSE(names.contains(name)) << name.toStdString();
    names.insert(name);
    EXPECT_EQ(FindInventedPerson(p.id), &p);
    if (p.role == "driver") {
      ++drivers;
      EXPECT_TRUE(poolId.match(id).hasMatch()) << "a driver row the driver files' limits are checked for";
      EXPECT_TRUE(p.nickname.empty());
      continue;
    }
    if (p.role == "season") {
      // Written into driver files as they stand: 8-bit text, nothing that would
      // change an INI line or a file name made from it.
      EXPECT_TRUE(seasonId.match(id).hasMatch());
      for (const QString& text : {Text(p.first_name), Text(p.last_name), Text(p.nickname), Text(p.home_town)}) {
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](QChar c) {
          return c.unicode() >= 0x20 && c.unicode() <= 0xFF;
        })) << text.toStdString();
        EXPECT_FALSE(forbidden.match(text).hasMatch()) << text.toStdString();
      }
      EXPECT_FALSE(p.first_name.empty() || p.last_name.empty());
      continue;
    }
    if (p.role == "assistant") {
      EXPECT_TRUE(id.startsWith(QLatin1String("assistant-")));
      EXPECT_TRUE(word.match(Text(p.first_name)).hasMatch() && word.match(Text(p.last_name)).hasMatch());
      continue;
    }
    (p.role == "credit" ? credits : closing) += 1;
    EXPECT_TRUE(creditId.match(id).hasMatch());
    EXPECT_EQ(id == QLatin1String("credit-closing"), p.role == "closing-credit");
    EXPECT_TRUE(word.match(Text(p.first_name)).hasMatch());
    EXPECT_TRUE(word.match(Text(p.last_name)).hasMatch());
    EXPECT_TRUE(p.nickname.empty() || word.match(Text(p.nickname)).hasMatch());
    EXPECT_TRUE(p.home_town.empty() && p.photo.empty());
    const QString shown = CreditName(p);
    EXPECT_LE(ticker.horizontalAdvance(shown), 432) << shown.toStdString();
  }
  EXPECT_EQ(drivers, int(InventedPeople().size()));
  EXPECT_EQ(credits, 13);
  EXPECT_EQ(closing, 1);
  EXPECT_EQ(CreditNames().size(), 13);
  EXPECT_EQ(CreditNames().first(), QStringLiteral("Odile  Marchetti"));
  EXPECT_EQ(CreditNames()[3], QStringLiteral("Ferris  Quellmann (Flatout)"));
  EXPECT_EQ(ClosingCreditName(), QStringLiteral("Wren  Halloway"));
}

}  // namespace
}  // namespace tavrin::defaults
