#pragma once
// Small helpers the driver editor's files share.
#include <QComboBox>
#include <QPushButton>
#include <QString>
#include <cstdint>

#include "app/mainwindowstate.h"

namespace tavrin::drivers::internal {

inline bool Loading(const MainWindowState& w) { return w.GroupLoading.value(grouploading::DriverPage, false); }
inline void SetLoading(MainWindowState& w, bool on) { w.GroupLoading[grouploading::DriverPage] = on; }

// The pending edit a Save button stands for (cmd(2), cmd(4), cmd(7), cmd(22)), or none.
template <class Window>
auto PendingOf(Window& w, int button) -> decltype(&w.drivers.ChancesPending) {
  switch (button) {
    case 2: return &w.drivers.ChancesPending;
    case 4: return &w.drivers.CharacterPending;
    case 7: return &w.drivers.IdentityPending;
    case 22: return &w.drivers.PropertyPending;
    default: return nullptr;
  }
}

// Whether a Save button of the page's edits is on, read from the state, so
// that asking makes no page.
inline bool Enabled(const MainWindowState& w, int button) {
  const bool* pending = PendingOf(w, button);
  return pending && *pending;
}
inline void Enable(MainWindowState& w, int button, bool on) {
  if (bool* pending = PendingOf(w, button)) *pending = on;
  if (QPushButton* b = w.cmd.Find(button)) b->setEnabled(on);
}

// The identity panel's and the bump order list's edits, which cmd(7) saves.
inline bool IdentityEdited(const MainWindowState& w) {
  return w.drivers.DriverTeamChanged || w.drivers.HelmetColorChanged || w.drivers.BumpOrderChanged;
}

// No edit of either view waits to be written. cmd(7) stays off after a save
// that failed while its edits wait, so its edits count, not its button.
inline bool NothingPending(const MainWindowState& w) { return !w.drivers.SavePending(IdentityEdited(w)); }

// The item data of the combo's chosen entry, or -1 when nothing is chosen.
inline int ChosenCode(const QComboBox* box) {
  return box && box->currentIndex() >= 0 ? box->currentData().toInt() : -1;
}

// cmd(7) stands for the identity panel and the bump order list together.
inline void UpdateIdentitySave(MainWindowState& w) {
  Enable(w, 7, IdentityEdited(w));
}

// Edits of the shown driver not yet written.
inline bool DetailsPending(const MainWindowState& w) {
  return Enabled(w, 2) || Enabled(w, 4) || w.drivers.DriverTeamChanged || w.drivers.HelmetColorChanged;
}

// The page just made shows the driver file's first driver once the load has read the file.
void ShowLoadedDriver(MainWindowState& w);

// Sets a flag for a scope.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

// A driver's identity panel as the driver working copy holds it: the texts of
// his three codes, each taken as a whole number where the panel uses it (its
// error naming the key and the driver then), and the texts the panel shows.
// The driver file's load, the page's load and the panel's other fills read it
// the one way.
struct ShownDriver {
  QString section;
  QString nationality, team, helmet;
  QString homeTown, carNumber, teamOrder, fullName;

  int16_t Nationality() const;
  int16_t Team() const;
  int16_t Helmet() const;
};
// Reads the first `codes` codes (nationality, team, helmet) and, when each
// reads as a whole number, the texts.
ShownDriver ReadShownDriver(int number, int codes = 3);

// Reads the 20 slider values of the driver in `section` into the state,
// asking and reporting as they are read (one batch for the file).
void ReadDriverSliders(MainWindowState& w, const QString& section);

// The driver file's load while the page is not made: the names and the first
// listed driver (his codes, his portrait from disk, his sliders) into the
// state, their questions and reports now. False when the page must be made
// now: an accepted default waits on its Save button.
bool ReadLoadedDriver(MainWindowState& w);

// The identity panel's edit-mode fill without touching its combos (returning
// from "Show Bump Driver" keeps the choices the user made).
void ShowDriverIdentityLabels(MainWindowState& w, int16_t number, const QString& name);
// The identity panel filled from a read of the driver, as ShowDriverIdentity.
void ShowDriverIdentity(MainWindowState& w, const ShownDriver& driver, const QString& name, bool editMode, bool untick);

}  // namespace tavrin::drivers::internal
