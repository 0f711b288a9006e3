#pragma once
// Working copies: a chosen file is never edited in place. It is copied beside
// itself, every page works on the copy, and a commit replaces the file by the
// copy after keeping the old content as "<file>_backup".
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/vb.h"

namespace tavrin {

// "x.ini" (any letter case) gives "x.vesk"; any other name gets ".vesk"
// appended, so a working copy never replaces the file it was made from.
QString WorkingCopyName(const QString& path);
// The standard files' copies: "x.svesk", apart from the current files' copies
// even when the standard file is the chosen file.
QString StandardWorkingCopyName(const QString& path);
// True only for names the two functions above make.
bool IsWorkingCopyName(const QString& path);
inline QString BackupName(const QString& path) { return path + QStringLiteral("_backup"); }

// Copies an INI text file line by line, ending every line with CR LF and
// removing every blank from lines that start with "[". The target is replaced
// only when the whole copy is ready. Reports a failure once; returns success.
bool CopyIniFile(const QString& source, const QString& target);

// The bytes CopyIniFile makes of a file's bytes.
QByteArray WorkingCopyBytes(const QByteArray& source);

// A working copy left by an earlier run (the program was stopped, or a
// commit failed) may hold the only copy of edits: before the chosen file is
// copied over it, it is moved aside as "<prefix>unsaved_<date>_<time>.ini"
// beside it (an alternative file the user can choose) and the user is told.
// A leftover that holds nothing but the chosen file's content, or is the
// chosen file by a second name, is simply replaced. One that cannot be read or set aside stays where it is, said in
// one box: the caller then must not copy over it (`blocks`).
struct Leftover {
  QString kept;         // the path it was kept under, or empty
  bool blocks = false;  // it stands, unread or not set aside: the file is not opened
};
Leftover KeepLeftoverWorkingCopy(const QString& chosenFile, const QString& workingCopy, const QString& prefix);
// The box of a leftover this user cannot read.
QString UnreadableLeftoverMessage(const QString& chosenFile, const QString& workingCopy);

// One file whose working copy this copy is to make current.
struct WorkingCopyOf {
  QString file;         // the file the working copy is made from
  QString workingCopy;  // its working copy's path
  // A leftover that differs from the file is kept as "<prefix>unsaved_<stamp>.ini";
  // with no prefix it is replaced (the track files' copies: every save publishes them).
  QString prefix;
  // This copy's own working copy is set aside like an earlier run's when it
  // differs from the file (edits whose commit failed), never replaced.
  bool ownIsLeftover = false;
};

// Where working copies are made current: the refusal's box says what the user can do there.
enum class MakeCurrentAt { Start, Picker, NewFile, DeleteFile, Track };

struct MadeCurrent {
  bool made = false;
  QString why;                              // when not made: the box's text, naming the files and what to do
  QString reason;                           // the same in a few words, for a box that names several
  std::optional<platform::vb::Error> error;  // a file that could not be read or written: its error box
  bool heldElsewhere = false;               // another running copy has one of them open
  QStringList leftovers;                    // "path: why" of each leftover that stands in the way
  bool unclaimed = false;                   // refused at the claim: another copy's, or a lock not taken
  QStringList kept;                         // when made: where leftovers were set aside
};

// The one way a working copy becomes this copy's, for every caller: each file
// is read first (copy), then every working copy is claimed (keyed by the file
// written) and its leftover checked: this copy's own is replaced, another one
// is set aside (a link unread, never written through), one that cannot be read
// or set aside stands and stops all; then each file is copied into its working
// copy (copy; else the caller copies later, holding the claim). All or none: on
// a refusal every claim taken here is given back and nothing is copied.
MadeCurrent MakeWorkingCopiesCurrent(const QList<WorkingCopyOf>& files, MakeCurrentAt at, bool copy);
// The same, with a refusal said in one box; returns whether they were made.
bool MakeWorkingCopiesCurrentOrSay(const QList<WorkingCopyOf>& files, MakeCurrentAt at, bool copy);
// Working copies of this file name (a circuit's "track.vesk") are written,
// wherever they lie, only while this copy holds their lock.
void GuardWorkingCopiesNamed(const QString& fileName);

// Commits a working copy: keeps the old content as the backup (a new file,
// never written through a link, with the target's mode), then puts the working
// copy in the target's place by a rename, so the target is always either the
// old or the new file; a read-only target is replaced by a file its owner may
// write, and no attribute of the old file (under any name) changes. The
// working copy is deleted, when asked, only after success. A target that holds
// the working copy's bytes already is not written (its backup keeps the file
// before the edits, when a commit is tried again). A working copy that
// is no longer the one this copy last wrote is refused and nothing changes.
// The working copy is taken as given: a caller committing the current AI or
// driver working copy has asked EditsGoTo before (its write, or the close).
// Reports a failure once; returns success.
bool SaveIniFile(const QString& target, const QString& workingCopy, bool deleteWorkingCopy);
// The box of a commit this user may not make, asked before anything is
// written: the target or its backup this user may not replace, why and who
// may (files::WhyMayNotReplace); empty when it may be made.
QString CommitRefusedMessage(const QString& target, const QString& workingCopy);

// A working copy of this copy's whose lock file was removed while it ran, and
// which another copy (or another program) has since taken or changed, is lost
// to it: the bytes this copy last wrote there are kept in a file of its own
// beside it ("<prefix>unsaved_<stamp>.ini", this user's, or the chosen file's
// owner's in a run as root), `workingCopy` is set to that file so that every
// later edit goes there, and one box names it. One removed while this copy
// holds its lock is written again from those bytes, with no box. Returns
// whether the edits are in a file; false when that write failed, said in one
// box: the edits are then in no file but this copy's memory (EditsInNoFile).
bool KeepIfLost(QString& workingCopy, const QString& chosenFile, const QString& prefix);
// Where an edit or commit of the current AI or driver working copy goes: the
// working copy, or the file its edits are kept in once it is lost (KeepIfLost,
// done here); empty when they could not be put in a file (said). Every writer
// and committer of the current working copies asks it; deciders ask
// EditsInNoFile and IsKeptLostCopy, which change nothing.
QString EditsGoTo(const QString& file);
// Whether the edits this copy last wrote to a working copy it holds are in no
// file now: the copy was removed, or lost, and not yet written again or kept apart.
bool EditsInNoFile(const QString& workingCopy);
bool IsKeptLostCopy(const QString& path);
QString LostWorkingCopyMessage(const QString& workingCopy, const QString& chosenFile, const QString& kept,
                               const QString& why);
// The box of a commit of edits kept so: they are not written over the chosen file.
QString KeptLostCommitMessage(const QString& kept, const QString& target);

// A running copy owns the working copies it made: while it has them open it
// holds the lock on ".<working copy's name>.lock" beside each, and it knows
// the file and the bytes it last wrote into each (every write of the program
// is noted). Another copy, or a killed copy's leftover, is told by these.
QString WorkingCopyLockPath(const QString& workingCopy);

struct WorkingCopyClaim {
  bool ours = false;
  bool heldByAnotherCopy = false;  // else, when not ours, the lock could not be taken or checked
  QString problem;                 // the lock's own words for what stands in the way
};
// Takes this copy's lock on a working copy without waiting (or finds it taken
// already). A lock another copy holds, or one that cannot be taken or checked,
// leaves the working copy to that other copy.
WorkingCopyClaim ClaimWorkingCopy(const QString& workingCopy);
bool HoldsWorkingCopy(const QString& workingCopy);
// As HoldsWorkingCopy, but a lock this copy had whose file was removed while it
// ran is taken again first, unless another copy has taken it since or the
// working copy is no longer the one this copy last wrote.
bool KeepsWorkingCopy(const QString& workingCopy);
// Gives the lock back (the working copy is deleted, or another file chosen).
void ReleaseWorkingCopy(const QString& workingCopy);
// Every lock given back and every record forgotten (the end of a run, tests).
void ReleaseWorkingCopies();
// A second file a commit writes (the simulation's own file, "Overwrite" ticked)
// is claimed as a chosen file is: it is written (SaveIniFile) only while this
// copy holds, or can take now, the claim of that file's working copy; a claim
// taken here is given back once it is written. Otherwise nothing is written
// there and `claim` says why.
enum class Beside { Written, Failed, LeftAsItIs };
Beside SaveIniFileBeside(const QString& target, const QString& workingCopy, bool deleteWorkingCopy,
                         WorkingCopyClaim* claim = nullptr);
// The one box of a commit whose files of the simulation (each with its claim)
// were left as they are, the chosen files committed.
QString SimulationFilesLeftMessage(const QList<std::pair<QString, WorkingCopyClaim>>& left);

// The box's text when another copy has (or may have) the files open, with what
// the user can do where it is said.
QString FilesOpenElsewhereMessage(const QStringList& files, const WorkingCopyClaim& claim,
                                  MakeCurrentAt at = MakeCurrentAt::Start);

// True while the file is still the one this copy last wrote there: the same
// file (device and inode) with the same bytes. `content` gets those bytes.
bool IsOwnWorkingCopy(const QString& workingCopy, QByteArray* content = nullptr);
// The box of a commit refused because the working copy is not this copy's.
QString NotOwnWorkingCopyMessage(const QString& workingCopy, const QString& target);
// The box of a commit refused because this copy does not hold the working
// copy's lock; `why` says how it was lost (empty: another copy may have it).
QString NotHeldWorkingCopyMessage(const QString& workingCopy, const QString& target, const QString& why = {});

// Why the standard file's copy could not be made (another copy holds a
// different one, or its lock's own words).
QString StandardCopyRefusedMessage(const QString& standardFile, const WorkingCopyClaim& claim);

// Deletes a working copy only while this copy holds its lock and it is this
// copy's own, then gives its lock back.
void DeleteOwnWorkingCopy(const QString& workingCopy);

void DeleteAIWorkingCopy();
void DeleteDriverWorkingCopy();
void DeleteStandardAIWorkingCopy();
void DeleteStandardDriverWorkingCopy();

// Names and makes the standard file's working copy from the standard file as
// it is now; false for an empty path or when the copy could not be made (said
// once; the name stays as it was).
bool MakeStandardAIWorkingCopy(const QString& path);
bool MakeStandardDriverWorkingCopy(const QString& path);
// The standard file's copy, made again from the standard file when it has gone
// (the other copy whose copy was read has closed); false when it could not be
// made (said once).
bool StandardWorkingCopyReady(bool aiFile);

}  // namespace tavrin
