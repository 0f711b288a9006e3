/*
 * Carries parameter values between INI files, a stored state of sliders and tick boxes, and
 * widgets whose pages may not have been made yet. A load passes each slider through ReadSlider,
 * writes the result into the state and repeats it on the widgets through OnPage; ShowPage later
 * fills a new page from that same state. User moves go the other way: a handler reads the widget,
 * updates the state and marks the group as pending. The group's loading flag tells the two
 * directions apart, so it must be set before a load touches a slider and put back afterwards.
 */
#include "catalogue/catalogue.h"

#include <algorithm>
#include <array>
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

// Both ends are included: the failure average is taken over 13 sliders, 28 to 40.
constexpr int kFirstFailureSlider = 28;
constexpr int kLastFailureSlider = 40;

// The value labels that a new AI file's opening empties. The driver page's
// show the driver file, which that opening leaves as it is.
constexpr int kClearedLabels[] = {0, 2, 6, 10, 11};

// The name of each group's page, made once: every value a load gives asks for it.
const QString& PageOf(Group g) {
  // Indexed by the group's enum value, not by its place in the table, so the rows of Groups() may
  // stand in any order.
  static const std::array<QString, kGroupCount> names = [] {
    std::array<QString, kGroupCount> out;
    for (const GroupRow& row : Groups()) out[size_t(row.group)] = PageName(row.frame);
    return out;
  }();
  return names[size_t(g)];
}

const SwitchRow* FindSwitch(int box) {
  for (const SwitchRow& s : Switches())
    if (s.box == box) return &s;
  return nullptr;
}

}  // namespace

// Asks at once even while a batch is open, because the answer decides whether the slider is
// enabled.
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
    // A question that fails counts as No, so the slider ends up disabled.
    return false;
  }
}

// The arrays and the flags are held by reference and must outlive the catalogue. The starting
// position is 0 clamped into the range: a range of -50 to 50 starts at 0, one of 10 to 100 starts
// at 10.
Catalogue::Catalogue(ControlArray<QScrollBar>& hsc, ControlArray<QLabel>& lbl, ControlArray<QCheckBox>& chk,
                     ControlArray<QPushButton>& cmd, QHash<QString, bool>& groupLoading)
    : hsc_(hsc), lbl_(lbl), chk_(chk), cmd_(cmd), groupLoading_(groupLoading) {
  changeRoute_ = [this](int index) { hsc_Change(index); };
  // As the pages are built: each slider where its range puts 0, every box unticked.
  for (const SliderRow& row : Sliders()) sliders_[row.slider].position = std::clamp(0, int(row.min), int(row.max));
  for (const SwitchRow& s : Switches()) ticks_[s.box] = false;
}

QString PageName(int fraIndex) { return QStringLiteral("parameters(%1)").arg(fraIndex); }

// An empty function brings the default back, so changeRoute_ can always be called without a test.
void Catalogue::SetChangeRoute(std::function<void(int)> route) {
  if (route)
    changeRoute_ = std::move(route);
  else
    changeRoute_ = [this](int index) { hsc_Change(index); };
}

// Qt emits valueChanged only when the value differs, which is why the loads also call changeRoute_
// themselves. A load that does move a slider may thus run hsc_Change twice, with the same result.
void Catalogue::ConnectDirect(QObject* context) {
  hsc_.Connect(&QScrollBar::valueChanged, context, [this](int index, int) { hsc_Change(index); });
  hsc_.Connect(&QScrollBar::sliderMoved, context, [this](int index, int) { hsc_Scroll(index); });
  chk_.Connect(&QCheckBox::toggled, context, [this](int index, bool) { chk_Click(index); });
  cmd_.Connect(&QPushButton::clicked, context, [this](int index, bool) { cmd_Click(index); });
}

// ---- registration and loading

void Catalogue::GiveSliderPosition(int index, int position) {
  // Raises an error rather than letting Qt clamp: with a range of 0 to 100, 100 is accepted and
  // 101 raises ErrInvalidProperty.
  QScrollBar* s = hsc_(index);
  if (position < s->minimum() || position > s->maximum()) throw platform::vb::Error(platform::vb::ErrInvalidProperty);
  s->setValue(position);
}

// Two results look alike but differ: a read without a position disables the slider and keeps its
// old position, while nullopt tells the caller to change nothing at all.
std::optional<Catalogue::SliderRead> Catalogue::ReadSlider(const ValueSource& v) {
  try {
    const QString text = GetIniValue(v.section, v.key, v.file);
    const Conversion c = ConvertFileText(text, v.scale, v.minimum, v.maximum);
    // Inside a batch the box is stored and shown after this call has returned, so what `show`
    // needs must be captured by value; `v` is used only to build the key.
    auto report = [this, &v](std::function<void()> show) {
      if (batchDepth_ > 0)
        deferred_.push_back({v.section + QStringLiteral(" / ") + v.key, std::move(show)});
      else
        show();
    };
    SliderRead read;
    switch (c.outcome) {
      case LoadOutcome::OutOfRange:
        // A slider cannot take a default outside its range: that is an error, not a question.
        if (v.defaultPosition < v.minimum || v.defaultPosition > v.maximum)
          throw platform::vb::Error(platform::vb::ErrInvalidProperty);
        // The default becomes the position whatever the answer. With a default of 50, Yes gives 50
        // on an enabled slider and No gives 50 on a disabled one.
        read.position = v.defaultPosition;
        read.enabled = read.defaultAccepted = WarnValueOutOfRange(v.section, v.key, v.caption, v.groupCaption);
        break;
      case LoadOutcome::Corrupt:
        report([message = CorruptValueMessage(v.file, v.section, v.key, text)] {
          platform::dialogs::Current().MessageBox(message, AppTitle + QStringLiteral("Error"),
                                                  platform::dialogs::Icon::Exclamation);
        });
        // The slider still holds the previous file's value: disabled, its
        // writer leaves this file's key alone.
        break;
      case LoadOutcome::Overflow:
        report([] { ErrorReport(platform::vb::Error(platform::vb::ErrOverflow)); });
        break;
      case LoadOutcome::Success:
        read.position = c.position;
        read.enabled = true;
        break;
    }
    return read;
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
    // An empty SliderRead here would disable the slider; nullopt leaves it as it was.
    return std::nullopt;
  }
}

void Catalogue::RegisterParameter(int16_t Index, double Scale, const QString& Section, const QString& Key,
                                  const QString& File, const QString& Caption, const QString& GroupCaption,
                                  int16_t DefaultPosition) {
  try {
    // The slider takes its value into the state, and onto its page when that stands.
    const SliderRow* row = FindSlider(Index);
    if (!row) return;
    const auto read =
        ReadSlider({Section, Key, File, Caption, GroupCaption, Scale, row->min, row->max, DefaultPosition});
    if (!read) return;
    // Only ever raised here, so one Yes survives the sliders read after it until LoadGroup looks
    // at it.
    if (read->defaultAccepted) DefaultAccepted = true;
    if (read->position) {
      // The state comes first: when the page is not made, the step below does not run and ShowPage
      // has only the state to go by.
      sliders_[Index].position = *read->position;
      OnPage(row->group, [this, Index, position = *read->position] { GiveSliderPosition(Index, position); });
    }
    sliders_[Index].enabled = read->enabled;
    OnPage(row->group, [this, Index, on = read->enabled] { hsc_(Index)->setEnabled(on); });
    // Called even when the thumb did not move. If the slider stood at 40 and the new file also
    // gives 40, Qt emits nothing, yet a label emptied by ClearValueLabels must be written again.
    if (read->position) Changed(*row);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

// Works on the widget directly, with no stored state behind it, so the slider must exist. The
// default route ignores an index that is not in the slider table; such a slider needs a route set
// with SetChangeRoute.
void Catalogue::ShowRead(int16_t index, const SliderRead& read) {
  try {
    if (read.position) GiveSliderPosition(index, *read.position);
    hsc_(index)->setEnabled(read.enabled);
    if (read.position) changeRoute_(index);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

// ---- what the pages show

void Catalogue::OnPage(Group g, const std::function<void()>& step) {
  // The step runs now or not at all, nothing is queued. Whatever a step shows must therefore also
  // be written to the state by its caller.
  if (pages_)
    pages_->IfMade(PageOf(g), step);
  else
    step();
}

// Sets the same marks as UpdateLabel, because without a page the route is not called. During a
// load this also clears the group's pending mark, since the values now come from the file.
void Catalogue::Changed(const SliderRow& row) {
  SliderState& s = sliders_[row.slider];
  s.shown = true;
  s.blank = false;
  SetSavePending(row.group, !IsLoading(row.group));
  OnPage(row.group, [this, &row] { changeRoute_(row.slider); });
}

// Looks up with find, since operator[] would add an entry for an unknown index.
const Catalogue::SliderState* Catalogue::Slider(int index) const {
  const auto found = sliders_.find(index);
  return found == sliders_.end() ? nullptr : &found->second;
}

bool Catalogue::Ticked(int box) const {
  const auto found = ticks_.find(box);
  return found != ticks_.end() && found->second;
}

void Catalogue::ShowPage(int frame) {
  for (const GroupRow& g : Groups()) {
    if (g.frame != frame) continue;
    // The show's changes are no edit: the group's mark stays as the state holds it.
    const bool pending = SavePending(g.group);
    // Kept and put back instead of simply cleared, as the page may be made while its group is
    // loading.
    const bool loading = IsLoading(g.group);
    SetLoading(g.group, true);
    try {
      if (g.group == Group::MagicFlags)
        for (const SwitchRow& s : Switches()) chk_(s.box)->setChecked(ticks_[s.box]);
      for (const SliderRow& row : SlidersOf(g.group)) {
        // A copy: the change raised below writes the state back.
        const SliderState s = sliders_[row.slider];
        GiveSliderPosition(row.slider, s.position);
        hsc_(row.slider)->setEnabled(s.enabled);
        // A slider already at its position emits no change, so the label is written through the
        // route.
        if (s.shown) changeRoute_(row.slider);
        // Has to follow the route, which writes the label and clears the blank mark; emptied
        // earlier, the label would show its value again.
        if (s.blank) {
          lbl_(row.label)->setText(QString());
          sliders_[row.slider].blank = true;
        }
      }
    } catch (const platform::vb::Error& e) {
      ErrorReport(e);
    }
    SetLoading(g.group, loading);
    // hsc_Change sets the mark to false while the loading flag is on, so a mark that stood before
    // the show is restored here.
    SetSavePending(g.group, pending);
  }
}

bool Catalogue::IsLoading(Group g) const { return groupLoading_.value(QString::fromLatin1(Info(g).key), false); }

void Catalogue::SetLoading(Group g, bool loading) { groupLoading_[QString::fromLatin1(Info(g).key)] = loading; }

void Catalogue::ClearGroupLoadingFlags() {
  for (const GroupRow& g : Groups()) SetLoading(g.group, false);
}

// The mark is stored even when the page, and with it the Save button, does not stand yet.
void Catalogue::SetSavePending(Group g, bool pending) {
  pending_[size_t(g)] = pending;
  OnPage(g, [this, g, pending] { cmd_(Info(g).save)->setEnabled(pending); });
}

bool Catalogue::AnySavePending() const {
  return std::any_of(pending_.begin(), pending_.end(), [](bool p) { return p; });
}

void Catalogue::DisableSaveButtons() {
  for (const GroupRow& g : Groups()) SetSavePending(g.group, false);
}

void Catalogue::LoadGroup(Group g) {
  // Inside LoadAllGroups this batch is nested and its reports wait for the outer one; called
  // alone, it is the outermost.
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
    // An accepted default differs from what the file holds and still has to be saved. This must
    // follow the loop, because each slider loaded sets the mark back to false.
    if (DefaultAccepted) SetSavePending(g, true);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  DefaultAccepted = false;
  SetLoading(g, false);
}

// Unlike a slider load, this leaves the pending mark alone: chk_Click changes no mark while the
// loading flag is on.
void Catalogue::LoadSwitches() {
  SetLoading(Group::MagicFlags, true);
  try {
    for (const SwitchRow& s : Switches()) {
      const QString text = GetIniValue(QStringLiteral("magic"), QString::fromLatin1(s.key), AIWorkingCopy);
      const bool ticked = ticks_[s.box] = SwitchTicked(s, text);
      OnPage(Group::MagicFlags, [this, &s, ticked] { chk_(s.box)->setChecked(ticked); });
    }
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  SetLoading(Group::MagicFlags, false);
}

void Catalogue::LoadAllGroups() {
  // One batch spans all groups, so the limit counts them together: three unreadable values in one
  // group and three in another make six, which is over five and gives a single box.
  ReportBatch batch(*this);
  try {
    for (const GroupRow& g : Groups()) LoadGroup(g.group);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

Catalogue::ReportBatch::ReportBatch(Catalogue& catalogue, QString fileName, QString fileKind, int limit)
    : scope_(catalogue.batchDepth_, [&catalogue] { catalogue.ShowDeferredReports(); }) {
  // A nested batch leaves the outer one's file name, kind, limit and collected reports untouched.
  if (!scope_.Outermost()) return;
  catalogue.batchLimit_ = limit;
  catalogue.deferred_.clear();
  catalogue.batchFile_ = GetBaseName(fileName.isEmpty() ? AIWorkingCopy : fileName) + QStringLiteral(".ini");
  catalogue.batchKind_ = std::move(fileKind);
}

void Catalogue::ShowDeferredReports() {
  std::vector<DeferredReport> reports;
  // Emptied before any box is shown, so reports added while a box is open cannot disturb the list
  // being walked.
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

// With 12 keys the box counts 12, lists ten and ends with "...". File and kind go into one arg()
// call, so a "%" with a digit in the file name is not taken for a placeholder.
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

// Each number in kClearedLabels has to be the label of a slider in the table, since its row
// supplies the state and the page. The blank mark keeps the label empty on a page made later.
void Catalogue::ClearValueLabels() {
  for (int i : kClearedLabels) {
    const auto row =
        std::find_if(Sliders().begin(), Sliders().end(), [i](const SliderRow& r) { return r.label == i; });
    sliders_[row->slider].blank = true;
    OnPage(row->group, [this, i] {
      if (QLabel* l = lbl_.Find(i)) l->setText(QString());
    });
  }
}

// ---- display

void Catalogue::UpdateLabel(int index) {
  const SliderRow* row = FindSlider(index);
  if (!row) return;
  // The thumb's position: while a drag is under way it is ahead of the value.
  const int position = hsc_(index)->sliderPosition();
  sliders_[index].shown = true;
  sliders_[index].blank = false;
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
  // The average depends on every failure slider, so a change of one rewrites it.
  if (row->group == Group::ProblemsFailures) UpdateProblemsFailuresAverage();
}

// An index of another group is ignored, so a named routine writes only its own group's labels.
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
    // The table's resetOrder, not the slider order, decides in which order the changes are raised.
    // Sliders marked kNoReset keep their value.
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
    // Stores the settled value, while UpdateLabel shows the thumb's position, which may differ
    // during a drag.
    sliders_[index].position = hsc_(index)->value();
    UpdateLabel(index);
    SetSavePending(row->group, !IsLoading(row->group));
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  // True even after a reported error: the result says whose control it was, not whether the work
  // succeeded.
  return true;
}

bool Catalogue::hsc_Scroll(int index) {
  const SliderRow* row = FindSlider(index);
  if (!row) return false;
  try {
    UpdateLabel(index);
    // Marks the group whatever the loading flag says, because sliderMoved comes from a user's drag
    // and not from setValue. The position in the state waits for hsc_Change.
    SetSavePending(row->group, true);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  return true;
}

bool Catalogue::chk_Click(int index) {
  if (!FindSwitch(index)) return false;
  try {
    // Stored during a load too; only the pending mark depends on the loading flag.
    ticks_[index] = chk_(index)->isChecked();
    // A tick set by code while the switches load is no edit; it must not take
    // away a Save that a real edit enabled either.
    if (!IsLoading(Group::MagicFlags)) SetSavePending(Group::MagicFlags, true);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  return true;
}

// A group's own reset button is looked for first, then the buttons that reset several groups, in
// the order their row lists them. False leaves the click to other handlers.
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
