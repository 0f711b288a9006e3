#pragma once
// The AI parameter catalogue as data: every slider of the thirty parameter
// groups (key, section, scale, defaults, range, value label, display form,
// place on its page), the eight [magic] switches, the groups with their
// buttons and pages, and the Reset All Defaults buttons, read once from
// resources/data/catalogue/*.tsv. The mechanism (catalogue.h) and the page
// builder (catalogueview.h) read only these tables.
#include <cstdint>
#include <optional>
#include <span>

namespace tavrin::catalogue {

// The groups in the order in which LoadAllGroups loads them.
#define TAVRIN_CATALOGUE_GROUPS(X) \
  X(ApproachPitStallStraight)      \
  X(ApproachPitStallCornering)     \
  X(Suspension)                    \
  X(Tires)                         \
  X(DrivingLineStraight)           \
  X(DrivingLineCornering)          \
  X(BasicTransitionStraight)       \
  X(BasicTransitionCornering)      \
  X(AbruptTransitionStraight)      \
  X(AbruptTransitionCornering)     \
  X(EnteringPitsStraight)          \
  X(EnteringPitsCornering)         \
  X(DrivingStyle)                  \
  X(DrivingStyle2)                 \
  X(LossOfControl)                 \
  X(PracticeMisc)                  \
  X(LeavingPitsStraight)           \
  X(LeavingPitsCornering)          \
  X(LineImprovementStraight)       \
  X(LineImprovementCornering)      \
  X(Forces)                        \
  X(EnginePhysics)                 \
  X(GlobalPhysics)                 \
  X(Random)                        \
  X(MagicNumbers)                  \
  X(MagicFlags)                    \
  X(GlobalScaling)                 \
  X(ParameterScaling)              \
  X(Consumables)                   \
  X(ProblemsFailures)              \
  X(Competence)

enum class Group : int8_t {
#define TAVRIN_X(G) G,
  TAVRIN_CATALOGUE_GROUPS(TAVRIN_X)
#undef TAVRIN_X
};
inline constexpr int kGroupCount = 31;  // 30 slider groups and the switches

// How a value label shows its slider's position.
enum class Form : int8_t {
  Scaled,           // position / divisor, formatted with the pattern
  Plain,            // the position as a whole number
  Percent,          // the position followed by "%"
  UnscaledPattern,  // the position itself, formatted with the pattern
};

inline constexpr int16_t kNoReset = INT16_MIN;  // the reset leaves the slider alone
inline constexpr int16_t kNoLabel = -1;

struct SliderRow {
  int16_t slider;  // index in hsc
  Group group;
  const char* key;
  const char* section;
  const char* caption;  // named in the out-of-range question
  int32_t scale;        // 0: the file's number is the position
  int16_t loadDefault;  // taken for an out-of-range value
  int16_t reset;        // set by the group's reset, or kNoReset
  int16_t min, max;     // the slider's range
  int16_t label;        // index in lbl of the value label
  Form form;
  int32_t divisor;          // Scaled only
  const char* pattern;      // Scaled and UnscaledPattern
  bool rangeAdvice;         // the label's colour and tooltip follow the position
  int16_t registration;     // order of registration within the group
  int16_t resetOrder;       // order within the group's reset
  int16_t left, top;        // the slider's place on its page, twips (1095 x 255)
  const char* pageCaption;  // the caption label's text when it differs from caption
  int16_t captionLabel;     // index in lbl of the caption label, or kNoLabel
  const char* captionTooltip;
};

struct SwitchRow {
  int16_t box;  // index in chk
  const char* caption;
  const char* key;      // in [magic]
  bool tickedWhenZero;  // inverted switches are ticked when the key is 0
  bool resetTicked;
  int16_t left, top;  // twips
};

struct GroupRow {
  Group group;
  const char* key;                                  // the name in Load<key>, Default<key> and the GroupLoading flags
  const char* caption;                              // passed to registration; empty for the switches
  int16_t save, reset, showDefaults, showStandard;  // cmd indexes
  int16_t frame;                                    // fra index of the page
};

struct ResetAllRow {
  int16_t button;  // cmd index
  const char* tooltip;
  int16_t frame;  // fra index of the page it stands on
  Group groups[4];
  int8_t count;
};

// Sliders in load order: groups as Groups() orders them, each in registration order.
std::span<const SliderRow> Sliders();
std::span<const SliderRow> SlidersOf(Group g);  // registration order
std::span<const GroupRow> Groups();             // load order
std::span<const SwitchRow> Switches();          // load and reset order
std::span<const ResetAllRow> ResetAllButtons();

const GroupRow& Info(Group g);
const SliderRow* FindSlider(int index);
std::optional<Group> GroupOfSaveButton(int cmdIndex);

// The average of the thirteen failure chances and its labels.
inline constexpr int16_t kAverageLabel = 171;
inline constexpr int16_t kAverageCaptionLabel = 73;
inline constexpr const char* kAverageCaption = "Avg. Chance of Failure";

// Captions and tooltips of the group buttons.
inline constexpr const char* kSaveCaption = "Save";
inline constexpr const char* kResetCaption = "Reset Defaults";
inline constexpr const char* kResetAllCaption = "Reset All Defaults";
inline constexpr const char* kShowDefaultsCaption = "Show Defaults";
inline constexpr const char* kShowStandardCaption = "Show Standard";
inline constexpr const char* kResetTooltip = " Reset these Values to Original Game Defaults ";
inline constexpr const char* kShowDefaultsTooltip = " Hold Down for Defaults & Relative Differences ";
inline constexpr const char* kShowStandardTooltip = " Hold Down for Standards & Relative Differences ";
// Two Show Standard buttons (Entering Pits / Straightline, Practice & Misc.) have their own spelling in the design.
inline constexpr int16_t kOddShowStandardButton = 163;
inline constexpr int16_t kOddShowStandardButton2 = 91;
inline constexpr bool IsOddShowStandardButton(int index) {
  return index == kOddShowStandardButton || index == kOddShowStandardButton2;
}
inline constexpr const char* kOddShowStandardTooltip = " Hold Down forStandards & Relative Differences ";

// Value labels hold this until their slider's value is first shown.
inline constexpr const char* kLabelPlaceholder = "xxx";

}  // namespace tavrin::catalogue
