// The Properties view's tables: the property list with its keys, scales and
// ranges (the character rows as the individual page registers them), the two
// layouts, and the value texts.
#include <gtest/gtest.h>

#include "drivers/allproperties.h"
#include "drivers/drivertables.h"

namespace {

using namespace tavrin::drivers;

TEST(PropertyTable, CaptionsKeysAndRangesFollowTheirRules) {
  const auto& rows = PropertyTable();
  ASSERT_EQ(rows.size(), 20);
  int character = 0;
  for (const PropertyRow& p : rows) {
    SCOPED_TRACE(p.caption.toStdString());
    if (p.character) {
      ++character;
      // The individual page's slider of the same key: same scale, range and default.
      const DriverSliderRow* same = nullptr;
      for (const DriverSliderRow& s : DriverSliders())
        if (s.key == p.key) same = &s;
      ASSERT_TRUE(same);
      EXPECT_EQ(p.scale, int(same->scale));
      EXPECT_EQ(p.minimum, same->minimum);
      EXPECT_EQ(p.maximum, same->maximum);
      EXPECT_EQ(p.defaultPosition, same->defaultPosition);
      EXPECT_EQ(p.key,
                p.caption == "Global Hype Scaling" ? QStringLiteral("global_hype_scaling") : p.caption.toLower());
    } else {
      EXPECT_EQ(p.key, "chance_" + p.caption.toLower().replace(' ', '_'));
      EXPECT_EQ(p.scale, 0);
      EXPECT_EQ(p.minimum, 0);
      EXPECT_EQ(p.maximum, 100);
      EXPECT_EQ(p.defaultPosition, 35);
    }
    EXPECT_GE(p.defaultPosition, p.minimum);
    EXPECT_LE(p.defaultPosition, p.maximum);
    EXPECT_EQ(FindProperty(p.caption), &p);
  }
  EXPECT_EQ(character, 7);
  EXPECT_EQ(FindProperty("Hype")->scale, 10000);
  EXPECT_EQ(FindProperty("hype"), nullptr);
}

TEST(PropertyLayouts, TwoColumnsPerKindWithTheLabelsLeftOfTheSliders) {
  // Twips: each kind's two columns of sliders with their value labels' left edges.
  const PropertyLayoutRow expected[] = {
      {true, 0, 3240, 1095, 2940},
      {true, 1, 7800, 1095, 7620},
      {false, 0, 2640, 1695, 2460},
      {false, 1, 7200, 1695, 7020},
  };
  const auto& rows = PropertyLayouts();
  ASSERT_EQ(rows.size(), int(std::size(expected)));
  for (const PropertyLayoutRow& e : expected) {
    int found = 0;
    for (const PropertyLayoutRow& r : rows)
      if (r.character == e.character && r.column == e.column) {
        ++found;
        SCOPED_TRACE(testing::Message() << (e.character ? "character" : "mechanical") << " column " << e.column);
        EXPECT_EQ(r.sliderLeft, e.sliderLeft);
        EXPECT_EQ(r.sliderWidth, e.sliderWidth);
        EXPECT_EQ(r.labelLeft, e.labelLeft);
        EXPECT_LT(r.labelLeft, r.sliderLeft);
      }
    EXPECT_EQ(found, 1);
  }
}

// The value labels the user sees are checked on the window (views_test.cpp).
TEST(PropertyTexts, SavesAndAverages) {
  const PropertyRow& hype = *FindProperty("Hype");
  const PropertyRow& aggression = *FindProperty("Aggression");
  const PropertyRow& brakes = *FindProperty("Brake Failure");
  struct Case {
    QString got, expected;
  } cases[] = {
      {PropertyFileText(hype, 10100), "1.01"},
      {PropertyFileText(hype, 9950), "0.995"},
      {PropertyFileText(aggression, 1020), "1.02"},
      {PropertyFileText(aggression, 1000), "1"},
      {PropertyFileText(brakes, 35), "35"},
      {AverageText(QList<int>(19, 0)), "0%"},
      {AverageText(QList<int>{28} + QList<int>(18, 0)), "1%"},  // 1.47
      {AverageText(QList<int>{29} + QList<int>(18, 0)), "2%"},  // 1.53
      {AverageText(QList<int>(19, 100)), "100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

}  // namespace
