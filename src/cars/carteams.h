#pragma once
// The seven team folders of the simulation's car folder, the two name lookups
// and the rule for names that a package may put into a path.
#include <QList>
#include <QByteArray>
#include <QString>
#include <optional>

namespace tavrin::cars {

struct TeamFolderRow {
  int number = 0;
  QString name;    // display name in the team lists
  QString folder;  // folder in SimCarFolder
  QString prefix;  // start of the team's own model names
  int badge = 0;   // team picture
  int listPosition = 0;
};

// The rows by team number, read from resources/data/cars/teamfolders.tsv.
const QList<TeamFolderRow>& TeamFolderTable();

// Team number of a folder or display name (lower-cased first, no trimming); -1 for any other text.
int GetTeamIndex(const QString& name);
// The same lookup giving the place in the alphabetical team lists.
int GetTeamIndexAlt(const QString& name);
// The folder of a folder or display name, lower case; empty for any other text.
QString TeamFolderOf(const QString& name);

// Whether the team a package's descriptor names (its [header] team value, as
// read) is none at all: the key missing. An empty value is the package's
// question: the installer asks the user for its team.
bool NamesNoTeam(const QString& team);
// What is said of a package whose descriptor (at the path) names no team.
QString NoTeamText(const QString& descriptor);

// SimFolder + "cars/cars67/".
QString SimCarFolder();

// One plain file or folder name: not empty, no "/", "\" or ":", no control
// character, not "." or "..". Anything a package names must pass before it
// becomes part of a path.
bool IsPlainName(const QString& name);

// Whether the path, links resolved, lies inside the folder (links resolved).
// A path that does not exist yet is judged by its existing parent.
bool LiesInside(const QString& path, const QString& folder);

// The one rule for every read of a car package's own files: only a regular
// file inside the package (a link resolved there), no larger than its kind
// holds. The bytes; nothing when the file is missing or refused, and then
// `refusal` (when given) says which file was refused and why, empty for a
// missing one. The path is resolved once: `resolved` (when given) is set to
// the path, free of links, that was judged and read, for a caller that copies
// the same file (a link put in its place later is not followed).
enum class PackageFile { Text, Picture };
qint64 PackageFileLimit(PackageFile kind);
std::optional<QByteArray> ReadPackageFile(const QString& path, const QString& package, PackageFile kind,
                                          QString* refusal = nullptr, QString* resolved = nullptr);

}  // namespace tavrin::cars
