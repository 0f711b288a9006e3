#pragma once
// The file layer: 8-bit text, CR LF line ends, whole-file replacement by a
// temporary file and a rename, and the attribute rules of the simulation's
// home platform. Failures raise vb::Error with the numbers the messages use.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

namespace platform::files {

// Operations that tests can make fail (tests and CI run as root, where a
// read-only folder still accepts writes).
enum class Op {
  Write,
  Rename,
  Copy,
  Remove,
  SetAttributes,
  MakeFolder,
  RemoveFolder,
  // a folder rename to that target is refused as across file systems (as EXDEV)
  CrossDevice,
  // the link of an unnamed draft into the target's folder through /proc/self/fd
  // (a sandbox without /proc refuses it)
  LinkDraft,
  // a link on the way to a file, allowed by the rule for shared folders and
  // read, is followed (tests change the chain there, once it has been checked)
  FollowLink
};

// Returns true when the operation on that path is to fail as a refused write.
using FaultRule = std::function<bool(Op, const QString& path)>;
void SetFaultRule(FaultRule rule);  // an empty rule clears it
bool FaultFor(Op op, const QString& path);

// Changes made to a file by any program, as the system reports them: a number
// that moves whenever the file's entry in its folder is written, replaced,
// removed or touched. Nothing where the folder cannot be watched; callers then
// compare stamps and bytes instead. The system's queue of changes is read only
// after it has signalled that the queue holds some (at once, from within the
// call that made the change), so asking about an unchanged file costs a lookup.
std::optional<quint64> ChangeCount(const QString& path);
// The same for a folder's list of entries: moves whenever any entry of the
// folder is made, written, renamed, removed or touched, or the folder goes.
std::optional<quint64> FolderChangeCount(const QString& folder);
// How often ChangeCount has read that queue (tests count the system calls with it).
int ChangeQueueReads();

// How often ReadAll has read that file whole (tests count disk reads with it).
int ReadCount(const QString& path);

// 8-bit text: every byte maps to one character and back.
inline QString FromBytes(const QByteArray& b) { return QString::fromLatin1(b); }
inline QByteArray ToBytes(const QString& s) { return s.toLatin1(); }

bool FileExists(const QString& path);  // a file, not a folder
bool FolderExists(const QString& path);

// Reads a whole file. Missing file: 53; missing folder: 76; unreadable, or a
// link the system would not follow (FollowLinks), or a link put at the end of
// the chain after its walk: 70.
QByteArray ReadAll(const QString& path);

// Whether a read or a copy goes through a link at the path's last name.
enum class Links { Followed, Refused };

// Reads a whole file only when it is a regular file (a link is followed unless
// refused: then it is NotAFile) of at most `limit` bytes: a pipe or a device is
// never opened for waiting, and no more than the limit is ever held. The bytes
// are set only when it is Read.
enum class BoundedRead { Read, Missing, NotAFile, TooLarge, Unreadable };
BoundedRead ReadBounded(const QString& path, qint64 limit, QByteArray* bytes, Links links = Links::Followed);

// Calls f(start, end) for each line of text, end before its line end: lines
// end in CR LF, LF or CR, and a last line without an end counts. The ends are
// found with memchr, as the start walks every byte of several files.
template <typename F>
void ForEachLine(QByteArrayView text, F&& f) {
  const char* const data = text.data();
  const qsizetype n = text.size();
  const auto next = [&](qsizetype from, char c) {
    const void* at = std::memchr(data + from, c, size_t(n - from));
    return at ? qsizetype(static_cast<const char*>(at) - data) : n;
  };
  qsizetype cr = -1, lf = -1;  // the next of each at or after start, n when there is none
  for (qsizetype start = 0; start < n;) {
    if (cr < start) cr = next(start, '\r');
    if (lf < start) lf = next(start, '\n');
    const qsizetype end = std::min(cr, lf);
    f(start, end);
    if (end == n) break;
    start = end + (data[end] == '\r' && end + 1 < n && data[end + 1] == '\n' ? 2 : 1);
  }
}

// Splits text into lines at CR LF, LF or a lone CR. A last line without a line
// end is still a line; an empty text has no lines.
QList<QByteArray> SplitLines(const QByteArray& text);
// Joins lines, each followed by CR LF.
QByteArray JoinLinesCrLf(const QList<QByteArray>& lines);

// What a write does with what stands at its path beyond a plain file it may write.
struct Replacing {
  // A link at the path is replaced by the file itself, never followed (the
  // program's own files, such as a backup); otherwise a link is followed.
  bool link = false;
  // A read-only file is replaced too: the new file is its owner's to write, and
  // the old one (under any other name it has) keeps its mode.
  bool readOnly = false;
  // The new file's permission bits are this file's (with its owner's write),
  // whatever stood at the path: a backup is as private as what it keeps.
  QString modeOf;
};

// Replaces (or creates) the file with these bytes through a temporary file in
// the same folder, synced once and renamed over the target: the old file stays
// whole on any failure. The replacement keeps the old file's mode, and its
// owner and group where the writer may give them (not another user's at a name
// of the program's own, which a run as root makes anew). A link is followed (the file
// at its end is replaced, the link stays) only where the system itself would
// follow it, at the end its one walk found (FollowLinks), and a folder on the
// way that is a link likewise: a link put at the end since is replaced, not
// followed. Missing folder: 76; refused: 70; no room: 61.
void WriteAtomic(const QString& path, const QByteArray& bytes, const Replacing& how = {});
// Whether every link on the way from the path to the file at its end, a
// folder's among them, may be followed by this user under the system's rule
// for folders every user may write (sticky, as /tmp): such a link is followed
// only when this user or the folder's owner made it, so no other user's link
// leads a write elsewhere. True for a path through no link.
bool MayFollowLinks(const QString& path);
// The file at the end of the links from the path, in one walk that checks
// each link by that rule as it reads it: nothing when one may not be followed.
// The end (the path itself when it is no link; where a dangling link points)
// is what a caller opens or replaces, never the path again, so a link swapped
// into the chain after its check leads nowhere else.
std::optional<QString> FollowLinks(const QString& path);
// Whether this user may put another file in the place of the entry at the
// path (WriteAtomic over it, a rename or removal of it), asked without
// changing anything: a file not read-only, its folder writable, and in a
// sticky folder the entry or the folder this user's. The fault rule's refused
// writes, renames and removals count. True when nothing is at the path.
bool MayReplace(const QString& path);
// Why this user may not (empty when it may), naming who may: its owner, the
// folder's owner, root. With ownReadOnlyCleared (a commit, which replaces a
// read-only file by one its owner may write) a read-only file counts as
// replaceable, and only the rename that puts the new file in place is asked.
// With commitTarget (the file a commit puts its new content in place of, which
// must stay there) a shared folder's entry of another user's names what lets the
// commit be made: root giving it to this user, not its removal.
QString WhyMayNotReplace(const QString& path, bool ownReadOnlyCleared = false, bool commitTarget = false);

// What tells this machine's drafts from those of another machine sharing the
// folder (a network drive): eight hex digits of a hash of the machine's id
// (/etc/machine-id) and its host name, the same for every run on the machine.
QByteArray MachineMark();

// The name WriteAtomic gives a named draft of a file (a name, not a path):
// "<file>.<machine>.tmp<pid>.<n>", the file's name cut (never inside a UTF-8
// character) so that the whole stays within a name's 255 bytes.
QByteArray DraftName(const QByteArray& fileName, qint64 pid, quint64 serial, const QByteArray& machine = MachineMark());

// Removes the named drafts of the files `names` that this machine's processes
// no longer running left in the folder: a running process's drafts, another
// machine's and every other file stay. Names match without regard to ASCII
// letter case (the simulation runs under Wine); "*" followed by an ending
// stands for any name with that ending. `alsoStale` (when set) is asked about
// each other entry of the folder and removes a regular file it says is stale
// (an earlier version's drafts), in the same one listing. Returns how many went.
int RemoveStaleDrafts(const QString& folder, const QStringList& names,
                      const std::function<bool(QByteArrayView name)>& alsoStale = {});

// Copies a file byte for byte, replacing the target (atomically). A source
// that is a link is refused (75), as every copy refuses or remakes one: a run
// as root would copy what a link another user put leads to. `Links::Followed`
// reads through it by ReadAll's rule (the commit's backup of the user's own
// chosen file, which the commit writes through the same link).
void CopyFile(const QString& source, const QString& target, const Replacing& how = {},
              Links links = Links::Refused);

// The read-only attribute is the owner's write permission bit.
bool IsReadOnly(const QString& path);
void SetReadOnly(const QString& path, bool readOnly);
// Clears the read-only attribute. Missing file: 53.
void ClearAttributes(const QString& path);

// Deletes a file. Missing: 53. A read-only file is not deleted: 70.
void DeleteFile(const QString& path);

// Renames within one file system, replacing the target.
void MoveFile(const QString& source, const QString& target);

// Whether two paths name one file: separators of either kind, "." and ".."
// resolved, letter case ignored (the simulation runs under Wine, where case
// does not tell two files apart).
bool SameFile(const QString& a, const QString& b);

// Whether the path (existing or not) is the folder or lies inside it, judged by
// the identity (device and inode) of the folder and of each existing folder
// above the path: a second way to the folder (a link, "..", a bind mount)
// is the folder.
bool SameOrInsideFolder(const QString& path, const QString& folder);

// Whether two existing paths lie on one file system (the same device).
bool SameFileSystem(const QString& a, const QString& b);
// The bytes of the files in a folder and everything in it (links not followed).
qint64 FolderBytes(const QString& folder);
// The bytes free for this user on the file system that holds the path
// (its nearest existing folder); -1 when that cannot be told.
qint64 FreeBytes(const QString& path);
// Tests give a file system's free room (nothing: the system's again).
void SetFreeBytesForTests(std::optional<qint64> bytes);

// The path with each name below `base` matched without regard to letter case
// when the exact name does not exist (the simulation runs under Wine, whose
// files keep any case). Names that match nothing are kept as given.
QString ResolveCaseInsensitive(const QString& path);

// The plain files of a folder (no folders, no links), sorted by name without
// regard to case: one order on every machine. Missing folder: 76.
QStringList ListFiles(const QString& folder);

// Whether the path is a symbolic link (to anything, or dangling).
bool IsLink(const QString& path);

// Deletes a file, clearing its read-only attribute first. Missing: 53.
void DeleteFileForced(const QString& path);

// Renames within one file system; an existing target is refused (58).
void RenameNoReplace(const QString& source, const QString& target);

// Makes one folder; its parent must exist (76) and it must not (75).
void MakeFolder(const QString& path);
// Removes an empty folder. Missing: 76; not empty or refused: 75.
void RemoveFolder(const QString& path);

// Folders whole. Links inside are never followed: a copy makes the same link
// (its text as it is), a delete removes the link itself. Every name a folder
// holds is taken as the file system's bytes, UTF-8 or not.
// Copies a folder with everything in it; folders are made as needed and files
// of the same name replaced. Missing source: 76.
void CopyFolder(const QString& source, const QString& target);
// Deletes a folder with everything in it. Without force a read-only file
// anywhere, or an entry this process may not remove (FirstBarredEntry), refuses
// the delete (70, naming it) before anything is deleted. Missing: 76.
void DeleteFolder(const QString& path, bool force);
// Moves a folder to a path that must not exist (58). Across file systems it
// is a copy and, once the copy is whole, the source's delete; a failed copy is
// removed again and the source stays; a failed delete of the source fills it
// in again from the copy; every entry keeps its owner (run as root). Missing source: 76.
void MoveFolder(const QString& source, const QString& target);

// Bulk copies that leave the flush to one SyncFileSystem call at the end, for
// copies into a scratch folder that nothing uses before that call returns.
// A file copied so replaces a file of the same name (not atomically). It is
// read in chunks (memory stays bounded); a source that is not a regular file
// (a link, never followed; a pipe, a device) is refused (75) before anything is read. A file it makes
// keeps its source's mode (as a rename would) and is given as GiveToFolderOwner
// gives, as it is made; a link at the target's name is refused, never written
// through.
void CopyFileUnsynced(const QString& source, const QString& target);
// Copies each (source, target) in turn as CopyFileUnsynced does, deciding once
// for them all whether anything is given away: a process that does not run as
// root pays nothing per file for the hand-over.
// A folder's device and inode, as a path leads to it (a link followed).
struct FolderId {
  quint64 device = 0, inode = 0;
  bool operator==(const FolderId&) const = default;
};
std::optional<FolderId> FolderIdOf(const QString& folder);
// What copies of files keep of their sources beyond bytes and modes.
struct CopySources {
  // The sources directly in `folder` are opened in it only while it is still the
  // folder `id` names (a folder swapped for another meanwhile, a link too: 75).
  QString folder;
  std::optional<FolderId> id;
  // A run as root gives each file its source's owner (as a rename would) instead of its folder's owner.
  bool keepOwners = false;
};
void CopyFilesUnsynced(const QList<std::pair<QString, QString>>& copies, const CopySources& sources = {});
// The first entry under the folder (at any depth) that is neither a regular
// file, a folder nor a link, which a copy would refuse; empty when none is.
QString FirstNonPlainEntry(const QString& folder);
// What stands in the way of this process's reading every file of a folder
// (`read`: as a copy, or the check before a delete, does) and emptying it
// (`remove`): the first entry under it, the folder itself included, that it
// may not read, list or (with `remove`) remove (its folder not writable, or a
// sticky folder's entry of another user). Nothing for a process running as
// root, or where the folder is missing.
struct Barred {
  QString path;
  bool unreadable = false;  // else it may not be removed
};
std::optional<Barred> FirstBarredEntry(const QString& folder, bool read, bool remove);
// Whether moving the folder to the target (whose folder exists) is one rename:
// both on one file system.
bool MovesByRename(const QString& source, const QString& target);
// When this process runs as root, gives the entry at the path (a file, a
// folder, a link itself), which this process has just made, to the owner and
// group of the folder that holds it, where that folder is another user's: a
// run through sudo with a user's settings leaves what it made to that user,
// whose own start may have to put it right. What is in a folder is never
// walked (the copies below give each entry as they make it), and a file with
// a second name is never given. Otherwise, and where the system refuses,
// nothing changes.
void GiveToFolderOwner(const QString& path);
// When this process runs as root, gives the entry at the path, where it is
// root's (root made it: a leftover of another user's it moved keeps its
// owner), to the one OwnerToGive names for it beside the file it stands for.
void GiveMadeEntry(const QString& path, const QString& standsFor);

// Makes the folder and those missing above it, each given as GiveToFolderOwner
// gives (a run as root making a folder in a user's home leaves it to that user).
// False when it cannot be made.
bool MakePathForOwner(const QString& folder);

// The first name directly in the folder that no QString path can reach (bytes
// the file system's encoding cannot decode), as its bytes; empty when none is.
QByteArray FirstNameNotCarried(const QString& folder);
// Whom what a copy makes belongs to when this process runs as root: the
// owner of the folder each entry is made in (as GiveToFolderOwner gives, as it
// is made, so a copy stopped half way is that user's already), or the owner its
// source entry has (a move, which as a rename keeps every owner).
enum class Owners { OfFolder, Kept };
// As CopyFolder, each file copied by CopyFileUnsynced; every entry made keeps
// its source's mode, on any file system. Both folders are walked by descriptor:
// a folder swapped for a link meanwhile leads nowhere else.
void CopyFolderUnsynced(const QString& source, const QString& target, Owners owners = Owners::OfFolder);
// As CopyFolderUnsynced, but an entry the target already has is left as it is:
// only what is missing there is filled in.
void FillFolderUnsynced(const QString& source, const QString& target, Owners owners = Owners::OfFolder);
// The first entry under `source` (at any depth) that `copy` does not hold as
// it is: the same name and kind, a file of the same size, a link of the same
// text. Empty when the copy holds everything (it may hold more).
QString FirstNotCopied(const QString& source, const QString& copy);
// Deletes from `source`, entry by entry, only what `copy` holds as it is now:
// a file whose bytes the copy's file has (both read at the delete, the file
// deleted only while it is still the one at its name, untouched since it was
// read), a link of the same text, a folder once it is empty. An entry the copy
// lacks or holds otherwise, or one that arrives meanwhile, stays, and with it
// the folders above it. Returns the entries that stayed (empty when `source`
// is gone). A delete the system refuses throws (70, 75), as DeleteFolder does,
// and so does a file this process may not read (70): it is neither known to be
// in the copy nor to differ.
QStringList DeleteWhatCopyHolds(const QString& source, const QString& copy);
// Flushes everything written to the file system that holds the path. Fails: 57.
void SyncFileSystem(const QString& path);
// Renames a folder within one file system; false (nothing changed) when the
// target is on another one. Target exists: 58; missing source: 76.
bool RenameFolder(const QString& source, const QString& target);

}  // namespace platform::files
