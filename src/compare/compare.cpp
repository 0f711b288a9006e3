#include "compare/compare.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

#include "app/controls.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/resources.h"
#include "drivers/drivereditor.h"
#include "platform/dialogs.h"
#include "platform/vb.h"
#include "routing/wiring.h"

namespace tavrin::compare {
namespace vb = platform::vb;

namespace {

const QString kMagicFlags = QStringLiteral("MagicFlags");

double Strict(const QString& text) {
  const auto v = vb::ParseNumber(text);
  if (!v) throw vb::Error(vb::ErrTypeMismatch);
  return *v;
}

double Finite(double v) {
  if (!std::isfinite(v)) throw vb::Error(vb::ErrOverflow);
  return v;
}

QString Shape(double v, const QString& pattern) { return pattern.isEmpty() ? vb::CStr(v) : vb::Format(v, pattern); }

constexpr char kDesignGeometry[] = "tavrinCompareDesign";
constexpr int kGapPixels = 2;

// How far a label may grow to one side before it meets a visible neighbour
// of its row (or the edge of its container).
int FreeRoom(const QLabel* l, bool left) {
  const QRect r = l->geometry();
  // A page never shown yet has no size of its own: its controls mark its extent.
  const QWidget* parent = l->parentWidget();
  const int width = std::max(parent->width(), parent->childrenRect().right() + 1);
  int room = left ? r.left() : width - r.right() - 1;
  for (const QObject* o : parent->children()) {
    const auto* other = qobject_cast<const QWidget*>(o);
    if (!other || other == l || other->isHidden() || other->isWindow()) continue;
    const QRect g = other->geometry();
    if (g.bottom() < r.top() || g.top() > r.bottom()) continue;  // another row
    if (left && g.right() < r.left()) room = std::min(room, r.left() - g.right() - 1 - kGapPixels);
    if (!left && g.left() > r.right()) room = std::min(room, g.left() - r.right() - 1 - kGapPixels);
  }
  return std::max(room, 0);
}

// Sets a label's text from its design rectangle. A compare text shows whole
// without covering the captions beside it: the label may take the free room,
// first on the side its text grows to, with the largest font that fits there
// (FitCaption), and then keeps only the width that font needs. The current
// values fit as the value display fits them, by the font alone, so the
// release gives the design back.
void Put(MainWindowState& w, int label, const QString& text, bool mayGrow = true) {
  QLabel* l = w.lbl.Find(label);
  if (!l) return;
  const QVariant design = l->property(kDesignGeometry);
  if (design.isValid()) l->setGeometry(design.toRect());
  l->setText(text);
  const QRect r = l->geometry();
  if (!mayGrow || !l->parentWidget()) {
    FitCaption(l);
    return;
  }
  if (!design.isValid()) l->setProperty(kDesignGeometry, r);
  const bool growLeft = l->alignment() & Qt::AlignRight;
  const int roomLeft = FreeRoom(l, true), roomRight = FreeRoom(l, false);
  l->setGeometry(r.adjusted(-roomLeft, 0, roomRight, 0));
  FitCaption(l);
  const CaptionFit fit = MeasureCaption(l);
  int extra = std::max(0, fit.needs - fit.has + l->width() - r.width());
  extra = std::min(extra, roomLeft + roomRight);
  const int preferred = std::min(extra, growLeft ? roomLeft : roomRight);
  const int other = extra - preferred;
  l->setGeometry(r.adjusted(-(growLeft ? preferred : other), 0, growLeft ? other : preferred, 0));
}

int Position(const MainWindowState& w, int slider) {
  QScrollBar* b = w.hsc.Find(slider);
  return b ? b->value() : 0;
}

// The failure average from the thirteen positions, halves to even.
int ProblemsFailuresAverage(const MainWindowState& w) {
  int sum = 0;
  for (int i = 28; i <= 40; ++i) sum += Position(w, i);
  return static_cast<int>(std::nearbyint(sum / 13.0));
}

bool IsDriverPage(const QString& group) { return group == kDriverCharacter || group == kDriverMechanical; }

QString StandardFile(const QString& group) {
  return IsDriverPage(group) ? StandardDriverWorkingCopy : StandardAIWorkingCopy;
}

QString SectionOf(const MainWindowState& w, const CompareGroup& g, const CompareRow& row) {
  if (!row.section.isEmpty()) return row.section;
  if (IsDriverPage(g.group)) {
    QComboBox* drivers = w.cbo.Find(0);
    const int number = drivers && drivers->currentIndex() >= 0 ? drivers->currentData().toInt() : 0;
    return QStringLiteral("driver_%1").arg(number);
  }
  return g.section;
}

// Each press opens a hold of its group; the release closes it. A press that
// finds its hold closed after a read (the release was handled while it read)
// stops writing and shows the current values.
quint64 BeginHold(MainWindowState& w, const QString& group) {
  const quint64 serial = ++w.compare.LastHold;
  w.compare.Holds[group] = serial;
  return serial;
}

bool StillHeld(const MainWindowState& w, const QString& group, quint64 serial) {
  return w.compare.Holds.value(group) == serial;
}

// A modal box may take the mouse's release: once it has closed with no mouse
// button down, the hold is over.
void AfterModalBox(MainWindowState& w, const QString& group) {
  if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
  routing::EndHold(w.cmd.Find(w.compare.HeldButton));
  w.compare.Holds.remove(group);
  ShowCurrent(w, group);
}

std::array<bool, 8> SwitchStates(const MainWindowState& w) {
  std::array<bool, 8> states{};
  const auto switches = SwitchCompares();
  for (size_t i = 0; i < switches.size() && i < states.size(); ++i) states[i] = w.Ticked(switches[i].box);
  return states;
}

// Sets one box without counting as an edit: the switches' loading flag is up,
// and Save keeps the state it had.
void SetSwitch(MainWindowState& w, int box, bool ticked) {
  QCheckBox* c = w.chk.Find(box);
  if (!c || c->isChecked() == ticked) return;
  bool& loading = w.GroupLoading[kMagicFlags];
  const bool before = loading;
  QPushButton* save = w.cmd.Find(catalogue::Info(catalogue::Group::MagicFlags).save);
  const bool saveEnabled = save && save->isEnabled();
  loading = true;
  c->setChecked(ticked);
  loading = before;
  if (save) save->setEnabled(saveEnabled);
}

void StoreSwitches(MainWindowState& w) {
  w.compare.HeldMagicFlags = SwitchStates(w);
  QPushButton* save = w.cmd.Find(catalogue::Info(catalogue::Group::MagicFlags).save);
  w.compare.SwitchSaveEnabled = save && save->isEnabled();
  w.compare.MagicFlagsStored = true;
}

void ShowDefaultsSwitches(MainWindowState& w) {
  BeginHold(w, kMagicFlags);
  StoreSwitches(w);
  for (const SwitchCompare& s : SwitchCompares()) SetSwitch(w, s.box, s.defaultsTicked);
}

void ShowStandardSwitches(MainWindowState& w) {
  const quint64 serial = BeginHold(w, kMagicFlags);
  if (StandardAIWorkingCopy.isEmpty()) {
    AskForStandardFile(w);
    return;
  }
  StoreSwitches(w);
  const CompareGroup* g = FindGroup(kMagicFlags);
  for (const SwitchCompare& s : SwitchCompares()) {
    const QString text = GetIniValue(g->section, s.key, StandardAIWorkingCopy);
    if (!StillHeld(w, kMagicFlags, serial)) return;  // the release has put the states back
    const bool zero = vb::Val(text) == 0;
    SetSwitch(w, s.box, zero == s.tickedWhenZero);
  }
}

void ShowCurrentSwitches(MainWindowState& w) {
  w.compare.Holds.remove(kMagicFlags);
  if (!w.compare.MagicFlagsStored) return;  // the press stored nothing
  w.compare.MagicFlagsStored = false;
  const auto switches = SwitchCompares();
  for (size_t i = 0; i < switches.size() && i < 8; ++i) SetSwitch(w, switches[i].box, w.compare.HeldMagicFlags[i]);
  QPushButton* save = w.cmd.Find(catalogue::Info(catalogue::Group::MagicFlags).save);
  if (save) save->setEnabled(w.compare.SwitchSaveEnabled);
}

// Reads the rows in their writing order; returns false when the hold ended
// while reading (the current values are then shown).
bool ShowStandardRows(MainWindowState& w, const CompareGroup& g, quint64 serial) {
  const auto rows = StandardRowsOf(g.group);
  const QString file = StandardFile(g.group);
  for (const CompareRow* row : rows) {
    if (row->standard == StandardRule::None) continue;
    const QString text = GetIniValue(SectionOf(w, g, *row), row->key, file);
    if (!StillHeld(w, g.group, serial)) {
      ShowCurrent(w, g.group);
      return false;
    }
    Put(w, row->label, StandardText(*row, text));
  }
  return true;
}

void ShowRatios(MainWindowState& w) {
  for (const CompareRow* row : RowsOf(kDriverCharacter)) {
    if (row->ratio < 0) continue;
    QLabel* value = w.lbl.Find(row->label);
    const double s = Strict(value ? value->text() : QString());
    const double v = Position(w, row->slider) / static_cast<double>(row->divisor);
    if (s == 0) throw vb::Error(v == 0 ? vb::ErrOverflow : vb::ErrDivisionByZero);
    const double ratio = Finite(v / s * 100);
    Put(w, row->ratio, vb::Format(ratio, QStringLiteral("00")) + QStringLiteral("%"));
    if (QLabel* r = w.lbl.Find(row->ratio)) r->setVisible(true);
  }
}

}  // namespace

QString StandardText(const CompareRow& row, const QString& read) {
  QString out;
  switch (row.standard) {
    case StandardRule::None:
    case StandardRule::AsRead:
      out = read;
      break;
    case StandardRule::Pattern: {
      const auto v = vb::ParseNumber(read);
      out = v ? vb::Format(*v, row.standardPattern) : read;
      break;
    }
    case StandardRule::Times:
      out = Shape(Finite(Strict(read) * row.factor), row.standardPattern);
      break;
    case StandardRule::Divide:
      out = Shape(Finite(Strict(read) / row.factor), row.standardPattern);
      break;
    case StandardRule::Rounded:
      out = QString::number(vb::CInt(Strict(read)));
      break;
    case StandardRule::Leading:
      out = vb::CStr(Finite(vb::Val(read) * row.factor));
      break;
  }
  return out + row.standardSuffix;
}

QString CurrentText(const CompareRow& row, int position) {
  switch (row.current) {
    case CurrentRule::Position:
    case CurrentRule::Average:
      return QString::number(position) + row.currentSuffix;
    case CurrentRule::Scaled:
      return vb::Format(position / static_cast<double>(row.divisor), row.currentPattern) + row.currentSuffix;
    case CurrentRule::Pattern:
      return vb::Format(position, row.currentPattern) + row.currentSuffix;
  }
  return {};
}

QString WithRelativeDifference(const QString& defaultText, int current) {
  const int d = static_cast<int>(vb::Val(defaultText));
  const int diff = current - d;
  if (diff == 0) return defaultText;
  return defaultText + QStringLiteral("  (") + (diff > 0 ? QStringLiteral("+") : QString()) + QString::number(diff) +
         QStringLiteral("%)");
}

void ShowDefaults(MainWindowState& w, const QString& group) {
  if (group == kMagicFlags) return ShowDefaultsSwitches(w);
  BeginHold(w, group);
  for (const CompareRow* row : RowsOf(group)) {
    if (!row->showsDefaults) continue;
    if (!row->relative) {
      Put(w, row->label, row->defaults);
      continue;
    }
    const int current = row->current == CurrentRule::Average ? ProblemsFailuresAverage(w) : Position(w, row->slider);
    Put(w, row->label, WithRelativeDifference(row->defaults, current));
  }
}

void ShowStandard(MainWindowState& w, const QString& group) {
  if (group == kMagicFlags) return ShowStandardSwitches(w);
  const CompareGroup* g = FindGroup(group);
  if (!g) return;
  const quint64 serial = BeginHold(w, group);
  if (StandardFile(group).isEmpty()) {
    AskForStandardFile(w);
    return;
  }
  try {
    if (!ShowStandardRows(w, *g, serial)) return;
    if (group == kDriverCharacter) ShowRatios(w);
  } catch (const vb::Error& e) {
    ErrorReport(e);
    AfterModalBox(w, group);
  }
}

void ShowCurrent(MainWindowState& w, const QString& group) {
  if (group == kMagicFlags) return ShowCurrentSwitches(w);
  w.compare.Holds.remove(group);
  for (const CompareRow* row : RowsOf(group)) {
    if (row->current == CurrentRule::Average)
      Put(w, row->label, QString::number(ProblemsFailuresAverage(w)) + QStringLiteral("%"), false);
    else
      Put(w, row->label, CurrentText(*row, Position(w, row->slider)), false);
    if (row->ratio >= 0)
      if (QLabel* r = w.lbl.Find(row->ratio)) r->setVisible(false);
  }
  if (group == kDriverMechanical) drivers::ShowDriverChanceLabels(w);
}

void ShowStandardDriverCharacter(MainWindowState& w) { ShowStandard(w, kDriverCharacter); }
void ShowStandardDriverMechanical(MainWindowState& w) { ShowStandard(w, kDriverMechanical); }
void RestoreDriverCharacterLabels(MainWindowState& w) { ShowCurrent(w, kDriverCharacter); }
void RestoreDriverChanceLabels(MainWindowState& w) { ShowCurrent(w, kDriverMechanical); }

void AskForStandardFile(MainWindowState& w) {
  platform::dialogs::YesNoRequest box;
  box.myWidth = 4300;
  box.myHeight = 1700;
  box.yesTooltip = LoadResString(127);
  box.noTooltip = LoadResString(128);
  box.message = LoadResString(129);
  const bool yes = platform::dialogs::Current().SkinnedYesNo(box);
  // The box took the mouse: the held button comes up, and its release is ignored.
  routing::EndHold(w.cmd.Find(w.compare.HeldButton));
  w.compare.HeldButton = -1;
  if (!yes) return;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (QTabWidget* t = w.tabDrivers.Find(0)) t->setCurrentIndex(2);
  if (QTabWidget* t = w.tabDrivers.Find(4)) t->setCurrentIndex(0);
}

}  // namespace tavrin::compare
