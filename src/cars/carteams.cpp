/*
 * Finds a team's row by folder or display name, and decides which names and files of a car package
 * may be used. The name lookups share one table, read from the resources on first use.
 * ReadPackageFile resolves a path once, checks that it is a regular file inside the package, and
 * then reads it up to the limit for its kind. It reports a refusal as text, while a missing file
 * gives no text.
 */
#include "cars/carteams.h"

#include <QDir>
#include <QFileInfo>

#include "app/globals.h"
#include "app/inifile.h"
#include "platform/datatable.h"
#include "platform/files.h"
#include "platform/vb.h"

namespace tavrin::cars {

namespace dt = platform::datatable;

// Read once, on the first call, and kept until the program ends, so the row pointers RowOf hands
// out stay valid.
const QList<TeamFolderRow>& TeamFolderTable() {
  static const QList<TeamFolderRow> rows = [] {
    static constexpr dt::Column kColumns[] = {{"number", dt::Type::Int},  {"name", dt::Type::Text},
                                              {"folder", dt::Type::Text}, {"prefix", dt::Type::Text},
                                              {"badge", dt::Type::Int},   {"list_position", dt::Type::Int}};
    QList<TeamFolderRow> out;
    // Rows keep the order of the file, and drivercarfiles.cpp indexes this list by team number, so
    // row 0 must be team 0 and so on without gaps. The values are matched to TeamFolderRow by
    // position: a new field must take the same place in both.
    for (const auto& r : dt::Read(QStringLiteral(":/data/cars/teamfolders.tsv"), kColumns))
      out.append({r.integer("number"), r.text("name"), r.text("folder"), r.text("prefix"), r.integer("badge"),
                  r.integer("list_position")});
    return out;
  }();
  return rows;
}

namespace {
// The first matching row wins; null means no match. The folder column is compared as it stands
// with the lower-cased name, so it must be written in lower case in the table, while display names
// may have capitals.
const TeamFolderRow* RowOf(const QString& name) {
  const QString lower = name.toLower();
  for (const auto& row : TeamFolderTable())
    if (lower == row.folder || lower == row.name.toLower()) return &row;
  return nullptr;
}
}  // namespace

int GetTeamIndex(const QString& name) {
  const auto* row = RowOf(name);
  return row ? row->number : -1;
}

int GetTeamIndexAlt(const QString& name) {
  const auto* row = RowOf(name);
  return row ? row->listPosition : -1;
}

QString TeamFolderOf(const QString& name) {
  const auto* row = RowOf(name);
  return row ? row->folder : QString();
}

// Spelt as on disk: a simulation's "Cars" folder is its cars folder.
bool NamesNoTeam(const QString& team) {
  // NotFound is what GetIniValue gives for a missing key. Ignoring case keeps the match for a
  // value that was lower-cased on the way.
  return team.compare(NotFound, Qt::CaseInsensitive) == 0;
}

QString NoTeamText(const QString& descriptor) {
  return QStringLiteral(
             "The package's descriptor %1 names no team (its [header] section has no team= line), "
             "so Tavrin cannot tell which team folder its cars belong in and shows no models for it. The package "
             "may be damaged or not made for Orvo.")
      .arg(QDir::toNativeSeparators(descriptor));
}

QString SimCarFolder() {
  // Without a simulation folder the result is a relative path.
  if (SimFolder.isEmpty()) return QStringLiteral("cars/cars67/");
  // cleanPath folds the doubled slash when SimFolder ends in one: "/sim/" gives
  // "/sim/cars/cars67". It also drops a trailing slash, so one is added back for callers that
  // append a folder name directly.
  return platform::files::ResolveCaseInsensitive(QDir::cleanPath(SimFolder + QStringLiteral("/cars/cars67"))) +
         QLatin1Char('/');
}

bool IsPlainName(const QString& name) {
  // Only the whole names "." and ".." are special; "a..b" passes, since without a separator it
  // cannot climb to a parent.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32 ||
        c.unicode() == 127)
      return false;
  return true;
}

namespace {
// The canonical form of a path, or of its nearest existing ancestor with the rest appended.
QString Canonical(const QString& path) {
  QString p = QDir::cleanPath(QDir(path).absolutePath());
  QString rest;
  // canonicalFilePath is empty for a path that does not exist, so the loop moves trailing names
  // into rest until something exists. With only /pkg present, /pkg/new/a.mip becomes the canonical
  // /pkg plus "new/a.mip".
  while (!p.isEmpty()) {
    const QFileInfo fi(p);
    if (fi.exists()) {
      const QString c = fi.canonicalFilePath();
      return rest.isEmpty() ? c : c + QLatin1Char('/') + rest;
    }
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) break;
    rest = rest.isEmpty() ? p.mid(slash + 1) : p.mid(slash + 1) + QLatin1Char('/') + rest;
    // A slash at position 0 means the parent is the root, which left(0) would turn into an empty
    // string.
    p = slash == 0 ? QStringLiteral("/") : p.left(slash);
    if (p == QLatin1String("/") && !QFileInfo(p).exists()) break;
  }
  return {};
}
}  // namespace

bool LiesInside(const QString& path, const QString& folder) {
  const QString f = Canonical(folder), p = Canonical(path);
  // A path that cannot be resolved counts as outside.
  if (f.isEmpty() || p.isEmpty()) return false;
  // The closing slash keeps /pkg2/a from passing as inside /pkg. The folder itself does not count
  // as inside.
  return p.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'));
}

qint64 PackageFileLimit(PackageFile kind) {
  // Descriptors and descriptions are a few lines of text; a picture is a small bitmap.
  return kind == PackageFile::Text ? 64 * 1024 : 4 * 1024 * 1024;
}

std::optional<QByteArray> ReadPackageFile(const QString& path, const QString& package, PackageFile kind,
                                          QString* refusal, QString* resolved) {
  // Both outputs are cleared first, so a caller reusing its strings sees no text from an earlier
  // call.
  if (refusal) refusal->clear();
  if (resolved) resolved->clear();
  // Resolved once: the place judged is the place read, and no link put there meanwhile is followed.
  const QString at = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
  // A missing file or a link to nothing resolves to an empty path and returns with the refusal
  // still empty.
  if (at.isEmpty()) return std::nullopt;
  const QString native = QDir::toNativeSeparators(path);
  QString why;
  QByteArray bytes;
  const QString notPlain = QStringLiteral("The file %1 is not read: it is not a plain file.").arg(native);
  // What the path leads to is judged first, so a link to a pipe says the same wherever the pipe is.
  if (!QFileInfo(at).isFile()) {
    why = notPlain;
  } else if (!LiesInside(at, package)) {
    why = QStringLiteral("The file %1 is not read: it leads out of the package.").arg(native);
  } else {
    switch (platform::files::ReadBounded(at, PackageFileLimit(kind), &bytes, platform::files::Links::Refused)) {
      case platform::files::BoundedRead::Read:
        if (resolved) *resolved = at;
        return bytes;
      case platform::files::BoundedRead::Missing:
        return std::nullopt;
      case platform::files::BoundedRead::NotAFile:
        why = notPlain;
        break;
      case platform::files::BoundedRead::TooLarge:
        // The limit is in bytes, so the text shows 64 KB for Text and 4096 KB for Picture.
        why = QStringLiteral("The file %1 is not read: it is larger than the %2 KB a file of its kind may have.")
                  .arg(native)
                  .arg(PackageFileLimit(kind) / 1024);
        break;
      case platform::files::BoundedRead::Unreadable:
        why = QStringLiteral("The file %1 is not read: it cannot be opened.").arg(native);
        break;
    }
  }
  if (refusal) *refusal = why;
  return std::nullopt;
}

}  // namespace tavrin::cars
