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
#include "app/workingcopies.h"
#include "catalogue/catalogue.h"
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
// On a caption that made room for a compare text: its own rectangle, and the label it made room for.
constexpr char kLentFrom[] = "tavrinCompareLentFrom";
constexpr char kLentTo[] = "tavrinCompareLentTo";
constexpr char kLentAlignment[] = "tavrinCompareLentAlignment";
// The driver page's average chance label, which its Show Defaults also fills.
constexpr int kDriverChanceAverage = 41;
// Kept between a caption's text and the compare text beside it.
constexpr int kTextGap = 5;

// A one-line caption beside the label whose text stands on the label's side, or none.
QLabel* Lender(QWidget* neighbour, bool onLeft) {
  auto* c = qobject_cast<QLabel*>(neighbour);
  if (!c || c->wordWrap() || c->text().isEmpty() || c->textFormat() == Qt::RichText ||
      c->property(kDesignGeometry).isValid())
    return nullptr;
  const Qt::Alignment towards = onLeft ? Qt::AlignRight : Qt::AlignLeft;
  return (c->alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute) == towards ? c : nullptr;
}

// The width of a caption's text broken at its best blank onto two lines; 0 for a single word.
int TwoLineWidth(const QLabel* c) {
  const QFontMetrics m = c->fontMetrics();
  const QString text = c->text();
  int best = 0;
  for (qsizetype at = text.indexOf(QLatin1Char(' ')); at > 0; at = text.indexOf(QLatin1Char(' '), at + 1)) {
    const int w = std::max(m.horizontalAdvance(text.left(at)), m.horizontalAdvance(text.mid(at + 1).trimmed()));
    if (best == 0 || w < best) best = w;
  }
  return best;
}

// The caption's rectangle on two lines, centred on its row, when no visible
// control above or below it is in the way; a null rectangle otherwise.
QRect TwoLinePlace(const QLabel* c) {
  const QRect r = c->geometry();
  const int height = 2 * c->fontMetrics().lineSpacing() + 2;
  if (height <= r.height()) return r;
  QRect place = r.adjusted(0, -(height - r.height()) / 2, 0, 0);
  place.setHeight(height);
  for (QObject* o : c->parentWidget()->children()) {
    auto* other = qobject_cast<QWidget*>(o);
    if (!other || other == c || other->isHidden() || other->isWindow()) continue;
    const QRect g = other->geometry();
    if (g.intersects(place) && !g.intersects(r)) return {};
  }
  return place;
}

// The blank a caption beside the label leaves before its text on one line.
int OneLineSlack(const QLabel* c) {
  if (!c) return 0;
  const CaptionFit fit = MeasureCaption(c);
  return std::max(0, fit.has - fit.needs);
}

// How far a caption beside the label can narrow on the label's side and keep
// its text whole: its blank on one line, or, when that is less than wanted,
// its width on two lines where its row leaves the room (`twoLines`).
int Slack(const QLabel* c, int wanted, bool& twoLines) {
  twoLines = false;
  const int oneLine = OneLineSlack(c);
  if (!c || oneLine >= wanted) return oneLine;
  const int two = TwoLineWidth(c);
  if (two == 0 || TwoLinePlace(c).isNull()) return oneLine;
  twoLines = true;
  return std::max(oneLine, c->contentsRect().width() - two);
}

// Narrows a caption on the label's side by `by` pixels, on two lines when
// asked; GiveBack undoes it.
void Lend(QLabel* caption, QLabel* l, bool onLeft, int by, bool twoLines) {
  if (by <= 0) return;
  if (!caption->property(kLentFrom).isValid()) caption->setProperty(kLentFrom, caption->geometry());
  caption->setProperty(kLentTo, QVariant::fromValue<QObject*>(l));
  QRect g = caption->geometry();
  if (twoLines) {
    g = TwoLinePlace(caption);
    caption->setProperty(kLentAlignment, int(caption->alignment()));
    caption->setWordWrap(true);
    caption->setAlignment((caption->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
  }
  caption->setGeometry(g.adjusted(onLeft ? 0 : by, 0, onLeft ? -by : 0, 0));
}

// The label's designed rectangle back, and the room its neighbours gave it.
void GiveBack(QLabel* l) {
  if (const QVariant design = l->property(kDesignGeometry); design.isValid()) l->setGeometry(design.toRect());
  if (!l->parentWidget()) return;
  for (QObject* o : l->parentWidget()->children()) {
    auto* c = qobject_cast<QLabel*>(o);
    if (!c || c->property(kLentTo).value<QObject*>() != l) continue;
    if (const QVariant alignment = c->property(kLentAlignment); alignment.isValid()) {
      c->setWordWrap(false);
      c->setAlignment(Qt::Alignment(alignment.toInt()));
    }
    c->setGeometry(c->property(kLentFrom).toRect());
    for (const char* p : {kLentFrom, kLentTo, kLentAlignment}) c->setProperty(p, QVariant());
  }
}

}  // namespace

// The label takes the free room beside it, first on the side its text grows
// to, then the blank that the captions beside it leave before their text
// (they move their text aside for the hold, onto two lines where one is not
// enough and their row has the height), with the largest font that fits
// there, never below the readable size (FitCaption), and keeps only the width
// that font needs.
void ShowHeldText(QLabel* l, const QString& text) {
  GiveBack(l);
  l->setText(text);
  if (!l->parentWidget()) return FitCaption(l);
  const QRect r = l->geometry();
  if (!l->property(kDesignGeometry).isValid()) l->setProperty(kDesignGeometry, r);
  const bool growLeft = l->alignment() & Qt::AlignRight;
  QLabel* beside[2] = {Lender(NearestBeside(l, true), true), Lender(NearestBeside(l, false), false)};
  // Beside a caption, the free room ends a text gap before it.
  int room[2] = {FreeRoom(l, true), FreeRoom(l, false)};
  for (int side : {0, 1})
    if (beside[side]) room[side] = std::max(0, room[side] + kFreeRoomGap - kTextGap);
  // What the text needs beyond its free room at the readable size.
  l->setGeometry(r.adjusted(-room[0], 0, room[1], 0));
  FitCaption(l);
  const int wanted = std::max(0, MeasureCaption(l).needs - (r.width() + room[0] + room[1]));
  bool twoLines[2] = {false, false};
  const int first = growLeft ? 0 : 1;
  int lend[2] = {};
  lend[first] = Slack(beside[first], wanted, twoLines[first]);
  lend[1 - first] = Slack(beside[1 - first], std::max(0, wanted - lend[first]), twoLines[1 - first]);
  l->setGeometry(r.adjusted(-room[0] - lend[0], 0, room[1] + lend[1], 0));
  FitCaption(l);
  const CaptionFit fit = MeasureCaption(l);
  int extra = std::max(0, fit.needs - fit.has + l->width() - r.width());
  // Free room first, the preferred side before the other; then the captions' blanks in the same order.
  int take[2][2] = {};  // [side][0 free room, 1 lent]
  for (int kind : {0, 1})
    for (int side : {first, 1 - first}) {
      take[side][kind] = std::min(extra, kind == 0 ? room[side] : lend[side]);
      extra -= take[side][kind];
    }
  l->setGeometry(r.adjusted(-(take[0][0] + take[0][1]), 0, take[1][0] + take[1][1], 0));
  for (int side : {0, 1})
    if (beside[side])
      Lend(beside[side], l, side == 0, take[side][1], twoLines[side] && take[side][1] > OneLineSlack(beside[side]));
}

void ShowCurrentText(QLabel* l, const QString& text) {
  GiveBack(l);
  l->setText(text);
  FitCaption(l);
}

namespace {

void Put(MainWindowState& w, int label, const QString& text, bool held = true) {
  QLabel* l = w.lbl.Find(label);
  if (!l) return;
  if (held)
    ShowHeldText(l, text);
  else
    ShowCurrentText(l, text);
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
  if (IsDriverPage(g.group)) return QStringLiteral("driver_%1").arg(drivers::ChosenDriverNumber(w));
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

// The switches' pending mark, which their Save button shows.
bool SwitchesPending(const MainWindowState& w) {
  return w.catalogue && w.catalogue->SavePending(catalogue::Group::MagicFlags);
}
void SetSwitchesPending(MainWindowState& w, bool pending) {
  if (w.catalogue) w.catalogue->SetSavePending(catalogue::Group::MagicFlags, pending);
}

// Sets one box without counting as an edit: the switches' loading flag is up,
// and Save keeps the state it had.
void SetSwitch(MainWindowState& w, int box, bool ticked) {
  QCheckBox* c = w.chk.Find(box);
  if (!c || c->isChecked() == ticked) return;
  bool& loading = w.GroupLoading[kMagicFlags];
  const bool before = loading;
  const bool saveEnabled = SwitchesPending(w);
  loading = true;
  c->setChecked(ticked);
  loading = before;
  SetSwitchesPending(w, saveEnabled);
}

void StoreSwitches(MainWindowState& w) {
  w.compare.HeldMagicFlags = SwitchStates(w);
  w.compare.SwitchSaveEnabled = SwitchesPending(w);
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
  // A copy that has gone is made again, as the viewer does; one that cannot be has said why.
  if (!StandardWorkingCopyReady(true)) {
    routing::EndHold(w.cmd.Find(w.compare.HeldButton));
    w.compare.Holds.remove(kMagicFlags);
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
  SetSwitchesPending(w, w.compare.SwitchSaveEnabled);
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
  if (!StandardWorkingCopyReady(!IsDriverPage(group))) {
    AfterModalBox(w, group);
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
  if (group == kDriverMechanical) {
    if (QLabel* average = w.lbl.Find(kDriverChanceAverage)) GiveBack(average);
    drivers::ShowDriverChanceLabels(w);
  }
}

void ShowStandardDriverCharacter(MainWindowState& w) { ShowStandard(w, kDriverCharacter); }
void ShowStandardDriverMechanical(MainWindowState& w) { ShowStandard(w, kDriverMechanical); }
void RestoreDriverCharacterLabels(MainWindowState& w) { ShowCurrent(w, kDriverCharacter); }
void RestoreDriverChanceLabels(MainWindowState& w) { ShowCurrent(w, kDriverMechanical); }

void AskForStandardFile(MainWindowState& w) {
  platform::dialogs::YesNoRequest box(platform::dialogs::EnterAnswers::Yes);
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
