#include "cars/journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <dirent.h>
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
#include "platform/files.h"
#include "platform/settingsstore.h"
#include "platform/vb.h"

namespace tavrin::cars::journal {

namespace files = platform::files;
namespace vb = platform::vb;
namespace settingsstore = platform::settingsstore;

namespace {
bool IsToken(const QByteArray& text) {
  if (text.size() < 16 || text.size() > 64) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}
QString MarkerOf(const QString& folder, const QString& marker) { return folder + QLatin1Char('/') + marker; }
}  // namespace

QString NewToken() {
  return QString::number(QRandomGenerator::system()->generate64(), 16) +
         QString::number(QRandomGenerator::system()->generate64(), 16);
}

void Mark(const QString& folder, const QString& marker, const QString& token) {
  files::WriteAtomic(MarkerOf(folder, marker), token.toLatin1());
}

QString MarkerToken(const QString& folder, const QString& marker) {
  const QString file = MarkerOf(folder, marker);
  QByteArray bytes;
  const bool read = files::FolderExists(folder) && !files::IsLink(folder) && !files::IsLink(file) &&
                    files::ReadBounded(file, 64, &bytes) == files::BoundedRead::Read && IsToken(bytes);
  return read ? QString::fromLatin1(bytes) : QString();
}

bool Marked(const QString& folder, const QString& marker, const QString& token) {
  return !token.isEmpty() && MarkerToken(folder, marker) == token;
}

bool CarriesMarker(const QString& folder, const QString& marker) { return !MarkerToken(folder, marker).isEmpty(); }

void WriteLines(const QString& path, const QList<QByteArray>& lines) {
  files::WriteAtomic(path, files::JoinLinesCrLf(lines));
  // The rename is on disk before any step that the new lines allow.
  SyncFolder(QFileInfo(path).path());
}

namespace {
// A descriptor closed on every way out.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};
}  // namespace

void AppendLine(const QString& path, const QByteArray& line) {
  if (files::FaultFor(files::Op::Write, path)) throw vb::Error(vb::ErrPermissionDenied).At(path);
  const Fd f{::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  struct stat s {};
  if (f.fd < 0 || ::fstat(f.fd, &s) != 0 || !S_ISREG(s.st_mode)) throw vb::Error(vb::ErrPathFileAccess).At(path);
  // A line that a stop cut short is cut off, so that it can neither run into
  // this one nor pass for a line of its own: the file ends after its last line end.
  off_t keep = 0;
  char chunk[4096];
  for (off_t at = s.st_size; at > 0;) {
    const off_t from = std::max<off_t>(0, at - off_t(sizeof chunk));
    if (::pread(f.fd, chunk, size_t(at - from), from) != at - from) throw vb::Error(vb::ErrDeviceIO).At(path);
    if (const void* end = ::memrchr(chunk, '\n', size_t(at - from))) {
      keep = from + off_t(static_cast<const char*>(end) - chunk) + 1;
      break;
    }
    at = from;
  }
  if (keep != s.st_size && ::ftruncate(f.fd, keep) != 0) throw vb::Error(vb::ErrDeviceIO).At(path);
  const QByteArray bytes = line + "\r\n";
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t n = ::pwrite(f.fd, bytes.constData() + done, size_t(bytes.size() - done), keep + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw vb::Error(vb::ErrDiskFull).At(path);
    done += n;
  }
  if (::fdatasync(f.fd) != 0) throw vb::Error(vb::ErrDiskFull).At(path);
}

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
  text.truncate(end + 1);
  return files::SplitLines(text);
}

bool FitsField(const QString& text) {
  return !text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}

namespace {
// A lock file taken: its descriptor and its path.
struct HeldFile {
  int fd;
  QByteArray path;
};
std::vector<HeldFile>& HeldFiles() {
  static std::vector<HeldFile> held;
  return held;
}
int& LockDepth() {
  static int depth = 0;
  return depth;
}
// Beside the settings store, which holds the records the journals are proven by.
QString StoreLockPath() {
  QString store = settingsstore::LockFile(reg::App);
  if (store.endsWith(QLatin1String(".lock"))) store.chop(5);
  return store + QStringLiteral(".cars.lock");
}

// Puts a fresh, empty file (a draft of it, renamed) in the place of one that
// cannot be locked: another user's, a link, a pipe. A folder stays.
bool ReplaceLockFile(const QByteArray& path) {
  static quint64 serial = 0;
  const qsizetype slash = path.lastIndexOf('/');
  const QByteArray draft =
      path.left(slash + 1) + files::DraftName(path.mid(slash + 1), qint64(::getpid()), ++serial);
  const int fd = ::open(draft.constData(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  if (::rename(draft.constData(), path.constData()) == 0) return true;
  ::unlink(draft.constData());
  return false;
}

bool SameFile(int fd, const QByteArray& path) {
  struct stat held {}, there {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &there) == 0 && held.st_dev == there.st_dev &&
         held.st_ino == there.st_ino;
}

enum class Taken { Locked, Busy, Unusable };
constexpr int kNotPlain = -1;  // the reason given for a lock path that is no plain file

// Locks the plain file at the path without waiting, never through a link; a
// file locked that is no longer the one at the path is taken again.
Taken TakeLockFile(const QByteArray& path, int* fd, int* why) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    // Read-only is enough for the lock, and opens a lock file another user's run left readable.
    const int f = ::open(path.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat s {};
    if (f < 0 || ::fstat(f, &s) != 0 || !S_ISREG(s.st_mode)) {
      *why = f < 0 ? errno : kNotPlain;
      if (f >= 0) ::close(f);
      if (*why != ENOENT && ReplaceLockFile(path)) continue;
      return Taken::Unusable;
    }
    int got;
    do got = ::flock(f, LOCK_EX | LOCK_NB);
    while (got != 0 && errno == EINTR);
    if (got != 0) {
      *why = errno;
      ::close(f);
      return *why == EWOULDBLOCK ? Taken::Busy : Taken::Unusable;
    }
    if (SameFile(f, path)) {
      *fd = f;
      return Taken::Locked;
    }
    ::close(f);
  }
  *why = EAGAIN;
  return Taken::Unusable;
}

// The file goes while it is still the one locked; closing the descriptor gives the lock back.
void Release(const HeldFile& held) {
  if (SameFile(held.fd, held.path)) ::unlink(held.path.constData());
  ::close(held.fd);
}
}  // namespace

QString SimulationLockPath() {
  return SimFolder.isEmpty() ? QString() : QDir::cleanPath(SimFolder + QStringLiteral("/cars/.tavrin-lock"));
}

OwnerLock::OwnerLock() {
  if (LockDepth() > 0) {
    ++LockDepth();
    owned_ = true;
    return;
  }
  const QString store = StoreLockPath();
  QDir().mkpath(QFileInfo(store).path());
  std::vector<HeldFile> taken;
  for (const QString& path : {store, SimulationLockPath()}) {
    if (path.isEmpty()) continue;
    const QByteArray name = QFile::encodeName(path);
    int fd = -1, why = 0;
    const Taken got = TakeLockFile(name, &fd, &why);
    if (got == Taken::Locked) {
      taken.push_back({fd, name});
      continue;
    }
    // A simulation without a cars folder has no cars to change or repair (the
    // work's own checks say so); the store's lock still holds the records.
    if (got == Taken::Unusable && why == ENOENT && path != store) continue;
    if (got == Taken::Unusable)
      unusable_ = QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(path),
                                                why == kNotPlain ? QStringLiteral("it is not a plain file")
                                                                 : QString::fromLocal8Bit(::strerror(why)));
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) Release(*it);
    return;
  }
  HeldFiles() = std::move(taken);
  LockDepth() = 1;
  owned_ = true;
}

OwnerLock::~OwnerLock() {
  if (!owned_ || LockDepth() == 0) return;
  if (--LockDepth() == 0) {
    for (auto it = HeldFiles().rbegin(); it != HeldFiles().rend(); ++it) Release(*it);
    HeldFiles().clear();
  }
}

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

QString OwnerLock::Refusal(Doing doing) const {
  if (owned_) return {};
  if (!unusable_.isEmpty())
    return QStringLiteral(
               "Tavrin cannot take its lock file %1, which keeps two copies of Tavrin from changing the cars of "
               "the Orvo folder %2 at the same time, so %3. Please remove that file (Tavrin makes it afresh) or "
               "let this user write it, and try again.")
        .arg(unusable_, SimulationShown(), NotDone(doing));
  return QStringLiteral(
             "Another copy of Tavrin is changing the cars of the Orvo folder %1 just now, so %2. Please try again "
             "when it has finished.")
      .arg(SimulationShown(), NotDone(doing));
}

QString Digest(const QList<QByteArray>& lines) {
  return QString::fromLatin1(
      QCryptographicHash::hash(files::JoinLinesCrLf(lines), QCryptographicHash::Sha256).toHex());
}

void SyncFolder(const QString& folder) {
  const Fd f{::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  // A file system without sync says EINVAL.
  if (f.fd < 0 || (::fsync(f.fd) != 0 && errno != EINVAL)) throw vb::Error(57).At(folder);
}

void Record(const QString& key, const QStringList& fields) {
  settingsstore::Save(reg::App, reg::SectionTavrin, key, fields.join(QLatin1Char('\t')));
  SyncFolder(QFileInfo(settingsstore::LockFile(reg::App)).path());
}

QStringList Recorded(const QString& key) {
  const QString text = settingsstore::Get(reg::App, reg::SectionTavrin, key);
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\t'));
}

void Forget(const QString& key) {
  try {
    if (!settingsstore::Get(reg::App, reg::SectionTavrin, key).isEmpty())
      settingsstore::Delete(reg::App, reg::SectionTavrin, key);
  } catch (const vb::Error&) {
  }
}

QString SimulationId() { return QDir::cleanPath(SimFolder); }

void RecordWork(const QString& key, const QStringList& fields) { Record(key, QStringList(fields) << SimulationId()); }

bool WorkRecord::Here() const { return simulation.isEmpty() || simulation == SimulationId(); }

WorkRecord RecordedWork(const QString& key, int count) {
  QStringList fields = Recorded(key);
  if (fields.size() != count + 1) return {fields, QString()};
  const QString simulation = fields.takeLast();
  return {fields, simulation};
}

void ForgetWork(const QString& key, int count) {
  if (RecordedWork(key, count).Here()) Forget(key);
}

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
const QString kFinishedRecord = QStringLiteral("CarFinishedRuns");
}

// Each entry is "<token> <simulation folder>": a start in another simulation
// neither sweeps by nor drops the runs of this one.
QStringList Finished() {
  QStringList tokens;
  for (const QString& entry : Recorded(kFinishedRecord)) {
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
  if (::statx(dirfd, name, flags | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) != 0 || !(sx.stx_mask & STATX_MNT_ID))
    return std::nullopt;
  return sx.stx_mnt_id;
}
std::optional<quint64> MountId(const QString& path) {
  return MountIdAt(AT_FDCWD, QFile::encodeName(path).constData(), 0);
}

void DeleteAt(int parent, const QByteArray& name, quint64 mount, const QString& shown) {
  const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw vb::Error(vb::ErrPathFileAccess).At(shown);
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
  if (!dir) {
    ::close(fd);
    throw vb::Error(vb::ErrPathFileAccess).At(shown);
  }
  if (MountIdAt(fd, "", AT_EMPTY_PATH) != mount) throw vb::Error(vb::ErrPathFileAccess).At(shown);
  std::vector<std::pair<QByteArray, bool>> entries;
  while (const dirent* e = ::readdir(dir.get())) {
    const QByteArray entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    struct stat s {};
    if (::fstatat(fd, e->d_name, &s, AT_SYMLINK_NOFOLLOW) != 0) throw vb::Error(vb::ErrPathFileAccess).At(shown);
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

bool SameMount(const QString& a, const QString& b) {
  const auto x = MountId(a), y = MountId(b);
  return x && y ? *x == *y : files::SameFileSystem(a, b);
}

void DeleteWithinMount(const QString& folder, const QString& reference) {
  const auto mount = MountId(reference);
  if (!mount) throw vb::Error(vb::ErrPathFileAccess).At(folder);
  const QString clean = QDir::cleanPath(folder);
  const Fd parent{::open(QFile::encodeName(QFileInfo(clean).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (parent.fd < 0) throw vb::Error(vb::ErrPathNotFound).At(folder);
  DeleteAt(parent.fd, QFile::encodeName(QFileInfo(clean).fileName()), *mount, clean);
}

}  // namespace tavrin::cars::journal
