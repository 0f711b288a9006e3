#include "catalogue/catalogue.h"

#include <algorithm>
#include <vector>

#include "app/controls.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/resources.h"
#include "app/startup.h"
#include "catalogue/parameters.h"
#include "platform/dialogs.h"
#include "platform/vb.h"

namespace tavrin::catalogue {

namespace {

constexpr int kFirstFailureSlider = 28;
constexpr int kLastFailureSlider = 40;
constexpr int kSwitchSave = 142;

// The value labels that a new file's opening empties; several belong to the
// driver pages and are skipped while those pages are not built.
constexpr int kClearedLabels[] = {0,  2,  6,  10, 11, 14, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,
                                  38, 39, 41, 51, 52, 53, 54, 56, 50, 66, 67, 68, 69, 70, 71};

const SwitchRow* FindSwitch(int box) {
  for (const SwitchRow& s : Switches())
    if (s.box == box) return &s;
  return nullptr;
}

}  // namespace

bool WarnValueOutOfRange(const QString& Section, const QString& Key, const QString& Caption,
                         const QString& GroupCaption) {
  try {
    platform::dialogs::YesNoRequest request(platform::dialogs::EnterAnswers::Yes);
    request.myWidth = kOutOfRangeWidth;
    request.myHeight = kOutOfRangeHeight;
    request.yesTooltip = LoadResString(kOutOfRangeYesTooltip);
    request.noTooltip = LoadResString(kOutOfRangeNoTooltip);
    request.message = OutOfRangeQuestion(Section, Key, Caption, GroupCaption);
    return platform::dialogs::Current().SkinnedYesNo(request);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
    return false;
  }
}

Catalogue::Catalogue(ControlArray<QScrollBar>& hsc, ControlArray<QLabel>& lbl, ControlArray<QCheckBox>& chk,
                     ControlArray<QPushButton>& cmd, QHash<QString, bool>& groupLoading)
    : hsc_(hsc), lbl_(lbl), chk_(chk), cmd_(cmd), groupLoading_(groupLoading) {
  changeRoute_ = [this](int index) { hsc_Change(index); };
}

void Catalogue::SetChangeRoute(std::function<void(int)> route) {
  if (route)
    changeRoute_ = std::move(route);
  else
    changeRoute_ = [this](int index) { hsc_Change(index); };
}

void Catalogue::ConnectDirect(QObject* context) {
  hsc_.Connect(&QScrollBar::valueChanged, context, [this](int index, int) { hsc_Change(index); });
  hsc_.Connect(&QScrollBar::sliderMoved, context, [this](int index, int) { hsc_Scroll(index); });
  chk_.Connect(&QCheckBox::toggled, context, [this](int index, bool) { chk_Click(index); });
  cmd_.Connect(&QPushButton::clicked, context, [this](int index, bool) { cmd_Click(index); });
}

// ---- registration and loading

void Catalogue::GiveSliderPosition(int index, int position) {
  QScrollBar* s = hsc_(index);
  if (position < s->minimum() || position > s->maximum()) throw platform::vb::Error(platform::vb::ErrInvalidProperty);
  s->setValue(position);
}

void Catalogue::RegisterParameter(int16_t Index, double Scale, const QString& Section, const QString& Key,
                                  const QString& File, const QString& Caption, const QString& GroupCaption,
                                  int16_t DefaultPosition) {
  try {
    const QString text = GetIniValue(Section, Key, File);
    // A slider whose page is not made yet has the table's range and keeps what
    // it is given (asked again after the question: its answer may have made it).
    const SliderRow* row = Held(Index) ? FindSlider(Index) : nullptr;
    const QScrollBar* slider = row ? nullptr : hsc_(Index);
    const Conversion c =
        ConvertFileText(text, Scale, row ? row->min : slider->minimum(), row ? row->max : slider->maximum());
    auto place = [this, Index](int position) {
      HeldSlider* held = Held(Index);
      if (!held) return GiveSliderPosition(Index, position);
      const SliderRow* r = FindSlider(Index);
      if (position < r->min || position > r->max) throw platform::vb::Error(platform::vb::ErrInvalidProperty);
      held->position = position;
    };
    auto enable = [this, Index](bool on) {
      if (HeldSlider* held = Held(Index))
        held->enabled = on;
      else
        hsc_(Index)->setEnabled(on);
    };
    auto report = [this, &Section, &Key](std::function<void()> show) {
      if (batchDepth_ > 0)
        deferred_.push_back({Section + QStringLiteral(" / ") + Key, std::move(show)});
      else
        show();
    };
    switch (c.outcome) {
      case LoadOutcome::OutOfRange: {
        place(DefaultPosition);
        const bool yes = WarnValueOutOfRange(Section, Key, Caption, GroupCaption);
        enable(yes);
        if (yes) DefaultAccepted = true;
        break;
      }
      case LoadOutcome::Corrupt:
        report([message = CorruptValueMessage(File, Section, Key, text)] {
          platform::dialogs::Current().MessageBox(message, AppTitle + QStringLiteral("Error"),
                                                  platform::dialogs::Icon::Exclamation);
        });
        // The slider still holds the previous file's value: disabled, its
        // group's writer leaves this file's key alone.
        enable(false);
        return;
      case LoadOutcome::Overflow:
        report([] { ErrorReport(platform::vb::Error(platform::vb::ErrOverflow)); });
        enable(false);
        return;
      case LoadOutcome::Success:
        place(c.position);
        enable(true);
        break;
    }
    if (Held(Index))
      HeldChange(Index);
    else
      changeRoute_(Index);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

// ---- pages made on first need

void Catalogue::DeferPage(int frame) { deferredPages_.insert(frame); }

Catalogue::HeldSlider* Catalogue::Held(int index) {
  if (deferredPages_.empty()) return nullptr;
  const SliderRow* row = FindSlider(index);
  return row && Deferred(row->group) ? &held_[index] : nullptr;
}

void Catalogue::HeldChange(int index) {
  HeldSlider& held = held_[index];
  held.shown = true;
  held.cleared = false;
  const Group g = FindSlider(index)->group;
  SetSaveEnabled(g, !IsLoading(g));
}

void Catalogue::PageMade(int frame) {
  if (!deferredPages_.erase(frame)) return;
  for (const GroupRow& g : Groups()) {
    if (g.frame != frame) continue;
    QPushButton* save = cmd_(g.save);
    const bool saveEnabled = save->isEnabled();
    const bool loading = IsLoading(g.group);
    SetLoading(g.group, true);
    try {
      if (g.group == Group::MagicFlags) {
        const std::map<int, bool> ticks = std::move(heldTicks_);
        heldTicks_.clear();
        for (const auto& [box, ticked] : ticks) chk_(box)->setChecked(ticked);
      }
      for (const SliderRow& row : SlidersOf(g.group)) {
        const auto found = held_.find(row.slider);
        if (found == held_.end()) continue;
        const HeldSlider held = found->second;
        held_.erase(found);
        if (held.position) GiveSliderPosition(row.slider, *held.position);
        hsc_(row.slider)->setEnabled(held.enabled);
        if (held.shown) changeRoute_(row.slider);
        if (held.cleared) lbl_(row.label)->setText(QString());
      }
    } catch (const platform::vb::Error& e) {
      ErrorReport(e);
    }
    SetLoading(g.group, loading);
    save->setEnabled(saveEnabled);
  }
}

std::optional<Catalogue::SliderState> Catalogue::HeldState(int index) const {
  const SliderRow* row = FindSlider(index);
  if (!row || !Deferred(row->group)) return std::nullopt;
  const auto found = held_.find(index);
  if (found == held_.end()) return std::nullopt;
  const HeldSlider& held = found->second;
  if (!held.enabled) return SliderState{held.position.value_or(0), false};
  if (!held.position) return std::nullopt;
  return SliderState{*held.position, true};
}

bool Catalogue::IsLoading(Group g) const { return groupLoading_.value(QString::fromLatin1(Info(g).key), false); }

void Catalogue::SetLoading(Group g, bool loading) { groupLoading_[QString::fromLatin1(Info(g).key)] = loading; }

void Catalogue::ClearGroupLoadingFlags() {
  for (const GroupRow& g : Groups()) SetLoading(g.group, false);
}

void Catalogue::SetSaveEnabled(Group g, bool enabled) { cmd_(Info(g).save)->setEnabled(enabled); }

void Catalogue::DisableSaveButtons() {
  for (const GroupRow& g : Groups())
    if (QPushButton* b = cmd_.Find(g.save)) b->setEnabled(false);
}

void Catalogue::LoadGroup(Group g) {
  ReportBatch batch(*this);
  if (g == Group::MagicFlags) {
    LoadSwitches();
    return;
  }
  const GroupRow& info = Info(g);
  const QString groupCaption = QString::fromLatin1(info.caption);
  SetLoading(g, true);
  DefaultAccepted = false;
  try {
    for (const SliderRow& row : SlidersOf(g))
      RegisterParameter(row.slider, row.scale, QString::fromLatin1(row.section), QString::fromLatin1(row.key),
                        AIWorkingCopy, QString::fromLatin1(row.caption), groupCaption, row.loadDefault);
    if (DefaultAccepted) SetSaveEnabled(g, true);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  DefaultAccepted = false;
  SetLoading(g, false);
}

void Catalogue::LoadSwitches() {
  SetLoading(Group::MagicFlags, true);
  try {
    for (const SwitchRow& s : Switches()) {
      const QString text = GetIniValue(QStringLiteral("magic"), QString::fromLatin1(s.key), AIWorkingCopy);
      if (Deferred(Group::MagicFlags))
        heldTicks_[s.box] = SwitchTicked(s, text);
      else
        chk_(s.box)->setChecked(SwitchTicked(s, text));
    }
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  SetLoading(Group::MagicFlags, false);
}

void Catalogue::LoadAllGroups() {
  ReportBatch batch(*this);
  try {
    for (const GroupRow& g : Groups()) LoadGroup(g.group);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

Catalogue::ReportBatch::ReportBatch(Catalogue& catalogue, QString fileName, QString fileKind, int limit)
    : scope_(catalogue.batchDepth_, [&catalogue] { catalogue.ShowDeferredReports(); }) {
  if (!scope_.Outermost()) return;
  catalogue.batchLimit_ = limit;
  catalogue.deferred_.clear();
  catalogue.batchFile_ = GetBaseName(fileName.isEmpty() ? AIWorkingCopy : fileName) + QStringLiteral(".ini");
  catalogue.batchKind_ = std::move(fileKind);
}

void Catalogue::ShowDeferredReports() {
  std::vector<DeferredReport> reports;
  reports.swap(deferred_);
  if (reports.size() > size_t(batchLimit_)) {
    // Not a complete file of its kind: one box instead of one for each missing value.
    QStringList keys;
    for (const DeferredReport& r : reports) keys << r.key;
    ShowIncompleteFileBox(batchFile_, batchKind_, keys);
  } else {
    for (const DeferredReport& r : reports) r.show();
  }
}

void ShowIncompleteFileBox(const QString& file, const QString& kind, const QStringList& keys) {
  QStringList shown = keys.mid(0, 10);
  if (keys.size() > 10) shown << QStringLiteral("...");
  platform::dialogs::Current().MessageBox(
      QStringLiteral("%1 of the values in the file %2 are missing or are not numbers, so it does not look like a "
                     "complete %3. Their sliders stay disabled and saving leaves those keys alone:\r\n\r\n")
              .arg(keys.size())
              .arg(file, kind) +
          shown.join(QStringLiteral("\r\n")),
      AppTitle + QStringLiteral("Error"), platform::dialogs::Icon::Exclamation);
}

void Catalogue::ClearValueLabels() {
  for (int i : kClearedLabels) {
    if (!deferredPages_.empty())
      if (const auto row =
              std::find_if(Sliders().begin(), Sliders().end(), [i](const SliderRow& r) { return r.label == i; });
          row != Sliders().end() && Deferred(row->group)) {
        held_[row->slider].cleared = true;
        continue;
      }
    if (QLabel* l = lbl_.Find(i)) l->setText(QString());
  }
}

// ---- display

void Catalogue::UpdateLabel(int index) {
  const SliderRow* row = FindSlider(index);
  if (!row) return;
  // The thumb's position: while a drag is under way it is ahead of the value.
  const int position = hsc_(index)->sliderPosition();
  QLabel* label = lbl_(row->label);
  label->setText(DisplayText(*row, position));
  FitCaption(label);
  if (row->rangeAdvice) {
    const Advice advice = RangeAdvice(position);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, advice.color);
    label->setPalette(pal);
    label->setToolTip(advice.tooltip);
  }
  if (row->group == Group::ProblemsFailures) UpdateProblemsFailuresAverage();
}

void Catalogue::UpdateLabelOf(Group g, int index) {
  const SliderRow* row = FindSlider(index);
  if (row && row->group == g) UpdateLabel(index);
}

void Catalogue::UpdateProblemsFailuresAverage() {
  std::vector<int> positions;
  for (int i = kFirstFailureSlider; i <= kLastFailureSlider; ++i) positions.push_back(hsc_(i)->sliderPosition());
  lbl_(kAverageLabel)->setText(QString::number(FailureAverage(positions)) + QLatin1Char('%'));
}

// ---- reset

void Catalogue::DefaultGroup(Group g) {
  if (g == Group::MagicFlags) {
    ResetSwitches();
    return;
  }
  try {
    std::vector<const SliderRow*> rows;
    for (const SliderRow& row : SlidersOf(g))
      if (row.reset != kNoReset) rows.push_back(&row);
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->resetOrder < b->resetOrder; });
    for (const SliderRow* row : rows) GiveSliderPosition(row->slider, row->reset);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void Catalogue::ResetSwitches() {
  try {
    for (const SwitchRow& s : Switches()) chk_(s.box)->setChecked(s.resetTicked);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

// ---- handlers

bool Catalogue::hsc_Change(int index) {
  const SliderRow* row = FindSlider(index);
  if (!row) return false;
  try {
    UpdateLabel(index);
    SetSaveEnabled(row->group, !IsLoading(row->group));
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  return true;
}

bool Catalogue::hsc_Scroll(int index) {
  const SliderRow* row = FindSlider(index);
  if (!row) return false;
  try {
    UpdateLabel(index);
    SetSaveEnabled(row->group, true);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  return true;
}

bool Catalogue::chk_Click(int index) {
  if (!FindSwitch(index)) return false;
  try {
    // A tick set by code while the switches load is no edit; it must not take
    // away a Save that a real edit enabled either.
    if (!IsLoading(Group::MagicFlags)) cmd_(kSwitchSave)->setEnabled(true);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  return true;
}

bool Catalogue::cmd_Click(int index) {
  for (const GroupRow& g : Groups())
    if (g.reset == index) {
      DefaultGroup(g.group);
      return true;
    }
  for (const ResetAllRow& r : ResetAllButtons())
    if (r.button == index) {
      for (int i = 0; i < r.count; ++i) DefaultGroup(r.groups[i]);
      return true;
    }
  return false;
}

}  // namespace tavrin::catalogue
