#pragma once
// The writers behind the Save buttons of the AI parameter pages: each puts its
// group's enabled sliders into the AI working copy.
#include <QList>
#include <QString>
#include <cstdint>

#include "app/inifile.h"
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

// The values one group's Save writes, in the order it writes them, from the
// catalogue's state (what its page shows, made or not): every enabled slider;
// for the [magic] switches every box as 1 or 0, two of them inverted.
QList<IniValue> GroupValues(MainWindowState& w, catalogue::Group g);

// The groups' writer: disables their Save buttons and writes their values into
// the AI working copy with one replacement of the file, then marks it changed
// when it wrote a value. A failed write (said once) leaves the working copy as
// it was and every group's Save button enabled. Returns whether it was written.
bool SaveGroups(MainWindowState& w, const QList<catalogue::Group>& groups);
bool SaveGroup(MainWindowState& w, catalogue::Group g);

// The writers by name.
#define TAVRIN_X(G) \
  inline bool Save##G(MainWindowState& w) { return SaveGroup(w, catalogue::Group::G); }
TAVRIN_CATALOGUE_GROUPS(TAVRIN_X)
#undef TAVRIN_X

}  // namespace tavrin::saving
