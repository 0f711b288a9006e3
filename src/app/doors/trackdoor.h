#pragma once
// The door to the starting-grid page, which comes with its own issue.
namespace tavrin {

struct MainWindowState;

class TrackDoor {
 public:
  virtual ~TrackDoor() = default;
  virtual void FillFormationList(MainWindowState&) {}
};

}  // namespace tavrin
