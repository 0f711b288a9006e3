#pragma once
// The door to the season rosters, which come with their own issue.
namespace tavrin {

struct MainWindowState;

class SeasonDoor {
 public:
  virtual ~SeasonDoor() = default;
  virtual void FillSeasonYears(MainWindowState&) {}
  virtual void ShowSeasonDrivers(MainWindowState&) {}
};

}  // namespace tavrin
