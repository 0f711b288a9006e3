// The parameter pages: each frame's controls, built from the catalogue's
// table, and their registration with the window, whose show is the
// catalogue's ShowPage. Declared in catalogueview.h and catalogue_routes.h.
#include <QByteArray>
#include <QEvent>
#include <QFontMetrics>
#include <algorithm>
#include <map>
#include <set>

#include "app/controls.h"
#include "app/mainwindowstate.h"
#include "app/twips.h"
#include "app/windowdesign.h"
#include "catalogue/catalogue_routes.h"
#include "catalogue/cataloguetable.h"
#include "catalogue/catalogueview.h"
#include "catalogue/parameters.h"

namespace tavrin::catalogue {

namespace {

// Value labels end just before their slider, wide enough for "12.563000";
// caption labels end just before their value label.
constexpr int kValueLabelWidth = 990;
constexpr int kValueLabelGap = 30;
constexpr int kCaptionGap = 60;
constexpr int kCaptionMaxWidth = 3900;
// A two-line caption stands centred on its row, between the rows above and below.
constexpr int kTwoLineCaptionHeight = 465;
constexpr int kTwoLineCaptionRise = 105;
constexpr int kSwitchWidth = 3000;
constexpr double kReadablePoints = 8.0;  // the smallest font FitCaption gives a caption

// The button row under every page: Show Defaults, Show Standard, Reset
// Defaults, Reset All Defaults where the page has one, Save at the right;
// each wide enough for its caption in the page's font.
constexpr int kShowDefaultsLeft = 120;
constexpr int kShowDefaultsWidth = 1470;
constexpr int kShowStandardLeft = 1665;
constexpr int kShowStandardWidth = 1545;
constexpr int kResetLeft = 3285;
constexpr int kResetWidth = 1485;
constexpr int kResetAllLeft = 4845;
constexpr int kResetAllWidth = 1770;
constexpr int kSaveLeft = 7440;
constexpr int kSaveWidth = 1215;
// The least room between the row and the page's last slider row or its bottom edge.
constexpr int kButtonBottomGap = 90;

// Keeps a page's button row inside the page: at its designed top where the
// page is tall enough, else raised to the page's bottom, never onto its rows.
class ButtonRow : public QObject {
 public:
  ButtonRow(QWidget* page, int rowsBottomPx) : QObject(page), page_(page), rowsBottom_(rowsBottomPx) {
    setObjectName(QString::fromLatin1(kName));
    page->installEventFilter(this);
  }
  static constexpr char kName[] = "buttonRow";
  void Add(QPushButton* b) {
    buttons_ << b;
    Place();
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize) Place();
    return false;
  }

 private:
  void Place() {
    const int designed = twips::ToPixels(kButtonTop), height = twips::ToPixels(kButtonHeight);
    const int fits = page_->height() - height - twips::ToPixels(kButtonBottomGap);
    const int top = std::max(rowsBottom_ + twips::ToPixels(kButtonBottomGap), std::min(designed, fits));
    for (QPushButton* b : buttons_) b->move(b->x(), top);
  }
  QWidget* page_;
  int rowsBottom_;
  QList<QPushButton*> buttons_;
};

// The first call measures the page's rows: what stands on it, as
// QWidget::childrenRect measures.
ButtonRow* RowOf(QWidget* page) {
  if (auto* row = page->findChild<QObject*>(QString::fromLatin1(ButtonRow::kName), Qt::FindDirectChildrenOnly))
    return static_cast<ButtonRow*>(row);
  QRect rows(0, 0, 0, 0);
  for (QObject* o : page->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !w->isHidden())
      rows |= w->geometry();
  return new ButtonRow(page, rows.bottom());
}

int64_t ColorRef(const QColor& c) { return int64_t(c.red()) | int64_t(c.green()) << 8 | int64_t(c.blue()) << 16; }

template <class T>
T* File(ControlArray<T>& a, int index, QWidget* w) {
  auto* t = qobject_cast<T*>(w);
  if (!t || a.Contains(index))
    throw DesignError(QStringLiteral("%1(%2) filed twice").arg(a.name()).arg(index).toStdString());
  a.Set(index, t);
  return t;
}

QWidget* Frame(const FrameLookup& frame, int index) {
  QWidget* f = frame ? frame(index) : nullptr;
  if (!f) throw DesignError(QStringLiteral("fra(%1) missing for the parameter pages").arg(index).toStdString());
  return f;
}

QLabel* MakeLabel(QWidget* parent, int index, const QString& text, int left, int top, int width, int height,
                  unsigned flagsSet, int64_t color, const char* toolTip) {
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
             int64_t valueColor, const QString& caption, int captionLabel, const char* captionTip,
             int valueWidth = kValueLabelWidth) {
  const int valueLeft = sliderLeft - kValueLabelGap - valueWidth;
  File(lbl, valueLabel,
       MakeLabel(page, valueLabel, QString::fromLatin1(kLabelPlaceholder), valueLeft, top, valueWidth,
                 kSliderHeight, flags::AlignRight | flags::NoWrap, valueColor, nullptr));
  const int captionRight = valueLeft - kCaptionGap;
  const int captionLeft = std::max(columnStart, captionRight - kCaptionMaxWidth);
  QLabel* c = MakeLabel(page, captionLabel, caption, captionLeft, top, captionRight - captionLeft, kSliderHeight,
                        flags::AlignRight | flags::NoWrap, kDefaultColor, captionTip);
  // A caption too long for one line even at the readable size with the free
  // room left of it (the pit stall ones) takes a second line in the page's own font.
  QFont readable = page->font();
  readable.setPointSizeF(kReadablePoints);
  if (QFontMetrics(readable).horizontalAdvance(caption) > twips::ToPixels(captionRight - columnStart) + 2) {
    c->setFont(page->font());
    c->setWordWrap(true);
    c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Where its words need a third line at this width, the caption hangs lower rather than lose it.
    const QRect lines = QFontMetrics(page->font())
                            .boundingRect(QRect(0, 0, twips::ToPixels(captionRight - captionLeft), 1 << 20),
                                          Qt::AlignRight | Qt::TextWordWrap, caption);
    twips::Move(c, captionLeft, top - kTwoLineCaptionRise, captionRight - captionLeft,
                std::max(kTwoLineCaptionHeight, twips::FromPixels(lines.height() + 2)));
  }
  if (captionLabel != kNoLabel)
    File(lbl, captionLabel, c);
  else
    c->setObjectName(QStringLiteral("caption(%1)").arg(caption));
}

QPushButton* MakeButtonOnly(QWidget* page, ControlArray<QPushButton>& cmd, int index, const char* caption, int left,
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

QPushButton* MakeButton(QWidget* page, ControlArray<QPushButton>& cmd, int index, const char* caption, int left,
                        int width, const char* toolTip, bool disabled) {
  ButtonRow* buttons = RowOf(page);  // measures the rows before the first button stands
  QPushButton* b = MakeButtonOnly(page, cmd, index, caption, left, width, toolTip, disabled);
  buttons->Add(b);
  return b;
}

// The eighth row of Leaving Pits / Straightline: it has no transition time,
// yet its frame keeps that row as the other straightline frames have it:
// invisible, in no group, touched by nothing.
constexpr int kSpareLeft = 6720, kSpareTop = 1320, kSpareSlider = 224, kSpareValueLabel = 473, kSpareCaptionLabel = 460;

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

// A value label's width: the design's, or more where the slider's longest
// value ("1000.000000") needs it at the readable size.
int ValueLabelWidth(const QWidget* page, const SliderRow& r) {
  QFont readable = page->font();
  readable.setPointSizeF(kReadablePoints);
  const QFontMetrics m(readable);
  const int needs = std::max(m.horizontalAdvance(DisplayText(r, r.min)), m.horizontalAdvance(DisplayText(r, r.max)));
  return std::max(kValueLabelWidth, twips::FromPixels(needs + 1));
}

// Where each column of a page starts: the first at the page's left margin,
// the next just after the previous column's sliders.
std::map<int, int> ColumnStarts(Group g) {
  std::set<int> lefts;
  for (const SliderRow& r : SlidersOf(g)) lefts.insert(r.left);
  std::map<int, int> starts;
  int start = 60;
  for (int left : lefts) {
    starts[left] = start;
    start = left + kSliderWidth + kCaptionGap;
  }
  return starts;
}

}  // namespace

std::vector<int> PageFrames() {
  std::set<int> frames;
  for (const GroupRow& g : Groups()) frames.insert(g.frame);
  return {frames.begin(), frames.end()};
}

void BuildParameterPage(int fraIndex, const FrameLookup& frame, ControlArray<QScrollBar>& hsc,
                        ControlArray<QLabel>& lbl, ControlArray<QCheckBox>& chk, ControlArray<QPushButton>& cmd) {
  const int64_t valueColor = ColorRef(ValueLabelColor());
  QWidget* page = Frame(frame, fraIndex);
  for (const GroupRow& g : Groups()) {
    if (g.frame != fraIndex) continue;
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
      s->setPageStep(std::max(1, (r.max - r.min) / 10));
      // Change comes when a drag ends; while dragging the thumb reports Scroll.
      s->setTracking(false);
      const QString caption = QString::fromLatin1(r.pageCaption ? r.pageCaption : r.caption);
      MakeRow(page, lbl, r.left, r.top, columns.at(r.left), r.label, valueColor, caption, r.captionLabel,
              r.captionTooltip, ValueLabelWidth(page, r));
    }
    if (g.group == Group::LeavingPitsStraight) {
      MakeSlider(page, hsc, kSpareSlider, kSpareLeft, kSpareTop, flags::Hidden);
      MakeRow(page, lbl, kSpareLeft, kSpareTop, columns.at(kSpareLeft), kSpareValueLabel, valueColor,
              QStringLiteral("Trans. Time"), kSpareCaptionLabel, nullptr);
      lbl(kSpareValueLabel)->setVisible(false);
      lbl(kSpareCaptionLabel)->setVisible(false);
    }
    if (g.group == Group::ProblemsFailures) {
      // The average stands in the seventh row of the right column.
      const int rightLeft = columns.rbegin()->first;
      MakeRow(page, lbl, rightLeft, 480 + 6 * 360, columns.rbegin()->second, kAverageLabel,
              ColorRef(AverageLabelColor()), QString::fromLatin1(kAverageCaption), kAverageCaptionLabel, nullptr);
    }
    MakeButton(page, cmd, g.showDefaults, kShowDefaultsCaption, kShowDefaultsLeft, kShowDefaultsWidth,
               kShowDefaultsTooltip, false);
    MakeButton(page, cmd, g.showStandard, kShowStandardCaption, kShowStandardLeft, kShowStandardWidth,
               IsOddShowStandardButton(g.showStandard) ? kOddShowStandardTooltip : kShowStandardTooltip, false);
    MakeButton(page, cmd, g.reset, kResetCaption, kResetLeft, kResetWidth, kResetTooltip, false);
    // Save at the right, reached by Tab right after Reset; disabled until its
    // page shows its group's pending mark.
    MakeButton(page, cmd, g.save, kSaveCaption, kSaveLeft, kSaveWidth, nullptr, true);
  }
  for (const ResetAllRow& r : ResetAllButtons())
    if (r.frame == fraIndex)
      MakeButton(page, cmd, r.button, kResetAllCaption, kResetAllLeft, kResetAllWidth, r.tooltip, false);
  FitCaptions(page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void BuildCataloguePages(const FrameLookup& frame, ControlArray<QScrollBar>& hsc, ControlArray<QLabel>& lbl,
                         ControlArray<QCheckBox>& chk, ControlArray<QPushButton>& cmd) {
  for (const int f : PageFrames()) BuildParameterPage(f, frame, hsc, lbl, chk, cmd);
}

std::vector<std::pair<QString, int>> PageControls(int fraIndex) {
  std::vector<std::pair<QString, int>> controls;
  auto add = [&controls](const char* array, int index) { controls.emplace_back(QString::fromLatin1(array), index); };
  for (const GroupRow& g : Groups()) {
    if (g.frame != fraIndex) continue;
    if (g.group == Group::MagicFlags)
      for (const SwitchRow& s : Switches()) add("chk", s.box);
    for (const SliderRow& r : SlidersOf(g.group)) {
      add("hsc", r.slider);
      add("lbl", r.label);
      if (r.captionLabel != kNoLabel) add("lbl", r.captionLabel);
    }
    if (g.group == Group::LeavingPitsStraight) {
      add("hsc", kSpareSlider);
      add("lbl", kSpareValueLabel);
      add("lbl", kSpareCaptionLabel);
    }
    if (g.group == Group::ProblemsFailures) {
      add("lbl", kAverageLabel);
      add("lbl", kAverageCaptionLabel);
    }
    for (int button : {g.showDefaults, g.showStandard, g.reset, g.save}) add("cmd", button);
  }
  for (const ResetAllRow& r : ResetAllButtons())
    if (r.frame == fraIndex) add("cmd", r.button);
  return controls;
}

std::unique_ptr<Catalogue> BuildCataloguePage(MainWindowState& w) {
  const FrameLookup frame = [&w](int i) -> QWidget* { return w.fra.Find(i); };
  auto catalogue = std::make_unique<Catalogue>(w.hsc, w.lbl, w.chk, w.cmd, w.GroupLoading);
  w.catalogue = catalogue.get();
  catalogue->SetPages(&w.pages);
  // Each page is made when its tab first shows it or one of its controls is
  // looked up, and shows the catalogue's state then.
  for (const int f : PageFrames())
    w.pages.Add(
        PageName(f), PageControls(f), {f}, [&w, frame, f] { BuildParameterPage(f, frame, w.hsc, w.lbl, w.chk, w.cmd); },
        [&w, f] {
          if (w.catalogue) w.catalogue->ShowPage(f);
        });
  return catalogue;
}

}  // namespace tavrin::catalogue
