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
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "app/controlarray.h"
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
  // Loads one slider from an INI file. The driver and Track AI pages use it too.
  void RegisterParameter(int16_t Index, double Scale, const QString& Section, const QString& Key, const QString& File,
                         const QString& Caption, const QString& GroupCaption, int16_t DefaultPosition);
  // Set by a Yes to an out-of-range question; the builders clear and read it.
  bool DefaultAccepted = false;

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

  // ---- pages made on first need
  // The page on fra(frame) is not made yet: until PageMade(frame), the loads,
  // the label clearing and the Save buttons' changes keep what they would
  // have given its controls (a position, enabled or not, a label shown or
  // emptied, a tick) without making it, and ask and report as ever.
  void DeferPage(int frame);
  // Puts what was kept on the page just made, as the loads left it, inside
  // its group's loading flag: the Save button keeps its state.
  void PageMade(int frame);
  // A slider of a page not made yet as its group's writer reads it: the
  // position the loads gave it and whether it is enabled. None once the page
  // is made, and for an enabled slider no load has placed (it stands as made).
  struct SliderState {
    int position = 0;
    bool enabled = true;
  };
  std::optional<SliderState> HeldState(int index) const;

  bool IsLoading(Group g) const;
  // Clears every group's loading flag.
  void ClearGroupLoadingFlags();
  // Disables the 31 Save buttons of the parameter pages.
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
  void SetSaveEnabled(Group g, bool enabled);
  void SetLoading(Group g, bool loading);
  // Gives a slider a position inside its range; Qt would clamp one outside.
  void GiveSliderPosition(int index, int position);

  // What the loads gave a slider whose page is not made yet.
  struct HeldSlider {
    std::optional<int> position;  // none: still where it was made
    bool enabled = true;
    bool shown = false;    // a change was raised for it: its label shows its value
    bool cleared = false;  // its label was emptied after that
  };
  bool Deferred(Group g) const { return deferredPages_.count(Info(g).frame) > 0; }
  // The kept state of a catalogue slider whose page is not made, else nullptr.
  HeldSlider* Held(int index);
  // What a change raised on a held slider does: its label will show the
  // value; its group's Save follows the loading flag as hsc_Change sets it.
  void HeldChange(int index);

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
  std::set<int> deferredPages_;
  std::map<int, HeldSlider> held_;  // by slider
  std::map<int, bool> heldTicks_;   // by switch box
};

// The one box for a file whose values are missing or no numbers (another kind
// of file, a cut-off copy): their number, the file, the first ten keys.
void ShowIncompleteFileBox(const QString& file, const QString& kind, const QStringList& keys);

// Asks whether an out-of-range value is to become the simulation's default; true for Yes.
bool WarnValueOutOfRange(const QString& Section, const QString& Key, const QString& Caption,
                         const QString& GroupCaption);

}  // namespace tavrin::catalogue
