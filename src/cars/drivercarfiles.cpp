#include "cars/drivercarfiles.h"

#include <QRegularExpression>

#include "app/doors/carmanagerdoor.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/startup.h"
#include "cars/carteams.h"
#include "platform/files.h"
#include "platform/vb.h"

namespace tavrin::cars {

namespace files = platform::files;

namespace {

constexpr int kDrivers = 19;

// The first three characters of a last name go into a file name: they must
// not leave the team folder or be a name the simulation's platform refuses.
bool IsNamePrefix(const QString& prefix) {
  if (prefix.isEmpty() || prefix.contains(QLatin1String(".."))) return false;
  for (QChar c : prefix)
    if (c.unicode() < 32 || c.unicode() == 127 || QStringLiteral("<>:\"/\\|?*").contains(c)) return false;
  return true;
}

QString TeamFolder(int team) { return SimCarFolder() + TeamFolderTable()[team].folder + QLatin1Char('/'); }

bool Exists(const QString& path) { return files::FileExists(files::ResolveCaseInsensitive(path)); }

// Copies the team's file to the driver's name; the driver's name is used as
// given when nothing of that name (in any case) is there. A team file that is a
// link (another user's entry in the car folder) is refused, never read through.
void CopyUnder(const QString& source, const QString& target) {
  files::CopyFile(files::ResolveCaseInsensitive(source), target);
}

class FileDoor : public CarManagerDoor {
 public:
  void CreateDriverCarFiles(MainWindowState&) override { cars::CreateDriverCarFiles(); }
};

}  // namespace

QString TeamCarFiles(int team, const QString& carNumber) {
  return TeamFolder(team) + TeamFolderTable()[team].prefix + carNumber;
}

QString DriverCarFiles(int team, const QString& lastName, const QString& carNumber) {
  return TeamFolder(team) + lastName.left(3) + carNumber + QLatin1Char('a');
}

void CreateDriverCarFiles() {
  static const QRegularExpression kTeam(QStringLiteral("^[0-9]+$")), kCar(QStringLiteral("^[0-9]{1,2}$"));
  try {
    if (SimFolder.isEmpty()) SimFolder = GetFolderOfPath(DriverFilePath);
    const QString driverFile = files::ResolveCaseInsensitive(SimFolder + QStringLiteral("driver.ini"));
    const int teams = static_cast<int>(TeamFolderTable().size());
    for (int i = 1; i <= kDrivers; ++i) {
      const QString section = QStringLiteral("driver_%1").arg(i);
      const QString teamText = GetIniValue(section, QStringLiteral("team_number"), driverFile);
      const QString car = GetIniValue(section, QStringLiteral("car_number"), driverFile);
      const QString last = GetIniValue(section, QStringLiteral("last_name"), driverFile);
      // Values from a downloaded file never name a path outside the team folder.
      if (!kTeam.match(teamText).hasMatch() || teamText.toInt() >= teams || !kCar.match(car).hasMatch() ||
          last == NotFound || !IsNamePrefix(last.left(3)))
        continue;
      const int team = teamText.toInt();
      const QString s = TeamCarFiles(team, car), p = DriverCarFiles(team, last, car);
      const QString model = QStringLiteral(".3do"), texture = QStringLiteral(".mip");
      if (Exists(p + model)) {
        if (!Exists(p + texture)) CopyUnder(s + texture, p + texture);
      } else if (Exists(s + model)) {
        CopyUnder(s + model, p + model);
        if (!Exists(p + texture)) CopyUnder(s + texture, p + texture);
      }
    }
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

CarManagerDoor& Door() {
  static FileDoor door;
  return door;
}

}  // namespace tavrin::cars
