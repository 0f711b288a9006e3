#pragma once
// The door to the driver profiles and the comparison chart, which come with their own issue.
#include <QString>

namespace tavrin {

struct MainWindowState;

class ProfileDoor {
 public:
  virtual ~ProfileDoor() = default;
  virtual void FillChartPropertyList(MainWindowState&) {}
  // The driver's portrait in img(1) of the identity panel.
  virtual void ShowDriverPortrait(MainWindowState&, const QString& driverName) {}
  // The chart's bar pictures, after the driver names were reloaded.
  virtual void ToggleChartImages(MainWindowState&) {}
  virtual void ShowComparisonChart(MainWindowState&) {}
};

}  // namespace tavrin
