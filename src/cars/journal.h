#pragma once
// What the car manager's two journals share: the install's (and removal's)
// journal in the cars folder and the car folder swap's journal beside the car
// folder each keep their own plan and phases, and both are proven by a record
// in the settings store that a file planted in the cars folder cannot write.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin::cars::journal {

// A random token of up to 32 hex digits that names one run.
QString NewToken();

// A marker file in a folder holds the token of the run that made the folder.
void Mark(const QString& folder, const QString& marker, const QString& token);
// Whether the folder is a real folder (no link) whose marker (no link) holds the token.
bool Marked(const QString& folder, const QString& marker, const QString& token);
// Whether the folder carries a marker of ours at all: a plain file holding a token.
bool CarriesMarker(const QString& folder, const QString& marker);

// The journal's lines, written whole and flushed.
void WriteLines(const QString& path, const QList<QByteArray>& lines);
// One line added at the end and flushed: progress costs the same at every step.
// A last line that a stop cut short is cut off first.
void AppendLine(const QString& path, const QByteArray& line);
// Whether anything at all is at the path (a file, a folder, a pipe, a link, dangling or not).
bool Present(const QString& path);
// The whole lines of the file; a last line a stop cut short is left out. Only
// a regular file of at most `limit` bytes is read, opened without waiting;
// anything else raises vb::Error naming the path.
QList<QByteArray> ReadLines(const QString& path, qint64 limit);
// Whether the text can stand as one field of a journal or record line (no TAB, CR or LF).
bool FitsField(const QString& text);

// One owner at a time for the car folder's journals: an install, a removal, a
// car folder change and every repair hold an exclusive lock (flock) on a file
// beside the settings store for their whole run. The lock goes with the
// descriptor, so a killed copy releases it. Taken again in the process that
// holds it, it is the same lock.
class OwnerLock {
 public:
  OwnerLock();  // tries once, never waits
  ~OwnerLock();
  OwnerLock(const OwnerLock&) = delete;
  OwnerLock& operator=(const OwnerLock&) = delete;
  // False when another copy of the program holds it: nothing may be repaired or started.
  bool Owned() const { return owned_; }

 private:
  bool owned_ = false;
};
// What is said (once) when another copy holds the lock; it names the simulation folder.
QString HeldByAnotherCopyText();

// A digest of a plan's lines, as recorded.
QString Digest(const QList<QByteArray>& lines);

// The proof of a journal in the settings store: fields written before the
// journal they prove, forgotten after it goes.
void Record(const QString& key, const QStringList& fields);
QStringList Recorded(const QString& key);
void Forget(const QString& key);

// Sets a journal that is not to be followed aside (renamed with "-refused"
// after its name, replacing an earlier one; deleted when it cannot be
// renamed), forgets its record, and returns the name it was given.
QString SetAside(const QString& path, const QString& recordKey);

// Runs that finished, by token, whose scratch folders may still be beside the
// car folder: only their folders are ever swept.
void AddFinished(const QString& token);
void DropFinished(const QString& token);
QStringList Finished();
// Whether two existing folders lie on one mount, told by the mount id
// (statx): a bind mount of the same file system is another mount.
bool SameMount(const QString& a, const QString& b);
// Deletes a folder (no link) with everything in it, walking by descriptors
// (openat with O_NOFOLLOW, so that a link swapped in is removed and never
// followed) and entering no folder on another mount than `reference`; such a
// folder refuses the delete (vb::Error naming it) and stays.
void DeleteWithinMount(const QString& folder, const QString& reference);
// The token in a folder's marker (a plain file, no link, read bounded); empty when none.
QString MarkerToken(const QString& folder, const QString& marker);

}  // namespace tavrin::cars::journal
