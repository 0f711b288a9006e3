#include "demosim.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <functional>
#include <system_error>

#include "defaults/defaultaifile.h"
#include "defaults/defaultdriverfile.h"
#include "platform/installpaths.h"
#include "platform/vb.h"
#include "tracks/factorytracks.h"

namespace demosim {

namespace {

void MakeFolder(const QString& folder);

// One file or folder set of the installation. Later factory data (the tracks,
// the cars) adds its own step here.
struct InstallStep {
  const char* what;
  std::function<void(const QString& simFolder)> install;
};

const InstallStep kSteps[] = {
    {"global AI file",
     [](const QString& simFolder) {
       tavrin::defaults::WriteDefaultAIFile(simFolder + platform::installpaths::AIFileName);
     }},
    {"driver file",
     [](const QString& simFolder) {
       tavrin::defaults::WriteDefaultDriverFile(simFolder + platform::installpaths::DriverFileName);
     }},
    {"factory track files",
     [](const QString& simFolder) {
       using namespace tavrin::tracks;
       for (int i = 0; i < kFactoryTrackCount; ++i) {
         const FactoryTrackRow& row = Info(FactoryTrack(i));
         // The table leaves the Nürburgring's folder open; the demo names it.
         const QString folder = simFolder + QStringLiteral("Tracks/") +
                                (row.folder.isEmpty() ? QStringLiteral("nurburgring") : row.folder);
         MakeFolder(folder);
         QString why;
         if (!WriteFactoryTrackFile(FactoryTrack(i), folder, false, &why))
           throw platform::vb::Error(platform::vb::ErrPathFileAccess, row.name + QStringLiteral(": ") + why);
       }
     }},
};

std::filesystem::path FsPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

// Anything at all in the folder, hidden entries and dangling links included.
bool FolderIsEmpty(const QString& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator it(FsPath(folder), ec);
  return !ec && it == std::filesystem::directory_iterator();
}

struct Failure {
  QString message;
};

void MakeFolder(const QString& folder) {
  std::error_code ec;
  std::filesystem::create_directories(FsPath(folder), ec);
  if (ec || !QFileInfo(folder).isDir())
    throw Failure{QStringLiteral("cannot make the folder ") + folder + QStringLiteral(": ") +
                  QString::fromStdString(ec.message())};
}

// Removes what the maker made, never following the drive link.
void Undo(const QString& dir, bool madeDir) {
  std::error_code ec;
  if (madeDir) {
    std::filesystem::remove_all(FsPath(dir), ec);
    return;
  }
  for (const char* made : {"drive_c", "dosdevices"}) std::filesystem::remove_all(FsPath(dir + "/" + made), ec);
}

}  // namespace

int Run(const QStringList& args, QTextStream& out, QTextStream& err) {
  if (args.size() != 1 || args[0].isEmpty()) {
    err << "usage: tavrin-demo-sim DIR | --find\n"
           "Makes DIR (a new or empty folder) a Wine-style prefix with a demo installation of the simulation.\n";
    err.flush();
    return 2;
  }
  const QString dir = QDir::cleanPath(QDir::current().absoluteFilePath(args[0]));
  const QFileInfo dirInfo(dir);
  const bool existed = dirInfo.exists() || dirInfo.isSymLink();
  if (existed && !dirInfo.isDir()) {
    err << "tavrin-demo-sim: " << dir << " exists and is not a folder; nothing was changed.\n";
    err.flush();
    return 1;
  }
  if (existed && !FolderIsEmpty(dir)) {
    err << "tavrin-demo-sim: " << dir << " is not empty; give a new or empty folder. Nothing was changed.\n";
    err.flush();
    return 1;
  }

  const QString driveC = dir + QStringLiteral("/drive_c");
  const QString simFolder = driveC + QLatin1Char('/') + platform::installpaths::DefaultInstallFolders().first() + QLatin1Char('/');
  try {
    MakeFolder(driveC);
    MakeFolder(dir + QStringLiteral("/dosdevices"));
    std::error_code ec;
    std::filesystem::create_directory_symlink("../drive_c", FsPath(dir + QStringLiteral("/dosdevices/c:")), ec);
    if (ec) throw Failure{QStringLiteral("cannot link drive C: ") + QString::fromStdString(ec.message())};
    out << "Made the Wine-style prefix " << dir << "\n";

    MakeFolder(simFolder);
    for (const InstallStep& step : kSteps) {
      try {
        step.install(simFolder);
      } catch (const platform::vb::Error& e) {
        throw Failure{QStringLiteral("cannot write the ") + QLatin1String(step.what) + QStringLiteral(": ") +
                      QString::number(e.number()) + QLatin1Char(' ') + e.description()};
      }
      out << "Wrote the " << step.what << "\n";
    }
  } catch (const Failure& f) {
    Undo(dir, !existed);
    out.flush();
    err << "tavrin-demo-sim: " << f.message << "\n";
    err.flush();
    return 1;
  }
  // Start-up resolves the drive link, so name the folder the way it will.
  out << QFileInfo(simFolder).canonicalFilePath() << "\n";
  out.flush();
  return 0;
}

}  // namespace demosim
