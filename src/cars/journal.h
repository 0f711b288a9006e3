#pragma once
// What the car manager's two journals share: the install's (and removal's)
// journal in the cars folder and the car folder swap's journal beside the car
// folder each keep their own plan and phases, and both are proven by a record
// in the settings store that a file planted in the cars folder cannot write.
#include <sys/types.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin::cars::journal {

// The settings store's keys of the car work: the records of the two journals,
// the finished runs, the scratch folders last named, the repairs' untold outcomes.
namespace keys {
inline const QString kInstall = QStringLiteral("CarInstallJournal");
inline const QString kSwap = QStringLiteral("CarFolderSwap");
inline const QString kFinished = QStringLiteral("CarFinishedRuns");
inline const QString kNotRemoved = QStringLiteral("CarScratchNotRemoved");
inline const QString kInstallUntold = QStringLiteral("CarInstallRepairUntold");
inline const QString kSwapUntold = QStringLiteral("CarFolderSwapRepairUntold");
inline const QString kWaitingTold = QStringLiteral("CarWaitingJournalsTold");
}  // namespace keys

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

// What a copy was about to do when the lock refused it: the refusal says so.
enum class Doing { Repair, AddFiles, RemoveFiles, ChangeCarFolder };

// One owner at a time for the car folder's journals: an install, a removal, a
// car folder change and every repair hold the lock between running copies
// (platform::filelock) on a file beside the settings store and on one in the
// simulation's cars folder (`.tavrin-lock`), so copies with other settings
// stores exclude each other too, for their whole run and no longer: the box
// that tells the outcome comes after Release(). A lock file this user cannot
// open is never replaced: it counts as held, and the refusal names it and
// what to do. Taken again in the process that holds it, it is the same lock.
// A simulation without a cars folder has no cars to guard: the store's lock
// alone is taken.
class OwnerLock {
 public:
  OwnerLock();  // tries once, never waits
  ~OwnerLock();
  OwnerLock(const OwnerLock&) = delete;
  OwnerLock& operator=(const OwnerLock&) = delete;
  bool Owned() const { return owned_; }
  // Gives the lock back now (the work has ended); the destructor then does nothing.
  void Release();
  // What is said (once) when it is not owned: another copy at work, or the
  // lock file that stands in the way, named with what the user can do.
  QString Refusal(Doing doing) const;

 private:
  bool owned_ = false;
  QString problem_, remedy_;  // what stands in the way; empty when another copy holds the lock
};
// The simulation's cars folder as it is spelt on disk ("Cars" or "cars"), without a last "/".
QString CarsFolder();
// The lock file in the simulation's cars folder.
QString SimulationLockPath();

// A digest of a plan's lines, as recorded.
QString Digest(const QList<QByteArray>& lines);

// The proof of a journal in the settings store: fields written before the
// journal they prove, forgotten after it goes. The store's folder is flushed
// after each change, so a later step never acts before its record is on disk.
void Record(const QString& key, const QStringList& fields);
QStringList Recorded(const QString& key);
void Forget(const QString& key);

// A record of work in a simulation names that simulation in its last field:
// one settings store may serve several simulations, and a start in another
// one neither acts on the record nor forgets it.
void RecordWork(const QString& key, const QStringList& fields);
struct WorkRecord {
  QStringList fields;  // without the simulation
  QString simulation;  // empty for a record that names none (an earlier version's)
  // Whether it belongs to the simulation open now (a record naming none does).
  bool Here() const;
};
// `count` is the number of fields the work records besides the simulation.
WorkRecord RecordedWork(const QString& key, int count);
// Forgets the record only when it belongs here.
void ForgetWork(const QString& key, int count);
// The simulation folder as records name it.
QString SimulationId();
// Why new work must wait: the record under the key belongs to another
// simulation whose journal is still at its place there (that start puts it
// right first); empty when the key is free for this simulation.
// `journal` is where that journal lies, relative to a simulation folder.
QString OtherSimulationWaiting(const QString& key, int count, const QString& journal, Doing doing);

// Whether a record naming another simulation folder is this simulation's,
// moved there since: it carries the journal's token and the folder it names
// is gone (a copy of a simulation, made while work was stopped, leaves the
// record to the original).
bool MovedHere(const WorkRecord& work, const QString& token);

// A journal at `path` that no record of this settings store proves (another
// copy's or another settings store's, or planted) is left where it is: what a
// start says of it, and the refusal of new car work while it waits.
// The start says it once for each such journal (as it is: a journal put
// there afresh is told of again); NoLongerWaiting forgets that it was told.
// A journal this user cannot read or write is named as written by a run as
// another user, with what puts it right (`recorded`: a record of its kind in
// these settings may be its own).
QString WaitingOnce(const QString& path, bool recorded = false);
void NoLongerWaiting(const QString& path);
// `ours`: the record of these settings holds the journal's token, so the
// journal is still needed and is never to be removed.
QString WaitingRefusal(const QString& path, Doing doing, bool ours = false);

// What a repair found and did, kept in the settings store until the box that
// tells it has been shown: a repair stopped after its last step still tells
// the outcome at the next start. `key` names the kind of work.
void KeepOutcome(const QString& key, const QString& text);
QString KeptOutcome(const QString& key);  // empty when none of this simulation
void ForgetOutcome(const QString& key);

// Flushes a folder's list of entries (a rename in it) to disk.
void SyncFolder(const QString& folder);

// Sets a journal that is not to be followed aside (renamed with "-refused"
// after its name, replacing an earlier one; deleted when it cannot be
// renamed), forgets its record when that belongs here, and returns the name it was given.
QString SetAside(const QString& path, const QString& recordKey, int count);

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
// A user's name as the system knows it, else the number.
QString UserName(uid_t id);
// An entry this user may not read or change (`what` says which), named with its owner.
QString WhoseEntry(const QString& entry, const QString& what);

}  // namespace tavrin::cars::journal
