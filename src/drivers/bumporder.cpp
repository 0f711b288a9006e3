// The Bump Order list: moves in the list, then one save that rewrites the
// driver working copy in the new order.
#include <QCheckBox>
#include <QListWidget>
#include <QSignalBlocker>

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/mousepointer.h"
#include "app/resources.h"
#include "drivers/drivereditor.h"
#include "drivers/driverfile.h"
#include "drivers/driverpage_internal.h"
#include "drivers/drivertables.h"
#include "platform/dialogs.h"

namespace tavrin::drivers {

using namespace internal;

namespace {

// Swaps a driver with a neighbour in both lists, so position and name stay paired: "1", "2", "3"
// with row 1 moved to 0 becomes "2", "1", "3". Only the state changes; the file waits for
// ApplyBumpOrder.
void Move(MainWindowState& w, int from, int to) {
  try {
    auto& d = w.drivers;
    if (from < 0 || to < 0 || from >= d.BumpPositions.size() || to >= d.BumpPositions.size()) return;
    d.BumpPositions.swapItemsAt(from, to);
    d.BumpNames.swapItemsAt(from, to);
    // The refill selects the moved driver at its new row, so further moves go on with the same
    // one.
    FillBumpOrderList(w, int16_t(to), false);
    d.BumpOrderChanged = true;
    Enable(w, 7, true);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

}  // namespace

// Back to the file's order, driver i + 1 at row i. A missing name becomes an empty one, so both
// lists have 19 entries, the count ApplyBumpOrder asks for.
void internal::ResetBumpState(MainWindowState& w) {
  auto& d = w.drivers;
  d.BumpPositions.clear();
  d.BumpNames.clear();
  for (int i = 0; i < kDriverCount; ++i) {
    d.BumpPositions.append(QString::number(i + 1));
    d.BumpNames.append(i < d.DriverNames.size() ? d.DriverNames[i] : QString());
  }
}

void ResetBumpOrder(MainWindowState& w, bool untick) {
  try {
    ResetBumpState(w);
    Enable(w, 188, false);
    Enable(w, 189, false);
    FillBumpOrderList(w, -1, untick);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

// Rebuilds the list from the state. Both move buttons go off first and come back only with a
// selection; a select of -1 leaves no row chosen.
void FillBumpOrderList(MainWindowState& w, int16_t select, bool untick) {
  try {
    Enable(w, 189, false);
    Enable(w, 188, false);
    if (untick) {
      w.chk(19)->setEnabled(false);
      w.chk(19)->setChecked(false);
    }
    QListWidget* list = w.lst(0);
    {
      // Keeps the refill from sending selection changes for rows that are only passing through;
      // the real selection follows after the block.
      const QSignalBlocker block(list);
      list->clear();
      for (int i = 0; i < w.drivers.BumpNames.size(); ++i) {
        auto* item = new QListWidgetItem(w.drivers.BumpNames[i]);
        item->setData(Qt::UserRole, w.drivers.BumpPositions[i].toInt());
        list->addItem(item);
      }
      list->setCurrentRow(-1);
    }
    if (select > -1) {
      list->setCurrentRow(select);
      UpdateBumpOrderButtons(w);
    }
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void UpdateBumpOrderButtons(MainWindowState& w) {
  try {
    w.chk(19)->setEnabled(true);
    const int row = w.lst(0)->currentRow();
    // Row 0 can only go down, row 18 only up, and with no row (-1) both buttons are off.
    Enable(w, 189, row >= 0 && row < kDriverCount - 1);
    Enable(w, 188, row > 0);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void BumpOrderMoveUp(MainWindowState& w) {
  const int k = w.lst(0)->currentRow();
  if (k >= 1) Move(w, k, k - 1);
}

void BumpOrderMoveDown(MainWindowState& w) {
  const int k = w.lst(0)->currentRow();
  if (k >= 0 && k < kDriverCount - 1) Move(w, k, k + 1);
}

// Saves the order of the list into the working copy. True only after the file was replaced;
// otherwise BumpOrderChanged stays as it was, so the order still counts as unsaved.
bool ApplyBumpOrder(MainWindowState& w) {
  // Turns away a second call made while the first is still running.
  if (w.drivers.BumpSaving) return false;
  FlagScope saving(w.drivers.BumpSaving);
  SetScreenPointer(ScreenPointer::Hourglass);
  bool saved = false;
  try {
    // The order the moves left in the state, copied now: moves made while the
    // save runs cannot mix it.
    QList<int> order;
    for (const QString& position : w.drivers.BumpPositions) order.append(position.toInt());
    if (order.size() == kDriverCount) {
      const DriverDocument doc = DriverDocument::FromFile(DriverWorkingCopy);
      // The whole new file replaces the copy at once; a failure leaves it byte for byte.
      if (ReplaceDriverFile(DriverWorkingCopy, BuildBumpedFile(doc, order))) {
        w.drivers.BumpOrderChanged = false;
        UpdateIdentitySave(w);
        w.saving.DriverFileChanged = true;
        saved = true;
        // Sections now belong to other drivers, so the names are read again from the new file.
        LoadDriverNames(w);
      }
    }
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  // Reached after a reported error too, so the hourglass does not stay.
  SetScreenPointer(ScreenPointer::Default);
  return saved;
}

// Saves in a fixed order: team and helmet colour, then chances and character if the user agrees,
// and the bump order last. A failed step returns, leaving the order unsaved.
void SaveDriverPanel(MainWindowState& w) {
  try {
    if (w.drivers.BumpOrderChanged) {
      // The renumbering gives the shown driver's section to someone else:
      // the shown driver's edits are settled first.
      if ((w.drivers.DriverTeamChanged || w.drivers.HelmetColorChanged) && !SaveDriverIdentity(w)) return;
      if (Enabled(w, 2) || Enabled(w, 4)) {
        SetScreenPointer(ScreenPointer::Default);
        if (platform::dialogs::Current().SkinnedYesNo(
                {platform::dialogs::EnterAnswers::Yes, DetailsQuestion(w.drivers.SelectedDriverName), 4300, 1700, LoadResString(120), LoadResString(121)})) {
          if (Enabled(w, 2) && !SaveDriverChances(w)) return;
          if (Enabled(w, 4) && !SaveDriverCharacter(w)) return;
        } else {
          // A "no" drops these edits, since they belong to a section about to be renumbered.
          Enable(w, 2, false);
          Enable(w, 4, false);
        }
      }
      ApplyBumpOrder(w);
      return;
    }
    // With the order unchanged no section moves, so open chances and character edits need no
    // question here.
    if (w.drivers.DriverTeamChanged || w.drivers.HelmetColorChanged) SaveDriverIdentity(w);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

}  // namespace tavrin::drivers
