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
int& LockFd() {
  static int fd = -1;
  return fd;
}
int& LockDepth() {
  static int depth = 0;
  return depth;
}
// Beside the settings store, which holds the records the journals are proven by.
QString LockPath() {
  QString store = settingsstore::LockFile(reg::App);
  if (store.endsWith(QLatin1String(".lock"))) store.chop(5);
  return store + QStringLiteral(".cars.lock");
}
}  // namespace

OwnerLock::OwnerLock() {
  if (LockDepth() > 0) {
    ++LockDepth();
    owned_ = true;
    return;
  }
  const QString path = LockPath();
  QDir().mkpath(QFileInfo(path).path());
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                        0600);
  // Without a lock file the records beside it cannot be written either, and each write says so.
  if (fd < 0) {
    owned_ = true;
    return;
  }
  int got;
  do got = ::flock(fd, LOCK_EX | LOCK_NB);
  while (got != 0 && errno == EINTR);
  if (got != 0) {
    ::close(fd);
    return;
  }
  LockFd() = fd;
  LockDepth() = 1;
  owned_ = true;
}

OwnerLock::~OwnerLock() {
  if (!owned_ || LockDepth() == 0) return;
  if (--LockDepth() == 0) {
    ::close(LockFd());
    LockFd() = -1;
  }
}

QString HeldByAnotherCopyText() {
  return QStringLiteral(
             "Another copy of Tavrin is changing the cars of the Orvo folder %1 just now, so nothing has been "
             "repaired or changed here. Please try again when it has finished.")
      .arg(QDir::toNativeSeparators(QDir::cleanPath(SimFolder)));
}

QString Digest(const QList<QByteArray>& lines) {
  return QString::fromLatin1(
      QCryptographicHash::hash(files::JoinLinesCrLf(lines), QCryptographicHash::Sha256).toHex());
}

void Record(const QString& key, const QStringList& fields) {
  settingsstore::Save(reg::App, reg::SectionTavrin, key, fields.join(QLatin1Char('\t')));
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

QString SetAside(const QString& path, const QString& recordKey) {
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
  Forget(recordKey);
  return aside;
}

namespace {
const QString kFinishedRecord = QStringLiteral("CarFinishedRuns");
}

QStringList Finished() { return Recorded(kFinishedRecord); }

void AddFinished(const QString& token) {
  QStringList tokens = Finished();
  if (tokens.contains(token)) return;
  Record(kFinishedRecord, tokens << token);
}

void DropFinished(const QString& token) {
  QStringList tokens = Finished();
  if (!tokens.removeAll(token)) return;
  if (tokens.isEmpty())
    Forget(kFinishedRecord);
  else
    Record(kFinishedRecord, tokens);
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
