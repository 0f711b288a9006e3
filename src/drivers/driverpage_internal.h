#pragma once
// Small helpers the driver editor's files share.
#include <QComboBox>
#include <QList>
#include <QStringList>
#include <QPushButton>
#include <QString>
#include <cstdint>
#include <optional>

#include "app/mainwindowstate.h"
#include "drivers/drivereditor.h"
#include "platform/vb.h"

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
// A pending mark is state: the button shows it when the page stands, and a
// page made later shows it from the state.
inline void Enable(MainWindowState& w, int button, bool on) {
  if (bool* pending = PendingOf(w, button)) *pending = on;
  w.pages.IfMade(kPage, [&w, button, on] { w.cmd(button)->setEnabled(on); });
}
// The four Save buttons as their marks stand.
inline void ShowSaveButtons(MainWindowState& w) {
  for (int button : {2, 4, 7, 22}) w.cmd(button)->setEnabled(*PendingOf(w, button));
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

// The driver numbers in the order the driver lists show their names: sorted
// by text, letter case not counted.
QList<int> ListOrder(const QStringList& names);

// The page just made (or standing, after the driver file's load) shows what
// the load read: the names on its lists, the bump order and the shown driver
// or property; it reads no file and asks nothing.
void ShowLoadedDriver(MainWindowState& w);

// The bump order put back to file order in the state alone: the driver
// numbers 1 to 19 with the names the state holds, nothing moved.
void ResetBumpState(MainWindowState& w);

// The names the state holds on the page: the name labels, the three driver
// lists (each with its first entry chosen, which shows that driver), the bump
// list in the state's order, unticked, and the chart's pictures.
void ShowDriverNames(MainWindowState& w);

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

using DriverIdentity = MainWindowState::DriversState::Identity;

// Reads driver `number`'s identity panel from the working copy: his first
// `codes` codes (nationality, team, helmet) in turn, each as a whole number;
// then the texts and, under `name`, his portrait from the image folders (their
// reports then). Stops at a code that is no whole number and returns its
// error, which names the key and the driver.
std::optional<platform::vb::Error> ReadDriverIdentity(MainWindowState& w, int number, const QString& name,
                                                      DriverIdentity& id, int codes = 3);

// Reads the 20 slider values of the driver in `section` into the state,
// asking and reporting as they are read (one batch for the file).
void ReadDriverSliders(MainWindowState& w, const QString& section);

// Reads driver `number`, listed as `name`, into the state (`Shown`, `Sliders`,
// `PageBroken`), asking and saying what the page's load says, in its order: a
// nationality or team the page cannot take (the incomplete-file or error box;
// nothing more is read), a helmet colour that is no number, his portrait, his
// sliders. The file's load and a choice of driver on the page both read here.
void ReadDriver(MainWindowState& w, int number, const QString& name);

// The driver file's load, the page made or not: the names, the bump order and
// the first entry of the view shown (the first listed driver, or the first
// property of the Properties view) into the state, asking and reporting as it
// reads. An accepted default is a pending edit its Save mark holds.
void ReadLoadedDriver(MainWindowState& w);

// The shown driver as the state holds him, on the page's controls (made).
void ShowDriver(MainWindowState& w);

// The first caption the Properties view lists for the kind (sorted, letter case not counted).
QString FirstPropertyCaption(bool character);

// Reads the driver chosen in the state (`ChosenNumber`) as the shown driver
// and shows him when the page stands.
void ReadChosenDriver(MainWindowState& w);

// Reads the shown property (`ShownAllDriversProperty`) of all 19 drivers into
// `PropertySliders`, asking and reporting as it reads; its accepted default
// marks cmd(22). The page shows it when it stands.
void ReadAllDriversProperty(MainWindowState& w);

// The identity panel's choices in the state, from what its combos hold.
void NoteIdentityChoice(MainWindowState& w, int box);

// The identity panel's edit-mode fill without touching its combos (returning
// from "Show Bump Driver" keeps the choices the user made).
void ShowDriverIdentityLabels(MainWindowState& w, int16_t number, const QString& name);
// The identity panel filled from a read of the driver, as far as his codes
// were read; it reads nothing and says nothing.
void ShowIdentity(MainWindowState& w, const DriverIdentity& id, const QString& name, bool editMode, bool untick);

}  // namespace tavrin::drivers::internal
