// The pages as built: every control in its frame, at its place, with its
// caption and tooltip, filed under its index.
#include <gtest/gtest.h>

#include <QLabel>
#include <map>
#include <set>
#include <utility>

#include "app/controls.h"
#include "app/twips.h"
#include "app/windowdesign.h"
#include "catalogue/cataloguetable.h"
#include "catalogue/catalogueview.h"
#include "pages_fixture.h"

namespace tavrin::catalogue {
namespace {

// Runs on pages that are built but not loaded, which is why the value labels still hold their
// placeholder "xxx".
TEST_F(PagesTest, EveryControlIsFiledOnce) {
  EXPECT_EQ(hsc.Count(), 250 + 1);  // and the hidden slider of Leaving Pits / Straightline
  EXPECT_EQ(chk.Count(), 8);
  // Each of the 31 groups has four buttons (Save, Reset Defaults, Show Defaults, Show Standard),
  // and 13 more reset whole pages: 137 in all.
  EXPECT_EQ(cmd.Count(), 31 * 4 + 13);
  // Value labels, named caption labels, the average pair, the hidden row's two.
  EXPECT_EQ(lbl.Count(), 250 + 4 + 9 + 15 + 2 + 2);
  // Ranges and parents are compared with the slider table itself, so this shows that the builder
  // follows the table, not that the table is right; the literal positions further down do that.
  for (const SliderRow& r : Sliders()) {
    EXPECT_EQ(hsc(r.slider)->minimum(), r.min) << r.slider;
    EXPECT_EQ(hsc(r.slider)->maximum(), r.max) << r.slider;
    EXPECT_EQ(hsc(r.slider)->parentWidget(), frames.at(Info(r.group).frame)) << r.slider;
    EXPECT_EQ(lbl(r.label)->text(), QStringLiteral("xxx"));
    EXPECT_EQ(lbl(r.label)->parentWidget(), hsc(r.slider)->parentWidget());
  }
  // Building twice into the same arrays is a programming error.
  EXPECT_THROW(BuildCataloguePages([this](int i) { return frames.at(i); }, hsc, lbl, chk, cmd), DesignError);
}

// A window that makes each page on first need finds a page's controls in
// PageControls: every control on the frame, its Save buttons among them.
TEST_F(PagesTest, PageControlsListEveryControlOfItsFrame) {
  // What really stands on each frame, found by asking the controls for their parent. The array's
  // name is part of the entry because a slider and a label can share an index, as 0 and 6 do.
  std::map<int, std::set<std::pair<QString, int>>> onFrame;
  auto collect = [&](const auto& array) {
    for (int i : array.MadeIndexes())
      for (const auto& [f, frame] : frames)
        if (array(i)->parentWidget() == frame) onFrame[f].insert({array.name(), i});
  };
  collect(hsc);
  collect(lbl);
  collect(chk);
  collect(cmd);
  // The set comparison finds missing and foreign controls; the size comparison then finds a
  // control listed twice, which the set would swallow.
  for (const int f : PageFrames()) {
    const auto listed = PageControls(f);
    const std::set<std::pair<QString, int>> unique(listed.begin(), listed.end());
    EXPECT_EQ(unique, onFrame[f]) << f;
    EXPECT_EQ(listed.size(), onFrame[f].size()) << f;
  }
}

// Places are written out here as literals in twips, so a changed number in the data files shows up
// as a failure.
TEST_F(PagesTest, SlidersStandWhereThePagesPutThem) {
  const struct {
    int slider, frame, left, top;
  } cases[] = {
      {0, 6, 5040, 840},     {1, 6, 5040, 1200},    {3, 6, 5040, 1560},    {2, 6, 5040, 1920},   {266, 59, 7200, 480},
      {281, 30, 7200, 2280}, {132, 3, 5040, 1920},  {35, 4, 7200, 480},    {80, 13, 7200, 120},  {79, 13, 3000, 2640},
      {90, 23, 5040, 1920},  {115, 27, 6960, 1920}, {287, 60, 6960, 480},  {305, 62, 6960, 840}, {313, 63, 6960, 1560},
      {203, 49, 2760, 1680}, {208, 49, 6720, 1680}, {232, 54, 6720, 1320}, {221, 52, 6720, 240},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slider);
    EXPECT_EQ(hsc(c.slider)->parentWidget(), frames.at(c.frame));
    EXPECT_EQ(twips::Rect(hsc(c.slider)), QRect(c.left, c.top, 1095, 255));
    // The value label ends just left of its slider, on its row.
    const QRect label = twips::Rect(lbl(FindSlider(c.slider)->label));
    EXPECT_EQ(label.top(), c.top);
    // Left plus width is the first position past the label, so it may equal the slider's left edge
    // but not pass it: for slider 0 it can be 5040 at most.
    EXPECT_LT(label.left() + label.width(), c.left + 1);
  }
  const struct { int box, left, top; } boxes[] = {{2, 1560, 720}, {5, 1560, 1800}, {6, 4680, 720}, {10, 4680, 1800}};
  for (const auto& b : boxes) {
    EXPECT_EQ(chk(b.box)->parentWidget(), frames.at(31));
    EXPECT_EQ(twips::Rect(chk(b.box)).topLeft(), QPoint(b.left, b.top)) << b.box;
  }
  EXPECT_EQ(chk(10)->text(), QStringLiteral("AI Drivers Raise Arm in Difficulty"));
}

TEST_F(PagesTest, CaptionsTooltipsAndButtons) {
  const struct {
    int label;
    const char* text;
    const char* tip;
  } captions[] = {
      {7, "Lock Brakes", " % Chance of AI Driver Locking Brakes "},
      {8, "Miss Gearchange", " % Chance of AI Driver Missing a Gearchange "},
      {9, "Start Reaction", " Determines AI Driver Reaction on Startgrid "},
      {13, "Check Interval", " Time Interval Between Check for Errors "},
      {559, "No. of Modifications", ""},
      {567, "Modification Interval", ""},
      {238, "Smooth. (Transition)", ""},
      {73, "Avg. Chance of Failure", ""},
  };
  // Texts are compared to the letter, including the blanks that pad the tooltips at both ends.
  for (const auto& c : captions) {
    EXPECT_EQ(lbl(c.label)->text(), QString::fromLatin1(c.text)) << c.label;
    EXPECT_EQ(lbl(c.label)->toolTip(), QString::fromLatin1(c.tip)) << c.label;
  }
  // The average has a colour of its own, blue. Label 6 still shows the plain dark red of a value
  // label, because range advice recolours it only once a value has been set.
  EXPECT_EQ(lbl(kAverageLabel)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(lbl(6)->palette().color(QPalette::WindowText), QColor(128, 0, 0));

  // Page captions that differ from the captions the question uses.
  auto pageHasCaption = [this](int frame, const char* text) {
    // Searches the frame's labels at any depth for an exact match. Captions without a label index
    // of their own can be checked only by their text.
    for (QLabel* l : frames.at(frame)->findChildren<QLabel*>())
      if (l->text() == QString::fromLatin1(text)) return true;
    return false;
  };
  EXPECT_TRUE(pageHasCaption(62, "Yaw Vel. Threshold"));
  EXPECT_TRUE(pageHasCaption(63, "Start Prac. Sep."));
  EXPECT_TRUE(pageHasCaption(36, "Spring/Damper (2)"));
  // The spelling without the blank must not reach the page.
  EXPECT_FALSE(pageHasCaption(36, "Spring/Damper(2)"));
  EXPECT_TRUE(pageHasCaption(49, "Trans. Time (Entering Pit Stall)"));
  EXPECT_TRUE(pageHasCaption(49, "Trans. Time (Leaving Pit Stall)"));

  // The four buttons of each group are checked together. Save starts disabled, since nothing has
  // been edited yet.
  for (const GroupRow& g : Groups()) {
    SCOPED_TRACE(g.key);
    QWidget* page = frames.at(g.frame);
    EXPECT_EQ(cmd(g.save)->text(), QStringLiteral("Save"));
    EXPECT_FALSE(cmd(g.save)->isEnabled());
    EXPECT_EQ(cmd(g.save)->toolTip(), QString());
    EXPECT_EQ(cmd(g.reset)->text(), QStringLiteral("Reset Defaults"));
    EXPECT_EQ(cmd(g.reset)->toolTip(), QStringLiteral(" Reset these Values to Original Game Defaults "));
    EXPECT_EQ(cmd(g.showDefaults)->toolTip(), QStringLiteral(" Hold Down for Defaults & Relative Differences "));
    EXPECT_EQ(cmd(g.showStandard)->text(), QStringLiteral("Show Standard"));
    for (int b : {g.save, g.reset, g.showDefaults, g.showStandard}) {
      EXPECT_EQ(cmd(b)->parentWidget(), page);
      // Every caption of the row fits at the page's own size: none is drawn smaller than its neighbours.
      EXPECT_EQ(cmd(b)->font().pointSizeF(), page->font().pointSizeF()) << cmd(b)->text().toStdString();
      // Compares the room the caption needs with the room the button has, so a longer caption or a
      // narrower button fails here rather than being cut off on screen.
      const CaptionFit fit = MeasureCaption(cmd(b));
      EXPECT_LE(fit.needs, fit.has) << cmd(b)->text().toStdString();
    }
  }
  EXPECT_EQ(cmd(163)->toolTip(), QStringLiteral(" Hold Down forStandards & Relative Differences "));
  EXPECT_EQ(cmd(156)->toolTip(), QStringLiteral(" Hold Down for Standards & Relative Differences "));
  for (const ResetAllRow& r : ResetAllButtons()) {
    EXPECT_EQ(cmd(r.button)->text(), QStringLiteral("Reset All Defaults"));
    EXPECT_EQ(cmd(r.button)->toolTip(), QString::fromLatin1(r.tooltip));
    // This expectation comes from the table.
    EXPECT_EQ(cmd(r.button)->parentWidget(), frames.at(r.frame)) << r.button;
  }
  // These two frames are given as numbers, so they hold even if the table's frame column changes.
  EXPECT_EQ(cmd(141)->parentWidget(), frames.at(59));
  EXPECT_EQ(cmd(13)->parentWidget(), frames.at(3));
}

}  // namespace
}  // namespace tavrin::catalogue
