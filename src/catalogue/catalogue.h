#pragma once
// The AI parameter catalogue on the main window's controls: registration of
// a slider from the AI working copy, the group builders, the value labels
// with their range advice, the group resets and the handlers of the pages'
// sliders, switch boxes and reset buttons. All of it reads the catalogue
// table; the named routines (LoadCompetence, DefaultForces, ...) are thin
// wrappers over one routine per purpose.
#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "app/controlarray.h"
#include "app/lazypages.h"
#include "catalogue/cataloguetable.h"
#include "catalogue/parameters.h"
#include "platform/ini.h"

namespace tavrin::catalogue {

// The groups whose value labels have a display routine of their own; the
// handlers write the labels of Random and ProblemsFailures themselves.
#define TAVRIN_CATALOGUE_DISPLAYS(X)                                                                                  \
  X(ApproachPitStallStraight)                                                                                         \
  X(ApproachPitStallCornering) X(Suspension) X(Tires) X(DrivingLineStraight) X(DrivingLineCornering)                  \
      X(BasicTransitionStraight) X(BasicTransitionCornering) X(AbruptTransitionStraight) X(AbruptTransitionCornering) \
          X(EnteringPitsStraight) X(EnteringPitsCornering) X(DrivingStyle) X(DrivingStyle2) X(LossOfControl)          \
              X(PracticeMisc) X(LeavingPitsStraight) X(LeavingPitsCornering) X(LineImprovementStraight)               \
                  X(LineImprovementCornering) X(Forces) X(EnginePhysics) X(GlobalPhysics) X(MagicNumbers)             \
                      X(GlobalScaling) X(ParameterScaling) X(Consumables) X(Competence)

class Catalogue {
 public:
  // The window's control arrays and its GroupLoading flags (keyed by the
  // group keys of the table, "MagicFlags" for the switches); none is owned.
  Catalogue(ControlArray<QScrollBar>& hsc, ControlArray<QLabel>& lbl, ControlArray<QCheckBox>& chk,
            ControlArray<QPushButton>& cmd, QHash<QString, bool>& groupLoading);

  // ---- registration and loading
  // Loads one catalogue slider from an INI file (the driver and Track AI
  // pages read theirs with ReadSlider and ShowRead).
  void RegisterParameter(int16_t Index, double Scale, const QString& Section, const QString& Key, const QString& File,
                         const QString& Caption, const QString& GroupCaption, int16_t DefaultPosition);
  // Set by a Yes to an out-of-range question; the builders clear and read it.
  bool DefaultAccepted = false;

  // One slider's value in a file, with the range and default of its slider.
  struct ValueSource {
    QString section, key, file, caption, groupCaption;
    double scale = 0;
    int minimum = 0, maximum = 0, defaultPosition = 0;
  };
  // What the file's value gives the slider.
  struct SliderRead {
    // The file's value, or the default put in place of one out of range; a
    // slider given a position shows it on its label. None for a value that
    // is no number or does not fit: the slider keeps its previous position.
    std::optional<int> position;
    bool enabled = false;   // off for a declined default and for an unreadable value
    bool defaultAccepted = false;  // Yes to the out-of-range question
  };
  // Reads one slider's value as every page reads its sliders, writing no
  // widget: a value out of range asks at once whether to take the default, an
  // unreadable one is reported (at the end of the batch when one is open).
  // Nothing when an error was reported instead; the slider keeps all it had.
  std::optional<SliderRead> ReadSlider(const ValueSource& v);
  // Puts a read onto the slider hsc(index) of a page other than the
  // parameter pages: its position (then its change is raised) and whether it is enabled.
  void ShowRead(int16_t index, const SliderRead& read);

  void LoadGroup(Group g);  // any group, the switches included
  void LoadAllGroups();
  void ClearValueLabels();

  // ---- display
  // Rewrites the value label of a catalogue slider (and the failure average
  // for the Problems & Failures sliders); other indexes change nothing.
  void UpdateLabel(int index);
  void UpdateProblemsFailuresAverage();

  // ---- reset
  void DefaultGroup(Group g);  // the switches included

  // ---- the window's handlers: true when the index was a catalogue control
  bool hsc_Change(int index);
  bool hsc_Scroll(int index);
  bool chk_Click(int index);
  bool cmd_Click(int index);  // Reset Defaults and Reset All Defaults

  // What registration calls after it has put a value on a slider: the
  // window's slider change handler. By default this catalogue's hsc_Change.
  void SetChangeRoute(std::function<void(int index)> route);
  // While a batch lives, the boxes for unreadable values that registration
  // raises wait; when the outermost batch ends, up to kSingleReportLimit of
  // them are shown one by one, more in one box that counts them and names the
  // first keys. Every load of values (all groups, one group, one file
  // reopened, the driver and track pages) runs inside one, so a broken file
  // gives one box, not one per slider.
  class ReportBatch {
   public:
    // The file named in the counting box (its working copy's path, default
    // the AI working copy) and what kind of file it should have been.
    // More than `limit` reports become the one counting box.
    explicit ReportBatch(Catalogue& catalogue, QString fileName = {}, QString fileKind = QStringLiteral("AI file"),
                         int limit = kSingleReportLimit);

   private:
    // The load reads each file's values as one run: one check for changes per file.
    platform::ini::ReadBatch reads_;
    // Last, so the reports are shown while the run of reads is still open.
    platform::NestedScope scope_;
  };
  // Connects the four arrays' signals straight to the handlers above, for a
  // host without a router (tests, tools). Sliders: valueChanged is Change,
  // sliderMoved is Scroll; boxes: every change of the tick; buttons: clicked.
  void ConnectDirect(QObject* context);

  // ---- what the pages show
  // What a parameter page shows of one slider. The loads write it, the
  // user's moves write their value back, the group writers read it, and a
  // page made after the loads is filled from it.
  struct SliderState {
    int position = 0;
    bool enabled = true;
    bool shown = false;  // a change was raised for it: its label shows (or showed) its value
    bool blank = false;  // its label was emptied after that
  };
  // The state of a parameter slider; nullptr for any other index.
  const SliderState* Slider(int index) const;
  // Whether the [magic] switch box chk(box) is ticked.
  bool Ticked(int box) const;
  // The window's pages made on first need, which hold the parameter pages as
  // PageName(frame). Without them (a host that builds every page) every page stands.
  void SetPages(LazyPages* pages) { pages_ = pages; }
  // Fills the page on fra(frame), just made, from the state, inside its
  // groups' loading flags: their Save buttons keep their state.
  void ShowPage(int frame);

  // A group's edits not yet written to the working copy: its Save button,
  // when its page stands, shows this mark.
  bool SavePending(Group g) const { return pending_[size_t(g)]; }
  void SetSavePending(Group g, bool pending);
  bool AnySavePending() const;

  bool IsLoading(Group g) const;
  // Clears every group's loading flag.
  void ClearGroupLoadingFlags();
  // Clears the pending mark of every group (the 31 Save buttons).
  void DisableSaveButtons();

  // ---- the named routines
#define TAVRIN_X(G)                       \
  void Load##G() { LoadGroup(Group::G); } \
  void Default##G() { DefaultGroup(Group::G); }
  TAVRIN_CATALOGUE_GROUPS(TAVRIN_X)
#undef TAVRIN_X
#define TAVRIN_X(G) \
  void Update##G##Label(int16_t index) { UpdateLabelOf(Group::G, index); }
  TAVRIN_CATALOGUE_DISPLAYS(TAVRIN_X)
#undef TAVRIN_X

  // More unreadable values than this in one file are reported in one box
  // rather than one box each: such a file is not a complete AI file.
  static constexpr int kSingleReportLimit = 5;

 private:
  void LoadSwitches();
  void ResetSwitches();
  void UpdateLabelOf(Group g, int index);
  void SetLoading(Group g, bool loading);
  // Gives a slider a position inside its range; Qt would clamp one outside.
  void GiveSliderPosition(int index, int position);

  // Runs `step` when the page of group g stands; a page made later is filled from the state.
  void OnPage(Group g, const std::function<void()>& step);
  // What a value given to a catalogue slider leaves: its label shows it, its
  // group's Save follows the loading flag as hsc_Change sets it.
  void Changed(const SliderRow& row);

  ControlArray<QScrollBar>& hsc_;
  ControlArray<QLabel>& lbl_;
  ControlArray<QCheckBox>& chk_;
  ControlArray<QPushButton>& cmd_;
  QHash<QString, bool>& groupLoading_;
  std::function<void(int)> changeRoute_;
  // Reports waiting for the end of the outermost batch.
  struct DeferredReport {
    QString key;
    std::function<void()> show;
  };
  void ShowDeferredReports();
  int batchDepth_ = 0;
  int batchLimit_ = kSingleReportLimit;
  QString batchFile_, batchKind_;
  std::vector<DeferredReport> deferred_;
  LazyPages* pages_ = nullptr;
  std::map<int, SliderState> sliders_;  // by slider
  std::map<int, bool> ticks_;           // by switch box
  std::array<bool, kGroupCount> pending_{};  // by group
};

// The name under which the window's pages hold the parameter page on fra(fraIndex).
QString PageName(int fraIndex);

// The one box for a file whose values are missing or no numbers (another kind
// of file, a cut-off copy): their number, the file, the first ten keys.
void ShowIncompleteFileBox(const QString& file, const QString& kind, const QStringList& keys);

// Asks whether an out-of-range value is to become the simulation's default; true for Yes.
bool WarnValueOutOfRange(const QString& Section, const QString& Key, const QString& Caption,
                         const QString& GroupCaption);

}  // namespace tavrin::catalogue
