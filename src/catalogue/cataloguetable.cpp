#include "catalogue/cataloguetable.h"

#include <array>
#include <cstdint>

namespace tavrin::catalogue {

namespace {

// The rows of resources/data/catalogue/*.tsv, compiled in when the program is
// built (tools/tablegen.cpp, with the checks of cataloguefiles.cpp): nothing
// is read or checked at run time.
#include "cataloguetables.inc"
static_assert(kGroups.size() == kGroupCount);

}  // namespace

std::span<const SliderRow> Sliders() { return kSliders; }
std::span<const SliderRow> SlidersOf(Group g) {
  return std::span(kSliders).subspan(size_t(kFirstSlider[size_t(g)]), size_t(kSliderCount[size_t(g)]));
}
std::span<const GroupRow> Groups() { return kGroups; }
std::span<const SwitchRow> Switches() { return kSwitches; }
std::span<const ResetAllRow> ResetAllButtons() { return kResetAll; }

const GroupRow& Info(Group g) { return kGroups[size_t(g)]; }

const SliderRow* FindSlider(int index) {
  if (index < 0 || size_t(index) >= kRowOfSlider.size() || kRowOfSlider[size_t(index)] < 0) return nullptr;
  return &kSliders[size_t(kRowOfSlider[size_t(index)])];
}

std::optional<Group> GroupOfSaveButton(int cmdIndex) {
  for (const GroupRow& g : kGroups)
    if (g.save == cmdIndex) return g.group;
  return std::nullopt;
}

}  // namespace tavrin::catalogue
