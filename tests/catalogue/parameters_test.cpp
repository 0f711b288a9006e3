// The headless rules: numeric prefix, text to position, display forms, range
// advice, the failure average, the switches and the two load messages.
#include "catalogue/parameters.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "catalogue/cataloguetable.h"

namespace tavrin::catalogue {
namespace {

// The prefix ends at the first character that is neither a digit nor the first point, so "1.2.3"
// stops before its second point and "7,5" stops at the comma. Text that does not begin with such a
// prefix comes back whole, as "abc" and "Not Found!" do. A leading minus is not taken as the start
// of a number, so "-5abc" is returned unchanged too.
TEST(NumericPrefix, TakesDigitsAndOnePointOnly) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"3688.76 -3.88", "3688.76"}, {"1.2.3", "1.2"}, {"12abc", "12"}, {".5x", ".5"},  {"-5abc", "-5abc"},
      {"Not Found!", "Not Found!"}, {"", ""},         {"7,5", "7"},    {"abc", "abc"}, {".", "."},
      {"5 ; comment", "5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetNumericPrefix(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// Overflow is decided before the range: "4" at scale 10000 is 40000, which is above the maximum of
// 1000 but is reported as Overflow because it does not fit 16 bits. Rounding comes before that
// check, so "-32768.4" becomes -32768, still fits, and is merely OutOfRange. Ties go to the even
// neighbour: 0.25 at scale 10 is 2.5 and gives 2, while 0.75 gives 7.5 and then 8.
TEST(ConvertValue, RoundsHalfToEvenAndSortsTheOutcomes) {
  const struct {
    const char* text;
    // Zero means the value is taken unscaled, as in "2.5" giving 2. Otherwise it is multiplied
    // before rounding: 0.43428 at 10000 is 4342.8 and becomes 4343.
    double scale;
    int min, max;
    LoadOutcome outcome;
    int position;
  } cases[] = {
      {"0.25", 10, 0, 100, LoadOutcome::Success, 2},
      {"0.75", 10, 0, 100, LoadOutcome::Success, 8},
      {"2.5", 0, 0, 100, LoadOutcome::Success, 2},
      {"3.5", 0, 0, 100, LoadOutcome::Success, 4},
      {"5700.657227", 0, 0, 10000, LoadOutcome::Success, 5701},
      {"0.43428", 10000, 0, 10000, LoadOutcome::Success, 4343},
      {"1.5", 0, 0, 200, LoadOutcome::Success, 2},
      {"0.34", 10, 1, 10, LoadOutcome::Success, 3},
      {"1500", 0, 1500, 3500, LoadOutcome::Success, 1500},  // the minimum is inside
      {"3500", 0, 1500, 3500, LoadOutcome::Success, 3500},  // so is the maximum
      {"1000", 0, 1500, 3500, LoadOutcome::OutOfRange, 1000},
      {"32767", 0, 1000, 32766, LoadOutcome::OutOfRange, 32767},
      {"-3", 0, 0, 100, LoadOutcome::OutOfRange, -3},
      {"4", 10000, 0, 1000, LoadOutcome::Overflow, 0},  // 40000 is no 16-bit position
      {"40000", 0, 1000, 32766, LoadOutcome::Overflow, 0},
      {"-32768.4", 0, 0, 10, LoadOutcome::OutOfRange, -32768},
      {"1e400", 10, 0, 10, LoadOutcome::Overflow, 0},
      {"abc", 10, 0, 100, LoadOutcome::Corrupt, 0},
      {"", 10, 0, 100, LoadOutcome::Corrupt, 0},
      {"Not Found!", 0, 0, 100, LoadOutcome::Corrupt, 0},
  };
  for (const auto& c : cases) {
    const Conversion got = ConvertValue(QString::fromLatin1(c.text), c.scale, c.min, c.max);
    EXPECT_EQ(got.outcome, c.outcome) << c.text;
    // An out-of-range text still yields its rounded number, 1000 for "1000" under a minimum of
    // 1500. For Overflow and Corrupt there is no usable position, so the 0 in those rows is a
    // filler and is not compared.
    if (c.outcome == LoadOutcome::Success || c.outcome == LoadOutcome::OutOfRange) {
      EXPECT_EQ(got.position, c.position) << c.text;
    }
  }
}

// The divisor and the number of decimals belong to each slider and are independent of each other.
// Slider 279 shows 200 as "0.2000", a divisor of 1000 with four decimals, while slider 281 shows
// 12 as "1.20", a divisor of 10 with two. Slider 296 appears twice so that a value below one, 2
// shown as "0.020000", also proves the zero padding.
TEST(DisplayText, EveryFormAndDivisor) {
  const struct {
    int slider, position;
    const char* text;
  } cases[] = {
      {0, 25, "25%"},
      {3, 2160, "2160"},
      {279, 200, "0.2000"},
      {281, 12, "1.20"},
      {271, 25, "0.002500"},
      {132, 5, "5.000000"},
      {133, 540, "540.000000"},
      {24, 0, "0.000000"},
      {296, 150, "1.500000"},
      {296, 2, "0.020000"},
      {295, 925, "92.5"},
      {291, 90, "90"},
      {302, 60, "0.6000000"},
      {304, 349, "349"},
      {307, 20, "0.20"},
      {235, 11154, "0.0111540"},
      {261, 5, "5"},
      {40, 4, "4%"},
      {149, 875, "0.0875"},
      {135, 140, "14.0"},
      {210, 12563, "12.563000"},
      {216, 1, "0.1"},
      {77, 5701, "5701"},
      {282, 12410, "12.410"},
      {288, 5025, "5.025000"},
      {286, 2700, "2.7000"},
  };
  for (const auto& c : cases) {
    const SliderRow* r = FindSlider(c.slider);
    ASSERT_NE(r, nullptr) << c.slider;
    EXPECT_EQ(DisplayText(*r, c.position), QString::fromLatin1(c.text)) << c.slider;
  }
}

// The positions sit on both sides of every boundary: red from 21 up, yellow from 17 to 20, green
// from 6 to 16, yellow at 4 and 5, red from 3 down. Moving one comparison by a single step makes
// at least one row fail.
TEST(RangeAdvice, FirstMatchingTestDecides) {
  const QColor red(255, 0, 0), yellow(160, 110, 0), green(0, 128, 0);
  const struct {
    int p;
    QColor color;
    // The leading and trailing spaces are part of the compared text.
    const char* tip;
  } cases[] = {
      {100, red, " This Value is Too High to be Realistic! "},
      {21, red, " This Value is Too High to be Realistic! "},
      {20, yellow, " This Value is Higher than Recommended! "},
      {17, yellow, " This Value is Higher than Recommended! "},
      {16, green, " This Value is Within the Recommended Range. "},
      {6, green, " This Value is Within the Recommended Range. "},
      {5, yellow, " This Value is Lower than Recommended! "},
      {4, yellow, " This Value is Lower than Recommended! "},
      {3, red, " This Value is Too Low to be Realistic! "},
      {0, red, " This Value is Too Low to be Realistic! "},
  };
  for (const auto& c : cases) {
    const Advice a = RangeAdvice(c.p);
    EXPECT_EQ(a.color, c.color) << c.p;
    EXPECT_EQ(a.tooltip, QString::fromLatin1(c.tip)) << c.p;
  }
}

TEST(FailureAverage, RoundsTheMeanOfThirteen) {
  // Makes thirteen values with exactly the given sum: each gets the quotient and the first sum %
  // 13 of them get one more. For 97 that is six values of 8 and seven of 7, 48 + 49.
  auto spread = [](int sum) {
    std::vector<int> v(13, sum / 13);
    for (int i = 0; i < sum % 13; ++i) ++v[size_t(i)];
    return v;
  };
  // These unequal values add up to 100, and 100 / 13 is about 7.69, so cutting instead of rounding
  // would give 7.
  EXPECT_EQ(FailureAverage(std::vector<int>{1, 2, 2, 16, 23, 2, 5, 7, 10, 10, 15, 3, 4}), 8);
  // The sums 97 and 98 straddle the rounding point, with means of about 7.46 and 7.54. Thirteen
  // whole numbers can never average to an exact half, so no tie needs a rule here.
  EXPECT_EQ(FailureAverage(spread(97)), 7);
  EXPECT_EQ(FailureAverage(spread(98)), 8);
  EXPECT_EQ(FailureAverage(spread(1300)), 100);
  EXPECT_EQ(FailureAverage(spread(0)), 0);
}

TEST(Switches, InvertedKeysAndLooseTexts) {
  const SwitchRow& randomModifiers = Switches()[0];  // ticked when disable_random_modifiers is 0
  const SwitchRow& dumpTurnMap = Switches()[1];
  // The loop below relies on row 0 being the inverted switch; a reordered table stops here instead
  // of producing a string of wrong ticks.
  ASSERT_EQ(randomModifiers.box, 2);
  ASSERT_TRUE(randomModifiers.tickedWhenZero);
  const struct {
    const char* text;
    // Whether the text counts as zero. Text without a number does, so "Not Found!" ticks the
    // inverted switch and clears the plain one. "0.5" is not cut to a whole number first and
    // counts as nonzero, and neither the leading space nor the comment in " 2 ; x" hides the 2.
    bool zero;
  } cases[] = {{"0", true},          {"1", false}, {"0.5", false},    {"0.0", true},
               {"Not Found!", true}, {"", true},   {" 2 ; x", false}, {"abc", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(SwitchTicked(randomModifiers, QString::fromLatin1(c.text)), c.zero) << c.text;
    EXPECT_EQ(SwitchTicked(dumpTurnMap, QString::fromLatin1(c.text)), !c.zero) << c.text;
  }
  // A second inverted row, so that the inversion is shown to come from the table and not from the
  // first row alone.
  const SwitchRow& speedOverride = Switches()[2];
  EXPECT_EQ(speedOverride.box, 4);
  EXPECT_FALSE(SwitchTicked(speedOverride, QStringLiteral("0.5")));
  EXPECT_TRUE(SwitchTicked(speedOverride, QStringLiteral("0")));
}

// The section is passed before the key, but the sentence names the key first, so swapped arguments
// would show up here. The caption and the page are used only in the closing question about the
// default.
TEST(Messages, OutOfRangeQuestionWordForWord) {
  EXPECT_EQ(OutOfRangeQuestion(QStringLiteral("driver_modeling"), QStringLiteral("check_driver_mistake_interval"),
                               QStringLiteral("Check Interval"), QStringLiteral("Errors / Competence")),
            QStringLiteral(
                "The check_driver_mistake_interval value in the driver_modeling section of your ini file was outside "
                "the acceptable range.  This might have happened as a result of using another program or because you "
                "have manually changed the file (with a text editor, for example) or because you have acquired an "
                "unacceptable file from another source.\r\n\r\nDo you wish to change this value to the Orvo "
                "default?\r\nUse the 'Yes' button to change the Check Interval slider on the Errors / Competence page "
                "to the default Orvo value, and use the 'No' button to retain the original value (in which case the "
                "slider will be disabled and you may not make changes to the value)."));
}

// The folder is dropped from the path and the extension is replaced, so "/sim/orvo_ai.vesk" is
// shown as "orvo_ai.ini". The key appears both in the list at the top and in step 3, the section
// only in step 2.
TEST(Messages, CorruptValueMessageNamesTheFileAsIni) {
  EXPECT_EQ(CorruptValueMessage(QStringLiteral("/sim/orvo_ai.vesk"), QStringLiteral("magic"),
                                QStringLiteral("startup_npt"), QStringLiteral("abc")),
            QStringLiteral("The following value is corrupt in the file (orvo_ai.ini) you have tried to load: \r\n"
                           "Key: startup_npt\r\n"
                           "Value: abc\r\n"
                           "Please note: THIS IS NOT A PROBLEM WITH Tavrin, BUT WITH YOUR FILE.\r\n"
                           "Here is the information you need to fix the problem:\r\n"
                           "\r\n"
                           "1. Open the file in notepad or some other textfile reader \r\n"
                           "2. Use the Search or Find option to locate the section 'magic'\r\n"
                           "3. Then search for the line 'startup_npt'.\r\n"
                           "4. Look at the line and see if it differs from other lines in a fundamental way\r\n"
                           "5. Correct manually as necessary.\r\n"
                           "\r\n"
                           "For example, a common problem is that the required semi-colon ( ; ) is missing\r\n"
                           "between the actual value and the comment that follows on the same line.\r\n"
                           "Manually fixing a corrupt file will mean that it can be used with Tavrin without error."));
}

}  // namespace
}  // namespace tavrin::catalogue
