#pragma once
// Which file a write of a path reaches, and whom a file made there is for
// (implemented with the file layer, files.cpp).
#include <QString>
#include <optional>

namespace platform::files {

// The file a write of the path reaches: absolute, a link (a chain of them,
// a dangling one too) followed to its end, its folder's links resolved.
QString ResolvedPath(const QString& path);

// For a process running as root: the owner and group of the folder, where
// that folder is another user's, to whom what root makes in it is given
// (WriteAtomic's new files, lock files); nothing otherwise (another process,
// root's folder, a folder not there).
struct Owner {
  unsigned uid;
  unsigned gid;
};
std::optional<Owner> FolderOwnerToGive(const QString& folder);
// For a process running as root: to whom the entry it makes at the path is
// given: the owner of the user's file beside it that the entry stands for
// (StandsFor, or `standsFor` when given: a backup, a working copy, its lock, a
// set-aside file), so that user's next run may replace it, also in a shared
// folder of root's or of another user's; else the folder's owner as above.
// Nothing otherwise.
std::optional<Owner> OwnerToGive(const QString& path, const QString& standsFor = {});

}  // namespace platform::files
