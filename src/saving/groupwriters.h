#pragma once
// The writers behind the Save buttons of the AI parameter pages: each puts its
// group's enabled sliders into the AI working copy.
#include <QString>
#include <cstdint>
#include <optional>

#include "catalogue/cataloguetable.h"

namespace tavrin {
struct MainWindowState;
}

namespace tavrin::saving {

// The text a slider's value is written as: position / scale (the position
// itself for scale 0), with as many decimals as the larger of the key's value
// text in the default AI file and the zeros of the scale, so that every
// position reads back unchanged.
QString FileValueText(const QString& section, const QString& key, int position, int32_t scale);

// Writes key = value only when slider hsc(index) is enabled (as the loads left
// it, for a page not made yet), and then returns true; a disabled slider
// writes nothing and returns the flag unchanged.
// Nothing when the write failed (WriteIniValue has said so).
std::optional<bool> WriteSliderValue(MainWindowState& w, int16_t index, const QString& section, const QString& key,
                                     const QString& value, const QString& file, bool flag);

// One group's writer: disables its Save button, writes every enabled slider
// and marks the AI working copy changed when it wrote one. It stops at the
// first failed write, keeps the Save button enabled and marks nothing.
// Returns whether the group was written whole.
// For the [magic] switches (SaveMagicFlags) it writes the boxes as 1 and 0,
// two of them inverted.
bool SaveGroup(MainWindowState& w, catalogue::Group g);

// The writers by name.
#define TAVRIN_X(G) \
  inline bool Save##G(MainWindowState& w) { return SaveGroup(w, catalogue::Group::G); }
TAVRIN_CATALOGUE_GROUPS(TAVRIN_X)
#undef TAVRIN_X

}  // namespace tavrin::saving
