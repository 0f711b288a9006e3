// The driver page: the controls over the driver tabs, on the General tab and
// under the sliders from resources/designs/drivers.tsv, the slider rows of
// the Character and Mechanical tabs placed from the slider table
// (resources/data/drivers/sliders.tsv).
#include <QByteArray>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <tuple>
#include <vector>

#include "app/controls.h"
#include "app/errorreport.h"
#include "app/regions.h"
#include "app/resources.h"
#include "app/twips.h"
#include "app/windowdesign.h"
#include "drivers/drivereditor.h"
#include "drivers/driverpage_internal.h"
#include "drivers/drivertables.h"
#include "files/filemanagement.h"

namespace tavrin::drivers {

namespace {

using K = ControlKind;
namespace f = flags;

constexpr int kCharacterFrame = 9;
constexpr int kChancesFrame = 7;

// Slider rows: name label, slider and value label side by side; the
// character rows have a percent label after the value (shown only while a
// Show Defaults or Show Standard button is held). A chance value label is wide
// enough for the hold texts "35.000000%" and "35%  (+65%)" at the readable size.
struct RowLayout {
  int columnLeft[2];
  int nameWidth, sliderLeft, sliderWidth, valueLeft, valueWidth, percentLeft, percentWidth;
};
constexpr RowLayout kChanceRows{{120, 4560}, 1980, 2040, 1140, 3240, 1080, 0, 0};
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

void BuildSliderRow(MainWindowState& w, const DriverSliderRow& s) {
  const bool chance = s.group == SliderGroup::Chances;
  const RowLayout& l = chance ? kChanceRows : kCharacterRows;
  QWidget* frame = Frame(w, chance ? kChancesFrame : kCharacterFrame);
  const int left = l.columnLeft[s.column];
  const int top = kFirstRowTop + s.row * kRowPitch;
  const QByteArray caption = s.caption.toUtf8();
  const ControlDesign name{.kind = K::Label,
                           .array = "lbl",
                           .index = s.nameLabel,
                           .left = left,
                           .top = top,
                           .width = l.nameWidth,
                           .height = kRowHeight,
                           .text = caption.constData(),
                           .flags = f::NoWrap};
  File(w.lbl, s.nameLabel, MakeControl(name, frame));
  const ControlDesign slider{.kind = K::HScrollBar,
                             .array = "hsc",
                             .index = s.slider,
                             .left = left + l.sliderLeft,
                             .top = top,
                             .width = l.sliderWidth,
                             .height = kRowHeight};
  auto* bar = qobject_cast<QScrollBar*>(MakeControl(slider, frame));
  bar->setRange(s.minimum, s.maximum);
  bar->setSingleStep(1);
  bar->setPageStep(chance ? 10 : (s.scale > 1000 ? 50 : 5));
  File(w.hsc, s.slider, bar);
  const ControlDesign value{.kind = K::Label,
                            .array = "lbl",
                            .index = s.valueLabel,
                            .left = left + l.valueLeft,
                            .top = top,
                            .width = l.valueWidth,
                            .height = kRowHeight,
                            .flags = f::AlignRight | f::NoWrap};
  File(w.lbl, s.valueLabel, MakeControl(value, frame));
  if (s.percentLabel >= 0) {
    const ControlDesign percent{.kind = K::Label,
                                .array = "lbl",
                                .index = s.percentLabel,
                                .left = left + l.percentLeft,
                                .top = top,
                                .width = l.percentWidth,
                                .height = kRowHeight,
                                .flags = f::Hidden | f::NoWrap};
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
  for (const auto& [name, left, arrow] :
       {std::tuple{"upd(0).up", 7200, Qt::UpArrow}, std::tuple{"upd(0).down", 7560, Qt::DownArrow}}) {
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

std::vector<std::pair<QString, int>> PageExtraControls(const MainWindowState& w) {
  std::vector<std::pair<QString, int>> out;
  for (const DriverSliderRow& s : DriverSliders()) {
    out.emplace_back(w.hsc.name(), s.slider);
    for (int label : {s.nameLabel, s.valueLabel, s.percentLabel})
      if (label >= 0) out.emplace_back(w.lbl.name(), label);
  }
  return out;
}

void BuildDriversPage(MainWindowState& w) {
  // The design's labels show driver-file texts (names, towns) as plain text, never as markup.
  BuildPage(w, QStringLiteral("drivers"));
  for (const DriverSliderRow& s : DriverSliders()) BuildSliderRow(w, s);
  BuildViewsAndPanels(w);
}

void ShowDriversPage(MainWindowState& w) {
  constexpr int kArrowUp = 236, kArrowDown = 235;
  const auto step = [](auto&& f) { RunReporting(ErrorBoxForm::Information, f); };
  step([&] { FillTeamList(w, 21); });
  step([&] { w.chk(24)->setChecked(w.web.InternetHelp); });
  step([&] { FillHelmetColorLists(w); });
  step([&] { files::FillFileTypeCombos(w, false, true, true); });
  // The car numbers 1 to 99, none chosen; adding them is no edit. They are
  // there before the driver is shown, so that he shows his.
  step([&] {
    w.drivers.CarNumberComboLock = true;
    QStringList numbers;
    for (int n = 1; n <= 99; ++n) numbers.append(QString::number(n));
    AddItemsQuietly(w.cbo(22), numbers, false);
    w.drivers.CarNumberComboLock = false;
  });
  internal::ShowLoadedDriver(w);
  step([&] {
    FillNewDriverTeamList(w);
    FillNationalityList(w);
  });
  step([&] {
    SetButtonIcon(w.cmd(188), LoadResPicture(kArrowUp));
    SetButtonIcon(w.cmd(189), LoadResPicture(kArrowDown));
  });
  step([&] { DressPictureButton(w.pic(1), res::HelpBook, res::HelpTip); });
}

}  // namespace tavrin::drivers
