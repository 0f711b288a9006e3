// The game-default hold displays on the real driver page: presses and
// releases through the shared mouse helpers, any mouse button.
#include <cmath>

#include "app/globals.h"
#include "compare/compare.h"
#include "defaults/gamedefaults.h"
#include "platform/vb.h"
#include "profiles_fixture.h"

namespace profilestest {
namespace {

using testsupport::Press;
using testsupport::Release;

// The three character arrays run in parallel: index k names the same property in each, and in a
// default row's character values. Index 6 is the odd one, stored in ten-thousandths where the
// others are in thousandths. Reordering one array means reordering all of them.
constexpr int kValueLabels[7] = {66, 67, 68, 69, 70, 71, 50};
constexpr int kPercentLabels[7] = {63, 65, 72, 100, 101, 102, 103};
constexpr int kCharacterSliders[7] = {17, 18, 19, 20, 21, 22, 23};
// The chance sliders and their value labels in the key order of the driver file.
constexpr int kChanceSliders[13] = {11, 12, 10, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16};
// Parallel to kChanceSliders: index 0 is brake failure, with slider 11 and label 34.
constexpr int kChanceLabels[13] = {34, 35, 33, 14, 28, 29, 30, 31, 32, 36, 37, 38, 39};

QStringList Texts(const frmAI& w, std::initializer_list<int> labels) {
  QStringList out;
  for (int l : labels) out << w.lbl(l)->text();
  return out;
}
QStringList CharacterTexts(const frmAI& w) { return Texts(w, {66, 67, 68, 69, 70, 71, 50}); }
// The thirteen chance labels in key order, then label 41 with their average as the fourteenth
// text.
QStringList ChanceTexts(const frmAI& w) { return Texts(w, {34, 35, 33, 14, 28, 29, 30, 31, 32, 36, 37, 38, 39, 41}); }
bool AnyPercentShown(const frmAI& w) {
  for (int l : kPercentLabels)
    if (!w.lbl(l)->isHidden()) return true;
  return false;
}

class HoldTest : public ProfilesTest {};

// While the button is held, the value labels show the game defaults and the percent labels show
// the current slider as a share of the default. Slider 22 at 1100 against a default of 50 is
// 2200%. At 40 against 1000 it is "04%", padded to two digits. Slider 17 at 1040 against 1030 is
// 100.97, shown as 101%.
TEST_F(HoldTest, CharacterDefaultsWithTheCurrentValuesAsPercentages) {
  const struct {
    int slot;
    int slider, position;  // one slider moved first (0: none)
    int label;
    const char* value;
    int percent;
    const char* percentText;
  } kCases[] = {
      {5, 0, 0, 66, "1.020000", 102, "100%"},    {1, 22, 1100, 71, "0.050000", 102, "2200%"},
      {7, 22, 40, 71, "1.000000", 102, "04%"},   {14, 0, 0, 50, "1.012500", 103, "100%"},
      {1, 17, 1040, 66, "1.030000", 63, "101%"},
  };
  frmAI& w = Open();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.slot);
    // Leaving a driver with unsaved character values asks whether to save. The answer must be
    // queued before Show, which raises the question.
    if (w.cmd(4)->isEnabled()) dialogs_->AnswerNo();  // the slider moved before: not saved
    Show(w, c.slot);
    if (c.slider) w.hsc(c.slider)->setValue(c.position);
    // Read after the slider moved, so the release has to bring back the unsaved position and not
    // the value in the file.
    const QStringList current = CharacterTexts(w);
    Press(w.cmd(17));
    EXPECT_EQ(w.lbl(c.label)->text(), c.value);
    EXPECT_EQ(w.lbl(c.percent)->text(), c.percentText);
    const auto row = *defaults::FindGameDefaultDriver(w.drivers.DriverNames[c.slot - 1]);
    for (int k = 0; k < 7; ++k) {
      EXPECT_EQ(w.lbl(kValueLabels[k])->text(),
                platform::vb::Format(row.character[size_t(k)] / (k == 6 ? 10000.0 : 1000.0), "0.000000"));
      EXPECT_FALSE(w.lbl(kPercentLabels[k])->isHidden());
      if (w.hsc(kCharacterSliders[k])->value() == row.character[size_t(k)])
        EXPECT_EQ(w.lbl(kPercentLabels[k])->text(), "100%");
    }
    Release(w.cmd(17));
    EXPECT_EQ(CharacterTexts(w), current);
    EXPECT_FALSE(AnyPercentShown(w));
  }
  // Nothing changed but labels: no box, no file.
  for (const auto& shown : dialogs_->shown()) EXPECT_EQ(shown.kind, testsupport::Shown::YesNo);
  EXPECT_FALSE(w.saving.DriverFileChanged);
}

// Labels show the default, followed by the slider's difference in brackets when there is one. The
// defaults of slot 6 add up to 480, and 480 / 13 = 36.9 gives the average of 37%.
TEST_F(HoldTest, ChanceDefaultsWithTheirDifferencesAndTheAverage) {
  frmAI& w = Open();
  Show(w, 6);
  Press(w.cmd(18));
  EXPECT_EQ(ChanceTexts(w), QStringList({"35%", "35%", "35%", "40%", "55%", "35%", "35%", "35%", "35%", "35%", "35%",
                                         "35%", "35%", "37%"}));
  Release(w.cmd(18));
  // Single sliders off their defaults, the average still the default's.
  const struct {
    int position;
    const char* text;
  } kMoves[] = {{35, "35%"}, {42, "35%  (+7%)"}, {30, "35%  (-5%)"}, {0, "35%  (-35%)"}, {100, "35%  (+65%)"}};
  for (const auto& m : kMoves) {
    w.hsc(11)->setValue(m.position);  // brake failure, default 35
    Press(w.cmd(18), Qt::RightButton);
    EXPECT_EQ(w.lbl(34)->text(), m.text);
    // The expected average is worked out from the sliders themselves. With brake failure at 100
    // the sum is 480 + 65 = 545, which rounds to 42 against the default's 37.
    const int average = std::lround([&] {
      int sum = 0;
      for (int s : kChanceSliders) sum += w.hsc(s)->value();
      return sum;
    }() / 13.0);
    EXPECT_EQ(w.lbl(41)->text(), compare::WithRelativeDifference("37%", average));
    Release(w.cmd(18), Qt::RightButton);
    EXPECT_EQ(w.lbl(34)->text(), QString::number(m.position) + "%");
  }
  w.hsc(11)->setValue(40);
  w.hsc(12)->setValue(30);  // +5 and -5: the average stays 37
  Press(w.cmd(18));
  EXPECT_EQ(w.lbl(41)->text(), "37%");
  EXPECT_EQ(w.lbl(34)->text(), "35%  (+5%)");
  Release(w.cmd(18));
  EXPECT_TRUE(dialogs_->Texts().isEmpty());
}

// Slots 2 and 12 find the same default row. With the sliders put at equal positions, the texts
// must match in full, differences and average included.
TEST_F(HoldTest, SlotsThatShareARowShowTheSameTexts) {
  frmAI& w = Open();
  QList<QStringList> shown;
  for (int slot : {2, 12}) {
    // On the second pass the moved sliders of slot 2 are still unsaved, so the change of driver
    // asks first.
    if (w.cmd(2)->isEnabled()) dialogs_->AnswerNo();
    Show(w, slot);
    for (int k = 0; k < 13; ++k) w.hsc(kChanceSliders[k])->setValue(20 + k);
    Press(w.cmd(18));
    shown << ChanceTexts(w);
    Release(w.cmd(18));
  }
  EXPECT_EQ(shown[0], shown[1]);
  EXPECT_EQ(shown[0][0], "15%  (+5%)");
}

TEST_F(HoldTest, TheLookupGoesByTheNameWhateverTheSlot) {
  // Slot 3 carries default driver 2's name: it gets his values.
  const auto& rows = defaults::GameDefaultDriverValues();
  // Splits at the first blank: the first word is the first name, and the remainder, further blanks
  // included, is the last name.
  const QString first = rows[1].fullName.section(' ', 0, 0), last = rows[1].fullName.section(' ', 1);
  SetSimValue(3, "first_name", first.toLatin1());
  SetSimValue(3, "last_name", last.toLatin1());
  frmAI& w = Open();
  ASSERT_TRUE(testsupport::Choose(w.cbo(0), rows[1].fullName));  // the first of the two entries
  // Two entries now carry this name, and either slot may come first in the list. The result must
  // not depend on which one was chosen.
  const int shown = w.cbo(0)->currentData().toInt();
  Press(w.cmd(17));
  EXPECT_EQ(w.lbl(71)->text(), "0.060000");
  Release(w.cmd(17));
  Press(w.cmd(18));
  // Only the default part is compared. Slot 3 still has its own chances, so a difference may
  // follow.
  EXPECT_EQ(w.lbl(41)->text().left(3), "15%");
  Release(w.cmd(18));
  EXPECT_TRUE(shown == 2 || shown == 3);
}

// The lookup needs the exact name, letter case included. Without a row, a press shows one message
// and leaves the labels as they were.
TEST_F(HoldTest, ADriverWithoutARowGetsTheMessageOnceAndNoLabelChanges) {
  const QString renamed = defaults::GameDefaultDriverValues()[4].fullName;
  const struct {
    const char* what;
    QByteArray lastName;  // slot 5's last name in the file
  } kCases[] = {
      {"renamed", "Otherman"},
      {"letter case", renamed.section(' ', 1).toUpper().toLatin1()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    SetSimValue(5, "last_name", c.lastName);
    frmAI& w = Open();
    Show(w, 5);
    const QStringList character = CharacterTexts(w), chances = ChanceTexts(w);
    for (int button : {17, 18}) {
      for (Qt::MouseButton mouse : {Qt::LeftButton, Qt::RightButton}) {
        // Forgets the message of the press before, so that the size check counts this press alone.
        dialogs_->Clear();
        Press(w.cmd(button), mouse);
        ASSERT_EQ(dialogs_->shown().size(), 1);
        EXPECT_EQ(dialogs_->shown()[0].text, profiles::kNoDefaultValues);
        EXPECT_EQ(dialogs_->shown()[0].title, "Tavrin");
        EXPECT_EQ(dialogs_->shown()[0].icon, platform::dialogs::Icon::Information);
        // No hold began, so this release has nothing to restore and must not disturb the labels or
        // leave the button down.
        Release(w.cmd(button), mouse);  // a release after the message
        EXPECT_EQ(CharacterTexts(w), character);
        EXPECT_EQ(ChanceTexts(w), chances);
        EXPECT_FALSE(AnyPercentShown(w));
        EXPECT_FALSE(w.cmd(button)->isDown());
      }
    }
    // Closes the window so that the next case opens a new one, which reads the name rewritten in
    // the file.
    window.reset();
  }
}

TEST_F(HoldTest, TheChanceHoldTakesTheAverageFromTheSlidersNotTheLabel) {
  frmAI& w = Open();
  Show(w, 6);
  // The sum rises from 480 to 493, and 493 / 13 = 37.9 rounds to 38.
  w.hsc(4)->setValue(53);  // engine failure 40 -> 53: the average 38
  // A text that is no number shows whether the hold reads the label. The difference of +1% can
  // come only from the sliders.
  w.lbl(41)->setText(QStringLiteral("n/a"));
  Press(w.cmd(18));
  EXPECT_EQ(w.lbl(41)->text(), "37%  (+1%)");
  EXPECT_EQ(w.lbl(14)->text(), "40%  (+13%)");
  Release(w.cmd(18));
  // The release writes the average anew from the sliders instead of putting back the "n/a" it
  // found.
  EXPECT_EQ(w.lbl(41)->text(), "38%");
  EXPECT_TRUE(dialogs_->Texts().isEmpty());
}

TEST_F(HoldTest, ShowStandardReleasesRestoreTheSameLabels) {
  // A standard driver file: the default file with two values changed.
  const QString standard = Path(QStringLiteral("standard.svesk"));
  testsupport::WriteBytes(standard, DriverFileFixture());
  // WriteValue returns 0 on success. A failed write would leave the default value in place and
  // make the later checks meaningless.
  ASSERT_EQ(platform::ini::WriteValue(standard, "driver_5", "aggression", "1.000000"), 0);
  ASSERT_EQ(platform::ini::WriteValue(standard, "driver_5", "chance_brake_failure", "20.000000"), 0);
  frmAI& w = Open();
  StandardDriverWorkingCopy = standard;
  Show(w, 5);
  const QStringList character = CharacterTexts(w), chances = ChanceTexts(w);
  Press(w.cmd(26), Qt::RightButton);
  EXPECT_EQ(w.lbl(66)->text(), "1.000000");
  EXPECT_TRUE(AnyPercentShown(w));
  Release(w.cmd(26), Qt::RightButton);
  EXPECT_EQ(CharacterTexts(w), character);
  EXPECT_FALSE(AnyPercentShown(w));
  Press(w.cmd(27));
  // The standard value is shown with the six decimals it has in the file, unlike the whole
  // percentages of the game defaults.
  EXPECT_EQ(w.lbl(34)->text(), "20.000000%");
  Release(w.cmd(27));
  EXPECT_EQ(ChanceTexts(w), chances);
  // This path is a global, so it is cleared to keep the standard file from carrying over into
  // later tests.
  StandardDriverWorkingCopy.clear();
}

}  // namespace
}  // namespace profilestest
