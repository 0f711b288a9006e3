// The driver file in memory: whole numbers, team renumbering and the file in
// a new bump order.
#include "drivers/driverfile.h"

#include <gtest/gtest.h>

#include "app/inifile.h"
#include "platform/files.h"
#include "platform/vb.h"

namespace {

using namespace tavrin;
using namespace tavrin::drivers;

// 19 compact sections with the given team per driver (team_order 9 everywhere).
QByteArray Teams(const QList<QByteArray>& teams) {
  // A list shorter than 19 gives the remaining drivers team 0. The two keys are spelled
  // differently on purpose of coverage: team_number has no spaces, team_order has spaces and a
  // trailing comment, so reads must cope with both.
  QByteArray out;
  for (int i = 1; i <= 19; ++i)
    out += "[driver_" + QByteArray::number(i) + "]\r\nteam_number=" + teams.value(i - 1, "0") +
           "\r\nteam_order = 9 ; place\r\nfirst_name=F" + QByteArray::number(i) + "\r\n\r\n";
  return out;
}

// Halves round to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. Surrounding blanks are
// accepted, but an empty text or a trailing letter is a type mismatch. 40000 overflows because the
// range is that of a 16-bit integer, which ends at 32767.
TEST(WholeNumber, ReadsNumbersAndRefusesTheRest) {
  struct Case {
    const char* text;
    int expected;  // -1000: type mismatch, -2000: overflow
  } cases[] = {{"5", 5},   {"12.000000", 12},     {"2.5", 2},  {"3.5", 4},    {" 7 ", 7},
               {"-1", -1}, {"Not Found!", -1000}, {"", -1000}, {"5a", -1000}, {"40000", -2000}};
  for (const Case& c : cases) {
    try {
      // A refused text must throw: if it returned a number instead, that number would not equal
      // the -1000 or -2000 marker and the row would fail here.
      EXPECT_EQ(WholeNumber(QString::fromLatin1(c.text)), c.expected) << c.text;
    } catch (const platform::vb::Error& e) {
      EXPECT_EQ(e.number(), c.expected == -1000 ? 13 : 6) << c.text;
    }
  }
}

TEST(DriverDocument, ReadsAsTheIniReaderDoes) {
  DriverDocument doc(
      "[driver_3]\r\nchance_oil_leak = 35.000000     ; chance_oil_leak\r\nk =\r\nhome_town = A, B\t\r\n");
  EXPECT_EQ(doc.Read(QStringLiteral("driver_3"), QStringLiteral("chance_oil_leak")), QStringLiteral("35.000000"));
  // A key with nothing after the "=" reads as empty, which differs from the NotFound text that an
  // absent key gives below.
  EXPECT_EQ(doc.Read(QStringLiteral("driver_3"), QStringLiteral("k")), QString());
  EXPECT_EQ(doc.Read(QStringLiteral("driver_3"), QStringLiteral("home_town")), QStringLiteral("A, B"));
  EXPECT_EQ(doc.Read(QStringLiteral("driver_3"), QStringLiteral("photo")), NotFound);
  // A write into "[driver_3]" changes that section; no second one appears.
  doc.Write(QStringLiteral("driver_3"), QStringLiteral("chance_oil_leak"), QStringLiteral("36"));
  EXPECT_EQ(doc.bytes().count("[driver_3]"), 1);
  EXPECT_TRUE(doc.bytes().contains("chance_oil_leak=36\r\n"));
}

TEST(RenumberTeamOrder, GivesATeamsDriversOneTwoThreeInDriverOrder) {
  QList<QByteArray> teams(19, "0");
  // The list counts from 0, so these are drivers 2, 9 and 17.
  teams[1] = teams[8] = teams[16] = "4";
  DriverDocument doc(Teams(teams));
  // The old places 3, 3 and 1 hold a duplicate and run against driver order. Sorting by them would
  // put driver 17 first; the expected 1, 2, 3 shows that only the driver number decides.
  doc.Write(QStringLiteral("driver_2"), QStringLiteral("team_order"), QStringLiteral("3"));
  doc.Write(QStringLiteral("driver_9"), QStringLiteral("team_order"), QStringLiteral("3"));
  doc.Write(QStringLiteral("driver_17"), QStringLiteral("team_order"), QStringLiteral("1"));
  EXPECT_TRUE(RenumberTeamOrder(doc, 4));
  EXPECT_EQ(doc.Read(QStringLiteral("driver_2"), QStringLiteral("team_order")), QStringLiteral("1"));
  EXPECT_EQ(doc.Read(QStringLiteral("driver_9"), QStringLiteral("team_order")), QStringLiteral("2"));
  EXPECT_EQ(doc.Read(QStringLiteral("driver_17"), QStringLiteral("team_order")), QStringLiteral("3"));
  // Driver 1 is in team 0, so his place is untouched.
  EXPECT_EQ(doc.Read(QStringLiteral("driver_1"), QStringLiteral("team_order")), QStringLiteral("9"));

  // A team without drivers leaves every byte.
  const QByteArray before = doc.bytes();
  EXPECT_FALSE(RenumberTeamOrder(doc, 6));
  EXPECT_EQ(doc.bytes(), before);
}

TEST(RenumberTeamOrder, StopsAtADriverWhoseTeamIsNoNumber) {
  QList<QByteArray> teams(19, "2");
  // Index 4 is driver 5. Drivers 1 to 4 are numbered 1 to 4 in the document itself before his team
  // is read, and the throw does not undo them.
  teams[4] = "x";
  DriverDocument doc(Teams(teams));
  EXPECT_THROW(RenumberTeamOrder(doc, 2), platform::vb::Error);
  // The drivers before it have their new places, those after it their old ones.
  EXPECT_EQ(doc.Read(QStringLiteral("driver_4"), QStringLiteral("team_order")), QStringLiteral("4"));
  EXPECT_EQ(doc.Read(QStringLiteral("driver_6"), QStringLiteral("team_order")), QStringLiteral("9"));
}

TEST(BuildBumpedFile, RenumbersTheMovedDriversAndCarriesTheirRecords) {
  QByteArray bytes;
  for (int i = 1; i <= 19; ++i) {
    bytes += "[driver_" + QByteArray::number(i) + "]\r\n; a comment\r\nteam_order = 2 ; place\r\n";
    bytes += "car_number=" + QByteArray::number(i) + "\r\nfirst_name = N" + QByteArray::number(i) + "\r\n";
    bytes += "unknown_key = 4\r\nsmoothness = 1.000000\r\n";
    // Only the last two drivers carry the optional keys: 19 with numbers, 18 with a word and an
    // empty value. Both move, so each case can be checked under a new number.
    if (i == 19) bytes += "magic_grip = 1.005\r\nstarting_grid_seed = 12\r\n";
    if (i == 18) bytes += "magic_grip = big\r\nstarting_grid_seed =\r\n";
    bytes += "\r\n";
  }
  bytes += "[other]\r\nx=1\r\n";
  QList<int> order;
  for (int i = 1; i <= 16; ++i) order << i;
  // Position k (from 1) holds the old number of the driver who becomes number k: 19 becomes 17, 17
  // becomes 18 and 18 becomes 19.
  order << 19 << 17 << 18;  // the last driver moved up twice
  const QByteArray out = BuildBumpedFile(DriverDocument(bytes), order);
  const QList<QByteArray> lines = platform::files::SplitLines(out);
  EXPECT_TRUE(out.endsWith("\r\n\r\n"));
  EXPECT_EQ(lines.count(QByteArray("[driver_17]")), 1);
  const int at17 = int(lines.indexOf("[driver_17]"));
  // The record keeps its values, in record order, without comments or foreign keys.
  const QList<QByteArray> expected17 = {
      "[driver_17]",           "team_order = 2",     "car_number = 19",         "first_name = N19",
      "smoothness = 1.000000", "magic_grip = 1.005", "starting_grid_seed = 12", ""};
  // Each line comes out as "key = value", even car_number, which had no spaces in the input. The
  // closing empty entry is the blank line between records.
  EXPECT_EQ(lines.mid(at17, expected17.size()), expected17);
  const int at19 = int(lines.indexOf("[driver_19]"));
  // Optional keys that are no numbers are left out.
  const QList<QByteArray> expected19 = {"[driver_19]",      "team_order = 2",        "car_number = 18",
                                        "first_name = N18", "smoothness = 1.000000", ""};
  // The blank line directly after smoothness proves that neither optional key was written.
  EXPECT_EQ(lines.mid(at19, expected19.size()), expected19);
  // Drivers 1 to 17 have no optional keys at all, and the reader's text for an absent key must not
  // end up as a value.
  EXPECT_FALSE(out.contains("Not Found!"));
  EXPECT_FALSE(out.contains("[other]"));
  EXPECT_FALSE(out.contains("unknown_key"));
  EXPECT_EQ(lines.indexOf("[driver_1]"), 0);
}

}  // namespace
