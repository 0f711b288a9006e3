#include "cars/carfolderswap.h"

#include <QDir>
#include <QFileInfo>

#include "app/globals.h"
#include "cars/carteams.h"
#include "platform/files.h"

namespace tavrin::cars {

namespace files = platform::files;
namespace vb = platform::vb;

namespace {

QString Canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

// The canonical path of the nearest existing folder above the path, with the rest appended.
QString CanonicalOrBelow(const QString& path) {
  QString rest;
  QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  while (!p.isEmpty() && !QFileInfo::exists(p)) {
    rest = QLatin1Char('/') + QFileInfo(p).fileName() + rest;
    const QString up = QFileInfo(p).path();
    if (up == p) return {};
    p = up;
  }
  const QString c = Canonical(p);
  return c.isEmpty() ? QString() : QDir::cleanPath(c + rest);
}

// Two existing folders that are one, or one inside the other.
bool Overlap(const QString& a, const QString& b) {
  const QString ca = Canonical(a), cb = Canonical(b);
  return (!ca.isEmpty() && ca == cb) || LiesInside(a, b) || LiesInside(b, a);
}

bool IsRealFolder(const QString& path) { return files::FolderExists(path) && !files::IsLink(QDir::cleanPath(path)); }

// A name beside the car folder that nothing uses.
QString Beside(const QString& carFolder, const QString& suffix) {
  const QString base = carFolder + suffix;
  QString path = base;
  for (int n = 1; QFileInfo::exists(path) || files::IsLink(path); ++n) path = base + QString::number(n);
  return path;
}

// Whether the path is the folder or lies inside it, letter case ignored (two
// names that differ only in case are one folder to the simulation).
bool SameOrInsideIgnoringCase(const QString& path, const QString& folder) {
  const QString p = CanonicalOrBelow(path), f = CanonicalOrBelow(folder);
  if (p.isEmpty() || f.isEmpty()) return false;
  return p.compare(f, Qt::CaseInsensitive) == 0 ||
         p.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'), Qt::CaseInsensitive);
}

}  // namespace

QString CarFolderChange::Destination() const {
  return files::ResolveCaseInsensitive(destinationFolder + QLatin1Char('/') + newName);
}

QString CheckCarFolderChange(const CarFolderChange& c) {
  if (SimFolder.isEmpty() || QDir::isRelativePath(SimFolder) || !IsRealFolder(c.carFolder))
    return QStringLiteral(
               "The Orvo car folder %1 was not found, so there is nothing to change. Please check that "
               "Tavrin uses the folder of your Orvo installation.")
        .arg(QDir::toNativeSeparators(c.carFolder));
  if (c.source.isEmpty() || !IsRealFolder(c.source))
    return QStringLiteral("Please choose a folder that exists as the Folder That is to Become Orvo Car Folder.");
  if (Overlap(c.source, c.carFolder))
    return QStringLiteral(
        "The folder that is to become the Orvo car folder cannot be the current car folder, a "
        "folder inside it or a folder that holds it. Please choose another folder for it.");
  if (c.deleteCurrent) return {};
  if (!IsPlainName(c.newName))
    return QStringLiteral(
        "Please enter the new name for the Current Car Folder as one folder name, without "
        "\"/\", \"\\\" or \":\".");
  if (c.destinationFolder.isEmpty() || !IsRealFolder(c.destinationFolder))
    return QStringLiteral("Please choose a folder that exists as the Destination for Current Orvo Car Folder.");
  if (Overlap(c.destinationFolder, c.carFolder) && !LiesInside(c.carFolder, c.destinationFolder))
    return QStringLiteral(
        "The current car folder cannot be moved into itself. Please choose a destination "
        "outside the Orvo car folder.");
  // The kept folder may not land on the car folder, inside it or on the swap's
  // scratch folders beside it: the overwrite would delete the car folder.
  const QString destination = c.Destination();
  const QString scratch = QFileInfo(c.carFolder).absoluteFilePath() + QStringLiteral(".tavrin-");
  if (SameOrInsideIgnoringCase(destination, c.carFolder) ||
      CanonicalOrBelow(destination).startsWith(CanonicalOrBelow(scratch), Qt::CaseInsensitive))
    return QStringLiteral(
        "The current car folder cannot be kept as the Orvo car folder itself, inside it or beside it under "
        "a name that Tavrin uses while it changes the car folder. Please choose another destination or "
        "another new name.");
  // The chosen folder must survive the old car folder's move (and an overwrite) untouched.
  const bool sameAsDestination = QFileInfo::exists(destination) && Canonical(c.source) == Canonical(destination);
  const bool destinationInSource = Overlap(c.destinationFolder, c.source) && !LiesInside(c.source, c.destinationFolder);
  if (sameAsDestination || LiesInside(c.source, destination) || destinationInSource)
    return QStringLiteral(
        "The folder that is to become the Orvo car folder cannot be the destination of the "
        "current car folder, lie inside it or hold it. Please choose another folder for either.");
  return {};
}

QString SwapCarFolder(const CarFolderChange& c, bool overwrite) {
  const QString incoming = Beside(c.carFolder, QStringLiteral(".tavrin-new"));
  const QString oldAt = c.deleteCurrent ? Beside(c.carFolder, QStringLiteral(".tavrin-old")) : c.Destination();
  bool oldMoved = false;
  try {
    if (c.move)
      files::MoveFolder(c.source, incoming);
    else
      files::CopyFolder(c.source, incoming);
    if (!c.deleteCurrent && overwrite && files::FolderExists(oldAt)) files::DeleteFolder(oldAt, false);
    files::MoveFolder(c.carFolder, oldAt);
    oldMoved = true;
    files::MoveFolder(incoming, c.carFolder);
  } catch (const vb::Error& e) {
    QStringList notUndone;
    const auto undo = [&](const QString& what, auto step) {
      try {
        step();
      } catch (const vb::Error&) {
        notUndone << what;
      }
    };
    if (oldMoved)
      undo(QStringLiteral("the car folder is at %1").arg(QDir::toNativeSeparators(oldAt)),
           [&] { files::MoveFolder(oldAt, c.carFolder); });
    if (QFileInfo::exists(incoming)) {
      if (c.move)
        undo(QStringLiteral("the chosen folder is at %1").arg(QDir::toNativeSeparators(incoming)),
             [&] { files::MoveFolder(incoming, c.source); });
      else
        undo(QStringLiteral("a partial copy is at %1").arg(QDir::toNativeSeparators(incoming)),
             [&] { files::DeleteFolder(incoming, true); });
    }
    throw CarFolderSwapFailure{e, notUndone};
  }
  if (!c.deleteCurrent) return {};
  try {
    files::DeleteFolder(oldAt, true);
  } catch (const vb::Error&) {
    return QStringLiteral(
               "The new car folder is in place, but the old one could not be deleted entirely: what is "
               "left of it is at %1.")
        .arg(QDir::toNativeSeparators(oldAt));
  }
  return {};
}

}  // namespace tavrin::cars
