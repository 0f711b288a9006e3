/*
 * Creates the controls of the parameter pages from the catalogue tables and files them in the
 * window's control arrays under their indexes. BuildCataloguePages takes one group at a time: it
 * looks up the group's frame, adds its switches or its sliders with their labels, then its four
 * buttons, and after the last group adds the Reset All buttons. The Make functions describe a
 * control in a ControlDesign and let MakeControl create it. File then enters it in its array, and
 * a missing frame or an index already taken ends the build with a DesignError.
 */
#include "catalogue/catalogueview.h"

#include <QByteArray>
#include <algorithm>
#include <map>
#include <set>

#include "app/twips.h"
#include "app/windowdesign.h"
#include "catalogue/cataloguetable.h"
#include "catalogue/parameters.h"

namespace tavrin::catalogue {

namespace {

// Value labels end just before their slider, wide enough for "12.563000";
// caption labels end just before their value label.
constexpr int kValueLabelWidth = 990;
constexpr int kValueLabelGap = 30;
// Also the space between one column's sliders and the captions of the next column, in
// ColumnStarts.
constexpr int kCaptionGap = 60;
constexpr int kCaptionMaxWidth = 3900;
constexpr int kTwoLineCaptionHeight = 480;
constexpr int kSwitchWidth = 3000;

// The button row under every page: Show Defaults, Show Standard, Reset
// Defaults, Reset All Defaults where the page has one, Save at the right.
constexpr int kShowDefaultsLeft = 240;
// Each start is the one before plus kButtonWidth and a gap of 105: 240 + 1335 + 105 = 1680, then
// 3120 and 4560. A change to the width means moving these too.
constexpr int kShowStandardLeft = 1680;
constexpr int kResetLeft = 3120;
constexpr int kResetAllLeft = 4560;
constexpr int kSaveLeft = 7440;
constexpr int kButtonWidth = 1335;
constexpr int kResetAllWidth = 1695;
constexpr int kSaveWidth = 1215;

// Packs the colour with red in the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 =
// 33023.
int64_t ColorRef(const QColor& c) { return int64_t(c.red()) | int64_t(c.green()) << 8 | int64_t(c.blue()) << 16; }

template <class T>
T* File(ControlArray<T>& a, int index, QWidget* w) {
  auto* t = qobject_cast<T*>(w);
  // The cast gives null for a control of another type, so that is refused here as well as an index
  // already in use.
  if (!t || a.Contains(index))
    throw DesignError(QStringLiteral("%1(%2) filed twice").arg(a.name()).arg(index).toStdString());
  a.Set(index, t);
  return t;
}

QWidget* Frame(const FrameLookup& frame, int index) {
  // An empty lookup function is treated like a frame that was not found.
  QWidget* f = frame ? frame(index) : nullptr;
  if (!f) throw DesignError(QStringLiteral("fra(%1) missing for the parameter pages").arg(index).toStdString());
  return f;
}

QLabel* MakeLabel(QWidget* parent, int index, const QString& text, int left, int top, int width, int height,
                  unsigned flagsSet, int64_t color, const char* toolTip) {
  // Needs a name of its own: row.text points into these bytes, and a temporary would be gone
  // before MakeControl reads them.
  const QByteArray utf8 = text.toUtf8();
  ControlDesign row{.kind = ControlKind::Label,
                    .array = "lbl",
                    .index = index,
                    .left = left,
                    .top = top,
                    .width = width,
                    .height = height,
                    .text = utf8.constData(),
                    .flags = flagsSet,
                    .foreColor = color,
                    .toolTip = toolTip};
  return static_cast<QLabel*>(MakeControl(row, parent));
}

// A value label and its caption label on one row, left of a slider at sliderLeft.
void MakeRow(QWidget* page, ControlArray<QLabel>& lbl, int sliderLeft, int top, int columnStart, int valueLabel,
             int64_t valueColor, const QString& caption, int captionLabel, const char* captionTip) {
  // Works leftwards from the slider. For one at 6720 the value label runs from 5700 to 6690 and
  // the caption ends at 5640.
  const int valueLeft = sliderLeft - kValueLabelGap - kValueLabelWidth;
  File(lbl, valueLabel,
       MakeLabel(page, valueLabel, QString::fromLatin1(kLabelPlaceholder), valueLeft, top, kValueLabelWidth,
                 kSliderHeight, flags::AlignRight | flags::NoWrap, valueColor, nullptr));
  const int captionRight = valueLeft - kCaptionGap;
  // The caption in that example would start at 5640 - 3900 = 1740, but never left of columnStart,
  // so that it does not cover the previous column's sliders.
  const int captionLeft = std::max(columnStart, captionRight - kCaptionMaxWidth);
  QLabel* c = MakeLabel(page, captionLabel, caption, captionLeft, top, captionRight - captionLeft, kSliderHeight,
                        flags::AlignRight | flags::NoWrap, kDefaultColor, captionTip);
  // A caption too long for its room (the pit stall ones) takes a second line.
  if (c->fontMetrics().horizontalAdvance(caption) > c->width()) {
    // The test above compares pixels, the text's width against the label's real width, so the
    // outcome depends on the font.
    c->setWordWrap(true);
    twips::Move(c, captionLeft, top, captionRight - captionLeft, kTwoLineCaptionHeight);
  }
  // A caption without an index cannot be filed in lbl, so it gets an object name made from its
  // text instead.
  if (captionLabel != kNoLabel)
    File(lbl, captionLabel, c);
  else
    c->setObjectName(QStringLiteral("caption(%1)").arg(caption));
}

QPushButton* MakeButton(QWidget* page, ControlArray<QPushButton>& cmd, int index, const char* caption, int left,
                        int width, const char* toolTip, bool disabled) {
  ControlDesign row{.kind = ControlKind::CommandButton,
                    .array = "cmd",
                    .index = index,
                    .left = left,
                    .top = kButtonTop,
                    .width = width,
                    .height = kButtonHeight,
                    .text = caption,
                    .flags = disabled ? flags::Disabled : 0u,
                    .toolTip = toolTip};
  return File(cmd, index, MakeControl(row, page));
}

QScrollBar* MakeSlider(QWidget* page, ControlArray<QScrollBar>& hsc, int index, int left, int top,
                       unsigned flagsSet) {
  ControlDesign row{.kind = ControlKind::HScrollBar,
                    .array = "hsc",
                    .index = index,
                    .left = left,
                    .top = top,
                    .width = kSliderWidth,
                    .height = kSliderHeight,
                    .flags = flagsSet};
  return File(hsc, index, MakeControl(row, page));
}

// Where each column of a page starts: the first at the page's left margin,
// the next just after the previous column's sliders.
std::map<int, int> ColumnStarts(Group g) {
  // The set drops repeated positions and sorts them. The order matters because each start is
  // worked out from the column before it.
  std::set<int> lefts;
  for (const SliderRow& r : SlidersOf(g)) lefts.insert(r.left);
  std::map<int, int> starts;
  int start = 60;
  for (int left : lefts) {
    starts[left] = start;
    // With sliders 1095 wide at 3000 and 6720, the columns start at 60 and at 3000 + 1095 + 60 =
    // 4155. A group without sliders gives an empty map.
    start = left + kSliderWidth + kCaptionGap;
  }
  return starts;
}

}  // namespace

std::vector<int> PageFrames() {
  // Gives each frame once, in ascending order, even if several groups name the same one.
  std::set<int> frames;
  for (const GroupRow& g : Groups()) frames.insert(g.frame);
  return {frames.begin(), frames.end()};
}

void BuildCataloguePages(const FrameLookup& frame, ControlArray<QScrollBar>& hsc, ControlArray<QLabel>& lbl,
                         ControlArray<QCheckBox>& chk, ControlArray<QPushButton>& cmd) {
  const int64_t valueColor = ColorRef(ValueLabelColor());
  for (const GroupRow& g : Groups()) {
    QWidget* page = Frame(frame, g.frame);
    if (g.group == Group::MagicFlags) {
      for (const SwitchRow& s : Switches()) {
        ControlDesign row{.kind = ControlKind::CheckBox,
                          .array = "chk",
                          .index = s.box,
                          .left = s.left,
                          .top = s.top,
                          .width = kSwitchWidth,
                          .height = kSliderHeight,
                          .text = s.caption};
        File(chk, s.box, MakeControl(row, page));
      }
    }
    const std::map<int, int> columns = ColumnStarts(g.group);
    for (const SliderRow& r : SlidersOf(g.group)) {
      QScrollBar* s = MakeSlider(page, hsc, r.slider, r.left, r.top, 0);
      s->setRange(r.min, r.max);
      s->setSingleStep(1);
      // A tenth of the range, but at least 1: a range of 0 to 250 pages by 25, while 0 to 5 would
      // divide to 0 and paging would not move the slider.
      s->setPageStep(std::max(1, (r.max - r.min) / 10));
      // Change comes when a drag ends; while dragging the thumb reports Scroll.
      s->setTracking(false);
      const QString caption = QString::fromLatin1(r.pageCaption ? r.pageCaption : r.caption);
      MakeRow(page, lbl, r.left, r.top, columns.at(r.left), r.label, valueColor, caption, r.captionLabel,
              r.captionTooltip);
    }
    if (g.group == Group::LeavingPitsStraight) {
      // This group has no transition time, yet its frame keeps that eighth row as the
      // other straightline frames have it: invisible, in no group, touched by nothing.
      constexpr int kLeft = 6720, kTop = 1320, kSlider = 224, kValueLabel = 473, kCaptionLabel = 460;
      MakeSlider(page, hsc, kSlider, kLeft, kTop, flags::Hidden);
      // columns.at throws if no slider row of this group stands at kLeft, so moving that column in
      // the table means changing kLeft as well. The three indexes are filed like the others, so no
      // table row may use them.
      MakeRow(page, lbl, kLeft, kTop, columns.at(kLeft), kValueLabel, valueColor, QStringLiteral("Trans. Time"),
              kCaptionLabel, nullptr);
      lbl(kValueLabel)->setVisible(false);
      lbl(kCaptionLabel)->setVisible(false);
    }
    if (g.group == Group::ProblemsFailures) {
      // The average stands in the seventh row of the right column.
      const int rightLeft = columns.rbegin()->first;
      // Rows are 360 apart from 480, so the seventh is at 2640. The map is sorted by position, so
      // its last entry is the right column, and the group must have at least one slider. No slider
      // is made here; rightLeft just lines the labels up with those above.
      MakeRow(page, lbl, rightLeft, 480 + 6 * 360, columns.rbegin()->second, kAverageLabel,
              ColorRef(AverageLabelColor()), QString::fromLatin1(kAverageCaption), kAverageCaptionLabel, nullptr);
    }
    MakeButton(page, cmd, g.showDefaults, kShowDefaultsCaption, kShowDefaultsLeft, kButtonWidth, kShowDefaultsTooltip,
               false);
    MakeButton(page, cmd, g.showStandard, kShowStandardCaption, kShowStandardLeft, kButtonWidth,
               IsOddShowStandardButton(g.showStandard) ? kOddShowStandardTooltip : kShowStandardTooltip, false);
    MakeButton(page, cmd, g.reset, kResetCaption, kResetLeft, kButtonWidth, kResetTooltip, false);
    // Save is the one button created disabled.
    MakeButton(page, cmd, g.save, kSaveCaption, kSaveLeft, kSaveWidth, nullptr, true);
  }
  // Kept out of the group loop because one such button can cover up to four groups and must be
  // made once, on the frame its own row names.
  for (const ResetAllRow& r : ResetAllButtons())
    MakeButton(Frame(frame, r.frame), cmd, r.button, kResetAllCaption, kResetAllLeft, kResetAllWidth, r.tooltip, false);
}

}  // namespace tavrin::catalogue
