// The driver page's design: the controls over the driver tabs and on the
// General tab as one table, the slider rows of the Character and Mechanical
// tabs placed from the slider table (resources/data/drivers/sliders.tsv).
#include <QByteArray>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QToolButton>
#include <QLayout>
#include <algorithm>
#include <tuple>
#include <vector>

#include "app/twips.h"
#include "app/windowdesign.h"
#include "drivers/drivereditor.h"
#include "drivers/drivertables.h"

namespace tavrin::drivers {

namespace {

using K = ControlKind;
namespace f = flags;

constexpr int kIdentityFrame = 8;
constexpr int kCharacterFrame = 9;
constexpr int kChancesFrame = 7;
constexpr int kPageFrame = 1;  // the frame tabDrivers(3) lies on

constexpr const char* kShowDefaultsTip = " Hold Down for Defaults & Relative Differences ";
constexpr const char* kShowStandardTip = " Hold Down for Standards & Relative Differences ";
constexpr const char* kResetTip = " Reset these Values to Original Game Defaults ";
constexpr const char* kSaveTip = " Save these Values ";

constexpr ControlDesign kControls[] = {
    // ---- over the driver tabs: the driver's flag and the driver selector
    {.kind = K::Image, .array = "img", .index = 0, .left = 5700, .top = 15, .width = 525, .height = 330,
     .container = "fra", .containerIndex = kPageFrame, .flags = f::Stretch},
    {.kind = K::ComboBox, .array = "cbo", .index = 0, .left = 6360, .top = 0, .width = 2655, .height = 315,
     .container = "fra", .containerIndex = kPageFrame, .tabIndex = 29, .toolTip = ""},

    // ---- General: the identity panel
    {.kind = K::Image, .array = "img", .index = 1, .left = 120, .top = 240, .width = 1200, .height = 1560,
     .container = "fra", .containerIndex = kIdentityFrame, .flags = f::Stretch | f::Border},
    {.kind = K::Label, .left = 1440, .top = 30, .width = 915, .height = 210, .text = "Car No.",
     .container = "fra", .containerIndex = kIdentityFrame, .flags = f::NoWrap},
    {.kind = K::ComboBox, .array = "cbo", .index = 22, .left = 1440, .top = 240, .width = 915, .height = 315,
     .container = "fra", .containerIndex = kIdentityFrame, .tabIndex = 30, .toolTip = " Car Number "},
    {.kind = K::Label, .array = "lbl", .index = 53, .left = 1440, .top = 240, .width = 915, .height = 315,
     .container = "fra", .containerIndex = kIdentityFrame, .flags = f::Hidden | f::Border | f::NoWrap},
    {.kind = K::Label, .left = 2460, .top = 30, .width = 1860, .height = 210, .text = "Team",
     .container = "fra", .containerIndex = kIdentityFrame, .flags = f::NoWrap},
    {.kind = K::ComboBox, .array = "cbo", .index = 21, .left = 2460, .top = 240, .width = 1860, .height = 315,
     .container = "fra", .containerIndex = kIdentityFrame, .tabIndex = 31, .toolTip = " Team "},
    {.kind = K::Label, .array = "lbl", .index = 55, .left = 2460, .top = 240, .width = 1860, .height = 315,
     .container = "fra", .containerIndex = kIdentityFrame, .flags = f::Hidden | f::Border | f::NoWrap},
    {.kind = K::Label, .left = 1440, .top = 630, .width = 1800, .height = 210, .text = "Helmet Colour",
     .container = "fra", .containerIndex = kIdentityFrame, .flags = f::NoWrap},
    {.kind = K::ComboBox, .array = "cbo", .index = 1, .left = 1440, .top = 840, .width = 1800, .height = 315,
     .container = "fra", .containerIndex = kIdentityFrame, .tabIndex = 32, .toolTip = " Helmet Colour "},
    {.kind = K::Label, .array = "lbl", .index = 49, .left = 1440, .top = 840, .width = 1800, .height = 315,
     .container = "fra", .containerIndex = kIdentityFrame, .flags = f::Hidden | f::Border | f::NoWrap},
    {.kind = K::Label, .left = 3300, .top = 630, .width = 1080, .height = 210, .text = "Team Order",
     .container = "fra", .containerIndex = kIdentityFrame, .flags = f::NoWrap},
    {.kind = K::Label, .array = "lbl", .index = 54, .left = 3300, .top = 840, .width = 1080, .height = 315,
     .container = "fra", .containerIndex = kIdentityFrame, .flags = f::Border | f::AlignCenter | f::NoWrap},
    {.kind = K::Label, .array = "lbl", .index = 56, .left = 1440, .top = 1320, .width = 2880, .height = 285,
     .container = "fra", .containerIndex = kIdentityFrame, .flags = f::NoWrap, .fontSize = 10},
    {.kind = K::Label, .array = "lbl", .index = 52, .left = 1440, .top = 1620, .width = 2880, .height = 285,
     .container = "fra", .containerIndex = kIdentityFrame, .flags = f::NoWrap},
    {.kind = K::Image, .array = "img", .index = 20, .left = 1980, .top = 1950, .width = 795, .height = 510,
     .container = "fra", .containerIndex = kIdentityFrame, .flags = f::Stretch},
    {.kind = K::Label, .array = "lbl", .index = 51, .left = 2880, .top = 2070, .width = 1440, .height = 285,
     .container = "fra", .containerIndex = kIdentityFrame, .flags = f::NoWrap},
    {.kind = K::Image, .array = "img", .index = 18, .left = 120, .top = 2400, .width = 1237, .height = 1050,
     .container = "fra", .containerIndex = kIdentityFrame, .flags = f::Stretch},
    {.kind = K::Image, .array = "img", .index = 19, .left = 1440, .top = 2640, .width = 795, .height = 510,
     .container = "fra", .containerIndex = kIdentityFrame, .flags = f::Stretch},
    // ---- General: the bump order
    {.kind = K::Label, .left = 4440, .top = 30, .width = 2280, .height = 210, .text = "Bump Order",
     .container = "fra", .containerIndex = kIdentityFrame, .flags = f::NoWrap},
    {.kind = K::ListBox, .array = "lst", .index = 0, .left = 4440, .top = 240, .width = 2280, .height = 3000,
     .container = "fra", .containerIndex = kIdentityFrame, .tabIndex = 33},
    {.kind = K::CheckBox, .array = "chk", .index = 19, .left = 4440, .top = 3330, .width = 2280, .height = 285,
     .text = "Show Bump Driver", .container = "fra", .containerIndex = kIdentityFrame, .tabIndex = 34,
     .flags = f::Disabled, .toolTip = " Show the Driver selected in the Bump Order list "},
    {.kind = K::CommandButton, .array = "cmd", .index = 188, .left = 6840, .top = 240, .width = 1335, .height = 375,
     .text = "Move Up", .container = "fra", .containerIndex = kIdentityFrame, .tabIndex = 35, .flags = f::Disabled,
     .toolTip = " Move the selected Driver up the Bump Order "},
    {.kind = K::CommandButton, .array = "cmd", .index = 189, .left = 6840, .top = 720, .width = 1335, .height = 375,
     .text = "Move Down", .container = "fra", .containerIndex = kIdentityFrame, .tabIndex = 36,
     .flags = f::Disabled, .toolTip = " Move the selected Driver down the Bump Order "},
    {.kind = K::CommandButton, .array = "cmd", .index = 193, .left = 6840, .top = 1320, .width = 1335, .height = 375,
     .text = "Spec. Race", .container = "fra", .containerIndex = kIdentityFrame, .tabIndex = 37,
     .toolTip = " Put all 19 Drivers into the chosen Team "},
    {.kind = K::CommandButton, .array = "cmd", .index = 7, .left = 6840, .top = 1920, .width = 1335, .height = 375,
     .text = "Save", .container = "fra", .containerIndex = kIdentityFrame, .tabIndex = 38, .flags = f::Disabled,
     .toolTip = " Save the Bump Order and the General Values "},
    {.kind = K::CommandButton, .array = "cmd", .index = 5, .left = 6840, .top = 2520, .width = 1695, .height = 375,
     .text = "Reset Defaults", .container = "fra", .containerIndex = kIdentityFrame, .tabIndex = 39,
     .toolTip = " Reset General Values to Original Game Defaults "},
    {.kind = K::CommandButton, .array = "cmd", .index = 6, .left = 6840, .top = 2940, .width = 1695, .height = 375,
     .text = "Reset All Defaults", .container = "fra", .containerIndex = kIdentityFrame, .tabIndex = 40,
     .toolTip = " Reset Values (Ind. Drivers)  to Original Game Defaults "},

    // ---- Character / Abilities: the buttons under the sliders
    {.kind = K::CommandButton, .array = "cmd", .index = 17, .left = 120, .top = 3360, .width = 1335, .height = 375,
     .text = "Show Defaults", .container = "fra", .containerIndex = kCharacterFrame, .tabIndex = 50,
     .toolTip = kShowDefaultsTip},
    {.kind = K::CommandButton, .array = "cmd", .index = 26, .left = 1560, .top = 3360, .width = 1335, .height = 375,
     .text = "Show Standard", .container = "fra", .containerIndex = kCharacterFrame, .tabIndex = 51,
     .toolTip = kShowStandardTip},
    {.kind = K::CommandButton, .array = "cmd", .index = 3, .left = 6000, .top = 3360, .width = 1335, .height = 375,
     .text = "Reset Defaults", .container = "fra", .containerIndex = kCharacterFrame, .tabIndex = 52,
     .toolTip = kResetTip},
    {.kind = K::CommandButton, .array = "cmd", .index = 4, .left = 7440, .top = 3360, .width = 1335, .height = 375,
     .text = "Save", .container = "fra", .containerIndex = kCharacterFrame, .tabIndex = 53, .flags = f::Disabled,
     .toolTip = kSaveTip},

    // ---- Mechanical: the average and the buttons
    {.kind = K::Label, .array = "lbl", .index = 40, .left = 4560, .top = 2805, .width = 3600, .height = 255,
     .text = "Avg. Chance of Failure", .container = "fra", .containerIndex = kChancesFrame, .flags = f::NoWrap},
    {.kind = K::Label, .array = "lbl", .index = 41, .left = 8220, .top = 2805, .width = 660, .height = 255,
     .container = "fra", .containerIndex = kChancesFrame, .flags = f::AlignRight | f::NoWrap},
    {.kind = K::CommandButton, .array = "cmd", .index = 18, .left = 120, .top = 3360, .width = 1335, .height = 375,
     .text = "Show Defaults", .container = "fra", .containerIndex = kChancesFrame, .tabIndex = 60,
     .toolTip = kShowDefaultsTip},
    {.kind = K::CommandButton, .array = "cmd", .index = 27, .left = 1560, .top = 3360, .width = 1335, .height = 375,
     .text = "Show Standard", .container = "fra", .containerIndex = kChancesFrame, .tabIndex = 61,
     .toolTip = kShowStandardTip},
    {.kind = K::CommandButton, .array = "cmd", .index = 1, .left = 6000, .top = 3360, .width = 1335, .height = 375,
     .text = "Reset Defaults", .container = "fra", .containerIndex = kChancesFrame, .tabIndex = 62,
     .toolTip = kResetTip},
    {.kind = K::CommandButton, .array = "cmd", .index = 2, .left = 7440, .top = 3360, .width = 1335, .height = 375,
     .text = "Save", .container = "fra", .containerIndex = kChancesFrame, .tabIndex = 63, .flags = f::Disabled,
     .toolTip = kSaveTip},
};

// Slider rows: name label, slider and value label side by side; the
// character rows have a percent label after the value (shown only while a
// Show Defaults or Show Standard button is held).
struct RowLayout {
  int columnLeft[2];
  int nameWidth, sliderLeft, sliderWidth, valueLeft, valueWidth, percentLeft, percentWidth;
};
constexpr RowLayout kChanceRows{{120, 4560}, 1980, 2040, 1560, 3660, 660, 0, 0};
constexpr RowLayout kCharacterRows{{120, 120}, 2040, 2160, 3960, 6240, 900, 7200, 840};
constexpr int kFirstRowTop = 240;
constexpr int kRowPitch = 420;
constexpr int kRowHeight = 255;

template <class T>
void File(ControlArray<T>& a, int index, QWidget* w) {
  auto* t = qobject_cast<T*>(w);
  if (!t || a.Contains(index))
    throw DesignError(QStringLiteral("%1(%2) does not fit or is there twice").arg(a.name()).arg(index).toStdString());
  a.Set(index, t);
}

QWidget* Frame(MainWindowState& w, int index) {
  QWidget* f = w.fra.Find(index);
  if (!f) throw DesignError(QStringLiteral("fra(%1) missing for the driver page").arg(index).toStdString());
  return f;
}

void FileRow(MainWindowState& w, const ControlDesign& row, QWidget* c) {
  if (row.index == kNoIndex) return;
  const QString name = QString::fromUtf8(row.array);
  if (name == w.img.name()) File(w.img, row.index, c);
  else if (name == w.cbo.name()) File(w.cbo, row.index, c);
  else if (name == w.lbl.name()) File(w.lbl, row.index, c);
  else if (name == w.lst.name()) File(w.lst, row.index, c);
  else if (name == w.chk.name()) File(w.chk, row.index, c);
  else if (name == w.cmd.name()) File(w.cmd, row.index, c);
  else throw DesignError("driver page control of an unknown array");
}

void BuildSliderRow(MainWindowState& w, const DriverSliderRow& s) {
  const bool chance = s.group == SliderGroup::Chances;
  const RowLayout& l = chance ? kChanceRows : kCharacterRows;
  QWidget* frame = Frame(w, chance ? kChancesFrame : kCharacterFrame);
  const int left = l.columnLeft[s.column];
  const int top = kFirstRowTop + s.row * kRowPitch;
  const QByteArray caption = s.caption.toUtf8();
  const ControlDesign name{.kind = K::Label, .array = "lbl", .index = s.nameLabel, .left = left, .top = top,
                           .width = l.nameWidth, .height = kRowHeight, .text = caption.constData(),
                           .flags = f::NoWrap};
  File(w.lbl, s.nameLabel, MakeControl(name, frame));
  const ControlDesign slider{.kind = K::HScrollBar, .array = "hsc", .index = s.slider, .left = left + l.sliderLeft,
                             .top = top, .width = l.sliderWidth, .height = kRowHeight};
  auto* bar = qobject_cast<QScrollBar*>(MakeControl(slider, frame));
  bar->setRange(s.minimum, s.maximum);
  bar->setSingleStep(1);
  bar->setPageStep(chance ? 10 : (s.scale > 1000 ? 50 : 5));
  File(w.hsc, s.slider, bar);
  const ControlDesign value{.kind = K::Label, .array = "lbl", .index = s.valueLabel, .left = left + l.valueLeft,
                            .top = top, .width = l.valueWidth, .height = kRowHeight,
                            .flags = f::AlignRight | f::NoWrap};
  File(w.lbl, s.valueLabel, MakeControl(value, frame));
  if (s.percentLabel >= 0) {
    const ControlDesign percent{.kind = K::Label, .array = "lbl", .index = s.percentLabel,
                                .left = left + l.percentLeft, .top = top, .width = l.percentWidth,
                                .height = kRowHeight, .flags = f::Hidden | f::NoWrap};
    File(w.lbl, s.percentLabel, MakeControl(percent, frame));
  }
}

// What the design table cannot say: the kind frame fra(21) taken out of the
// page's stack onto the top row, the views' first choices, upd(0) and the
// new-driver boxes' character rules.
void BuildViewsAndPanels(MainWindowState& w) {
  QGroupBox* kind = w.fra(21);
  if (QLayout* stack = kind->parentWidget() ? kind->parentWidget()->layout() : nullptr) stack->removeWidget(kind);
  twips::Move(kind, 2820, 0, 2880, 345);
  kind->setTitle(QString());
  kind->hide();
  kind->raise();
  w.opt(2)->setChecked(true);
  w.opt(4)->setChecked(true);
  w.opt(19)->setChecked(true);
  for (int i = 131; i <= 170; ++i) w.lbl(i)->setTextFormat(Qt::PlainText);
  for (const auto& [name, left, arrow] : {std::tuple{"upd(0).up", 7200, Qt::UpArrow}, std::tuple{"upd(0).down", 7560, Qt::DownArrow}}) {
    auto* b = new QToolButton(w.fra(22));
    b->setObjectName(QLatin1String(name));
    b->setArrowType(arrow);
    b->setAutoRepeat(true);
    b->setToolTip(QStringLiteral(" All Drivers "));
    twips::Move(b, left, 240, 360, 255);
  }
  // The rules hold for typed, pasted and dropped text alike: a text that
  // breaks them never reaches the box.
  const QRegularExpression names(QStringLiteral("[A-Za-z' ]*"));
  const QRegularExpression towns(QStringLiteral("[A-Za-z, ]*"));
  for (int i : {8, 9}) w.txt(i)->setValidator(new QRegularExpressionValidator(names, w.txt(i)));
  w.txt(10)->setValidator(new QRegularExpressionValidator(towns, w.txt(10)));
}

}  // namespace

void BuildDriversPage(MainWindowState& w) {
  BuildPage(w, QStringLiteral("drivers"));
  std::vector<std::pair<int, QWidget*>> tabOrder;
  for (const ControlDesign& row : kControls) {
    QWidget* c = MakeControl(row, Frame(w, row.containerIndex));
    // Texts of the driver file (names, towns) show as they stand, never as markup.
    if (auto* label = qobject_cast<QLabel*>(c)) label->setTextFormat(Qt::PlainText);
    FileRow(w, row, c);
    if (row.tabIndex >= 0) tabOrder.emplace_back(row.tabIndex, c);
  }
  for (const DriverSliderRow& s : DriverSliders()) BuildSliderRow(w, s);
  BuildViewsAndPanels(w);
  std::stable_sort(tabOrder.begin(), tabOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 1; i < tabOrder.size(); ++i) QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
}

}  // namespace tavrin::drivers
