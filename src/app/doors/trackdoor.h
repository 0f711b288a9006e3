#pragma once
// The door to the Track AI and starting-grid pages, which come with their own issues.
#include <QString>

namespace tavrin {

struct MainWindowState;

class TrackDoor {
 public:
  virtual ~TrackDoor() = default;
  virtual void FillFormationList(MainWindowState&) {}
  virtual void MakeTrackWorkingCopies(MainWindowState&) {}
  // An empty combo index fills both track combos.
  virtual void FillTrackLists(MainWindowState&, const QString& comboIndex) {}
  // Offers unsaved Track AI and grid changes; its own errors are reported inside.
  virtual void AskSaveTrackAIChanges(MainWindowState&) {}
};

}  // namespace tavrin
