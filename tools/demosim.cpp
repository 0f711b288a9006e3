/*
 * Builds a small fake installation on disk: Run checks the target folder, lays out a drive folder
 * with a relative link to it, then works through a table of install steps in order. Each step gets
 * the simulation folder's path with a trailing slash, since paths are joined by plain
 * concatenation. The file writers raise vb::Error; Run wraps that in a Failure naming the step,
 * and its outer handler undoes the work and returns 1.
 */
#include "demosim.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <functional>
#include <system_error>

#include "cars/carteams.h"
#include "defaults/defaultaifile.h"
#include "defaults/defaultdriverfile.h"
#include "platform/files.h"
#include "platform/installpaths.h"
#include "platform/vb.h"
#include "tracks/factorytracks.h"

namespace demosim {

namespace {

// Declared ahead because the step table calls it before its definition.
void MakeFolder(const QString& folder);

// Makes a folder and its parents for the car data (which raises vb::Error, as the file layer does).
void MakeCarFolder(const QString& folder) {
  // mkpath also succeeds when the folder is already there, so repeated calls for one folder do no
  // harm.
  if (!QDir().mkpath(folder)) throw platform::vb::Error(platform::vb::ErrPathFileAccess).At(folder);
}

// The placeholder bytes of a demo car file: small, and telling what it stands for.
QByteArray Placeholder(const QString& what) { return ("Tavrin demo " + what + "\r\n").toLatin1(); }

// A small picture of our own for a package item.
void WriteItemPicture(const QString& path, const QColor& body, const QColor& stripe) {
  QImage image(192, 64, QImage::Format_RGB32);
  image.fill(QColor(40, 48, 56));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(body);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(24, 26, 144, 18), 8, 8);
  p.setBrush(QColor(20, 20, 20));
  // The wheels span 33 to 55 and 135 to 157 across, within the body's 24 to 168, and reach down to
  // 57 of the 64 rows.
  for (int x : {44, 146}) p.drawEllipse(QPointF(x, 46), 11, 11);
  // A stripe of the item's own colour: no text, as the maker runs without a display's fonts.
  p.setBrush(stripe);
  p.drawRect(QRectF(60, 28, 72, 4));
  // Painting has to be finished before the image is read for saving.
  p.end();
  if (!image.save(path, "BMP")) throw platform::vb::Error(platform::vb::ErrPathFileAccess).At(path);
}

// One file or folder set of the installation. Later factory data (the tracks,
// the cars) adds its own step here.
struct InstallStep {
  // Completes both "Wrote the ..." and "cannot write the ...", so it has to read well after
  // either.
  const char* what;
  std::function<void(const QString& simFolder)> install;
};

// Run goes through the rows from top to bottom and stops at the first one that throws.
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
         // A Failure thrown here passes by Run's inner handler, which catches only vb::Error, so
         // its message arrives without the step's name.
         MakeFolder(folder);
         QString why;
         // The reason comes back in why; raised as vb::Error with the track's name, it gets the
         // step's name added in Run.
         if (!WriteFactoryTrackFile(FactoryTrack(i), folder, false, &why))
           throw platform::vb::Error(platform::vb::ErrPathFileAccess, row.name + QStringLiteral(": ") + why);
       }
     }},
    {"car folder", [](const QString& simFolder) { WriteCarFolder(simFolder); }},
    {"sample add-on package",
     [](const QString& simFolder) {
       // Climbs two levels, so the default install folder must lie exactly two below the drive:
       // drive_c/A/B/ gives drive_c. cleanPath drops the trailing slash, which is put back for the
       // joins that follow.
       WriteSamplePackage(QDir::cleanPath(simFolder + QStringLiteral("../..")) + QLatin1Char('/'));
     }},
};

std::filesystem::path FsPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

// Anything at all in the folder, hidden entries and dangling links included.
bool FolderIsEmpty(const QString& folder) {
  // With an error code the iterator does not throw; a folder that cannot be read counts as not
  // empty, so Run refuses it.
  std::error_code ec;
  std::filesystem::directory_iterator it(FsPath(folder), ec);
  return !ec && it == std::filesystem::directory_iterator();
}

// Carries a finished message for the user, unlike vb::Error with its number and description.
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
  // Errors while removing are ignored, so the failure that led here stays the one reported.
  std::error_code ec;
  if (madeDir) {
    std::filesystem::remove_all(FsPath(dir), ec);
    return;
  }
  // The user's own folder stays. Run accepted it only when empty, so these two names are what this
  // run added.
  for (const char* made : {"drive_c", "dosdevices"}) std::filesystem::remove_all(FsPath(dir + "/" + made), ec);
}

}  // namespace

void WriteCarFolder(const QString& simFolder) {
  namespace files = platform::files;
  const QString carFolder = simFolder + QStringLiteral("cars/cars67/");
  MakeCarFolder(carFolder);
  for (const auto& team : tavrin::cars::TeamFolderTable()) {
    const QString folder = carFolder + team.folder + QLatin1Char('/');
    MakeCarFolder(folder);
    files::WriteAtomic(folder + team.folder + QStringLiteral(".dat"),
                       Placeholder(team.name + QStringLiteral(" team data")));
    // A model and a texture for each car number the team's drivers use.
    for (const auto& driver : tavrin::defaults::DefaultDriverFileText()) {
      if (driver.team_number != team.number) continue;
      const QString car = team.prefix + QString::number(driver.car_number);
      files::WriteAtomic(folder + car + QStringLiteral(".3do"), Placeholder(car + QStringLiteral(" model")));
      files::WriteAtomic(folder + car + QStringLiteral(".mip"), Placeholder(car + QStringLiteral(" texture")));
    }
  }
}

// driveC must end with a slash; the returned path has none, as cleanPath removes it.
QString WriteSamplePackage(const QString& driveC) {
  namespace files = platform::files;
  const QString package = driveC + QStringLiteral("Add-ons/Scarlet Arrow 67/");
  // Making the subfolder also makes the package folder above it.
  MakeCarFolder(package + QStringLiteral("Complete Car"));
  MakeCarFolder(package + QStringLiteral("Racing Mirrors"));
  // The descriptions match the two subfolder names, and the numbered entries match the text files
  // written below; rename them together.
  files::WriteAtomic(package + QStringLiteral("veskcar.vesk"),
                     files::JoinLinesCrLf({"[header]", "team = Ferrari", "", "[files]", "file1desc = Complete Car",
                                           "file2desc = Racing Mirrors", "completecar = car",
                                           "racingmirrors = accessory", "1 = veskferrari1", "2 = veskferrari2"}));
  files::WriteAtomic(package + QStringLiteral("veskferrari1.vesk"),
                     files::JoinLinesCrLf({"The Scarlet Arrow: a made-up 1967 car for trying the car manager. ",
                                           "Its models and textures are placeholders."}));
  files::WriteAtomic(package + QStringLiteral("veskferrari2.vesk"),
                     files::JoinLinesCrLf({"Chrome mirrors for the Scarlet Arrow."}));
  for (const auto& driver : tavrin::defaults::DefaultDriverFileText()) {
    // The team number and the "fer" prefix are fixed here, not read from the team table, so a
    // change there must be repeated. Car 8 would give fer8.3do and fer8.mip.
    if (driver.team_number != 4) continue;
    const QString car = QStringLiteral("fer") + QString::number(driver.car_number);
    files::WriteAtomic(package + QStringLiteral("Complete Car/") + car + QStringLiteral(".3do"),
                       Placeholder(QStringLiteral("Scarlet Arrow ") + car + QStringLiteral(" model")));
    files::WriteAtomic(package + QStringLiteral("Complete Car/") + car + QStringLiteral(".mip"),
                       Placeholder(QStringLiteral("Scarlet Arrow ") + car + QStringLiteral(" texture")));
  }
  files::WriteAtomic(package + QStringLiteral("Racing Mirrors/mirrors.3do"),
                     Placeholder(QStringLiteral("mirrors model")));
  files::WriteAtomic(package + QStringLiteral("Racing Mirrors/mirrors.mip"),
                     Placeholder(QStringLiteral("mirrors texture")));
  // QImage does not create folders when saving, so both item folders must exist by now.
  WriteItemPicture(package + QStringLiteral("Complete Car/vesk.bmp"), QColor(200, 30, 30), QColor(240, 240, 240));
  WriteItemPicture(package + QStringLiteral("Racing Mirrors/vesk.bmp"), QColor(190, 190, 200), QColor(30, 30, 160));
  return QDir::cleanPath(package);
}

int Run(const QStringList& args, QTextStream& out, QTextStream& err) {
  // An empty name would otherwise resolve to the current folder.
  if (args.size() != 1 || args[0].isEmpty()) {
    err << "usage: tavrin-demo-sim DIR | --find\n"
           "Makes DIR (a new or empty folder) a Wine-style prefix with a demo installation of the simulation.\n";
    err.flush();
    return 2;
  }
  const QString dir = QDir::cleanPath(QDir::current().absoluteFilePath(args[0]));
  const QFileInfo dirInfo(dir);
  // exists() follows links and is false for a dangling one, so isSymLink is asked too. Taken
  // before anything is made, the value later tells Undo whether the folder itself may go.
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
  const QString simFolder =
      driveC + QLatin1Char('/') + platform::installpaths::DefaultInstallFolders().first() + QLatin1Char('/');
  try {
    MakeFolder(driveC);
    MakeFolder(dir + QStringLiteral("/dosdevices"));
    std::error_code ec;
    // The target is relative to dosdevices, so it leads to this prefix's own drive_c even after
    // the whole prefix is moved.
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
    // Flushed first so that the progress lines come before the error when both streams share a
    // terminal.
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
