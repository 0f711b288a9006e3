#include "app/workingcopies.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "app/errorreport.h"
#include "app/globals.h"
#include "platform/dialogs.h"
#include "platform/fileidentity.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/writtenhook.h"

namespace tavrin {

namespace {

const QString kWorkingSuffix = QStringLiteral(".vesk");
const QString kStandardSuffix = QStringLiteral(".svesk");

QString ReplaceIniSuffix(const QString& path, const QString& suffix) {
  if (path.isEmpty()) return {};
  if (path.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive)) return path.left(path.size() - 4) + suffix;
  return path + suffix;
}

// What this copy knows of one working copy: its lock while it has it open,
// and the file and bytes it last wrote there.
struct Known {
  std::unique_ptr<platform::filelock::Lock> lock;
  bool written = false;
  quint64 device = 0;
  quint64 inode = 0;
  // The bytes as written, shared with the writer (no copy, no digest at the
  // start): compared only when a commit or a delete asks.
  QByteArray bytes;
  // Held only because a chosen file reached by a link is this file's: given
  // back with the working copy that took it, unless claimed for itself since.
  bool aliasOnly = false;
  QStringList aliases;  // the keys of the locks taken so for this working copy's file
  // This copy's mark on the working copy as last written: another copy that
  // finds the lock file gone still sees the copy in use and leaves it.
  std::shared_ptr<platform::filelock::InUse> inUse;
};

std::mutex& KnownMutex() {
  static std::mutex m;
  return m;
}

std::map<QString, Known>& KnownCopies() {
  static std::map<QString, Known> known;
  return known;
}

// This copy's working copies another copy took after their lock files were
// removed: the file each one's edits are kept in now.
std::map<QString, QString>& KeptLost() {
  static std::map<QString, QString> kept;
  return kept;
}

// One working copy, whichever folder link its path goes through.
QString Key(const QString& path) {
  const QFileInfo fi(path);
  const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? fi.absoluteFilePath() : QDir(folder).filePath(fi.fileName());
}

platform::vb::Error Refusal(const QString& path, const QString& why) {
  return platform::vb::Error(platform::vb::ErrPermissionDenied, why).At(path);
}

// The one error of a write, commit or delete of a working copy whose lock this copy does not hold.
platform::vb::Error NotHeldError(const QString& path) {
  return platform::vb::Error(platform::vb::ErrPermissionDenied,
                             QStringLiteral("Tavrin does not hold the lock of this working copy: another copy of "
                                            "Tavrin may have it open"))
      .At(path);
}

// Every write of the program passes here; only the working copies are kept.
void NoteWritten(const QString& path, const QByteArray& bytes, quint64 device, quint64 inode) {
  if (!IsWorkingCopyName(path)) return;
  const std::lock_guard guard(KnownMutex());
  Known& k = KnownCopies()[Key(path)];
  k.written = true;
  k.device = device;
  k.inode = inode;
  k.bytes = bytes;
  auto mark = std::make_shared<platform::filelock::InUse>(path);
  k.inUse = mark->onFile(device, inode) ? std::move(mark) : nullptr;
}

// The path a lock file's name (".<name>.lock") stands for, or empty when the name is no lock's.
QString LockedName(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/')) + 1;
  const QString name = path.mid(slash);
  const QString lockEnd = QStringLiteral(".lock");
  if (name.size() <= lockEnd.size() + 1 || !name.startsWith(QLatin1Char('.')) || !name.endsWith(lockEnd)) return {};
  return path.left(slash) + name.mid(1, name.size() - 1 - lockEnd.size());
}

// The working copy whose lock file is at the path, or empty: a link to a lock
// file is a link into its working copy (a write there would replace the lock).
QString WorkingCopyOfLock(const QString& path) {
  const QString copy = LockedName(path);
  return IsWorkingCopyName(copy) ? copy : QString();
}

// The file a file the program makes beside a chosen file stands for: a
// working copy's ("x.vesk": "x.ini" in any letter case, else "x"), a lock's
// (".<working copy>.lock": its working copy's file), a backup's ("<file>_backup").
QString StandsFor(const QString& path) {
  // The file a lost working copy's edits are kept in stands for what that copy stood for.
  if (const auto lost = KeptLost().find(path); lost != KeptLost().end()) return StandsFor(lost->second);
  const QString locked = LockedName(path);
  const QString p = locked.isEmpty() ? path : locked;
  const QString backupEnd = QStringLiteral("_backup");
  if (p.endsWith(backupEnd)) return p.left(p.size() - backupEnd.size());
  if (!IsWorkingCopyName(p)) return {};
  const QString stem = p.left(p.size() - (p.endsWith(kStandardSuffix) ? kStandardSuffix : kWorkingSuffix).size());
  const QString ini = platform::files::ResolveCaseInsensitive(stem + QStringLiteral(".ini"));
  return platform::files::FileExists(ini) ? ini : stem;
}

enum class Hold {
  Held,
  NotHeld,         // never taken, or given back
  TakenElsewhere,  // its lock file went while this copy ran, and another copy has the lock now
  Unusable,        // its lock file went, and the lock cannot be taken again
  Changed,         // its lock file went, and the working copy is no longer the one this copy wrote
};
struct HoldState {
  Hold hold = Hold::NotHeld;
  QString problem;  // the lock's own words, for Unusable
};

// What this copy knows of a working copy whose lock it took and still has
// (its file may have gone since), read in one go: whether the lock's file is
// still the one at the path, and the bytes this copy last wrote there.
struct HeldCopy {
  bool atPath = false;
  bool written = false;
  QByteArray bytes;
};

std::optional<HeldCopy> HeldRecord(const QString& workingCopy) {
  const std::lock_guard guard(KnownMutex());
  const auto it = KnownCopies().find(Key(workingCopy));
  if (it == KnownCopies().end() || !it->second.lock || !it->second.lock->locked()) return std::nullopt;
  return HeldCopy{it->second.lock->heldAtPath(), it->second.written, it->second.bytes};
}

// Whether this copy holds a working copy's lock, taking it again when its file
// was removed or replaced while this copy ran (a clean-up tool), unless another
// copy has taken it since or the working copy is no longer this copy's.
HoldState KeepHold(const QString& workingCopy) {
  const std::optional<HeldCopy> held = HeldRecord(workingCopy);
  if (!held) return {};
  if (held->atPath) return {Hold::Held, {}};
  if (held->written && platform::files::FileExists(workingCopy) && !IsOwnWorkingCopy(workingCopy))
    return {Hold::Changed, {}};
  const WorkingCopyClaim claim = ClaimWorkingCopy(workingCopy);
  if (claim.ours) return {Hold::Held, {}};
  return {claim.heldByAnotherCopy ? Hold::TakenElsewhere : Hold::Unusable, claim.problem};
}

// Why a working copy's lock is not this copy's, in a line; empty when it is.
QString NotHeldReason(const HoldState& state) {
  switch (state.hold) {
    case Hold::Held:
      return {};
    case Hold::NotHeld:
      return QStringLiteral("another copy of Tavrin may have it open");
    case Hold::TakenElsewhere:
      return QStringLiteral("its lock file was removed while Tavrin ran, and another copy of Tavrin has taken it "
                            "since");
    case Hold::Unusable:
      return QStringLiteral("its lock file was removed while Tavrin ran, and Tavrin cannot take it again: ") +
             state.problem;
    case Hold::Changed:
      return QStringLiteral("its lock file was removed while Tavrin ran, and another program has changed the "
                            "working copy since");
  }
  return {};
}

// The file a link at the path leads to, when another running copy has it open:
// a working copy whose lock is held elsewhere, or a file whose working copy's
// lock is (that copy's chosen file). Empty when the path is no link, or when
// nobody else has the file. A lock this user cannot open counts as held.
QString LinkedFileOpenElsewhere(const QString& path) {
  if (path.isEmpty() || !platform::files::IsLink(path)) return {};
  const QString real = platform::files::ResolvedPath(path);
  const QString lockOf = WorkingCopyOfLock(real);
  const QString copy = !lockOf.isEmpty() ? lockOf : IsWorkingCopyName(real) ? real : WorkingCopyName(real);
  if (HoldsWorkingCopy(copy)) return {};
  const bool held = platform::filelock::Probe(WorkingCopyLockPath(Key(copy))) == platform::filelock::State::Held;
  return held ? real : QString();
}

// A write that follows a link writes the file at its end: never one another
// running copy has open, nor a working copy whose lock this copy does not hold
// (a leftover's edits, not yet set aside).
void RefuseWriteThroughLink(const QString& path) {
  if (path.isEmpty() || !platform::files::IsLink(path)) return;
  const QString elsewhere = LinkedFileOpenElsewhere(path);
  if (!elsewhere.isEmpty())
    throw Refusal(path, QStringLiteral("This name is a link to %1, which another copy of Tavrin has open")
                            .arg(QDir::toNativeSeparators(elsewhere)));
  const QString real = platform::files::ResolvedPath(path);
  // Written through, a lock file would be replaced, and its copy's lock with it.
  if (!WorkingCopyOfLock(real).isEmpty())
    throw Refusal(path, QStringLiteral("This name is a link to the lock file %1 of a working copy")
                            .arg(QDir::toNativeSeparators(real)));
  if (IsWorkingCopyName(real) && !HoldsWorkingCopy(real))
    throw Refusal(path, QStringLiteral("This name is a link to the working copy %1, which Tavrin does not hold")
                            .arg(QDir::toNativeSeparators(real)));
}

// The current and standard files' working copies are written only while this
// copy holds their lock at their path: never into another running copy's, nor
// into a leftover not yet set aside. (Other ".vesk" files, such as the car
// manager's records, are no working copies, but every circuit's "track.vesk"
// is.) No write goes through a link into another copy's file.
QStringList& GuardedNames() {
  static QStringList names;
  return names;
}

void GuardWrite(const QString& path, bool throughLink) {
  if (path.isEmpty()) return;
  if (IsWorkingCopyName(path) &&
      (path == AIWorkingCopy || path == DriverWorkingCopy || path == StandardAIWorkingCopy ||
       path == StandardDriverWorkingCopy || GuardedNames().contains(QFileInfo(path).fileName(), Qt::CaseInsensitive))) {
    const HoldState state = KeepHold(path);
    if (state.hold == Hold::NotHeld) throw NotHeldError(path);
    if (state.hold != Hold::Held)
      throw Refusal(path, QStringLiteral("Tavrin no longer holds the lock of this working copy: ") +
                              NotHeldReason(state));
    // A link put in its place holds none of this copy's edits, and its end is no file of the program's.
    if (throughLink)
      throw Refusal(path, QStringLiteral("This working copy has been replaced by a link to %1, which Tavrin does not "
                                         "write through")
                              .arg(QDir::toNativeSeparators(platform::files::ResolvedPath(path))));
  }
  if (throughLink) RefuseWriteThroughLink(path);
}

[[maybe_unused]] const bool kNoting =
    (platform::files::SetWrittenHook(&NoteWritten), platform::files::SetWriteGuard(&GuardWrite),
     platform::files::SetStandsForRule(&StandsFor), true);

void DeleteWorkingCopyFile(const QString& path) {
  if (!IsWorkingCopyName(path)) return;  // never delete a file that is not ours
  DeleteOwnWorkingCopy(path);
}

// A standard file's copy is a working copy under the one rule (claimed, a link
// at its path removed, never written through). One another running copy holds
// is read as it is, never written, while it holds the standard file as it is
// now; anything else that keeps the copy from being made is said in one box,
// and nothing changes.
bool MakeStandardWorkingCopy(const QString& path, QString& workingCopy) {
  if (path.isEmpty()) return false;
  const QString copy = StandardWorkingCopyName(path);
  // No prefix: a leftover copy of a standard file holds no edits, so it is replaced.
  const MadeCurrent made = MakeWorkingCopiesCurrent({{path, copy, {}}}, MakeCurrentAt::Picker, true);
  if (made.made) {
    workingCopy = copy;
    return true;
  }
  try {
    if (made.heldElsewhere && !platform::files::IsLink(copy) && platform::files::FileExists(copy) &&
        platform::ini::ReadFile(copy) == WorkingCopyBytes(platform::ini::ReadFile(path))) {
      workingCopy = copy;
      return true;
    }
  } catch (const platform::vb::Error&) {
    // Unreadable: said below as any other copy that cannot be used.
  }
  if (made.error)
    ShowErrorBox(*made.error, ErrorBoxForm::Information);
  else
    platform::dialogs::Current().MessageBox(
        made.unclaimed ? StandardCopyRefusedMessage(path, {false, made.heldElsewhere, made.reason}) : made.why,
        AppTitle, platform::dialogs::Icon::Information);
  return false;
}

}  // namespace

QString WorkingCopyName(const QString& path) { return ReplaceIniSuffix(path, kWorkingSuffix); }

QString StandardWorkingCopyName(const QString& path) { return ReplaceIniSuffix(path, kStandardSuffix); }

bool IsWorkingCopyName(const QString& path) {
  const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  return name.endsWith(kWorkingSuffix) || name.endsWith(kStandardSuffix);
}

// In one pass over the bytes, with no copy of each line: the start copies
// both files and compares a leftover copy with each.
QByteArray WorkingCopyBytes(const QByteArray& source) {
  const char* const bytes = source.constData();
  const qsizetype n = source.size();
  QByteArray out;
  out.reserve(n + n / 8 + 2);
  const auto put = [&](qsizetype start, qsizetype end) {
    if (start < end && bytes[start] == '[') {
      for (qsizetype i = start; i < end; ++i)
        if (bytes[i] != ' ') out += bytes[i];
    } else {
      out.append(bytes + start, end - start);
    }
    out.append("\r\n", 2);
  };
  platform::files::ForEachLine(source, put);
  return out;
}

QString WorkingCopyLockPath(const QString& workingCopy) {
  const QFileInfo fi(workingCopy);
  return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".lock");
}

namespace {

// A lock whose file has been removed or replaced keeps no other copy out: it
// is taken again, unless another copy has locked the file now at its path
// (then the lost one is kept, not held, so that the next write tries again and
// says why).
WorkingCopyClaim TakeLock(const QString& key, bool forItself) {
  const std::lock_guard guard(KnownMutex());
  const bool known = KnownCopies().count(key) > 0;
  Known& k = KnownCopies()[key];
  if (!known) k.aliasOnly = !forItself;
  if (forItself) k.aliasOnly = false;
  if (k.lock && k.lock->locked() && k.lock->heldAtPath()) return {true, false, {}};
  auto lock = std::make_unique<platform::filelock::Lock>(WorkingCopyLockPath(key));
  if (!lock->locked()) {
    // A lock file this user cannot open may be another user's live copy or a
    // dead run's: it is named, with what to do, never called a live copy.
    const bool held = lock->reason() == platform::filelock::Reason::Busy;
    QString problem = lock->Problem();
    if (!lock->Remedy().isEmpty()) problem += QStringLiteral("\n") + lock->Remedy();
    return {false, held, problem};
  }
  k.lock = std::move(lock);
  return {true, false, {}};
}

// A chosen file that is a link is the file at its end: this copy takes that
// file's own lock too, so that no copy opens it by either name while this one has it.
WorkingCopyClaim ClaimFileBehindLink(const QString& file, const QString& workingCopy) {
  // A link the program may not follow (another user's, in a shared folder) leads to no file to claim.
  if (!platform::files::IsLink(file)) return {true, false, {}};
  const std::optional<QString> end = platform::files::FollowLinks(file);
  if (!end) return {true, false, {}};
  // The end the checked walk found: walking the chain again could lead elsewhere.
  const QString alias = Key(WorkingCopyName(platform::files::ResolvedPath(*end)));
  const QString key = Key(workingCopy);
  if (alias == key) return {true, false, {}};
  const WorkingCopyClaim claim = TakeLock(alias, false);
  if (claim.ours) {
    const std::lock_guard guard(KnownMutex());
    QStringList& aliases = KnownCopies()[key].aliases;
    if (!aliases.contains(alias)) aliases << alias;
  }
  return claim;
}

// A file's claim, and when a name that is a link refused it: that name and the file at its end.
struct FileClaim {
  WorkingCopyClaim claim;
  QString link, linkedTo;
};

// The one claim of a file's working copy, for every file this copy writes: a
// file, or a working copy, that is a link to a file another copy has open is
// that copy's; a chosen file reached by a link claims the file at its end too.
// `taken` gets the working copy when its lock was taken here.
FileClaim ClaimFile(const QString& file, const QString& workingCopy, QStringList& taken) {
  // A standard file is only read: its copy alone is claimed, whatever file it names.
  const bool standard = workingCopy.endsWith(kStandardSuffix);
  for (const QString& path : standard ? QStringList{workingCopy} : QStringList{file, workingCopy})
    if (const QString real = LinkedFileOpenElsewhere(path); !real.isEmpty()) return {{false, true, {}}, path, real};
  const bool had = HoldsWorkingCopy(workingCopy);
  const WorkingCopyClaim claim = TakeLock(Key(workingCopy), true);
  if (!claim.ours) return {claim, {}, {}};
  if (!had) taken << workingCopy;
  if (standard) return {claim, {}, {}};
  const WorkingCopyClaim behind = ClaimFileBehindLink(file, workingCopy);
  if (behind.ours) return {behind, {}, {}};
  return {behind, file, platform::files::ResolvedPath(file)};
}

// A file refused at its claim as a box names it: a link as a link.
QString RefusedName(const QString& file, const FileClaim& c) {
  const QString shown = QDir::toNativeSeparators(file);
  if (c.link.isEmpty()) return shown;
  const QString to = QDir::toNativeSeparators(c.linkedTo);
  return c.link == file ? shown + QStringLiteral(" (a link to %1)").arg(to)
                        : shown + QStringLiteral(" (its working copy %1 is a link to %2)")
                                      .arg(QDir::toNativeSeparators(c.link), to);
}

}  // namespace

WorkingCopyClaim ClaimWorkingCopy(const QString& workingCopy) { return TakeLock(Key(workingCopy), true); }

bool KeepsWorkingCopy(const QString& workingCopy) { return KeepHold(workingCopy).hold == Hold::Held; }

bool HoldsWorkingCopy(const QString& workingCopy) {
  const std::optional<HeldCopy> held = HeldRecord(workingCopy);
  return held && held->atPath;
}

void ReleaseWorkingCopy(const QString& workingCopy) {
  const std::lock_guard guard(KnownMutex());
  const auto it = KnownCopies().find(Key(workingCopy));
  if (it == KnownCopies().end()) return;
  const QStringList aliases = it->second.aliases;
  KnownCopies().erase(it);
  for (const QString& alias : aliases) {
    const auto a = KnownCopies().find(alias);
    if (a != KnownCopies().end() && a->second.aliasOnly) KnownCopies().erase(a);
  }
}

void ReleaseWorkingCopies() {
  const std::lock_guard guard(KnownMutex());
  KnownCopies().clear();
  KeptLost().clear();
}

namespace {

QString Listed(const QStringList& paths) {
  QStringList shown;
  for (const QString& p : paths) shown << QDir::toNativeSeparators(p);
  return shown.join(QLatin1Char('\n'));
}

// What the user can do, where the files were to be opened, about files another copy has open.
QString OpenElsewhereRemedy(MakeCurrentAt at) {
  switch (at) {
    case MakeCurrentAt::Picker:
      return QStringLiteral("Go on with them in that copy, or choose another file here; the current file stays open.");
    case MakeCurrentAt::NewFile:
      return QStringLiteral("Type another name for the new file, or go on with that file in the copy that has it "
                            "open.");
    case MakeCurrentAt::DeleteFile:
      return QStringLiteral("\"Delete File\" would make that file current here, so nothing has been deleted. Close "
                            "that copy of Tavrin, then try again.");
    case MakeCurrentAt::Track:
      return QStringLiteral("That copy shows and saves the circuit; here its pages show no values and save nothing "
                            "until it is chosen again after that copy has closed.");
    case MakeCurrentAt::Start:
      break;
  }
  return QStringLiteral("Go on with them in that copy, or close it and start Tavrin again.");
}

// What the user can do about leftovers that stand in the way.
QString LeftoverRemedy(MakeCurrentAt at) {
  const QString once = QStringLiteral(
      "Start Tavrin once as the user who left them, so that those changes are set aside, or move those files away");
  switch (at) {
    case MakeCurrentAt::Picker:
      return once + QStringLiteral("; then choose the file again. The current file stays open.");
    case MakeCurrentAt::NewFile:
      return QStringLiteral("Type another name for the new file, or ") + once.front().toLower() + once.mid(1) +
             QStringLiteral(" and try again.");
    case MakeCurrentAt::DeleteFile:
      return QStringLiteral("Nothing has been deleted. ") + once + QStringLiteral("; then try again.");
    case MakeCurrentAt::Start:
    case MakeCurrentAt::Track:
      break;
  }
  return once + QStringLiteral("; then start Tavrin again.");
}

// The box of leftovers (each "path: why") that stand in the way of files.
QString LeftoversStandMessage(const QStringList& files, const QStringList& leftovers, MakeCurrentAt at) {
  return QStringLiteral("Changes of an earlier run of Tavrin (for example a run as another user or as root) stand in "
                        "these working copies, which this user cannot read or move aside:\n%1\n\n"
                        "So Tavrin has not opened\n%2\n\n%3")
      .arg(leftovers.join(QLatin1Char('\n')), Listed(files), LeftoverRemedy(at));
}

QString CannotReadWhy() { return QStringLiteral("this user cannot read it"); }

// A link at a working copy's path that cannot be removed, as a box's line says it: why, and who may remove it.
QString LinkStandsWhy(const QString& workingCopy, const QString& why) {
  return QDir::toNativeSeparators(workingCopy) +
         QStringLiteral(": it is a link to %1, which Tavrin does not write through, and it cannot be removed (%2)")
             .arg(QDir::toNativeSeparators(platform::files::ResolvedPath(workingCopy)), why);
}

// The box of links alone in the way: they hold no changes, so the remedy is their removal, as each line says.
QString LinksStandMessage(const QStringList& files, const QStringList& links, MakeCurrentAt at) {
  const QString then = at == MakeCurrentAt::Picker     ? QStringLiteral("choose the file again. The current file stays open.")
                       : at == MakeCurrentAt::NewFile    ? QStringLiteral("try again, or type another name for the new file.")
                       : at == MakeCurrentAt::DeleteFile ? QStringLiteral("try again. Nothing has been deleted.")
                                                         : QStringLiteral("start Tavrin again.");
  return QStringLiteral("Links stand where Tavrin makes its working copies, and this user cannot remove them:\n%1\n\n"
                        "So Tavrin has not opened\n%2\n\nOnce they are removed, %3")
      .arg(links.join(QLatin1Char('\n')), Listed(files), then);
}

}  // namespace

QString FilesOpenElsewhereMessage(const QStringList& files, const WorkingCopyClaim& claim, MakeCurrentAt at) {
  const QString shown = Listed(files);
  if (claim.heldByAnotherCopy || claim.problem.isEmpty())
    return QStringLiteral("Another copy of Tavrin has these files open:\n%1\n\n%2").arg(shown, OpenElsewhereRemedy(at));
  return QStringLiteral("Tavrin cannot tell whether another copy of Tavrin has these files open:\n%1\n\n%2")
      .arg(shown, claim.problem);
}

bool IsOwnWorkingCopy(const QString& workingCopy, QByteArray* content) {
  Known known;
  {
    const std::lock_guard guard(KnownMutex());
    const auto it = KnownCopies().find(Key(workingCopy));
    if (it == KnownCopies().end() || !it->second.written) return false;
    known.device = it->second.device;
    known.inode = it->second.inode;
    known.bytes = it->second.bytes;
  }
  // The bytes and the file they came from, through one handle; a link put in its place is never this copy's.
  QFile file(workingCopy);
  if (platform::files::IsLink(workingCopy) || !file.open(QIODevice::ReadOnly)) return false;
  struct stat st {};
  if (::fstat(file.handle(), &st) != 0 || quint64(st.st_dev) != known.device || quint64(st.st_ino) != known.inode)
    return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError || bytes != known.bytes) return false;
  if (content) *content = bytes;
  return true;
}

QString StandardCopyRefusedMessage(const QString& standardFile, const WorkingCopyClaim& claim) {
  const QString copy = QDir::toNativeSeparators(StandardWorkingCopyName(standardFile));
  const QString why =
      claim.heldByAnotherCopy
          ? QStringLiteral("Another copy of Tavrin has its copy\n%1\nopen, and that copy no longer holds the "
                           "standard file as it is now.\nClose that copy of Tavrin and try again.")
                .arg(copy)
          : claim.problem;
  return QStringLiteral("Tavrin could not make its copy of the standard file\n%1\n\n%2")
      .arg(QDir::toNativeSeparators(standardFile), why);
}

QString NotOwnWorkingCopyMessage(const QString& workingCopy, const QString& target) {
  return QStringLiteral("The working copy\n%1\nhas been replaced or changed by another program since Tavrin last "
                        "wrote it, so it has not been written to\n%2\n\nEvery file is left as it is.")
      .arg(QDir::toNativeSeparators(workingCopy), QDir::toNativeSeparators(target));
}

QString NotHeldWorkingCopyMessage(const QString& workingCopy, const QString& target, const QString& why) {
  return QStringLiteral("Tavrin no longer holds the lock of the working copy\n%1\n(%3), so it has not been "
                        "written to\n%2\n\nEvery file is left as it is.")
      .arg(QDir::toNativeSeparators(workingCopy), QDir::toNativeSeparators(target),
           why.isEmpty() ? QStringLiteral("another copy of Tavrin may have it open") : why);
}

void DeleteOwnWorkingCopy(const QString& workingCopy) {
  if (!KeepsWorkingCopy(workingCopy) || !IsOwnWorkingCopy(workingCopy)) return;
  try {
    platform::files::DeleteFile(workingCopy);
    ReleaseWorkingCopy(workingCopy);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

QString UnreadableLeftoverMessage(const QString& chosenFile, const QString& workingCopy) {
  return LeftoversStandMessage({chosenFile}, {QDir::toNativeSeparators(workingCopy) + QStringLiteral(": ") + CannotReadWhy()},
                               MakeCurrentAt::Start);
}

namespace {

// A leftover's new name beside it: "<prefix>unsaved_<date>_<time>[_n].ini".
QString SetAsideName(const QString& workingCopy, const QString& prefix) {
  const QString folder = workingCopy.left(workingCopy.lastIndexOf(QLatin1Char('/')) + 1);
  const QString stem =
      prefix + QStringLiteral("unsaved_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
  QString kept = folder + stem + QStringLiteral(".ini");
  for (int n = 2; platform::files::FileExists(kept) || platform::files::IsLink(kept); ++n)
    kept = folder + stem + QStringLiteral("_%1.ini").arg(n);
  return kept;
}

// Renames a file or a link (moved as a link: what it names is neither read
// nor written), replacing nothing. Raises the error.
void Rename(const QString& from, const QString& to) {
  const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
  if (platform::files::FaultFor(platform::files::Op::Rename, to))
    throw platform::vb::Error(platform::vb::ErrPermissionDenied).At(from);
  if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0) return;
  // A file system without the flag: the name was free a moment ago.
  struct stat st {};
  if (errno == EINVAL && ::lstat(b.constData(), &st) != 0 && ::rename(a.constData(), b.constData()) == 0) return;
  throw platform::vb::Error(platform::vb::ErrPermissionDenied).At(from);
}

void SayKept(const QString& chosenFile, const QString& kept) {
  platform::dialogs::Current().MessageBox(
      QStringLiteral("Changes left from an earlier run of Tavrin were never written to\n%1\n\n"
                     "They have been kept in\n%2\n\nChoose that file to go on with them.")
          .arg(chosenFile, kept),
      AppTitle, platform::dialogs::Icon::Information);
}

// Why a working copy this copy held is lost to it (empty when it is not): its
// lock file was removed or replaced while this copy ran, and the working copy
// is no longer the one this copy last wrote. Its bytes are then only this copy's.
QString LostWhy(const QString& workingCopy, QByteArray* lastWritten) {
  // A link put in its place is lost too, lock or not: it is never written through.
  const bool link = platform::files::IsLink(workingCopy);
  const std::optional<HeldCopy> held = HeldRecord(workingCopy);
  if (!held || (held->atPath && !link) || !held->written) return {};
  *lastWritten = held->bytes;
  if (link)
    return QStringLiteral("it has been replaced by a link to %1")
        .arg(QDir::toNativeSeparators(platform::files::ResolvedPath(workingCopy)));
  if (IsOwnWorkingCopy(workingCopy)) return {};
  return platform::filelock::Probe(WorkingCopyLockPath(Key(workingCopy))) == platform::filelock::State::Held
             ? QStringLiteral("its lock file was removed while Tavrin ran, and another copy of Tavrin has taken it "
                              "since")
             : QStringLiteral("its lock file was removed while Tavrin ran, and another program has changed or removed "
                              "it since");
}

// What stands at a working copy's path before it is made.
enum class Standing { Nothing, Replaced, SetAside, Unreadable, Unmovable, InUseElsewhere };

// A working copy another running copy still marks as in use (its lock file
// removed meanwhile) is that copy's, not an earlier run's.
bool MarkedInUseElsewhere(const QString& copy) {
  struct stat st {};
  if (::stat(QFile::encodeName(copy).constData(), &st) != 0) return false;
  {
    // This copy's own mark, on the file as it stands, is no other copy's.
    const std::lock_guard guard(KnownMutex());
    const auto it = KnownCopies().find(Key(copy));
    if (it != KnownCopies().end() && it->second.inUse &&
        it->second.inUse->onFile(quint64(st.st_dev), quint64(st.st_ino)))
      return false;
  }
  return platform::filelock::InUseElsewhere(copy);
}

Standing LeftoverAt(const WorkingCopyOf& f, const QByteArray* fileBytes) {
  const QString& copy = f.workingCopy;
  // A link holds no changes of the program's (its working copies are plain
  // files): it is removed, never set aside under a name the user would choose.
  if (platform::files::IsLink(copy)) return Standing::Replaced;
  if (!platform::files::FileExists(copy)) return Standing::Nothing;
  if (MarkedInUseElsewhere(copy)) return Standing::InUseElsewhere;
  // A second name of the file itself holds no changes: the name is replaced, the file stays as it is.
  struct stat self {}, file {};
  if (::lstat(QFile::encodeName(copy).constData(), &self) == 0 && ::stat(QFile::encodeName(f.file).constData(), &file) == 0 &&
      self.st_dev == file.st_dev && self.st_ino == file.st_ino)
    return Standing::Replaced;
  // This copy's own (a file chosen again, its edits given up) and, for the
  // track files, whatever stands: each save published it.
  if (f.prefix.isEmpty() || (!f.ownIsLeftover && IsOwnWorkingCopy(copy))) return Standing::Replaced;
  QByteArray leftover;
  try {
    leftover = platform::ini::ReadFile(copy);
  } catch (const platform::vb::Error&) {
    return Standing::Unreadable;
  }
  try {
    const QByteArray bytes = fileBytes ? *fileBytes
                             : platform::files::FileExists(f.file)
                                 ? WorkingCopyBytes(platform::ini::ReadFile(f.file))
                                 : QByteArray();
    if (platform::files::FileExists(f.file) && leftover == bytes) return Standing::Replaced;
  } catch (const platform::vb::Error&) {
    // The file unread: the leftover is set aside all the same.
  }
  return Standing::SetAside;
}

// A leftover to be replaced or set aside must be one this user may move,
// asked before anything changes (a sticky folder keeps another user's files).
Standing LeftoverMovable(const WorkingCopyOf& f, const QByteArray* fileBytes) {
  const Standing s = LeftoverAt(f, fileBytes);
  return (s == Standing::Replaced || s == Standing::SetAside) && !platform::files::MayReplace(f.workingCopy)
             ? Standing::Unmovable
             : s;
}

// Why this user may not move a leftover aside, naming who may (another user's, in a shared folder).
QString WhyMayNotMove(const QString& workingCopy) {
  const QString why = platform::files::WhyMayNotReplace(workingCopy);
  return why.isEmpty() ? QStringLiteral("this user may not move it") : why;
}

QString CannotMoveWhy(const QString& workingCopy, const QString& why) {
  return QDir::toNativeSeparators(workingCopy) + QStringLiteral(": it cannot be moved aside (") + why +
         QLatin1Char(')');
}

}  // namespace

namespace {

MadeCurrent Refused(const QString& why, const QString& reason) {
  MadeCurrent m;
  m.why = why;
  m.reason = reason;
  return m;
}

MadeCurrent Failed(const platform::vb::Error& e) {
  MadeCurrent m = Refused(ErrorBoxText(e, ErrorBoxForm::Information), e.description());
  m.error = e;
  return m;
}

// The refusal of files refused at their claims: those another copy has open,
// then those of which Tavrin cannot tell, each named (a link as a link).
MadeCurrent HeldElsewhere(const QList<std::pair<QString, FileClaim>>& refused, MakeCurrentAt at) {
  QStringList open, unsure, problems;
  for (const auto& [file, c] : refused) {
    const WorkingCopyClaim& claim = c.claim;
    if (claim.heldByAnotherCopy || claim.problem.isEmpty()) {
      open << RefusedName(file, c);
    } else {
      unsure << RefusedName(file, c);
      if (!problems.contains(claim.problem)) problems << claim.problem;
    }
  }
  QStringList parts;
  if (!open.isEmpty()) parts << FilesOpenElsewhereMessage(open, {false, true, {}}, at);
  if (!unsure.isEmpty()) parts << FilesOpenElsewhereMessage(unsure, {false, false, problems.join(QLatin1Char('\n'))}, at);
  MadeCurrent m = Refused(parts.join(QStringLiteral("\n\n")),
                          open.isEmpty() ? problems.join(QStringLiteral("; "))
                                         : QStringLiteral("another copy of Tavrin has it open"));
  m.heldElsewhere = !open.isEmpty();
  m.unclaimed = true;
  return m;
}

// One call of MakeWorkingCopiesCurrent, step by step: each step returns a
// refusal, or nothing to go on.
class MakingCurrent {
 public:
  MakingCurrent(const QList<WorkingCopyOf>& files, MakeCurrentAt at, bool copy) : files_(files), at_(at), copy_(copy) {}

  MadeCurrent Run() {
    for (auto step : {&MakingCurrent::Claim, &MakingCurrent::ReadFiles, &MakingCurrent::LookAtLeftovers,
                      &MakingCurrent::SetLeftoversAside, &MakingCurrent::RemoveLinks, &MakingCurrent::SayWhatStands,
                      &MakingCurrent::WriteCopies})
      if (auto refused = (this->*step)()) {
        GiveBack();
        return *refused;
      }
    MadeCurrent m;
    m.made = true;
    for (const auto& [i, kept] : moved_) m.kept << kept;
    return m;
  }

 private:
  // Each file is read once it is claimed, so that no other copy's commit lands between the read and the claim
  // (its edit would be lost at this copy's commit); one this user cannot read gives every claim back.
  std::optional<MadeCurrent> ReadFiles() {
    if (!copy_) return {};
    for (const WorkingCopyOf& f : files_) {
      try {
        bytes_ << WorkingCopyBytes(platform::ini::ReadFile(f.file));
      } catch (const platform::vb::Error& e) {
        return Failed(e);
      }
    }
    return {};
  }

  // Every working copy is claimed, and a file, or a working copy, that is a
  // link to a file another copy has open is that copy's.
  // Every file is tried, so that the refusal names exactly those refused.
  std::optional<MadeCurrent> Claim() {
    QList<std::pair<QString, FileClaim>> refused;
    for (const WorkingCopyOf& f : files_) {
      const FileClaim c = ClaimFile(f.file, f.workingCopy, taken_);
      if (!c.claim.ours) refused.append({f.file, c});
    }
    if (refused.isEmpty()) return {};
    return HeldElsewhere(refused, at_);
  }

  // Every leftover is looked at, and each one in the way named.
  std::optional<MadeCurrent> LookAtLeftovers() {
    for (qsizetype i = 0; i < files_.size(); ++i) {
      const WorkingCopyOf& f = files_[i];
      standing_ << LeftoverMovable(f, copy_ ? &bytes_[i] : nullptr);
      if (standing_.last() == Standing::InUseElsewhere) return HeldElsewhere({{f.file, FileClaim{{false, true, {}}, {}, {}}}}, at_);
      if (standing_.last() == Standing::Unreadable)
        Stands(f, QDir::toNativeSeparators(f.workingCopy) + QStringLiteral(": ") + CannotReadWhy());
      else if (standing_.last() == Standing::Unmovable && platform::files::IsLink(f.workingCopy))
        Stands(f, LinkStandsWhy(f.workingCopy, platform::files::WhyMayNotReplace(f.workingCopy)), true);
      else if (standing_.last() == Standing::Unmovable)
        // A copy every save published (or a standard file's copy) holds nothing its file lacks: removing it loses nothing.
        Stands(f, CannotMoveWhy(f.workingCopy,
                                !f.prefix.isEmpty() ? WhyMayNotMove(f.workingCopy)
                                : f.workingCopy.endsWith(kStandardSuffix)
                                    ? platform::files::WhyMayNotReplace(f.workingCopy) +
                                          QStringLiteral("; it holds only a copy of %1, so it may be deleted")
                                              .arg(QDir::toNativeSeparators(f.file))
                                    : QStringLiteral("this user may not replace it; every save was published to %1, "
                                                     "so its owner or root may delete it")
                                          .arg(QDir::toNativeSeparators(f.file))));
    }
    return {};
  }

  // Every leftover is moved, or none: one that cannot be moved puts back those moved before it.
  std::optional<MadeCurrent> SetLeftoversAside() {
    for (qsizetype i = 0; i < files_.size(); ++i) {
      const WorkingCopyOf& f = files_[i];
      if (standing_[i] != Standing::SetAside) continue;
      try {
        const QString kept = SetAsideName(f.workingCopy, f.prefix);
        Rename(f.workingCopy, kept);
        moved_.append({i, kept});
      } catch (const platform::vb::Error& e) {
        Stands(f, CannotMoveWhy(f.workingCopy, e.description()));
      }
    }
    for (const auto& [i, kept] : moved_) {
      if (stand_.isEmpty()) {
        // Set aside by a run as root, its own leftover is the chosen file's owner's to choose; another's keeps its owner.
        platform::files::GiveMadeEntry(kept, files_[i].file);
        SayKept(files_[i].file, kept);
        continue;
      }
      try {
        Rename(kept, files_[i].workingCopy);
      } catch (const platform::vb::Error&) {
        SayKept(files_[i].file, kept);  // kept all the same: the user is told where
      }
    }
    return {};
  }

  // A link is never written through: the copy is made in its place.
  std::optional<MadeCurrent> RemoveLinks() {
    for (qsizetype i = 0; i < files_.size() && stand_.isEmpty(); ++i) {
      try {
        if (standing_[i] == Standing::Replaced && platform::files::IsLink(files_[i].workingCopy))
          platform::files::DeleteFileForced(files_[i].workingCopy);
      } catch (const platform::vb::Error& e) {
        Stands(files_[i], LinkStandsWhy(files_[i].workingCopy, e.description()), true);
      }
    }
    return {};
  }

  std::optional<MadeCurrent> SayWhatStands() {
    if (stand_.isEmpty()) return {};
    MadeCurrent m = Refused(links_ == stand_.size() ? LinksStandMessage(standFiles_, stand_, at_)
                                                     : LeftoversStandMessage(standFiles_, stand_, at_),
                            stand_.join(QStringLiteral("; ")));
    m.leftovers = stand_;
    return m;
  }

  std::optional<MadeCurrent> WriteCopies() {
    if (!copy_) return {};
    for (qsizetype i = 0; i < files_.size(); ++i) {
      try {
        platform::files::WriteAtomic(files_[i].workingCopy, bytes_[i]);
      } catch (const platform::vb::Error& e) {
        return Failed(e);
      }
    }
    return {};
  }

  void Stands(const WorkingCopyOf& f, const QString& why, bool link = false) {
    links_ += link ? 1 : 0;
    stand_ << why;
    standFiles_ << f.file;
  }

  // A refusal gives back every claim taken here.
  void GiveBack() {
    for (const QString& t : taken_) ReleaseWorkingCopy(t);
    taken_.clear();
  }

  const QList<WorkingCopyOf>& files_;
  const MakeCurrentAt at_;
  const bool copy_;
  QList<QByteArray> bytes_;
  QStringList taken_;
  QList<Standing> standing_;
  QStringList stand_, standFiles_;
  qsizetype links_ = 0;  // of those that stand, the links
  QList<std::pair<qsizetype, QString>> moved_;
};

}  // namespace

MadeCurrent MakeWorkingCopiesCurrent(const QList<WorkingCopyOf>& files, MakeCurrentAt at, bool copy) {
  return MakingCurrent(files, at, copy).Run();
}

bool MakeWorkingCopiesCurrentOrSay(const QList<WorkingCopyOf>& files, MakeCurrentAt at, bool copy) {
  const MadeCurrent m = MakeWorkingCopiesCurrent(files, at, copy);
  if (m.made) return true;
  if (m.error)
    ShowErrorBox(*m.error, ErrorBoxForm::Information);
  else
    platform::dialogs::Current().MessageBox(m.why, AppTitle, platform::dialogs::Icon::Exclamation);
  return false;
}

namespace {
// Whether a working copy this copy holds at its path was removed (a clean-up tool), and so holds none of its edits.
bool RemovedWhileHeld(const QString& workingCopy, const HeldCopy& held) {
  return held.atPath && held.written && !QFileInfo::exists(workingCopy) && !QFileInfo(workingCopy).isSymLink();
}

// The box of edits that a failed write leaves in no file: what happened, why
// the write failed, and that the edits stay in the window until it can be made.
void SayEditsInNoFile(const QString& what, const QString& folder, const platform::vb::Error& e) {
  platform::dialogs::Current().MessageBox(
      QStringLiteral("%1 (%2).\n\nYour changes stay in this window, and Tavrin stays open with them: make room on "
                     "the disk or let Tavrin write to the folder %3, then save or close again.")
          .arg(what, e.description(), QDir::toNativeSeparators(folder)),
      AppTitle, platform::dialogs::Icon::Exclamation);
}

// A working copy removed while this copy still holds its lock at its path: no
// other copy can have written there, so it is written again from the bytes
// this copy last wrote, and no edit is lost. False when it could not be
// written (said in one box).
bool RestoreIfRemoved(const QString& workingCopy) {
  const std::optional<HeldCopy> held = HeldRecord(workingCopy);
  if (!held || !RemovedWhileHeld(workingCopy, *held)) return true;
  try {
    platform::files::WriteAtomic(workingCopy, held->bytes);
    return true;
  } catch (const platform::vb::Error& e) {
    SayEditsInNoFile(QStringLiteral("The working copy\n%1\nwas removed while Tavrin ran, and Tavrin cannot write it "
                                    "again")
                         .arg(QDir::toNativeSeparators(workingCopy)),
                     QFileInfo(workingCopy).absolutePath(), e);
    return false;
  }
}
}  // namespace

bool KeepIfLost(QString& workingCopy, const QString& chosenFile, const QString& prefix) {
  if (!RestoreIfRemoved(workingCopy)) return false;
  QByteArray bytes;
  const QString why = LostWhy(workingCopy, &bytes);
  if (why.isEmpty()) return true;
  const QString lost = workingCopy;
  QString kept = SetAsideName(lost, prefix);
  // Known before it is made, so that a run as root gives it to the chosen file's owner, in any folder.
  KeptLost()[kept] = lost;
  try {
    platform::files::WriteAtomic(kept, bytes);
    platform::files::GiveMadeEntry(kept, chosenFile);
  } catch (const platform::vb::Error& e) {
    KeptLost().erase(kept);
    // Not kept: the write that asked is refused, and the user told where the edits are.
    SayEditsInNoFile(QStringLiteral("Tavrin no longer holds the working copy\n%1\n(%2), and it cannot keep your "
                                    "changes in a file of their own beside it")
                         .arg(QDir::toNativeSeparators(lost), why),
                     QFileInfo(kept).absolutePath(), e);
    return false;
  }
  // The lost copy's lock (its file gone) is given back; the other copy's stays.
  ReleaseWorkingCopy(lost);
  workingCopy = kept;
  platform::dialogs::Current().MessageBox(LostWorkingCopyMessage(lost, chosenFile, kept, why), AppTitle,
                                          platform::dialogs::Icon::Exclamation);
  return true;
}

QString EditsGoTo(const QString& file) {
  if (file.isEmpty()) return file;
  if (file == AIWorkingCopy) return KeepIfLost(AIWorkingCopy, AIFilePath, QStringLiteral("ai_")) ? AIWorkingCopy : QString();
  if (file == DriverWorkingCopy)
    return KeepIfLost(DriverWorkingCopy, DriverFilePath, QStringLiteral("driver_")) ? DriverWorkingCopy : QString();
  return file;
}

bool EditsInNoFile(const QString& workingCopy) {
  const std::optional<HeldCopy> held = HeldRecord(workingCopy);
  if (!held) return false;
  if (RemovedWhileHeld(workingCopy, *held)) return true;
  QByteArray bytes;
  return !LostWhy(workingCopy, &bytes).isEmpty();
}

bool IsKeptLostCopy(const QString& path) { return KeptLost().count(path) > 0; }

QString LostWorkingCopyMessage(const QString& workingCopy, const QString& chosenFile, const QString& kept,
                               const QString& why) {
  return QStringLiteral("Tavrin no longer holds the working copy\n%1\n(%2), so it writes nothing more there or to\n%3\n\n"
                        "The changes Tavrin had saved there are kept in\n%4\nand every change saved from now on goes "
                        "there too. Choose that file to go on with them.")
      .arg(QDir::toNativeSeparators(workingCopy), why, QDir::toNativeSeparators(chosenFile),
           QDir::toNativeSeparators(kept));
}

QString KeptLostCommitMessage(const QString& kept, const QString& target) {
  return QStringLiteral("Your changes are kept in\n%1\nsince another copy of Tavrin or another program took the working "
                        "copy they were in, so they have not been written to\n%2\n\nChoose that file to go on with "
                        "them.")
      .arg(QDir::toNativeSeparators(kept), QDir::toNativeSeparators(target));
}

void GuardWorkingCopiesNamed(const QString& fileName) {
  if (!GuardedNames().contains(fileName, Qt::CaseInsensitive)) GuardedNames() << fileName;
}

Leftover KeepLeftoverWorkingCopy(const QString& chosenFile, const QString& workingCopy, const QString& prefix) {
  if (!IsWorkingCopyName(workingCopy) || !platform::files::FileExists(workingCopy)) return {};
  WorkingCopyOf f{chosenFile, workingCopy, prefix};
  f.ownIsLeftover = true;
  const MadeCurrent m = MakeWorkingCopiesCurrent({f}, MakeCurrentAt::Start, false);
  if (m.made) return {m.kept.value(0), false};
  // Only a copy no running copy holds is a leftover: the lock of the one that made it is free.
  if (m.unclaimed) return {};
  // Edits that cannot be read or set aside stay where they are, said in one box.
  platform::dialogs::Current().MessageBox(m.why, AppTitle, platform::dialogs::Icon::Exclamation);
  // Without its lock, no write of this copy can go over it.
  ReleaseWorkingCopy(workingCopy);
  return {{}, true};
}

bool CopyIniFile(const QString& source, const QString& target) {
  try {
    platform::files::WriteAtomic(target, WorkingCopyBytes(platform::ini::ReadFile(source)));
    return true;
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
    return false;
  }
}

QString CommitRefusedMessage(const QString& target, const QString& workingCopy) {
  QStringList refused;
  // A target that is a link is written at its end, the backup beside the link.
  const bool link = platform::files::IsLink(target);
  const std::optional<QString> followed = link ? platform::files::FollowLinks(target) : target;
  if (!followed)
    refused << QDir::toNativeSeparators(target) +
                   QStringLiteral(": it is a link another user made in a folder every user may write, which Tavrin "
                                  "does not follow");
  const QString end = followed ? *followed : platform::files::ResolvedPath(target);
  for (const QString& file : {end, BackupName(target)}) {
    const QString why = platform::files::WhyMayNotReplace(file, true, file == end);
    if (!why.isEmpty()) refused << QDir::toNativeSeparators(file) + QStringLiteral(": ") + why;
  }
  if (refused.isEmpty()) return {};
  return QStringLiteral("Tavrin cannot replace\n%1\n\nSo nothing has been written to\n%2\nYour changes stay in\n%3")
      .arg(refused.join(QLatin1Char('\n')), QDir::toNativeSeparators(target), QDir::toNativeSeparators(workingCopy));
}

bool SaveIniFile(const QString& target, const QString& workingCopy, bool deleteWorkingCopy) {
  // Edits kept apart from a lost working copy are the user's to choose, never committed over the chosen file.
  if (IsKeptLostCopy(workingCopy)) {
    platform::dialogs::Current().MessageBox(KeptLostCommitMessage(workingCopy, target), AppTitle,
                                            platform::dialogs::Icon::Exclamation);
    return false;
  }
  try {
    if (!platform::files::FileExists(target)) throw platform::vb::Error(platform::vb::ErrFileNotFound).At(target);
    QByteArray content = platform::ini::ReadFile(workingCopy);
    // Only the file this copy holds the lock of, made and last wrote, goes over the chosen file.
    const HoldState state = KeepHold(workingCopy);
    const bool held = state.hold == Hold::Held;
    if (!held || !IsOwnWorkingCopy(workingCopy, &content)) {
      platform::dialogs::Current().MessageBox(held || state.hold == Hold::Changed
                                                  ? NotOwnWorkingCopyMessage(workingCopy, target)
                                                  : NotHeldWorkingCopyMessage(workingCopy, target,
                                                                              state.hold == Hold::NotHeld
                                                                                  ? QString()
                                                                                  : NotHeldReason(state)),
                                              AppTitle, platform::dialogs::Icon::Exclamation);
      return false;
    }
    // The file is not another copy's file by another name.
    RefuseWriteThroughLink(target);
    // A file that holds these bytes already (committed, then the simulation's own
    // file failed and the commit is tried again) is not written again: its
    // backup keeps the file as it was before the edits.
    if (QFileInfo(target).size() == content.size() && platform::files::ReadAll(target) == content) {
      if (deleteWorkingCopy) DeleteWorkingCopyFile(workingCopy);
      return true;
    }
    // One this user may not replace is said before anything is written.
    if (const QString refused = CommitRefusedMessage(target, workingCopy); !refused.isEmpty()) {
      platform::dialogs::Current().MessageBox(refused, AppTitle, platform::dialogs::Icon::Exclamation);
      return false;
    }
    // No attribute of a file already there changes (a second name of it would
    // change too): a read-only target or backup is replaced by a new file its
    // owner may write. The backup is the program's own file: a link at its name
    // is replaced, never written through, and it is as private as the target.
    // It holds the file the commit writes, read through a link the user chose too.
    platform::files::CopyFile(target, BackupName(target), {.link = true, .readOnly = true, .modeOf = target},
                              platform::files::Links::Followed);
    platform::files::WriteAtomic(target, content, {.link = false, .readOnly = true, .modeOf = {}});
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
    return false;
  }
  if (deleteWorkingCopy) DeleteWorkingCopyFile(workingCopy);
  return true;
}

Beside SaveIniFileBeside(const QString& target, const QString& workingCopy, bool deleteWorkingCopy,
                         WorkingCopyClaim* claim) {
  QStringList taken;
  const WorkingCopyClaim c = ClaimFile(target, WorkingCopyName(target), taken).claim;
  if (claim) *claim = c;
  const Beside written = !c.ours                                           ? Beside::LeftAsItIs
                         : SaveIniFile(target, workingCopy, deleteWorkingCopy) ? Beside::Written
                                                                           : Beside::Failed;
  for (const QString& t : taken) ReleaseWorkingCopy(t);
  return written;
}

QString SimulationFilesLeftMessage(const QList<std::pair<QString, WorkingCopyClaim>>& left) {
  QStringList open, unsure;
  for (const auto& [file, claim] : left) {
    const QString shown = QDir::toNativeSeparators(file);
    if (claim.heldByAnotherCopy || claim.problem.isEmpty())
      open << shown;
    else
      unsure << shown + QStringLiteral(" (") + claim.problem + QLatin1Char(')');
  }
  QStringList parts;
  if (!open.isEmpty())
    parts << QStringLiteral("Another copy of Tavrin has the simulation's own file open:\n") +
                 open.join(QLatin1Char('\n'));
  if (!unsure.isEmpty())
    parts << QStringLiteral("Tavrin cannot tell whether another copy of Tavrin has the simulation's own file open:\n") +
                 unsure.join(QLatin1Char('\n'));
  return parts.join(QStringLiteral("\n\n")) +
         QStringLiteral("\n\nSo it has been left as it is; your changes have been written to the chosen file only.");
}

void DeleteAIWorkingCopy() { DeleteWorkingCopyFile(AIWorkingCopy); }
void DeleteDriverWorkingCopy() { DeleteWorkingCopyFile(DriverWorkingCopy); }
void DeleteStandardAIWorkingCopy() { DeleteWorkingCopyFile(StandardAIWorkingCopy); }
void DeleteStandardDriverWorkingCopy() { DeleteWorkingCopyFile(StandardDriverWorkingCopy); }

bool MakeStandardAIWorkingCopy(const QString& path) { return MakeStandardWorkingCopy(path, StandardAIWorkingCopy); }

bool MakeStandardDriverWorkingCopy(const QString& path) {
  return MakeStandardWorkingCopy(path, StandardDriverWorkingCopy);
}

bool StandardWorkingCopyReady(bool aiFile) {
  QString& copy = aiFile ? StandardAIWorkingCopy : StandardDriverWorkingCopy;
  const QString& path = aiFile ? StandardAIFilePath : StandardDriverFilePath;
  if (copy.isEmpty() || path.isEmpty() || platform::files::FileExists(copy)) return true;
  return MakeStandardWorkingCopy(path, copy);
}

}  // namespace tavrin
