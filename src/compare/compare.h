#pragma once
// Hold-to-compare: while a group's Show Defaults or Show Standard button is
// held, its value labels show the simulation's defaults or the standard
// file's values; the release shows the current values again. One routine per
// family works over the compare tables (comparetable.h); the named routines
// are one-line wrappers. Only label texts change, except for the [magic]
// switches, whose boxes show the compare and get their states back.
#include <QLabel>
#include <QString>

#include "app/mainwindowstate.h"
#include "catalogue/cataloguetable.h"
#include "compare/comparetable.h"

namespace tavrin::compare {

// ---- the conversions (raise platform::vb::Error: 13 for a strict text that
// is no number, 6 for a result beyond range)
QString StandardText(const CompareRow& row, const QString& read);
QString CurrentText(const CompareRow& row, int position);
// The default text followed by "  (+3%)" when the current value differs.
QString WithRelativeDifference(const QString& defaultText, int current);

// ---- a value label while a button is held: the text whole and readable,
// in the room its row leaves beside it; and the designed label back with the
// current value, fitted as the value display fits it.
void ShowHeldText(QLabel* label, const QString& text);
void ShowCurrentText(QLabel* label, const QString& text);

// ---- the three families, by group key (a catalogue group or a driver page)
void ShowDefaults(MainWindowState& w, const QString& group);
void ShowStandard(MainWindowState& w, const QString& group);
void ShowCurrent(MainWindowState& w, const QString& group);

// ---- the driver pages
void ShowStandardDriverCharacter(MainWindowState& w);
void ShowStandardDriverMechanical(MainWindowState& w);
void RestoreDriverCharacterLabels(MainWindowState& w);
void RestoreDriverChanceLabels(MainWindowState& w);

// The question when no standard file is recorded; Yes shows the page where
// standard files are set. Also asked by the file viewer.
void AskForStandardFile(MainWindowState& w);

// The switches' states stored by the last press (box order chk 2..6, 8..10).
inline const std::array<bool, 8>& HeldMagicFlags(const MainWindowState& w) { return w.compare.HeldMagicFlags; }

// ---- the named routines of every group
#define TAVRIN_X(G)                                                                        \
  inline void ShowDefaults##G(MainWindowState& w) { ShowDefaults(w, QStringLiteral(#G)); } \
  inline void ShowStandard##G(MainWindowState& w) { ShowStandard(w, QStringLiteral(#G)); } \
  inline void ShowCurrent##G(MainWindowState& w) { ShowCurrent(w, QStringLiteral(#G)); }
TAVRIN_CATALOGUE_GROUPS(TAVRIN_X)
#undef TAVRIN_X

}  // namespace tavrin::compare
