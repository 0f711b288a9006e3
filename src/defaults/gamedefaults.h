#pragma once
// The simulation's own values for the 19 drivers of its default driver file,
// derived from that file's records: the game-default resets of the driver
// page and the profiles' "Show Defaults" displays read them by driver name.
#include <QString>
#include <array>
#include <optional>

namespace tavrin::defaults {

struct GameDefaultDriver {
  QString fullName;             // first_name, one blank, last_name
  std::array<int, 13> chances;  // whole percentages, in the order of kDriverChanceKeys
  // Slider positions of aggression, alertness, experience, qualifying,
  // quickness, global_hype_scaling (value x 1000) and hype (value x 10000).
  std::array<int, 7> character;
  int team = 0;
  int helmetColor = 0;
};

// The 19 rows in slot order of the default file.
const std::array<GameDefaultDriver, 19>& GameDefaultDriverValues();
// The row whose full name is exactly the name (letter case and blanks count);
// the slot a driver stands in plays no part.
std::optional<GameDefaultDriver> FindGameDefaultDriver(const QString& fullName);

}  // namespace tavrin::defaults
