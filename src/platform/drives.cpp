/*
 * Builds the list of drives from the links in a Wine prefix and finds which drive a path lies on.
 * The program's list sits in one stored optional: Current fills it from the environment on first
 * use, and FollowSimulation replaces it once PrefixHolding finds a prefix around the simulation
 * folder. Paths are cleaned before they are compared, because the matching is done on plain text.
 */
#include "platform/drives.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace platform::drives {

namespace {

QString Normalise(const QString& folder) {
  QString f = QDir::cleanPath(folder);
  return f.isEmpty() ? QStringLiteral("/") : f;
}

// A path typed or stored Windows-style still names a host path.
QString HostPath(const QString& path) {
  return QDir::cleanPath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

// The added "/" keeps "/a/bc" out of "/a/b". The root is handled apart, since adding a "/" to it
// would look for "//".
bool Contains(const QString& folder, const QString& path) {
  if (folder == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
  return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

bool IsPrefix(const QString& folder) {
  const QString base = folder == QLatin1String("/") ? QString() : folder;
  return QFileInfo(base + QStringLiteral("/drive_c")).isDir() &&
         QFileInfo(base + QStringLiteral("/dosdevices")).isDir();
}

// Tries the folder itself, then each parent up to and including "/": "/p/drive_c/games",
// "/p/drive_c", "/p", "/". An empty path, as canonicalFilePath gives for a path that does not
// exist, yields an empty result.
QString PrefixAbove(QString folder) {
  while (!folder.isEmpty()) {
    if (IsPrefix(folder)) return folder;
    if (folder == QLatin1String("/")) break;
    const qsizetype cut = folder.lastIndexOf(QLatin1Char('/'));
    folder = cut <= 0 ? QStringLiteral("/") : folder.left(cut);
  }
  return {};
}

std::optional<DriveList>& Override() {
  static std::optional<DriveList> list;
  return list;
}

}  // namespace

QString WinePrefix() {
  QString prefix = qEnvironmentVariable("WINEPREFIX");
  if (prefix.isEmpty()) prefix = QDir::homePath() + QStringLiteral("/.wine");
  return prefix;
}

QString PrefixHolding(const QString& path) {
  if (path.isEmpty()) return {};
  const QFileInfo given(HostPath(path));
  // A path reached through a drive link (dosdevices/c:/...) names its prefix
  // as given; one given through a link from outside (~/games -> drive_c/...)
  // by its canonical form.
  QString prefix = PrefixAbove(given.absoluteFilePath());
  if (prefix.isEmpty()) prefix = PrefixAbove(given.canonicalFilePath());
  return prefix;
}

void FollowSimulation(const QString& simFolder) {
  const QString prefix = PrefixHolding(simFolder);
  if (!prefix.isEmpty()) SetCurrent(DriveList::FromWinePrefix(prefix));
}

DriveList DriveList::FromWinePrefix(const QString& prefix) {
  QList<Drive> list;
  QDir devices(prefix + QStringLiteral("/dosdevices"));
  if (devices.exists()) {
    for (char letter = 'a'; letter <= 'z'; ++letter) {
      QString name = QString(QLatin1Char(letter)) + QLatin1Char(':');
      QFileInfo fi(devices.filePath(name));
      if (!fi.exists()) continue;  // also drops dangling links
      QString target = fi.canonicalFilePath();
      if (target.isEmpty() || !QFileInfo(target).isDir()) continue;
      list.append({name, Normalise(target)});
    }
  }
  // Reached when dosdevices is absent or no letter in it leads to a folder, so the list built here
  // has at least one entry.
  if (list.isEmpty()) list.append({QStringLiteral("/"), QStringLiteral("/")});
  return DriveList(list);
}

DriveList DriveList::FromEnvironment() { return FromWinePrefix(WinePrefix()); }

Drive DriveList::DriveOf(const QString& path) const {
  const QString p = HostPath(path);
  const Drive* best = nullptr;
  // With c: at "/p/drive_c" and z: at "/", both contain "/p/drive_c/x"; the longer folder wins,
  // giving c:. For equal folders the earlier entry stays.
  for (const Drive& d : drives_)
    if (Contains(d.folder, p) && (!best || d.folder.size() > best->folder.size())) best = &d;
  if (best) return *best;
  for (const Drive& d : drives_)
    if (d.folder == QLatin1String("/")) return d;
  return {QStringLiteral("/"), QStringLiteral("/")};
}

QString DriveList::StartFolder() const {
  // A first entry at the root, such as the lone fallback entry, gives the home folder instead.
  if (!drives_.isEmpty() && drives_.first().folder != QLatin1String("/")) return drives_.first().folder;
  return QDir::homePath();
}

// The environment is read once and the list kept, so a later change of WINEPREFIX shows only after
// ResetCurrent. The reference is to the stored list: SetCurrent changes what it shows, and it must
// not be used after ResetCurrent.
const DriveList& Current() {
  auto& o = Override();
  if (!o) o = DriveList::FromEnvironment();
  return *o;
}

void SetCurrent(const DriveList& list) { Override() = list; }

void ResetCurrent() { Override().reset(); }

}  // namespace platform::drives
