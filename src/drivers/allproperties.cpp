// The Properties view: the view switch, the property list, the 19 sliders'
// set-up, load, labels, stepping and save, and the driver details window.
#include "drivers/allproperties.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "app/controls.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/mousepointer.h"
#include "app/twips.h"
#include "catalogue/catalogue.h"
#include "drivers/drivereditor.h"
#include "drivers/driverfile.h"
#include "drivers/driverpage_internal.h"
#include "drivers/drivertables.h"
#include "platform/datatable.h"
#include "platform/vb.h"
#include "saving/pendingchanges.h"

namespace tavrin::drivers {

using namespace internal;

namespace {

using platform::datatable::Column;
using platform::datatable::Type;

// Driver n (1 to 19) has slider 52 + n, name label 130 + n and value label 149 + n, so driver 19
// has 71, 149 and 168.
constexpr int kFirstSlider = 53;
constexpr int kFirstNameLabel = 131;
constexpr int kFirstValueLabel = 150;  // slider index + 97
constexpr int kValueLabelReach = 780;  // twips a value label reaches left of its column
constexpr int kGap = 30;
constexpr int kNameGap = 15;  // twips between a name and the sliders left of it

// True for "character". Other text than the two kinds throws with file and line, so a typing error
// in the data cannot pass as mechanical.
bool KindFromText(const platform::datatable::Table& t, const platform::datatable::Row& r) {
  const QString kind = r.text("kind");
  if (kind != QLatin1String("character") && kind != QLatin1String("mechanical"))
    throw platform::datatable::BadTable(
        QStringLiteral("%1:%2:kind: \"character\" or \"mechanical\"").arg(t.file).arg(r.line()).toStdString());
  return kind == QLatin1String("character");
}

QList<PropertyRow> ReadProperties() {
  static constexpr Column kColumns[] = {{"caption", Type::Text},        {"kind", Type::Text},   {"key", Type::Text},
                                        {"scale", Type::Int},           {"minimum", Type::Int}, {"maximum", Type::Int},
                                        {"default_position", Type::Int}};
  const auto table = platform::datatable::Read(QStringLiteral(":/data/drivers/properties.tsv"), kColumns);
  QList<PropertyRow> rows;
  for (const auto& r : table)
    rows.append({r.text("caption"), KindFromText(table, r), r.text("key"), r.integer("scale"), r.integer("minimum"),
                 r.integer("maximum"), r.integer("default_position")});
  return rows;
}

QList<PropertyLayoutRow> ReadLayouts() {
  static constexpr Column kColumns[] = {{"kind", Type::Text},
                                        {"column", Type::Int},
                                        {"slider_left", Type::Int},
                                        {"slider_width", Type::Int},
                                        {"label_left", Type::Int}};
  const auto table = platform::datatable::Read(QStringLiteral(":/data/drivers/propertylayouts.tsv"), kColumns);
  QList<PropertyLayoutRow> rows;
  for (const auto& r : table)
    rows.append({KindFromText(table, r), r.integer("column"), r.integer("slider_left"), r.integer("slider_width"),
                 r.integer("label_left")});
  return rows;
}

// Shows the hourglass until the scope ends, by return or by exception. The end sets the default
// pointer, not the one before, so an inner scope also ends the hourglass of an outer one.
class PointerScope {
 public:
  PointerScope() { SetScreenPointer(ScreenPointer::Hourglass); }
  ~PointerScope() { SetScreenPointer(ScreenPointer::Default); }
};

bool CharacterKind(const MainWindowState& w) { return !w.drivers.MechanicalProperties; }

// The positions a property's sliders take: a chance in per cent.
std::pair<int, int> RangeOf(const PropertyRow& p) {
  return p.character ? std::pair{p.minimum, p.maximum} : std::pair{0, 100};
}

// The captions of one kind, sorted without regard to letter case; the stable sort leaves captions
// that differ only in case in table order.
QStringList Captions(bool character) {
  QStringList captions;
  for (const PropertyRow& r : PropertyTable())
    if (r.character == character) captions.append(r.caption);
  std::stable_sort(captions.begin(), captions.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return captions;
}

// Reads the sliders themselves, not the stored PropertySliders, so a position just moved counts at
// once.
QList<int> Positions(const MainWindowState& w) {
  QList<int> out;
  for (int i = 0; i < kDriverCount; ++i) out.append(w.hsc(kFirstSlider + i)->value());
  return out;
}

// A right-aligned label keeps its right edge and grows to the left, so a long
// name shows whole, but not past minLeft (the sliders of the column to its
// left): what still does not fit takes a smaller font.
void FitRightAligned(QLabel* label, int designLeft, int designWidth, int minLeft) {
  if (!label) return;
  const int right = twips::ToPixels(designLeft + designWidth);
  const int least = twips::ToPixels(designWidth);
  // The parent's border is the limit even when minLeft is 0, so the label does not grow over it.
  const int leftmost = std::max(twips::ToPixels(minLeft), BorderWidth(label->parentWidget()));
  // In pixels, with right 300, least 100 and leftmost 50, the width lies between 100 and 250: a
  // text of 180 starts at 120. The inner max keeps the upper bound from falling below the lower
  // one, which std::clamp does not allow.
  const int width = std::clamp(label->sizeHint().width(), least, std::max(least, right - leftmost));
  label->setGeometry(right - width, label->y(), width, label->height());
  FitCaption(label);
}

constexpr int kPropertiesView = 22;  // fra(22), which holds the name labels
// Set on the view while its names wait for its next show to be sized.
const char* const kFitOnShow = "tavrinFitOnShow";

// Sizes the names when a view that was hidden at the time of the fitting is shown. The view is its
// parent and deletes it; the window state is held by reference and must outlive it. It returns
// false, so the view still gets the event.
class FitOnShow final : public QObject {
 public:
  FitOnShow(MainWindowState& w, QWidget* view) : QObject(view), w_(w) { view->installEventFilter(this); }
  bool eventFilter(QObject* view, QEvent* e) override {
    if (e->type() == QEvent::Show && view->property(kFitOnShow).toBool()) FitPropertyNameLabels(w_);
    return false;
  }

 private:
  MainWindowState& w_;
};

// The layout row of a kind and column, or nullptr when the data has none.
const PropertyLayoutRow* Layout(bool character, int column) {
  for (const PropertyLayoutRow& r : PropertyLayouts())
    if (r.character == character && r.column == column) return &r;
  return nullptr;
}

// Lays out sliders and value labels for the current kind, then puts the sliders at the foot of
// their range. What they showed is lost, so the callers store or settle it first and set the real
// values afterwards.
void SetupAllDriversSlidersNow(MainWindowState& w) {
  const bool character = CharacterKind(w);
  w.lbl(169)->setText(character ? QStringLiteral("All Drivers") : QStringLiteral("Average All Drivers"));
  w.lbl(170)->setVisible(!character);
  for (int n = 1; n <= kDriverCount; ++n) {
    const PropertyLayoutRow* l = Layout(character, n <= 10 ? 0 : 1);
    // Without a layout row the slider and its label stay where they are.
    if (!l) continue;
    QScrollBar* bar = w.hsc(kFirstSlider - 1 + n);
    bar->setGeometry(twips::ToPixels(l->sliderLeft), bar->y(), twips::ToPixels(l->sliderWidth), bar->height());
    QLabel* value = w.lbl(kFirstValueLabel - 1 + n);
    value->setText(QString());
    // The value label starts 780 twips left of labelLeft and ends 30 before the slider. With
    // labelLeft 2000 and sliderLeft 2100 it starts at 1220 and is 850 wide.
    const int left = l->labelLeft - kValueLabelReach;
    value->setGeometry(twips::ToPixels(left), value->y(), twips::ToPixels(l->sliderLeft - kGap - left),
                       value->height());
  }
  // Held to the end of the function, because setRange as well as setValue can change a slider's
  // value and so send its signal.
  FlagScope loading(w.drivers.AllDriversLoading);
  const PropertyRow* p = FindProperty(w.cbo(0)->currentText());
  for (int i = 0; i < kDriverCount; ++i) {
    QScrollBar* bar = w.hsc(kFirstSlider + i);
    if (character) {
      // Without a character property chosen in the box there is no range to set, and the slider
      // keeps its old range and value.
      if (!p || !p->character) continue;
      // The range comes first: setValue cuts a value to the range in force, which may still be
      // that of the property before.
      bar->setRange(p->minimum, p->maximum);
      bar->setValue(p->minimum);
    } else {
      bar->setRange(0, 100);
      bar->setValue(0);
    }
  }
}

}  // namespace

// Read once, on the first call. If the read throws, nothing is kept and the next call reads again.
// The list never changes afterwards, so pointers from FindProperty stay good for the whole run.
const QList<PropertyRow>& PropertyTable() {
  static const QList<PropertyRow> rows = ReadProperties();
  return rows;
}

const QList<PropertyLayoutRow>& PropertyLayouts() {
  static const QList<PropertyLayoutRow> rows = ReadLayouts();
  return rows;
}

// The caption must match exactly, letter case included; nullptr for an unknown one, which callers
// take as no property chosen.
const PropertyRow* FindProperty(const QString& caption) {
  for (const PropertyRow& r : PropertyTable())
    if (r.caption == caption) return &r;
  return nullptr;
}

QString PropertyFileText(const PropertyRow& property, int position) {
  if (property.scale <= 0) return QString::number(position);
  // The cast matters: whole-number division would turn 1020 / 1000 into 1 instead of 1.02.
  return platform::vb::CStr(double(position) / property.scale);
}

// Halves round up: positions 50 and 51 have the mean 50.5 and give "51%". An empty list is
// answered first, as it would divide by zero.
QString AverageText(const QList<int>& positions) {
  if (positions.isEmpty()) return QStringLiteral("0%");
  int sum = 0;
  for (int p : positions) sum += p;
  return QString::number(std::lround(double(sum) / positions.size())) + QLatin1Char('%');
}

// ---- the page's procedures

void SetupAllDriversSliders(MainWindowState& w) {
  RunReporting(ErrorBoxForm::Plain, [&] { SetupAllDriversSlidersNow(w); });
}

// The label's number is the slider's plus 97, so slider 53 writes to label 150. An index without
// both controls does nothing.
void ShowAllDriversLabels(MainWindowState& w, int16_t index) {
  RunReporting(ErrorBoxForm::Plain, [&] {
    QLabel* label = w.lbl.Find(index + 97);
    QScrollBar* bar = w.hsc.Find(index);
    if (!label || !bar) return;
    if (!CharacterKind(w)) {
      label->setText(QString::number(bar->value()) + QLatin1Char('%'));
      // The mean is taken anew from all the sliders, since one move changes it.
      w.lbl(170)->setText(AverageText(Positions(w)));
    } else {
      // Position 1020 stands for 1.02 at scale 1000, and 5000 of Hype for 0.5 at scale 10000; both
      // show six decimals.
      const double scale = w.cbo(0)->currentText() == QLatin1String("Hype") ? 10000 : 1000;
      label->setText(platform::vb::Format(bar->value() / scale, QStringLiteral("0.000000")));
    }
  });
}

QString internal::FirstPropertyCaption(bool character) { return Captions(character).value(0); }

// Reads the property named by ShownAllDriversProperty from the working copy into PropertySliders,
// one entry per driver. The sliders are not moved here; ShowAllDriversProperty does that from the
// stored entries.
void internal::ReadAllDriversProperty(MainWindowState& w) {
  FlagScope loading(w.drivers.AllDriversLoading);
  catalogue::Catalogue* cat = w.catalogue;
  const PropertyRow* p = FindProperty(w.drivers.ShownAllDriversProperty);
  RunReporting(ErrorBoxForm::Information, [&] {
    if (!cat || !p) return;
    catalogue::Catalogue::ReportBatch batch(*cat, DriverWorkingCopy, QStringLiteral("driver file"));
    const QString group = p->character ? QStringLiteral("Ind. Drivers/Properties (Character)")
                                       : QStringLiteral("Ind. Drivers/Properties (Mechanical)");
    const auto [minimum, maximum] = RangeOf(*p);
    bool accepted = false;
    for (int n = 1; n <= kDriverCount; ++n) {
      // The sliders start a property at the foot of its range; a value that
      // cannot be read leaves its slider there.
      MainWindowState::DriversState::SliderValue& value = w.drivers.PropertySliders[kFirstSlider - 1 + n];
      value.position = minimum;
      const auto read = cat->ReadSlider({DriverSection(n), p->key, DriverWorkingCopy,
                                         QStringLiteral("Driver No. ") + QString::number(n), group, double(p->scale),
                                         minimum, maximum, p->defaultPosition});
      // Remembered for the showing, which passes on only entries that were read; the others stay
      // at the foot of the range.
      value.read = read.has_value();
      if (!read) continue;
      if (read->position) value.position = read->position;
      value.enabled = read->enabled;
      if (read->defaultAccepted) accepted = true;
    }
    // An accepted default is an edit to save.
    Enable(w, 22, accepted);
  });
}

// Shows the property chosen in the box. Normally it settles open edits, reads the file and then
// fills the sliders; with ShowingState set it only draws the stored entries again, with no
// question and no read.
void ShowAllDriversProperty(MainWindowState& w) {
  if (!w.drivers.ShowingState) {
    // Must come before the next line: the save writes under the key of ShownAllDriversProperty, so
    // with the new name already set the old positions would go to the wrong key.
    AskSaveAllDriversChanges(w, false);
    w.drivers.ShownAllDriversProperty = w.cbo(0)->currentText();
    ReadAllDriversProperty(w);
  }
  // Resets ranges, values and label texts, so the stored values can only be put on after it.
  SetupAllDriversSliders(w);
  PointerScope pointer;
  FlagScope loading(w.drivers.AllDriversLoading);
  catalogue::Catalogue* cat = w.catalogue;
  RunReporting(ErrorBoxForm::Information, [&] {
    if (!cat || !FindProperty(w.drivers.ShownAllDriversProperty)) return;
    for (int n = 1; n <= kDriverCount; ++n) {
      const int slider = kFirstSlider - 1 + n;
      const MainWindowState::DriversState::SliderValue value = w.drivers.PropertySliders.value(slider);
      if (value.read) cat->ShowRead(int16_t(slider), {value.position, value.enabled, false});
      // Called for each slider, because the set-up emptied the texts and a slider whose value does
      // not change sends no signal.
      ShowAllDriversLabels(w, int16_t(slider));
    }
    if (QCheckBox* bump = w.chk.Find(19)) bump->setChecked(false);
  });
  // The button follows the stored state, so drawing the view again neither loses a waiting edit
  // nor makes a new one.
  w.cmd(22)->setEnabled(w.drivers.PropertyPending);
}

// Writes the stored positions of the shown property to the working copy. True also when there is
// no property to save; false after a failure, with the save button on again so the edits can be
// saved later.
bool SaveAllDriversProperty(MainWindowState& w, bool /*character*/) {
  Enable(w, 22, false);
  const PropertyRow* p = FindProperty(w.drivers.ShownAllDriversProperty);
  if (!p) return true;
  // All 19 keys in one replacement of the file: a failure leaves it as it was.
  bool written = true;
  const bool ok = RunReporting(ErrorBoxForm::Information, [&] {
    DriverDocument doc = DriverDocument::FromFile(DriverWorkingCopy);
    // Kept for comparison: when no value changes the bytes, the file is not replaced, and the save
    // still counts as done.
    const QByteArray before = doc.bytes();
    for (int n = 1; n <= kDriverCount; ++n) {
      const MainWindowState::DriversState::SliderValue value = w.drivers.PropertySliders.value(kFirstSlider - 1 + n);
      // A slider whose out-of-range value was kept keeps the file's text.
      if (value.enabled && value.position) doc.Write(DriverSection(n), p->key, PropertyFileText(*p, *value.position));
    }
    if (doc.bytes() != before) written = ReplaceDriverFile(DriverWorkingCopy, doc.bytes());
  });
  // Two ways to fail: ok is false when an error was raised and reported, written is false when the
  // replacement returned false.
  if (!ok || !written) {
    Enable(w, 22, true);
    return false;
  }
  w.doors.profiles->DriverValuesWritten(w, p->character);
  w.saving.DriverFileChanged = true;
  return true;
}

// Moves each slider by the whole step or not at all: at 98 with a maximum of 100, a step of 5
// leaves it at 98 and does not take it to 100.
void StepAllDrivers(MainWindowState& w, int step) {
  for (int i = 0; i < kDriverCount; ++i) {
    QScrollBar* bar = w.hsc(kFirstSlider + i);
    const int to = bar->value() + step;
    // A slider at its limit stays, silently; the others still move.
    if (to >= bar->minimum() && to <= bar->maximum()) bar->setValue(to);
  }
  w.lbl(170)->setText(AverageText(Positions(w)));
}

// The driver counts from 0 here, the file's sections from 1: driver 4 with team 3 reads section 5
// and passes on 5, 124 and 142.
void ShowDriverProfile(MainWindowState& w, int16_t driver) {
  RunReporting(ErrorBoxForm::Information, [&] {
    const int16_t team =
        DriverWholeNumber(DriverSection(driver + 1), QStringLiteral("team_number"), DriverWorkingCopy);
    w.doors.profiles->ShowDriverDetails(w, w.drivers.DriverNames.value(driver), int16_t(driver + 1),
                                        int16_t(120 + driver), int16_t(139 + team));
  });
}

// Refills the box with driver names or with the current kind's captions, resets the sliders, then
// selects the first entry. Open edits must be settled before the call.
void FillProfilePropertyList(MainWindowState& w, bool driversView) {
  QComboBox* box = w.cbo(0);
  const bool ok = RunReporting(ErrorBoxForm::Information, [&] {
    // Clearing and adding the first item both change the current index; blocked, they start no
    // load. The block ends with this lambda.
    const QSignalBlocker block(box);
    box->clear();
    if (driversView) {
      // The list has its own order, so each item carries its driver number, counted from 1. The
      // labels below go by slot instead.
      for (int n : ListOrder(w.drivers.DriverNames)) box->addItem(w.drivers.DriverNames[n - 1], n);
      for (int i = 0; i < w.drivers.DriverNames.size(); ++i) {
        QLabel* name = w.lbl(kFirstNameLabel + i);
        name->setText(w.drivers.DriverNames[i]);
      }
    } else {
      box->addItems(Captions(CharacterKind(w)));
    }
    // Only the selection below chooses (and loads) an entry.
    box->setCurrentIndex(-1);
  });
  if (!ok) return;
  SetupAllDriversSliders(w);
  // Setting the sliders up is no edit, and what they held is gone.
  if (!w.drivers.ShowingState) Enable(w, 22, false);
  // The index was -1 and signals are on again, so this counts as a change and is signalled even
  // for the first entry.
  if (box->count() > 0) box->setCurrentIndex(0);
}

// Sizes the 19 name labels, or marks a hidden view so that FitOnShow calls this again when it is
// shown.
void FitPropertyNameLabels(MainWindowState& w) {
  // Sizing the names is for the eye: a hidden view has them sized at its next show.
  QWidget* view = w.fra(kPropertiesView);
  const bool hidden = !view->isVisible();
  // The property has no value until the next line first sets it, so the view gets one filter
  // however often this runs.
  if (hidden && !view->property(kFitOnShow).isValid()) new FitOnShow(w, view);
  view->setProperty(kFitOnShow, hidden);
  if (hidden) return;
  for (int n = 1; n <= kDriverCount; ++n) {
    const int left = n <= 10 ? 120 : 4440;
    // The mechanical layout places the names for both kinds, so they do not shift when the kind
    // changes.
    const int labelLeft = Layout(false, n <= 10 ? 0 : 1)->labelLeft;
    // The second column's names stop short of the first column's widest sliders.
    const PropertyLayoutRow* first = Layout(false, 0);
    const int minLeft = n <= 10 ? 0 : first->sliderLeft + first->sliderWidth + kNameGap;
    // The right edge falls at labelLeft - 840, which is 60 twips before the mechanical layout's
    // value label at labelLeft - 780.
    FitRightAligned(w.lbl(kFirstNameLabel - 1 + n), left, labelLeft - 840 - left, minLeft);
  }
}

// Changes between the Drivers and the Properties view. Each branch first settles the edits of the
// view being left, because refilling the shared box resets the sliders and selects a new entry.
void SwitchDriverView(MainWindowState& w) {
  try {
    const bool drivers = DriversViewShown(w);
    QWidget* frame = w.fra(22);
    QTabWidget* tabs = w.tabDrivers(3);
    w.img(0)->setVisible(drivers);
    w.fra(21)->setVisible(!drivers);
    if (drivers) {
      AskSaveAllDriversChanges(w, false);
      FillProfilePropertyList(w, true);
      // Both branches end the box at 9015 twips (6360 + 2655 and 6750 + 2265), so only its left
      // edge moves.
      twips::Move(w.cbo(0), 6360, 0, 2655, twips::FromPixels(w.cbo(0)->height()));
      frame->hide();
      tabs->show();
      tabs->raise();
      Enable(w, 22, false);
    } else {
      AskSaveDriverChanges(w, false);
      FillProfilePropertyList(w, false);
      twips::Move(w.cbo(0), 6750, 0, 2265, twips::FromPixels(w.cbo(0)->height()));
      tabs->hide();
      frame->show();
      frame->raise();
      // The question has been answered by now, so what was not saved is dropped: buttons and flags
      // must not report it as pending later.
      Enable(w, 2, false);
      Enable(w, 4, false);
      Enable(w, 7, false);
      w.drivers.BumpOrderChanged = false;
      w.drivers.DriverTeamChanged = false;
      w.drivers.HelmetColorChanged = false;
    }
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

}  // namespace tavrin::drivers
