/*
 * Checks the helpers in platform::vb for number formatting, conversion, parsing, blank trimming,
 * random draws and error texts against fixed expected values. Most tests are tables of input and
 * result, and a row's text or value is printed when it fails, so a new case is a new row. The two
 * rounding rules are kept apart: Format sends halves away from zero, while CInt sends them to the
 * even neighbour. The random generator is state shared by the whole process, so its test seeds it
 * before drawing. The other tests can run in any order.
 */
#include "platform/vb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

struct FormatCase {
  double value;
  const char* pattern;
  const char* expected;
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, MatchesTheOriginalRunTime) {
  const auto& c = GetParam();
  EXPECT_EQ(platform::vb::Format(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.expected));
}

// Rounding works on the decimal digits as written, so 2.675 gives "2.68" although the nearest
// double lies slightly below it. A "#" before the point drops a lone zero (0.5 becomes ".50"),
// where "0" keeps it. A negative value that rounds to zero loses its sign: -0.001 in "0.00" is
// "0.00".
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatTest,
    ::testing::Values(FormatCase{7, "00", "07"}, FormatCase{104.4, "00", "104"}, FormatCase{0, "00", "00"},
                      FormatCase{0.5, "0.0", "0.5"}, FormatCase{0.5, "#.00", ".50"}, FormatCase{0, "#.00", ".00"},
                      FormatCase{12.5, "#.00", "12.50"}, FormatCase{0.25, "0.0", "0.3"},  // halves away from zero
                      FormatCase{-0.25, "0.0", "-0.3"},
                      FormatCase{2.675, "0.00", "2.68"},  // decimal digits, not binary
                      FormatCase{0.05, "0.0", "0.1"}, FormatCase{9.99, "0.0", "10.0"},
                      FormatCase{5700.657227, "0.000000", "5700.657227"},
                      FormatCase{1.0 / 3.0, "0.0000000", "0.3333333"}, FormatCase{-0.001, "0.00", "0.00"},
                      FormatCase{42, "0", "42"}, FormatCase{2.5, "0", "3"}));

// The range is tested after rounding. 32767.4 rounds to 32767 and passes, while 32767.5 goes to
// the even 32768 and overflows.
TEST(VbNumbers, CIntRoundsHalvesToEvenAndOverflows) {
  EXPECT_EQ(platform::vb::CInt(2.5), 2);
  EXPECT_EQ(platform::vb::CInt(3.5), 4);
  EXPECT_EQ(platform::vb::CInt(-2.5), -2);
  EXPECT_EQ(platform::vb::CInt(0.25 * 10), 2);
  EXPECT_EQ(platform::vb::CInt(0.75 * 10), 8);
  EXPECT_EQ(platform::vb::CInt(32767.4), 32767);
  EXPECT_EQ(platform::vb::CInt(-32768.0), -32768);
  for (double bad : {32767.5, -32768.6, 1e300, double(INFINITY), double(NAN)}) {
    try {
      platform::vb::CInt(bad);
      // Reached only when CInt returned instead of throwing.
      ADD_FAILURE() << "no overflow for " << bad;
    } catch (const platform::vb::Error& e) {
      EXPECT_EQ(e.number(), 6);
      EXPECT_EQ(e.description(), QStringLiteral("Overflow"));
    }
  }
}

// The whole text must be one number, with blanks or tabs allowed around it. A text that is no
// number gives nullopt, which callers can tell from a real 0.
TEST(VbNumbers, ParseNumberAcceptsPlainDecimalsOnly) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"12.5", 12.5},
      {" 12.5\t", 12.5},
      {"-3", -3.0},
      {"+4", 4.0},
      {"5.", 5.0},
      {".5", 0.5},
      {"1e3", 1000.0},
      {"2.5E-1", 0.25},
      {"", std::nullopt},
      {".", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1,5", std::nullopt},
      {"abc", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
      {"1e", std::nullopt},
      {"Not Found!", std::nullopt},
      {"5 5", std::nullopt},
      // Too small to tell from zero is zero; too large is infinity (Overflow to the callers).
      {"1e-400", 0.0},
      {"-0.00001e-320", -0.0},
      {"1e-99999999999999999999", 0.0},
      {"1e400", HUGE_VAL},
      {"-100000e304", -HUGE_VAL},
  };
  // Both sides compare as optionals, so nullopt never equals 0.0. Since -0.0 == 0.0, the sign of a
  // zero result is not checked here.
  for (const auto& c : cases) EXPECT_EQ(platform::vb::ParseNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

// Unlike ParseNumber, Val has no failure result: it stops at the first character that cannot
// continue the number and gives 0 when none was read. Blanks inside are skipped, so "  1 0" is 10.
TEST(VbNumbers, ValReadsAsFarAsANumberGoes) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"0.5", 0.5},    {"0.0", 0.0}, {"Not Found!", 0.0}, {"  1 0", 10.0}, {"12abc", 12.0},
               {"-3.5x", -3.5}, {"", 0.0},    {"1.2.3", 1.2},      {"2e2", 200.0},  {".5", 0.5},
               {"1e-400", 0.0}, {"-1e-400x", 0.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(platform::vb::Val(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(VbNumbers, CStrWritesWithAPointAndNoLeadingBlank) {
  EXPECT_EQ(platform::vb::CStr(5700.657227), QStringLiteral("5700.657227"));
  EXPECT_EQ(platform::vb::CStr(0.1), QStringLiteral("0.1"));
  EXPECT_EQ(platform::vb::CStr(-2), QStringLiteral("-2"));
  EXPECT_EQ(platform::vb::CStr(0), QStringLiteral("0"));
  EXPECT_EQ(platform::vb::CStr(0.000125), QStringLiteral("0.000125"));
  EXPECT_EQ(platform::vb::CStr(1e20), QStringLiteral("1E+20"));
}

// Seven digits at most, and the text reads back as the same single wherever
// seven digits can tell it from its neighbours; near 1E+28 singles lie closer
// than that, and a single between two texts is written as the nearer one,
// whose single writes the same text again.
TEST(VbNumbers, CStrSingleReadsBackAsTheSameSingle) {
  // Two neighbouring singles on either side of 1E+28. Both shorten to "1E+28", which reads back as
  // the nearer one, below.
  const float below = 9.99999944e27f, above = std::nextafter(below, 1e30f);
  const struct {
    float value;
    const char* text;
  } cases[] = {{22747.46f, "22747.46"}, {-1.5f, "-1.5"},      {0.1f, "0.1"},         {0.0f, "0"},
               {1e20f, "1E+20"},        {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"},
               {below, "1E+28"},        {above, "1E+28"}};
  for (const auto& c : cases) EXPECT_EQ(platform::vb::CStrSingle(c.value), QLatin1String(c.text)) << c.text;
  // The value above is left out because its text reads back as below. 7.0e-39 is smaller than the
  // smallest normal single, so the round trip covers denormal values too.
  for (float v : {22747.46f, 0.1f, below, 3.3e-5f, 7.0e-39f}) {
    const QString text = platform::vb::CStrSingle(v);
    EXPECT_EQ(float(*platform::vb::ParseNumber(text)), v) << text.toStdString();
  }
  // For above, the text is what must stay stable: it gives "1E+28", that reads as below, and below
  // gives "1E+28" again.
  EXPECT_EQ(platform::vb::CStrSingle(float(*platform::vb::ParseNumber(platform::vb::CStrSingle(above)))),
            QStringLiteral("1E+28"));
}

// A blank is the space character alone. Tabs and line ends stay, and they also shield spaces
// further in from being trimmed.
TEST(VbText, TrimRemovesBlanksOnly) {
  EXPECT_EQ(platform::vb::Trim(QStringLiteral("  a b  ")), QStringLiteral("a b"));
  EXPECT_EQ(platform::vb::Trim(QStringLiteral("\ta\t")), QStringLiteral("\ta\t"));
  EXPECT_EQ(platform::vb::LTrim(QStringLiteral("  a ")), QStringLiteral("a "));
  EXPECT_EQ(platform::vb::RTrim(QStringLiteral(" a\r\n ")), QStringLiteral(" a\r\n"));
  EXPECT_EQ(platform::vb::Trim(QStringLiteral("   ")), QString());
}

TEST(VbRandom, RndStaysBelowOneAndIsRepeatableWhenSeeded) {
  platform::vb::SeedRandom(42);
  std::set<int> faces;
  double first = platform::vb::Rnd();
  for (int i = 0; i < 20000; ++i) {
    double r = platform::vb::Rnd();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    // Int(3 * r + 1) is the usual way to draw 1 to 3. It depends on r staying below 1, as r = 1
    // would give a 4.
    faces.insert(static_cast<int>(platform::vb::Int(3 * r + 1)));
  }
  EXPECT_EQ(faces, (std::set<int>{1, 2, 3}));
  // The same seed must restart the sequence from its first draw, even after 20000 others.
  platform::vb::SeedRandom(42);
  EXPECT_EQ(platform::vb::Rnd(), first);
}

TEST(VbErrors, KnownNumbersKeepTheirEnglishDescriptions) {
  EXPECT_EQ(platform::vb::ErrorDescription(53), QStringLiteral("File not found"));
  EXPECT_EQ(platform::vb::ErrorDescription(76), QStringLiteral("Path not found"));
  EXPECT_EQ(platform::vb::ErrorDescription(380), QStringLiteral("Invalid property value"));
  // An Error built from a number alone takes its description from the same kind of English text.
  EXPECT_EQ(platform::vb::Error(70).description(), QStringLiteral("Permission denied"));
}

}  // namespace
