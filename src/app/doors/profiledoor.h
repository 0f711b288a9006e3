#pragma once
// The door to the driver profiles and the comparison chart, which come with their own issue.
namespace tavrin {

struct MainWindowState;

class ProfileDoor {
 public:
  virtual ~ProfileDoor() = default;
  virtual void FillChartPropertyList(MainWindowState&) {}
};

}  // namespace tavrin
