#pragma once
// The door through which the driver pages, which sit below the profiles,
// reach the chart, the portraits and the details window (src/profiles fills it).
#include <QImage>
#include <QString>
#include <optional>
#include <cstdint>

namespace tavrin {

struct MainWindowState;

class ProfileDoor {
 public:
  virtual ~ProfileDoor() = default;
  // The driver's portrait in img(1) of the identity panel.
  virtual void ShowDriverPortrait(MainWindowState&, const QString& driverName) {}
  // The portrait of a driver whom no built-in portrait shows, looked up now in
  // the image folders (which may make them and their readmes, and report);
  // none, and nothing read, for a built-in one.
  virtual std::optional<QImage> ReadDiskPortrait(MainWindowState&, const QString& /*driverName*/) {
    return std::nullopt;
  }
  // The chart's bar pictures, after the driver names were reloaded.
  virtual void ToggleChartImages(MainWindowState&) {}
  // The driver file's values of one kind (character, else chances) were
  // written: a chart that stands showing that kind shows them again.
  virtual void DriverValuesWritten(MainWindowState&, bool /*character*/) {}
  // The driver details window, modal: name, number 1 to 19, portrait and team picture resources.
  virtual void ShowDriverDetails(MainWindowState&, const QString& /*name*/, int16_t /*number*/, int16_t /*portraitId*/,
                                 int16_t /*teamPictureId*/) {}
  // The portrait of the driver chosen in cbo(12), in img(11).
  virtual void ShowTemplatePortrait(MainWindowState&) {}
};

}  // namespace tavrin
