// The Drivertype presets on a driver file in memory, with fixed draws: the
// value texts, every key of every level, the random Drivertype's spread and
// the copies to one driver and to all.
#include "drivers/presets.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "defaults/filetypes.h"
#include "drivers/drivertables.h"
#include "platform/vb.h"

namespace {

using namespace tavrin;
using namespace tavrin::drivers;

// 16777216 is 2^24, the number of steps of this size between 0 and 1 for floats just below 1, so
// no float lies between this value and 1. It stands for the upper end of a draw range that
// includes 0 but not 1.
constexpr float kTop = 1.0f - 1.0f / 16777216.0f;  // the largest draw

// The closure holds its own copy of r, so it stays valid after this function returns and gives the
// same value however often it is called.
Draw Fixed(float r) {
  return [r] { return r; };
}

// 19 drivers with every key of a record; driver n's ratings read "n.5".
DriverDocument NineteenDrivers() {
  QByteArray out;
  for (int n = 1; n <= 19; ++n) {
    out += "[driver_" + QByteArray::number(n) + "]\r\n";
    // The key is repeated after a semicolon, so a read that returned the trailing comment as well
    // would not match "n.5".
    for (const char* key : kDriverRecordKeys)
      out += QByteArray(key) + " = " + QByteArray::number(n) + ".5 ; " + key + "\r\n";
  }
  return DriverDocument(out);
}

TEST(PresetTexts, FourFormsWithTheirRounding) {
  // The expected texts follow from draw times width plus base, then a scale for speed. Reliability
  // 0.3 with 11 and 45 gives 3.3 + 45 = 48.3; speed 0.5 with 3, 97 and 0.01 gives 98.5 * 0.01 =
  // 0.985. Caution has a fixed width of 2 and a scale of 0.01, so 0.5 with 102 gives 1.03. The
  // tail in 1.03900000035763 comes from 0.3f being slightly above 0.3 once widened to double.
  struct Case {
    QString got, expected;
  } cases[] = {
      // reliability: single precision, 7 significant digits, six decimals
      {ReliabilityText(0.5f, 6, 15), "18.000000"},
      {ReliabilityText(0.3f, 11, 45), "48.300000"},
      {ReliabilityText(0.0f, 16, 50), "50.000000"},
      {ReliabilityText(kTop, 6, 15), "21.000000"},  // the top can come out whole
      {ReliabilityText(kTop, 16, 50), "66.000000"},
      // speed: double precision, up to 15 significant digits, no padding
      {SpeedText(0.5f, 3, 97, 0.01), "0.985"},
      {SpeedText(0.0f, 3, 100, 0.01), "1"},
      {SpeedText(0.3f, 3, 103, 0.01), "1.03900000035763"},
      {SpeedText(0.3f, 26, 50, 0.001), "0.0578000003099442"},
      {SpeedText(0.5f, 26, 50, 0.001), "0.063"},
      // caution: six decimals
      {CautionText(0.5f, 102), "1.030000"},
      {CautionText(0.25f, 100), "1.005000"},
      {CautionText(0.0f, 98), "0.980000"},
      {CautionText(kTop, 102), "1.040000"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

// The spans of every key per level as the presets promise them (low end at
// R = 0, high end approached at the largest draw); equal ends: a fixed text.
struct Span {
  const char* key;
  double low[3], high[3];  // by level: first, second, third
};
// Columns run Fast, Average Speed, Slow. Qualifying has a real span only in the middle column,
// while hype is fixed in all three.
const Span kSpeedSpans[] = {
    {"quickness", {1.03, 1.00, 0.97}, {1.06, 1.03, 1.00}},
    {"experience", {1.03, 0.99, 0.96}, {1.06, 1.03, 0.99}},
    {"alertness", {1.02, 1.00, 0.98}, {1.04, 1.02, 1.00}},
    {"qualifying", {1.02, 1.00, 0.99}, {1.02, 1.02, 0.99}},
    {"hype", {1.002, 1.000, 0.985}, {1.002, 1.000, 0.985}},
    {"global_hype_scaling", {0.050, 0.20, 0.80}, {0.076, 0.61, 1.01}},
};
// Columns run High, Average, Low reliability, so the failure figures rise from left to right. Each
// high end is the base plus the full width, for example 50 + 16 = 66 for an engine failure at Low.
const Span kReliabilitySpans[] = {
    {"chance_brake_failure", {15, 25, 40}, {21, 31, 46}},
    {"chance_brake_problem", {15, 25, 40}, {21, 31, 46}},
    {"chance_coolant_leak", {15, 25, 45}, {21, 36, 56}},
    {"chance_engine_failure", {15, 25, 50}, {21, 41, 66}},
    {"chance_engine_problem", {15, 25, 50}, {21, 41, 61}},
    {"chance_fuel_leak", {15, 25, 40}, {21, 31, 46}},
    {"chance_fuel_system_failure", {15, 25, 45}, {21, 36, 56}},
    {"chance_fuel_system_problem", {15, 25, 45}, {21, 36, 56}},
    {"chance_oil_leak", {15, 25, 40}, {21, 31, 51}},
    {"chance_suspension_failure", {15, 25, 40}, {21, 31, 51}},
    {"chance_suspension_problem", {15, 25, 40}, {21, 31, 51}},
    {"chance_tire_failure", {15, 25, 40}, {21, 31, 46}},
    {"chance_tire_problem", {15, 25, 40}, {21, 31, 46}},
};
// The order of these words must match the columns of the span tables, because one index picks both
// the word and the expected numbers.
const char* kSpeedWords[] = {"Fast", "Average Speed", "Slow"};
const char* kCautionWords[] = {"Aggressive", "Average Caution", "Cautious"};
const char* kReliabilityWords[] = {"High", "Average", "Low"};
// One low end per caution level; the high end is 0.02 above it at every level.
const double kCautionLow[] = {1.02, 1.00, 0.98};

// The leading space, the comma with one space and the closing word are part of the text to be
// matched. Description(0, 2, 1) gives " Fast, Cautious, Average Reliability".
QString Description(int s, int c, int r) {
  return QStringLiteral(" %1, %2, %3 Reliability").arg(kSpeedWords[s], kCautionWords[c], kReliabilityWords[r]);
}

TEST(ApplyDrivertype, EveryKeyOfEveryLevelAtBothEndsOfItsSpan) {
  for (int s = 0; s < 3; ++s)
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) {
        const QString type = Description(s, c, r);
        SCOPED_TRACE(type.toStdString());
        for (float draw : {0.0f, kTop}) {
          // A fresh document for each draw keeps values from an earlier combination from hiding a
          // key that was not written.
          DriverDocument doc = NineteenDrivers();
          ASSERT_TRUE(ApplyDrivertype(doc, "driver_3", type, Fixed(draw)));
          const bool low = draw == 0.0f;
          for (const Span& k : kSpeedSpans) {
            const double v = doc.Read("driver_3", k.key).toDouble();
            // Speed values are not rounded to six decimals, so the largest draw ends just under
            // the high end: quickness at Fast falls about 0.000000002 short of 1.06. Hence a
            // tolerance rather than equal texts.
            EXPECT_NEAR(v, low ? k.low[s] : k.high[s], 1e-6) << k.key;
            // Both ends come from the same literal, so exact comparison is sound. The length tells
            // a fixed, padded text from a computed one, which would drop trailing zeros.
            if (k.low[s] == k.high[s]) {
              EXPECT_EQ(doc.Read("driver_3", k.key).size(), 8) << k.key;  // "0.990000"
            }
          }
          // Six decimals absorb the tiny shortfall of the largest draw, so the text can be
          // compared exactly at both ends.
          EXPECT_EQ(doc.Read("driver_3", "aggression"),
                    platform::vb::Format(kCautionLow[c] + (low ? 0 : 0.02), "0.000000"));
          for (const Span& k : kReliabilitySpans) {
            const QString text = doc.Read("driver_3", k.key);
            EXPECT_EQ(text, platform::vb::Format(low ? k.low[r] : k.high[r], "0.000000")) << k.key;
          }
          // Nothing else of the driver, and no other driver, changed.
          for (const char* key : kDriverRecordKeys) {
            // The lists hold C strings, so the comparison goes through QLatin1String to match
            // contents rather than pointers.
            const bool rated = std::any_of(kDriverRatings.begin(), kDriverRatings.end(),
                                           [&](const char* k) { return QLatin1String(k) == QLatin1String(key); });
            if (!rated) {
              EXPECT_EQ(doc.Read("driver_3", key), "3.5") << key;
            }
          }
          EXPECT_EQ(doc.Read("driver_4", "quickness"), "4.5");
        }
      }
}

TEST(ApplyDrivertype, WritesTheTwentyKeysInOrderWithOneDrawPerRandomValue) {
  DriverDocument doc = NineteenDrivers();
  // Draw k returns k/32, which a float holds exactly, so a value in the document shows which draw
  // produced it.
  int draws = 0;
  ASSERT_TRUE(ApplyDrivertype(doc, "driver_1", " Average Speed, Average Caution, Average Reliability",
                              [&] { return float(++draws) / 32.0f; }));
  EXPECT_EQ(draws, 5 + 1 + 13);  // hype fixed; qualifying random in the average level
  EXPECT_EQ(doc.Read("driver_1", "quickness"), platform::vb::CStr((1.0 / 32 * 3 + 100) * 0.01));
  // The sixth draw lands here, after the five speed draws: 0.1875 * 2 + 100, times 0.01, is
  // 1.00375.
  EXPECT_EQ(doc.Read("driver_1", "aggression"), CautionText(6.0f / 32, 100));
  // The last of the 19 draws belongs to the last key: 0.59375 * 6 + 25 = 28.5625. A skipped or
  // extra draw earlier on would shift this value.
  EXPECT_EQ(doc.Read("driver_1", "chance_tire_problem"), ReliabilityText(19.0f / 32, 6, 25));
}

TEST(ApplyDrivertype, OnlyTheExactTextIsADrivertype) {
  for (const QString& text :
       {QStringLiteral("Fast, Aggressive, High Reliability"), QStringLiteral(" fast, aggressive, high reliability"),
        QStringLiteral(" Fast,Aggressive, High Reliability"), QStringLiteral(" Fast, Aggressive, High Reliability "),
        QString(), QStringLiteral("driver_5")}) {
    DriverDocument doc = NineteenDrivers();
    // Comparing the raw bytes afterwards shows that a refused text leaves no partial write, for
    // one driver or for all.
    const QByteArray before = doc.bytes();
    EXPECT_FALSE(ApplyDrivertype(doc, "driver_1", text, Fixed(0.5f))) << text.toStdString();
    EXPECT_FALSE(ApplyFileTypeToAllDrivers(doc, {text, 0}, Fixed(0.5f))) << text.toStdString();
    EXPECT_EQ(doc.bytes(), before);
  }
}

TEST(RandomiseDriver, EachLevelOfEachPartAboutAThird) {
  // A fixed seed makes the counts the same on each run.
  platform::vb::SeedRandom(17);
  constexpr int kRuns = 3000;
  QHash<QString, int> counts;
  for (int i = 0; i < kRuns; ++i) {
    DriverDocument doc = NineteenDrivers();
    RandomiseDriver(doc, "driver_9", ProgramDraw);
    for (const char* key : kDriverRatings) ASSERT_NE(doc.Read("driver_9", key), "9.5") << key;
    // Each part's level shows in a value that only that level can have.
    const double hype = doc.Read("driver_9", "hype").toDouble();
    const double aggression = doc.Read("driver_9", "aggression").toDouble();
    const double engine = doc.Read("driver_9", "chance_engine_failure").toDouble();
    counts[hype == 1.002 ? "fast" : hype == 1.0 ? "average speed" : "slow"]++;
    counts[aggression >= 1.02 ? "aggressive" : aggression >= 1.0 ? "average caution" : "cautious"]++;
    // The engine spans are 15 to 21, 25 to 41 and 50 to 66, so the gaps between them make the
    // level unambiguous.
    counts[engine <= 21 ? "high" : engine < 50 ? "average" : "low"]++;
    ASSERT_TRUE(aggression >= 0.98 && aggression <= 1.04) << aggression;
    ASSERT_TRUE(engine >= 15 && engine <= 66) << engine;
  }
  ASSERT_EQ(counts.size(), 9);
  // The tolerance is 120 around an expected 1000. The standard deviation for 3000 runs at one
  // third is about 26, so an even choice fits easily.
  for (auto it = counts.begin(); it != counts.end(); ++it)
    EXPECT_NEAR(it.value(), kRuns / 3.0, kRuns * 0.04) << it.key().toStdString();
}

TEST(Presets, ManyDrawsStayInsideTheDriverPagesSliders) {
  platform::vb::SeedRandom(5);
  const auto& sliders = DriverSliders();
  for (int i = 0; i < 300; ++i) {
    DriverDocument doc = NineteenDrivers();
    RandomiseDriver(doc, "driver_2", ProgramDraw);
    for (const DriverSliderRow& s : sliders) {
      const double v = doc.Read("driver_2", s.key).toDouble();
      // A scale of zero or less means the value is itself the slider position.
      const double position = s.scale > 0 ? v * s.scale : v;
      ASSERT_GE(std::lround(position), s.minimum) << s.key.toStdString();
      ASSERT_LE(std::lround(position), s.maximum) << s.key.toStdString();
    }
  }
  for (int i = 0; i < 100000; ++i) {
    const float r = ProgramDraw();
    ASSERT_TRUE(r >= 0.0f && r < 1.0f);
  }
}

TEST(CopyDriverRatings, CopiesTheReadTextAndKeepsKeysTheSourceLacks) {
  // The source's first value carries padding and a comment, and its second has trailing zeros: the
  // copy must drop the former and keep the latter. The key chance_oil_leak is in neither record,
  // so it must not appear.
  DriverDocument doc(
      "[driver_1]\r\nquickness = 1.01   ; fast\r\nhype = 1.002000\r\nfirst_name = A\r\n"
      "[driver_2]\r\nquickness = 0.9\r\nhype = 0.9\r\naggression = 0.99\r\nfirst_name = B\r\n");
  CopyDriverRatings(doc, "driver_2", "driver_1");
  EXPECT_EQ(doc.Read("driver_2", "quickness"), "1.01");
  EXPECT_EQ(doc.Read("driver_2", "hype"), "1.002000");
  EXPECT_EQ(doc.Read("driver_2", "aggression"), "0.99");  // the source has none: kept
  EXPECT_EQ(doc.Read("driver_2", "first_name"), "B");
  EXPECT_FALSE(doc.Has("driver_2", "chance_oil_leak"));
}

TEST(ApplyFileTypeToAllDrivers, ADriversRatingsOrADrivertypeToAllNineteen) {
  DriverDocument doc = NineteenDrivers();
  // Without a Drivertype text, the number picks the driver whose ratings go to all; names and
  // other unrated keys stay with their owners.
  ASSERT_TRUE(ApplyFileTypeToAllDrivers(doc, {std::nullopt, 5}, Fixed(0.5f)));
  for (int n = 1; n <= 19; ++n) {
    for (const char* key : kDriverRatings) EXPECT_EQ(doc.Read(DriverSection(n), key), "5.5");
    EXPECT_EQ(doc.Read(DriverSection(n), "first_name"), QString::number(n) + ".5");
  }
  EXPECT_FALSE(doc.Has("driver_20", "quickness"));

  int draw = 0;
  // The draws repeat after 97 calls, but each driver's first draw falls at a different point of
  // the cycle, so the 19 quickness values differ. A single set of draws shared by all would leave
  // one value.
  ASSERT_TRUE(ApplyFileTypeToAllDrivers(doc, {QStringLiteral(" Slow, Cautious, Low Reliability"), 0},
                                        [&] { return float(++draw % 97) / 97.0f; }));
  QSet<QString> quickness;
  for (int n = 1; n <= 19; ++n) {
    EXPECT_EQ(doc.Read(DriverSection(n), "qualifying"), "0.990000");
    EXPECT_EQ(doc.Read(DriverSection(n), "hype"), "0.985000");
    quickness.insert(doc.Read(DriverSection(n), "quickness"));
  }
  EXPECT_EQ(quickness.size(), 19);  // each driver its own draws
  // The numbers 0 and 20 lie just outside the valid range of 1 to 19.
  for (int bad : {0, 20, -1}) EXPECT_FALSE(ApplyFileTypeToAllDrivers(doc, {std::nullopt, bad}, Fixed(0.5f)));
}

}  // namespace
