#pragma once
// Where the simulation installs itself on a drive: start-up probes these
// folders on every drive, and the demo simulation maker installs there.
#include <QString>
#include <QStringList>

namespace platform::installpaths {

inline const QString PublisherFolder = QStringLiteral("Tallwater");
inline const QString SimulationFolder = QStringLiteral("Orvo");

// The two default install folders, relative to a drive's folder, in the order
// start-up tries them.
inline QStringList DefaultInstallFolders() {
  return {PublisherFolder + QLatin1Char('/') + SimulationFolder,
          QStringLiteral("games/") + PublisherFolder + QLatin1Char('/') + SimulationFolder};
}

// The simulation's own files.
inline const QString AIFileName = QStringLiteral("orvo_ai.ini");
inline const QString DriverFileName = QStringLiteral("driver.ini");

}  // namespace platform::installpaths
