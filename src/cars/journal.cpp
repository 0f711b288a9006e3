/*
 * Keeps the bookkeeping that lets a stopped change of the cars be recognised and carried on: token
 * files that mark folders, a line journal on disk, and matching records in the settings store.
 * WriteLines writes a journal whole, AppendLine extends it, and ReadLines gives back its whole
 * lines; both writers flush before they return, so that a caller can act on what it wrote. Work
 * records end with the simulation folder, by which one settings store tells its simulations apart.
 * OwnerLock guards the store and the cars folder through a lock list and a depth shared by the
 * whole process. The remaining functions word the refusals for a journal that has to wait, and
 * delete folder trees without leaving their mount.
 */
#include "cars/journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <dirent.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <memory>
#include <optional>
#include <vector>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "app/clsreg.h"
#include "app/globals.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/settingsstore.h"
#include "platform/vb.h"

namespace tavrin::cars::journal {

namespace files = platform::files;
namespace vb = platform::vb;
namespace settingsstore = platform::settingsstore;

namespace {
// Only 16 to 64 lower-case hex digits pass. A marker with a line end, a space or a capital letter
// is therefore no token at all.
bool IsToken(const QByteArray& text) {
  if (text.size() < 16 || text.size() > 64) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}
QString MarkerOf(const QString& folder, const QString& marker) { return folder + QLatin1Char('/') + marker; }
}  // namespace

// Joins two 64-bit random numbers in hex without leading zeros, so the length varies up to 32
// digits. That stays under the 64 bytes that MarkerToken is ready to read.
QString NewToken() {
  return QString::number(QRandomGenerator::system()->generate64(), 16) +
         QString::number(QRandomGenerator::system()->generate64(), 16);
}

// Writes the bare token with no line end, because MarkerToken checks the file's bytes as they are
// and a trailing newline would make the marker unreadable.
void Mark(const QString& folder, const QString& marker, const QString& token) {
  files::WriteAtomic(MarkerOf(folder, marker), token.toLatin1());
  files::GiveToFolderOwner(MarkerOf(folder, marker));
}

// Returns the token only when neither the folder nor the marker file is a link and the content has
// a token's form. Everything else, a missing marker included, gives an empty string, so callers
// cannot tell the cases apart.
QString MarkerToken(const QString& folder, const QString& marker) {
  const QString file = MarkerOf(folder, marker);
  QByteArray bytes;
  const bool read = files::FolderExists(folder) && !files::IsLink(folder) && !files::IsLink(file) &&
                    files::ReadBounded(file, 64, &bytes) == files::BoundedRead::Read && IsToken(bytes);
  return read ? QString::fromLatin1(bytes) : QString();
}

bool Marked(const QString& folder, const QString& marker, const QString& token) {
  // Without the test for an empty token, a folder that has no marker would match an empty token,
  // since MarkerToken answers with an empty string there.
  return !token.isEmpty() && MarkerToken(folder, marker) == token;
}

bool CarriesMarker(const QString& folder, const QString& marker) { return !MarkerToken(folder, marker).isEmpty(); }

// Replaces the whole journal, where AppendLine adds to one that must already exist. The new owner
// is set before the folder is synced, and a failure in the sync is raised to the caller.
void WriteLines(const QString& path, const QList<QByteArray>& lines) {
  files::WriteAtomic(path, files::JoinLinesCrLf(lines));
  // A run as root with a user's settings leaves its journal to the user, whose start may have to follow it.
  files::GiveToFolderOwner(path);
  // The rename is on disk before any step that the new lines allow.
  SyncFolder(QFileInfo(path).path());
}

namespace {
// A descriptor closed on every way out.
struct Fd {
  // A negative value stands for a failed open and is not closed, so the callers can test fd after
  // construction and simply throw.
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};
}  // namespace

// Works in three steps: find the end of the last whole line, cut off what follows it, then write
// the new line there and flush. The file is not created here, so a missing journal is an error.
void AppendLine(const QString& path, const QByteArray& line) {
  if (files::FaultFor(files::Op::Write, path)) throw vb::Error(vb::ErrPermissionDenied).At(path);
  // O_NOFOLLOW makes the open fail on a link in the last place of the path, and O_NONBLOCK keeps
  // it from waiting on a special file. The fstat below then lets only a plain file through.
  const Fd f{::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  struct stat s {};
  if (f.fd < 0 || ::fstat(f.fd, &s) != 0 || !S_ISREG(s.st_mode)) throw vb::Error(vb::ErrPathFileAccess).At(path);
  // A line that a stop cut short is cut off, so that it can neither run into
  // this one nor pass for a line of its own: the file ends after its last line end.
  off_t keep = 0;
  char chunk[4096];
  // Searches backwards in blocks of up to 4096 bytes. A file of 10000 bytes is read as 5904 to
  // 10000, then 1808 to 5904, then 0 to 1808, stopping at the first block that holds a line end.
  // If none does, keep stays 0 and the file is emptied.
  for (off_t at = s.st_size; at > 0;) {
    const off_t from = std::max<off_t>(0, at - off_t(sizeof chunk));
    if (::pread(f.fd, chunk, size_t(at - from), from) != at - from) throw vb::Error(vb::ErrDeviceIO).At(path);
    if (const void* end = ::memrchr(chunk, '\n', size_t(at - from))) {
      // For the six bytes of "ab\r\ncd" the last line end is at offset 3, so keep becomes 4: "cd"
      // is cut off and the new line starts at offset 4.
      keep = from + off_t(static_cast<const char*>(end) - chunk) + 1;
      break;
    }
    at = from;
  }
  if (keep != s.st_size && ::ftruncate(f.fd, keep) != 0) throw vb::Error(vb::ErrDeviceIO).At(path);
  const QByteArray bytes = line + "\r\n";
  // pwrite may take only part of the bytes, so the loop goes on from `done`. An interrupted call
  // is repeated; a result of zero counts as a failure, as otherwise the loop might not end.
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t n = ::pwrite(f.fd, bytes.constData() + done, size_t(bytes.size() - done), keep + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw vb::Error(vb::ErrDiskFull).At(path);
    done += n;
  }
  // Until this returns the line may exist only in memory, and a caller that went on to the step it
  // announces could lose the line in a power cut.
  if (::fdatasync(f.fd) != 0) throw vb::Error(vb::ErrDiskFull).At(path);
}

// Uses lstat, so a link whose target is gone still counts as present, as does an entry of another
// kind such as a folder or pipe. Any failure of lstat, not just a missing entry, gives false.
bool Present(const QString& path) {
  struct stat s {};
  return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &s) == 0;
}

QList<QByteArray> ReadLines(const QString& path, qint64 limit) {
  QByteArray text;
  switch (files::ReadBounded(path, limit, &text)) {
    case files::BoundedRead::Read:
      break;
    case files::BoundedRead::Missing:
      throw vb::Error(vb::ErrFileNotFound).At(path);
    default:
      throw vb::Error(vb::ErrPathFileAccess).At(path);
  }
  // A line is whole only with its end: the last one of a stopped append is not.
  const qsizetype end = text.lastIndexOf('\n');
  // With no line end in the text, lastIndexOf gives -1 and the text is cut to length 0, so a
  // journal holding just a broken first line reads as having no whole line.
  text.truncate(end + 1);
  return files::SplitLines(text);
}

// Record joins fields with tabs and Recorded splits at them, so a tab inside a field would shift
// those after it. Line ends are ruled out because a journal is split into lines by them.
bool FitsField(const QString& text) {
  return !text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}

namespace {
// The locks belong to the process and not to one OwnerLock, so they last until the outermost
// holder is released. They are filled exactly when the depth goes from 0 to 1.
std::vector<platform::filelock::Lock>& HeldLocks() {
  static std::vector<platform::filelock::Lock> held;
  return held;
}
int& LockDepth() {
  static int depth = 0;
  return depth;
}
// Beside the settings store, which holds the records the journals are proven by.
QString StoreLockPath() {
  QString store = settingsstore::LockFile(reg::App);
  // Takes off the five characters of ".lock" before the new ending is added: "x.lock" gives
  // "x.cars.lock", a different file from the store's own lock.
  if (store.endsWith(QLatin1String(".lock"))) store.chop(5);
  return store + QStringLiteral(".cars.lock");
}
}  // namespace

// An empty SimFolder gives an empty path; otherwise the result would be "/cars" at the root of the
// file system. The look-up ignores case because the folder on disk may be spelled differently.
QString CarsFolder() {
  return SimFolder.isEmpty() ? QString()
                             : files::ResolveCaseInsensitive(QDir::cleanPath(SimFolder + QStringLiteral("/cars")));
}

QString SimulationLockPath() {
  return SimFolder.isEmpty() ? QString() : CarsFolder() + QStringLiteral("/.tavrin-lock");
}

// Takes the store's lock first and the cars folder's second, the same order in each process, so
// that two copies cannot each hold one and want the other. The constructor does not throw for a
// lock that is taken: the object stays unowned and Refusal gives the reason.
OwnerLock::OwnerLock() {
  // A nested OwnerLock takes no file lock of its own. It only raises the depth, so code that holds
  // the lock can call other code that asks for it again.
  if (LockDepth() > 0) {
    ++LockDepth();
    owned_ = true;
    return;
  }
  namespace filelock = platform::filelock;
  const QString store = StoreLockPath();
  files::MakePathForOwner(QFileInfo(store).path());
  std::vector<filelock::Lock> taken;
  for (const QString& path : {store, SimulationLockPath()}) {
    if (path.isEmpty()) continue;
    // A simulation without a cars folder has no cars to change or repair (the
    // work's own checks say so); the store's lock still holds the records.
    if (path != store && !files::FolderExists(QFileInfo(path).path())) continue;
    filelock::Lock lock(path);
    if (!lock.locked()) {
      problem_ = lock.Problem();
      remedy_ = lock.Remedy();
      return;  // what was taken is given back as `taken` goes
    }
    taken.push_back(std::move(lock));
  }
  // The locks move into the shared list only once the loop has got through, so a half-taken set is
  // not left there.
  HeldLocks() = std::move(taken);
  LockDepth() = 1;
  owned_ = true;
}

// Can be called before the destructor runs: owned_ is cleared at once, so the second call does not
// lower the depth again on behalf of an outer holder.
void OwnerLock::Release() {
  if (!owned_ || LockDepth() == 0) return;
  owned_ = false;
  if (--LockDepth() == 0) {
    // The cars folder's lock first, then the store's: the reverse of their taking.
    while (!HeldLocks().empty()) HeldLocks().pop_back();
  }
}

OwnerLock::~OwnerLock() { Release(); }

namespace {
QString NotDone(Doing doing) {
  switch (doing) {
    case Doing::AddFiles:
      return QStringLiteral("the files have not been added");
    case Doing::RemoveFiles:
      return QStringLiteral("nothing has been removed");
    case Doing::ChangeCarFolder:
      return QStringLiteral("the car folder has not been changed");
    case Doing::Repair:
      break;
  }
  return QStringLiteral("nothing has been repaired here");
}
QString SimulationShown() { return QDir::toNativeSeparators(QDir::cleanPath(SimFolder)); }
}  // namespace

// An empty problem_ on an unowned lock is taken to mean that another copy holds it. Otherwise the
// lock itself could not be made or used, and its own problem and remedy go into the text.
QString OwnerLock::Refusal(Doing doing) const {
  if (owned_) return {};
  if (!problem_.isEmpty())
    return QStringLiteral(
               "%1. Without that lock, which keeps two copies of Tavrin from changing the cars of the Orvo folder "
               "%2 at the same time, %3. %4")
        .arg(problem_, SimulationShown(), NotDone(doing), remedy_);
  return QStringLiteral(
             "Another copy of Tavrin is changing the cars of the Orvo folder %1 just now, so %2. Please try again "
             "when it has finished.")
      .arg(SimulationShown(), NotDone(doing));
}

// Hashes the lines joined just as WriteLines joins them, so the digest is that of the bytes it
// puts on disk for the same list.
QString Digest(const QList<QByteArray>& lines) {
  return QString::fromLatin1(
      QCryptographicHash::hash(files::JoinLinesCrLf(lines), QCryptographicHash::Sha256).toHex());
}

// Flushing a file does not by itself make its name in the folder durable; after a rename the
// folder has to be synced as well.
void SyncFolder(const QString& folder) {
  const Fd f{::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  // A file system without sync says EINVAL.
  if (f.fd < 0 || (::fsync(f.fd) != 0 && errno != EINVAL)) throw vb::Error(57).At(folder);
}

// The fields must not contain tabs; FitsField tells. The sync of the store's folder is meant to
// put the saved record on disk before the caller relies on it.
void Record(const QString& key, const QStringList& fields) {
  settingsstore::Save(reg::App, reg::SectionTavrin, key, fields.join(QLatin1Char('\t')));
  SyncFolder(QFileInfo(settingsstore::LockFile(reg::App)).path());
}

QStringList Recorded(const QString& key) {
  const QString text = settingsstore::Get(reg::App, reg::SectionTavrin, key);
  // The empty case is handled apart because splitting an empty string gives a list with one empty
  // field, which would pass for a record of one field.
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\t'));
}

// Failures are swallowed, so the record may still be there afterwards, and callers cannot take its
// absence for granted.
void Forget(const QString& key) {
  try {
    if (!settingsstore::Get(reg::App, reg::SectionTavrin, key).isEmpty())
      settingsstore::Delete(reg::App, reg::SectionTavrin, key);
  } catch (const vb::Error&) {
  }
}

QString SimulationId() { return QDir::cleanPath(SimFolder); }

void RecordWork(const QString& key, const QStringList& fields) { Record(key, QStringList(fields) << SimulationId()); }

// A record that names no simulation counts as belonging to this one.
bool WorkRecord::Here() const { return simulation.isEmpty() || simulation == SimulationId(); }

// Expects `count` fields plus the simulation folder. With count 1, "abc" and "/sim" come back as
// the field "abc" and the simulation "/sim". A record of another length is returned whole with no
// simulation, so Here() is true for it and the caller has to check the number of fields.
WorkRecord RecordedWork(const QString& key, int count) {
  QStringList fields = Recorded(key);
  if (fields.size() != count + 1) return {fields, QString()};
  const QString simulation = fields.takeLast();
  return {fields, simulation};
}

void ForgetWork(const QString& key, int count) {
  if (RecordedWork(key, count).Here()) Forget(key);
}

// Refuses only if the record names another simulation and that simulation's journal is still on
// disk. Once that journal is gone the record proves nothing more and may be overwritten.
QString OtherSimulationWaiting(const QString& key, int count, const QString& journal, Doing doing) {
  const WorkRecord other = RecordedWork(key, count);
  if (other.Here() || !Present(files::ResolveCaseInsensitive(other.simulation + QLatin1Char('/') + journal)))
    return {};
  return QStringLiteral(
             "Tavrin has not yet put right a change of the cars that was stopped in the Orvo folder %1; it does "
             "so when it next starts with that folder. It keeps the record of one such change at a time, so %2. "
             "Please start Tavrin with that folder first.")
      .arg(QDir::toNativeSeparators(other.simulation), NotDone(doing));
}

// Recognises a simulation folder that was moved or renamed: the record names a folder that is no
// longer there, yet its first field is the token given. The length test keeps an empty token from
// matching a record without fields.
bool MovedHere(const WorkRecord& work, const QString& token) {
  return !work.Here() && token.size() >= 16 && work.fields.value(0) == token &&
         !Present(QDir::cleanPath(work.simulation));
}

namespace {
// The journal as it is now: its path and what it is on disk, so that one put there afresh is another.
QString WaitingId(const QString& path) {
  struct stat s {};
  if (::lstat(QFile::encodeName(path).constData(), &s) != 0) return {};
  // The path comes first and ends with "|", the prefix by which WaitingOnce and NoLongerWaiting
  // find the entries of one journal. A new inode, time or size makes a new id, so a replaced
  // journal is told of again.
  return QStringLiteral("%1|%2:%3:%4.%5:%6")
      .arg(path)
      .arg(s.st_dev)
      .arg(s.st_ino)
      .arg(s.st_mtim.tv_sec)
      .arg(s.st_mtim.tv_nsec)
      .arg(s.st_size);
}
QString WaitingText(const QString& path, bool recorded);
}  // namespace

// Gives the text the first time a given state of the journal is seen and an empty string after
// that. If the journal cannot be examined or the note cannot be saved, the text is still returned,
// and it may then be shown again later.
QString WaitingOnce(const QString& path, bool recorded) {
  const QString id = WaitingId(path);
  QStringList told = Recorded(keys::kWaitingTold);
  if (!id.isEmpty() && told.contains(id)) return {};
  if (!id.isEmpty() && FitsField(id)) try {
      // Older entries for the same path go first, so the list keeps one entry for each journal
      // path and does not grow with each change to the file.
      told.removeIf([&](const QString& t) { return t.startsWith(path + QLatin1Char('|')); });
      Record(keys::kWaitingTold, told << id);
    } catch (const vb::Error&) {
    }
  return WaitingText(path, recorded);
}

// Drops the note for this path, so a later journal there is announced even if its id should be the
// same. When nothing was noted, the store is not written.
void NoLongerWaiting(const QString& path) {
  QStringList told = Recorded(keys::kWaitingTold);
  if (!told.removeIf([&](const QString& t) { return t.startsWith(path + QLatin1Char('|')); })) return;
  try {
    if (told.isEmpty())
      Forget(keys::kWaitingTold);
    else
      Record(keys::kWaitingTold, told);
  } catch (const vb::Error&) {
  }
}

namespace {
// Whose journal it is cannot be told from here: a journal another store still needs is never to be removed.
const QString kKeepJournal = QStringLiteral(
    "Please keep that file while any copy of Tavrin may have recorded it: without it the change would stay half "
    "made.");
// A journal this user may not read or write (a plain file all the same): a run as another user wrote it.
bool ThisUserCannotUse(const QString& path) {
  struct stat s {};
  const QByteArray name = QFile::encodeName(path);
  // errno is read straight after access, and only EACCES counts: a failure for another reason,
  // such as a read-only file system, is not put down to the file's owner.
  return ::lstat(name.constData(), &s) == 0 && S_ISREG(s.st_mode) && ::access(name.constData(), R_OK | W_OK) != 0 &&
         errno == EACCES;
}
// Why such a journal waits, and what puts the team right: never its delete, which would leave the change half made.
QString CannotUseText(const QString& path) {
  const passwd* user = ::getpwuid(::geteuid());
  return QStringLiteral(
             "This user cannot read that file: it was written by Tavrin run as another user (for example root, "
             "through sudo). To put the cars right, start Tavrin once more as that user, or give that file and the "
             "entries beside it whose names begin with \".tavrin-\" to this user (for example: sudo chown -R %1 %2) "
             "and start Tavrin again. Please do not remove the file: the change it records would stay half made.")
      .arg(user ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("<user>"),
           QDir::toNativeSeparators(QFileInfo(path).path()));
}
QString WaitingText(const QString& path, bool recorded) {
  // Asked before anything else, because a journal this user cannot read or write cannot be carried
  // on even if these settings recorded it. Only this branch uses `recorded`.
  if (ThisUserCannotUse(path))
    return QStringLiteral(
               "A change of the cars that was stopped%1 is waiting in the cars folder: %2. Tavrin has left it where "
               "it is and changed nothing; until it is put right no cars can be added, removed or changed in the "
               "Orvo folder %3. ")
               .arg(recorded ? QStringLiteral(", recorded in these settings,") : QString(),
                    QDir::toNativeSeparators(path), SimulationShown()) +
           CannotUseText(path);
  return QStringLiteral(
             "A change of the cars that was stopped, recorded by another copy of Tavrin or another settings store "
             "(another user's, or one that Tavrin used before), is waiting in the cars folder: %1. Tavrin has left "
             "it where it is and changed nothing; it is put right when Tavrin starts with the settings store that "
             "recorded it, so please start Tavrin once that way (as that user, or with those settings). Until then "
             "no cars can be added, removed or changed in the Orvo folder %2. ")
             .arg(QDir::toNativeSeparators(path), SimulationShown()) +
         kKeepJournal;
}
}  // namespace

// Unlike WaitingOnce, this answers each time it is asked, since it explains why the action just
// tried was refused. `ours` chooses between waiting for the next start and starting with the store
// that made the record.
QString WaitingRefusal(const QString& path, Doing doing, bool ours) {
  if (ThisUserCannotUse(path))
    return QStringLiteral("A change of the cars that was stopped is waiting in the cars folder to be put right (%1), "
                          "so %2. ")
               .arg(QDir::toNativeSeparators(path), NotDone(doing)) +
           CannotUseText(path);
  if (ours)
    return QStringLiteral(
               "A change of the cars that was stopped, recorded in these settings, is waiting in the cars folder to "
               "be put right (%1), so %2. Tavrin carries it on at each start, and the start's message says what "
               "stands in its way. Please do not remove that file: the change it records would stay half made.")
        .arg(QDir::toNativeSeparators(path), NotDone(doing));
  return QStringLiteral(
             "A change of the cars that was stopped is waiting in the cars folder to be put right (%1), so %2. "
             "Tavrin puts it right when it starts with the settings store that recorded it (another user's, or one "
             "that Tavrin used before), so please start Tavrin once that way. ")
             .arg(QDir::toNativeSeparators(path), NotDone(doing)) +
         kKeepJournal;
}

void KeepOutcome(const QString& key, const QString& text) {
  // Base64 turns tabs and line ends in the message into plain characters, so it fits one field. An
  // empty text leaves an outcome kept earlier as it is.
  if (!text.isEmpty()) RecordWork(key, {QString::fromLatin1(text.toUtf8().toBase64())});
}

QString KeptOutcome(const QString& key) {
  const WorkRecord kept = RecordedWork(key, 1);
  // Stricter than Here() alone: a record without a simulation is not shown, since nothing says
  // that its outcome concerns this folder.
  if (kept.fields.size() != 1 || kept.simulation.isEmpty() || !kept.Here()) return {};
  return QString::fromUtf8(QByteArray::fromBase64(kept.fields[0].toLatin1()));
}

void ForgetOutcome(const QString& key) {
  try {
    // Going through KeptOutcome leaves another simulation's outcome in the store until a start
    // with that simulation can show it.
    if (!KeptOutcome(key).isEmpty()) Forget(key);
  } catch (const vb::Error&) {
  }
}

// Moves an unusable journal out of the way under the ending "-refused", replacing one set aside
// before. If that fails, it tries to delete the journal instead, and a failure of that too is
// swallowed.
QString SetAside(const QString& path, const QString& recordKey, int count) {
  const QString aside = path + QStringLiteral("-refused");
  try {
    if (files::FileExists(aside) || files::IsLink(aside)) files::DeleteFileForced(aside);
    // Whatever it is (a file, a pipe, a link, a folder), it goes aside under its new name.
    if (files::FaultFor(files::Op::Rename, aside) ||
        ::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
      throw vb::Error(vb::ErrPermissionDenied).At(aside);
  } catch (const vb::Error&) {
    try {
      files::DeleteFileForced(path);
    } catch (const vb::Error&) {
    }
  }
  // Another simulation's record proves that simulation's journal, not this one.
  ForgetWork(recordKey, count);
  return aside;
}

namespace {
const QString kFinishedRecord = keys::kFinished;
}

// Each entry is "<token> <simulation folder>": a start in another simulation
// neither sweeps by nor drops the runs of this one.
QStringList Finished() {
  QStringList tokens;
  for (const QString& entry : Recorded(kFinishedRecord)) {
    // Splits at the first space only: the token has none, while the folder may. "ab12 /my sim"
    // gives the token "ab12" and the folder "/my sim". An entry without a space counts for
    // whichever simulation is running.
    const qsizetype space = entry.indexOf(QLatin1Char(' '));
    if (space < 0 || entry.mid(space + 1) == SimulationId()) tokens << entry.left(space);
  }
  return tokens;
}

void AddFinished(const QString& token) {
  const QString entry = token + QLatin1Char(' ') + SimulationId();
  QStringList entries = Recorded(kFinishedRecord);
  if (entries.contains(entry)) return;
  Record(kFinishedRecord, entries << entry);
}

// Looks for the bare token or the token with this simulation's folder, so another simulation's
// entry for the same token stays. If neither is listed, the store is not written.
void DropFinished(const QString& token) {
  QStringList entries = Recorded(kFinishedRecord);
  if (!entries.removeAll(token) && !entries.removeAll(token + QLatin1Char(' ') + SimulationId())) return;
  if (entries.isEmpty())
    Forget(kFinishedRecord);
  else
    Record(kFinishedRecord, entries);
}

namespace {
std::optional<quint64> MountIdAt(int dirfd, const char* name, int flags) {
  struct statx sx {};
  // A kernel that does not know mount ids can succeed without filling the field in, so the mask is
  // checked as well and the id is then reported as unknown.
  if (::statx(dirfd, name, flags | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) != 0 || !(sx.stx_mask & STATX_MNT_ID))
    return std::nullopt;
  return sx.stx_mnt_id;
}
std::optional<quint64> MountId(const QString& path) {
  return MountIdAt(AT_FDCWD, QFile::encodeName(path).constData(), 0);
}

// Works from open folder descriptors instead of full paths, so replacing a parent folder with a
// link while it runs cannot lead it elsewhere. The contents go first and the folder last; an error
// stops it at once, and what was already deleted stays deleted.
void DeleteAt(int parent, const QByteArray& name, quint64 mount, const QString& shown) {
  const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw vb::Error(vb::ErrPathFileAccess).At(shown);
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
  if (!dir) {
    ::close(fd);
    // fdopendir takes over the descriptor only when it succeeds, so it has to be closed by hand
    // here; otherwise closedir closes it.
    throw vb::Error(vb::ErrPathFileAccess).At(shown);
  }
  // Checked before a single entry is read. A bind mount can share its device number with the tree
  // around it, but its mount id differs. An unknown id also compares as unequal and stops the
  // deletion.
  if (MountIdAt(fd, "", AT_EMPTY_PATH) != mount) throw vb::Error(vb::ErrPathFileAccess).At(shown);
  // The names are collected before anything is deleted, because removing entries while readdir is
  // still walking the folder leaves open which ones it will return.
  std::vector<std::pair<QByteArray, bool>> entries;
  while (const dirent* e = ::readdir(dir.get())) {
    const QByteArray entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    struct stat s {};
    if (::fstatat(fd, e->d_name, &s, AT_SYMLINK_NOFOLLOW) != 0) throw vb::Error(vb::ErrPathFileAccess).At(shown);
    // The links were not followed in the fstatat above, so a link to a folder is listed as no
    // folder: the link itself is unlinked and its target is left alone.
    entries.emplace_back(entry, S_ISDIR(s.st_mode));
  }
  for (const auto& [entry, isDir] : entries) {
    const QString path = shown + QLatin1Char('/') + QFile::decodeName(entry);
    if (isDir) {
      DeleteAt(fd, entry, mount, path);
    } else {
      if (files::FaultFor(files::Op::Remove, path)) throw vb::Error(vb::ErrPermissionDenied).At(path);
      if (::unlinkat(fd, entry.constData(), 0) != 0) throw vb::Error(vb::ErrPermissionDenied).At(path);
    }
  }
  if (files::FaultFor(files::Op::RemoveFolder, shown)) throw vb::Error(vb::ErrPathFileAccess).At(shown);
  if (::unlinkat(parent, name.constData(), AT_REMOVEDIR) != 0) throw vb::Error(vb::ErrPathFileAccess).At(shown);
}
}  // namespace

// Falls back to comparing file systems when either mount id is unknown, which is a weaker test
// since two mounts can show the same file system.
bool SameMount(const QString& a, const QString& b) {
  const auto x = MountId(a), y = MountId(b);
  return x && y ? *x == *y : files::SameFileSystem(a, b);
}

// The mount is taken from `reference`, not from the folder, so a folder that is itself a mount
// point is refused. Unlike SameMount there is no fallback: without a mount id nothing is deleted.
void DeleteWithinMount(const QString& folder, const QString& reference) {
  const auto mount = MountId(reference);
  if (!mount) throw vb::Error(vb::ErrPathFileAccess).At(folder);
  // Cleaning removes a trailing slash; for "a/b/" the file name would otherwise be empty, and
  // DeleteAt would have no entry to open in the parent.
  const QString clean = QDir::cleanPath(folder);
  const Fd parent{::open(QFile::encodeName(QFileInfo(clean).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (parent.fd < 0) throw vb::Error(vb::ErrPathNotFound).At(folder);
  DeleteAt(parent.fd, QFile::encodeName(QFileInfo(clean).fileName()), *mount, clean);
}

// A user's name as the system knows it, else the number. Each look-up reuses
// one buffer: the name is taken before the next.
QString UserName(uid_t id) {
  const passwd* known = ::getpwuid(id);
  return known ? QString::fromLocal8Bit(known->pw_name) : QString::number(id);
}

// An entry this user may not read or change (`what` says which), named with its owner.
QString WhoseEntry(const QString& entry, const QString& what) {
  struct stat s {};
  const bool known = ::lstat(QFile::encodeName(entry).constData(), &s) == 0;
  // The owner is named only if lstat succeeded and the entry belongs to someone else; saying that
  // it belongs to the present user would not explain the refusal.
  return !known || s.st_uid == ::geteuid()
             ? QStringLiteral("%1 is an entry that this user may not %2").arg(QDir::toNativeSeparators(entry), what)
             : QStringLiteral("%1 belongs to the user %2, and this user may not %3 it")
                   .arg(QDir::toNativeSeparators(entry), UserName(s.st_uid), what);
}

}  // namespace tavrin::cars::journal
