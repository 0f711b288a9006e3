#include "platform/files.h"
#include "platform/fileidentity.h"
#include "platform/writtenhook.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <initializer_list>
#include <limits>

#include "platform/vb.h"

namespace platform::files {

namespace {

FaultRule& Rule() {
  static FaultRule rule;
  return rule;
}

[[noreturn]] void ThrowForMissing(const QString& path) {
  QFileInfo fi(path);
  // A folder where a file is expected is an access error, not a missing file.
  if (!path.isEmpty() && fi.isDir()) throw vb::Error(vb::ErrPathFileAccess).At(path);
  if (!QFileInfo(fi.absolutePath()).isDir()) throw vb::Error(vb::ErrPathNotFound).At(path);
  throw vb::Error(vb::ErrFileNotFound).At(path);
}

// The number of a failed write from the system's reason, where it gave one: a
// full disk or a file-size limit is 61, a read-only file system a refusal (70).
int ErrorForErrno(int e, int fallback) {
  switch (e) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return vb::ErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return vb::ErrPermissionDenied;
    default:
      return fallback;
  }
}

// Set when the system signals that the watch's queue holds events; the
// queue is read only then. The signal comes from within the call that changed
// the file (on this thread, before that call returns), so a change made just
// before a read, by this program or by another, is seen by that read.
std::atomic<bool> watchSignalled{true};
struct sigaction watchPreviousAction;

void OnWatchSignal(int signal, siginfo_t* info, void* context) {
  watchSignalled.store(true);
  const struct sigaction& previous = watchPreviousAction;
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction) previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
  }
}

// One inotify instance for the process; each folder a file was asked about is
// watched, and every event on an entry moves that entry's count.
class ChangeWatch {
 public:
  ChangeWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), owner_(pthread_self()) {
    if (fd_ >= 0) signalled_ = SignalWhenQueued();
  }
  ~ChangeWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  int QueueReads() const { return queueReads_; }

  std::optional<quint64> Count(const QString& path) {
    if (fd_ < 0 || path.isEmpty()) return std::nullopt;
    auto known = entryOfPath_.find(path);
    if (known == entryOfPath_.end()) {
      const QFileInfo fi(path);
      known = entryOfPath_.insert(path, {fi.absolutePath(), fi.fileName().toUtf8(), -1});
    }
    Entry& e = *known;
    if (e.wd < 0 || !folderOfWd_.contains(e.wd)) {
      e.wd = inotify_add_watch(fd_, QFile::encodeName(e.folder).constData(), kEvents);
      if (e.wd < 0) return std::nullopt;
      folderOfWd_.insert(e.wd, e.folder);
    }
    DrainIfSignalled();
    // A lost event (queue overflow) or a folder that went counts as a change of everything.
    return (epoch_ << 40) + counts_.value({e.wd, e.name});
  }

  std::optional<quint64> CountIn(const QString& folder) {
    if (fd_ < 0 || folder.isEmpty()) return std::nullopt;
    const QString path = QFileInfo(folder).absoluteFilePath();
    int wd = wdOfFolder_.value(path, -1);
    if (wd < 0 || !folderOfWd_.contains(wd)) {
      wd = inotify_add_watch(fd_, QFile::encodeName(path).constData(), kEvents | IN_ONLYDIR);
      if (wd < 0) return std::nullopt;
      folderOfWd_.insert(wd, path);
      wdOfFolder_.insert(path, wd);
    }
    DrainIfSignalled();
    return (epoch_ << 40) + eventsIn_.value(wd);
  }

 private:
  struct Entry {
    QString folder;
    QByteArray name;  // as the system names it
    int wd;
  };
  static constexpr uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE |
                                      IN_DELETE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

  // The signal reaches the thread that made the watch; others read the queue every time.
  void DrainIfSignalled() {
    if (!signalled_ || !pthread_equal(owner_, pthread_self()) || watchSignalled.exchange(false)) {
      ++queueReads_;
      Drain();
    }
  }

  // Has the system raise SIGIO on this thread whenever an event is queued.
  bool SignalWhenQueued() {
    struct sigaction action {};
    action.sa_sigaction = OnWatchSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGIO, &action, &watchPreviousAction) != 0) return false;
    const struct f_owner_ex owner {
      F_OWNER_TID, static_cast<pid_t>(::gettid())
    };
    const int flags = fcntl(fd_, F_GETFL);
    return flags >= 0 && fcntl(fd_, F_SETOWN_EX, &owner) == 0 && fcntl(fd_, F_SETFL, flags | O_ASYNC) == 0;
  }

  void Drain() {
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return;
      for (const char* p = buffer; p < buffer + n;) {
        const auto* event = reinterpret_cast<const struct inotify_event*>(p);
        if (event->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
          ++epoch_;
          // A folder moved away is watched again by its path: what stands there now may be another.
          if (event->mask & (IN_IGNORED | IN_MOVE_SELF)) folderOfWd_.remove(event->wd);
        } else if (event->len > 0) {
          ++counts_[{event->wd, QByteArray(event->name)}];
          ++eventsIn_[event->wd];
        }
        p += sizeof(struct inotify_event) + event->len;
      }
    }
  }

  int fd_;
  int queueReads_ = 0;
  pthread_t owner_;
  bool signalled_ = false;
  quint64 epoch_ = 0;
  QHash<int, QString> folderOfWd_;
  QHash<std::pair<int, QByteArray>, quint64> counts_;
  QHash<int, quint64> eventsIn_;  // every entry of the folder
  QHash<QString, Entry> entryOfPath_;
  QHash<QString, int> wdOfFolder_;
};

ChangeWatch& Watch() {
  static ChangeWatch watch;
  return watch;
}

QHash<QString, int>& Reads() {
  static QHash<QString, int> reads;
  return reads;
}

}  // namespace

std::optional<quint64> ChangeCount(const QString& path) { return Watch().Count(path); }

std::optional<quint64> FolderChangeCount(const QString& folder) { return Watch().CountIn(folder); }

int ChangeQueueReads() { return Watch().QueueReads(); }

int ReadCount(const QString& path) { return Reads().value(QFileInfo(path).absoluteFilePath()); }

void SetFaultRule(FaultRule rule) { Rule() = std::move(rule); }

bool FaultFor(Op op, const QString& path) { return Rule() && Rule()(op, path); }

namespace {
QString FolderLinkNotFollowed(const QString& path);

// The refusal of a link the system's rule for shared folders would not follow.
vb::Error NotFollowed(const QString& path, const char* verb) {
  if (const QString folder = FolderLinkNotFollowed(path); !folder.isEmpty())
    return vb::Error(vb::ErrPermissionDenied, QStringLiteral("The folder %1 on the way to this file is a link another user "
                                                             "made in a folder every user may write, so Tavrin does "
                                                             "not %2 through it")
                                                  .arg(folder, QLatin1String(verb)))
        .At(path);
  return vb::Error(vb::ErrPermissionDenied, QStringLiteral("This name is a link another user made in a folder every "
                                                           "user may write, so Tavrin does not %1 through it")
                                                .arg(QLatin1String(verb)))
      .At(path);
}

constexpr qint64 kNoLimit = std::numeric_limits<qsizetype>::max() / 2;

// Reads the descriptor to its end, or to one byte past `limit` (what tells a
// larger file); `size` is where the reading starts its buffer.
bool ReadUpTo(int fd, qint64 size, qint64 limit, QByteArray* bytes) {
  bytes->resize(qsizetype(std::min(std::max<qint64>(size, 0), limit) + 1));
  qsizetype got = 0;
  for (;;) {
    if (got == bytes->size()) {
      if (got > limit) break;
      bytes->resize(qsizetype(std::min<qint64>(qint64(got) * 2, limit + 1)));
    }
    const ssize_t n = ::read(fd, bytes->data() + got, size_t(bytes->size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += n;
  }
  bytes->resize(got);
  return true;
}
}  // namespace

bool FileExists(const QString& path) {
  QFileInfo fi(path);
  return !path.isEmpty() && fi.exists() && !fi.isDir();
}

bool FolderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

QByteArray ReadAll(const QString& path) {
  if (!FileExists(path)) ThrowForMissing(path);
  // Read through another user's link in a shared folder, a run as root would copy a file only root may read.
  // The walk that checks the links names the file read: a link put at its end since is refused, not followed.
  const std::optional<QString> end = FollowLinks(path);
  if (!end) throw NotFollowed(path, "read");
  ++Reads()[QFileInfo(path).absoluteFilePath()];
  const int fd = ::open(QFile::encodeName(*end).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw vb::Error(vb::ErrPermissionDenied).At(path);
  QByteArray data;
  struct stat s {};
  const bool read = ReadUpTo(fd, ::fstat(fd, &s) == 0 ? s.st_size : 0, kNoLimit, &data);
  ::close(fd);
  if (!read) throw vb::Error(vb::ErrDeviceIO).At(path);
  return data;
}

BoundedRead ReadBounded(const QString& path, qint64 limit, QByteArray* bytes, Links links) {
  bytes->clear();
  struct stat s {};
  const QByteArray name = QFile::encodeName(path);
  const bool follow = links == Links::Followed;
  if (path.isEmpty() || (follow ? ::stat(name.constData(), &s) : ::lstat(name.constData(), &s)) != 0)
    return BoundedRead::Missing;
  if (!S_ISREG(s.st_mode)) return BoundedRead::NotAFile;
  if (s.st_size > limit) return BoundedRead::TooLarge;
  // Opened without waiting: whatever took the file's place since is checked again on the handle.
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
  if (fd < 0 && errno == ELOOP) return BoundedRead::NotAFile;
  if (fd < 0) return BoundedRead::Unreadable;
  BoundedRead result = BoundedRead::Read;
  if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
    result = BoundedRead::NotAFile;
  } else {
    ++Reads()[QFileInfo(path).absoluteFilePath()];
    result = !ReadUpTo(fd, s.st_size, limit, bytes) ? BoundedRead::Unreadable
             : bytes->size() > limit                 ? BoundedRead::TooLarge
                                                     : BoundedRead::Read;
    if (result != BoundedRead::Read) bytes->clear();
  }
  ::close(fd);
  return result;
}

QList<QByteArray> SplitLines(const QByteArray& text) {
  QList<QByteArray> lines;
  ForEachLine(text, [&](qsizetype start, qsizetype end) { lines.append(text.mid(start, end - start)); });
  return lines;
}

QByteArray JoinLinesCrLf(const QList<QByteArray>& lines) {
  QByteArray out;
  qsizetype size = 0;
  for (const auto& l : lines) size += l.size() + 2;
  out.reserve(size);
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

namespace {

// A temporary file beside the target, removed unless it was renamed over it.
struct Draft {
  QByteArray name;
  int fd = -1;
  ~Draft() {
    if (fd >= 0) ::close(fd);
    if (!name.isEmpty()) ::unlink(name.constData());
  }
};

// Writes the whole buffer; false with errno set on any failure.
bool WriteAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

// A file's name holds at most this many bytes.
constexpr qsizetype kMaxNameBytes = 255;

// The draft beside the target, named after it with this process's id and the next serial number.
QByteArray DraftPath(const QByteArray& target) {
  static std::atomic<quint64> serial{0};
  const qsizetype slash = target.lastIndexOf('/');
  return target.left(slash + 1) + DraftName(target.mid(slash + 1), qint64(::getpid()), ++serial);
}

// The bytes of the machine's id and host name, each where the system has it.
QByteArray MachineIdentity() {
  QByteArray id;
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    QFile f(QString::fromLatin1(file));
    if (f.open(QIODevice::ReadOnly)) id = f.read(256).trimmed();
    if (!id.isEmpty()) break;
  }
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  // Containers may share one machine id: the host name tells them apart.
  return id + '\n' + QByteArray(host);
}

constexpr qsizetype kMarkBytes = 8;

// Whether the name's bytes [0, n) end with "<file>.<machine>.tmp<pid>.<n>" for
// this machine; the process id then, and `base` the file's name (cut to fit
// where the whole is near a name's limit).
qint64 DraftOwner(const char* name, qsizetype n, QByteArrayView machine, QByteArrayView* base) {
  qsizetype i = n;
  const auto digitsBefore = [&] {
    const qsizetype end = i;
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
    return end - i;
  };
  if (digitsBefore() == 0 || i == 0 || name[--i] != '.') return 0;
  const qsizetype pidEnd = i;
  const qsizetype pidDigits = digitsBefore();
  const qsizetype pidStart = i;
  if (pidDigits == 0 || pidDigits > 10 || i < 4 || std::memcmp(name + i - 4, ".tmp", 4) != 0) return 0;
  i -= 4;
  if (i < kMarkBytes + 2 || QByteArrayView(name + i - kMarkBytes, kMarkBytes) != machine || name[i - kMarkBytes - 1] != '.')
    return 0;
  *base = QByteArrayView(name, i - kMarkBytes - 1);
  return QByteArray(name + pidStart, pidEnd - pidStart).toLongLong();
}

// Whether `base`, a draft's file name (cut when the draft's name is near the
// limit), names one of the files: exactly, by an ending ("*.3do"), or as the
// start of a name cut to fit. ASCII letters match in either case.
bool NamesOneOf(QByteArrayView base, qsizetype draftBytes, const QList<QByteArray>& names) {
  const bool cut = draftBytes > kMaxNameBytes - 4;  // a character is at most four bytes
  for (const QByteArray& name : names) {
    if (name.startsWith('*')) {
      const QByteArrayView ending = QByteArrayView(name).sliced(1);
      if (base.size() >= ending.size() && base.sliced(base.size() - ending.size()).compare(ending, Qt::CaseInsensitive) == 0)
        return true;
    } else if (base.compare(name, Qt::CaseInsensitive) == 0 ||
               (cut && base.size() < name.size() && QByteArrayView(name).first(base.size()).compare(base, Qt::CaseInsensitive) == 0)) {
      return true;
    }
  }
  return false;
}

// Whether a process of that id runs: its drafts may be in use.
bool ProcessRuns(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

}  // namespace

QByteArray MachineMark() {
  static const QByteArray mark =
      QCryptographicHash::hash(MachineIdentity(), QCryptographicHash::Sha256).left(kMarkBytes / 2).toHex();
  return mark;
}

QByteArray DraftName(const QByteArray& fileName, qint64 pid, quint64 serial, const QByteArray& machine) {
  const QByteArray suffix = '.' + machine + ".tmp" + QByteArray::number(pid) + '.' + QByteArray::number(serial);
  qsizetype keep = std::min(fileName.size(), kMaxNameBytes - suffix.size());
  while (keep > 0 && keep < fileName.size() && (static_cast<unsigned char>(fileName[keep]) & 0xC0) == 0x80) --keep;
  return fileName.left(keep) + suffix;
}

int RemoveStaleDrafts(const QString& folder, const QStringList& names,
                      const std::function<bool(QByteArrayView name)>& alsoStale) {
  if (folder.isEmpty() || names.isEmpty()) return 0;
  QList<QByteArray> of;
  for (const QString& name : names) of.append(QFile::encodeName(name));
  const QByteArray machine = MachineMark();
  // Names are taken as the system gives them: a cut name need not be valid text.
  const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return 0;
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return 0;
  }
  int removed = 0;
  while (const struct dirent* entry = ::readdir(dir)) {
    const qsizetype n = qsizetype(std::strlen(entry->d_name));
    QByteArrayView base;
    const qint64 pid = DraftOwner(entry->d_name, n, machine, &base);
    const bool draft = pid > 0 && !base.isEmpty() && NamesOneOf(base, n, of);
    if (draft ? ProcessRuns(pid) : !(alsoStale && alsoStale(QByteArrayView(entry->d_name, n)))) continue;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

WrittenHook& Written() {
  static WrittenHook hook;
  return hook;
}

void SetWrittenHook(WrittenHook hook) { Written() = std::move(hook); }

WriteGuard& Guard() {
  static WriteGuard guard;
  return guard;
}

void SetWriteGuard(WriteGuard guard) { Guard() = std::move(guard); }

StandsForRule& Stands() {
  static StandsForRule rule;
  return rule;
}

void SetStandsForRule(StandsForRule rule) { Stands() = std::move(rule); }

QString StandsFor(const QString& path) { return Stands() ? Stands()(path) : QString(); }

namespace {

// The system's rule for a link in a folder every user may write (sticky):
// followed only when its owner is the follower or the folder's owner.
bool RuleAllows(const struct stat& link, const struct stat& folder) {
  if (!(folder.st_mode & S_ISVTX) || !(folder.st_mode & S_IWOTH)) return true;
  return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The one walk of a chain of links to its end (a dangling link names the file
// a write would make), at most as many hops as the system follows. Each link
// is looked at through its folder's descriptor and its text read once; the
// owner checked (`checked`) is that of the link read, else the hop is looked
// at again. Nothing when the rule refuses a hop.
std::optional<QString> WalkLinks(const QString& path, bool checked) {
  QString at = QFileInfo(path).absoluteFilePath();
  for (int hops = 0; hops < 40; ++hops) {
    if (checked && !FolderLinkNotFollowed(at).isEmpty()) return std::nullopt;
    const QFileInfo fi(at);
    const QString folderPath = fi.absolutePath();
    const int dir = ::open(QFile::encodeName(folderPath).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return at;
    const QByteArray name = QFile::encodeName(fi.fileName());
    struct stat link {}, folder {}, again {};
    char text[PATH_MAX];
    ssize_t n = -1;
    const bool isLink = ::fstatat(dir, name.constData(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode);
    const bool allowed = !isLink || !checked || (::fstat(dir, &folder) == 0 && RuleAllows(link, folder));
    if (isLink && allowed) n = ::readlinkat(dir, name.constData(), text, sizeof text);
    const bool same = n >= 0 && ::fstatat(dir, name.constData(), &again, AT_SYMLINK_NOFOLLOW) == 0 &&
                      again.st_dev == link.st_dev && again.st_ino == link.st_ino;
    ::close(dir);
    if (!isLink) return at;
    if (!allowed || (checked && same && FaultFor(Op::FollowLink, at))) return std::nullopt;
    if (!same) continue;  // changed while it was read
    const QString target = QFile::decodeName(QByteArray(text, qsizetype(n)));
    at = QDir::cleanPath(QDir::isAbsolutePath(target) ? target : folderPath + QLatin1Char('/') + target);
  }
  return at;
}

}  // namespace

std::optional<QString> FollowLinks(const QString& path) { return WalkLinks(path, true); }

QString ResolvedPath(const QString& path) {
  if (path.isEmpty()) return {};
  const QString at = *WalkLinks(path, false);
  const QFileInfo fi(at);
  const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
  if (folder.isEmpty()) return QDir::cleanPath(at);
  return folder.endsWith(QLatin1Char('/')) ? folder + fi.fileName() : folder + QLatin1Char('/') + fi.fileName();
}

namespace {
// Nobody unless this process runs as root; then the owner of the folder (its
// status given) that a new entry is made in, where that is another user: a run
// through sudo with a user's settings leaves what it made to that user, whose
// own start may have to finish or undo it.
std::optional<Owner> OwnerOfFolder(const struct stat& folder) {
  if (::geteuid() != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid == 0) return std::nullopt;
  return Owner{unsigned(folder.st_uid), unsigned(folder.st_gid)};
}
}  // namespace

std::optional<Owner> FolderOwnerToGive(const QString& folder) {
  struct stat s {};
  if (::geteuid() != 0 || ::stat(QFile::encodeName(folder).constData(), &s) != 0) return std::nullopt;
  return OwnerOfFolder(s);
}

namespace {
// The owner of the user's file the entry at the path stands for: a regular
// file (never through a link) of a user other than root, in the same folder.
std::optional<Owner> StandsForOwner(const QString& path, const QString& standsFor) {
  const QString of = standsFor.isEmpty() ? StandsFor(path) : standsFor;
  if (::geteuid() != 0 || of.isEmpty()) return std::nullopt;
  struct stat file {}, here {}, there {};
  if (::lstat(QFile::encodeName(of).constData(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid == 0 ||
      ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &here) != 0 ||
      ::stat(QFile::encodeName(QFileInfo(of).absolutePath()).constData(), &there) != 0 ||
      here.st_dev != there.st_dev || here.st_ino != there.st_ino)
    return std::nullopt;
  return Owner{unsigned(file.st_uid), unsigned(file.st_gid)};
}
}  // namespace

std::optional<Owner> OwnerToGive(const QString& path, const QString& standsFor) {
  if (::geteuid() != 0) return std::nullopt;
  // The file's owner first: in a shared folder of another user's (sticky), only
  // the user whose file it stands for may replace it at that user's next commit.
  if (const auto fileOwner = StandsForOwner(path, standsFor)) return fileOwner;
  return FolderOwnerToGive(QFileInfo(path).absolutePath());
}

namespace {

// The system's rule for a link at this path, looked at by its name (a folder's on the way).
bool MayFollowLink(const QString& link) {
  struct stat l {}, folder {};
  if (::lstat(QFile::encodeName(link).constData(), &l) != 0 || !S_ISLNK(l.st_mode)) return true;
  if (::stat(QFile::encodeName(QFileInfo(link).absolutePath()).constData(), &folder) != 0) return false;
  return RuleAllows(l, folder);
}

// The first link among the folders on the way to the path (its own name aside)
// that the rule would not follow; empty when there is none. The system
// keeps the rule for every link a path goes through, a folder's too.
QString FolderLinkNotFollowed(const QString& path) {
  QStringList rest = QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (!rest.isEmpty()) rest.removeLast();
  QString at;
  for (int hops = 0; !rest.isEmpty();) {
    const QString next = at + QLatin1Char('/') + rest.takeFirst();
    if (!QFileInfo(next).isSymLink()) {
      at = next;
      continue;
    }
    if (!MayFollowLink(next)) return next;
    if (++hops > 40) return {};  // a loop of links, which the system refuses itself
    rest = QDir::cleanPath(QFileInfo(next).symLinkTarget()).split(QLatin1Char('/'), Qt::SkipEmptyParts) + rest;
    at.clear();
  }
  return {};
}

}  // namespace

bool MayFollowLinks(const QString& path) { return path.isEmpty() || FollowLinks(path).has_value(); }

void WriteAtomic(const QString& path, const QByteArray& bytes, const Replacing& how) {
  QFileInfo fi(path);
  const bool link = fi.isSymLink();
  const bool throughLink = link && !how.link;
  if (Guard()) Guard()(path, throughLink);
  if (!QFileInfo(fi.absolutePath()).isDir()) throw vb::Error(vb::ErrPathNotFound).At(path);
  if (fi.isDir() && !(link && how.link)) throw vb::Error(vb::ErrPathFileAccess).At(path);
  // The program resolves links itself, so the system's rule for shared folders is kept here.
  // A link is followed (unless it is to be replaced): the file the walk that
  // checked it ends at is replaced, the link stays; nothing walks it again.
  const std::optional<QString> end =
      throughLink ? FollowLinks(path) : FolderLinkNotFollowed(path).isEmpty() ? std::optional(path) : std::nullopt;
  if (!end) throw NotFollowed(path, "write");
  const QString& real = *end;
  // The replacement keeps the permissions of the file it replaces (and its
  // owner's write, when a read-only one is replaced); a new file gets those
  // the user's mask allows, or those asked for.
  struct stat old {}, like {};
  const QByteArray target = QFile::encodeName(real);
  // The entry itself: a link put at the end since is replaced, never read through.
  const bool there = ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
  const bool readOnly = !(link && how.link) && there && !(old.st_mode & S_IWUSR);
  if ((readOnly && !how.readOnly) || FaultFor(Op::Write, path)) throw vb::Error(vb::ErrPermissionDenied).At(path);
  // Another user's entry at a name of the program's own beside a user's file (planted in a shared folder) lends a
  // run as root neither its owner nor its mode: root would hand that user the file's bytes. It is made anew.
  const bool existed = there && !(::geteuid() == 0 && old.st_uid != 0 && !StandsFor(real).isEmpty() && [&] {
    const std::optional<Owner> owner = OwnerToGive(real);
    return !owner || owner->uid != old.st_uid;
  }());
  const bool modeGiven = !how.modeOf.isEmpty() && ::stat(QFile::encodeName(how.modeOf).constData(), &like) == 0;
  if (readOnly && FaultFor(Op::SetAttributes, path)) throw vb::Error(vb::ErrPermissionDenied).At(path);
  const mode_t mode = modeGiven ? ((like.st_mode & 07777) | S_IWUSR)
                      : existed ? ((old.st_mode & 07777) | (readOnly ? S_IWUSR : 0))
                                : 0666;
  Draft draft;
  const auto openNamed = [&] {
    for (int attempt = 0; draft.fd < 0; ++attempt) {
      draft.name = DraftPath(target);
      draft.fd = ::open(draft.name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (draft.fd >= 0) break;
      const int err = errno;
      draft.name.clear();
      if (err != EEXIST || attempt > 100) throw vb::Error(ErrorForErrno(err, vb::ErrPathFileAccess)).At(path);
    }
  };
  // The old file's owner and group where the writer may give them (root may
  // give any; a user a group of theirs), else what the draft has; then its
  // mode, which a change of owner may have cut. One sync, checked: a failed
  // write, sync or close (a full disk, a file-size limit) leaves the target as
  // it was (a file system without sync says EINVAL).
  // A new file that a run as root makes in a user's folder is that user's; in
  // a folder of root's, beside a user's file it stands for, that file's owner's.
  // One of root's it replaces there (an earlier run's backup) is given so too.
  const std::optional<Owner> giveTo =
      !existed ? OwnerToGive(real) : old.st_uid == 0 ? StandsForOwner(real, {}) : std::nullopt;
  const auto fill = [&] {
    if (giveTo) {
      (void)::fchown(draft.fd, giveTo->uid, giveTo->gid);
    } else if (existed) {
      struct stat now {};
      if (::fstat(draft.fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
          ::fchown(draft.fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid)
        (void)::fchown(draft.fd, uid_t(-1), old.st_gid);
    }
    errno = 0;
    if (((existed || modeGiven) && ::fchmod(draft.fd, mode) != 0) || !WriteAll(draft.fd, bytes) ||
        (::fsync(draft.fd) != 0 && errno != EINVAL)) {
      throw vb::Error(ErrorForErrno(errno, vb::ErrDiskFull)).At(path);
    }
  };
  // An unnamed file leaves nothing behind when the program is killed while it
  // writes; it gets a name only for the rename. Where the file system has no
  // unnamed files, a named one beside the target (the start removes those a
  // killed run left).
  const QByteArray folder = QFile::encodeName(QFileInfo(real).absolutePath());
  draft.fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  const bool unnamed = draft.fd >= 0;
  if (!unnamed) openNamed();
  fill();
  if (FaultFor(Op::Rename, path)) throw vb::Error(vb::ErrPermissionDenied).At(path);
  if (unnamed) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(draft.fd);
    bool linked = false;
    for (int attempt = 0; !linked && !FaultFor(Op::LinkDraft, path) && attempt <= 100; ++attempt) {
      const QByteArray name = DraftPath(target);
      linked = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
      if (linked) draft.name = name;
      else if (errno != EEXIST) break;
    }
    // No way to name it (no /proc in some sandboxes): the write again, through a named draft.
    if (!linked) {
      ::close(draft.fd);
      draft.fd = -1;
      openNamed();
      fill();
    }
  }
  const int fd = draft.fd;
  draft.fd = -1;
  struct stat made {};
  const bool known = ::fstat(fd, &made) == 0;
  if (::close(fd) != 0) throw vb::Error(ErrorForErrno(errno, vb::ErrDiskFull)).At(path);
  if (::rename(draft.name.constData(), target.constData()) != 0)
    throw vb::Error(ErrorForErrno(errno, vb::ErrPathFileAccess)).At(path);
  draft.name.clear();
  if (known && Written()) Written()(path, bytes, quint64(made.st_dev), quint64(made.st_ino));
}

namespace {
QString UserName(uid_t uid) {
  struct passwd pw {}, *found = nullptr;
  char buffer[1024];
  if (::getpwuid_r(uid, &pw, buffer, sizeof buffer, &found) == 0 && found) return QString::fromLocal8Bit(pw.pw_name);
  return QStringLiteral("user %1").arg(uid);
}

// "A, B or root": the users named, each once, root last.
QString WhoMay(std::initializer_list<uid_t> users) {
  QStringList names;
  for (uid_t uid : users)
    if (uid != 0 && !names.contains(UserName(uid))) names << UserName(uid);
  names << QStringLiteral("root");
  const QString last = names.takeLast();
  return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}
}  // namespace

QString WhyMayNotReplace(const QString& path, bool ownReadOnlyCleared, bool commitTarget) {
  const QByteArray name = QFile::encodeName(path);
  struct stat entry {};
  if (path.isEmpty() || ::lstat(name.constData(), &entry) != 0) return {};
  const uid_t me = ::geteuid();
  const QString folderPath = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
  const bool link = S_ISLNK(entry.st_mode);
  // Asked for a commit (ownReadOnlyCleared), the rename that puts the new file in place is the step asked about.
  if (link ? FaultFor(Op::Remove, path)
           : ((!ownReadOnlyCleared && FaultFor(Op::Write, path)) || FaultFor(Op::Rename, path)))
    return QStringLiteral("this user may not replace it");
  // A commit replaces a read-only file by one its owner may write; nothing else does.
  if (!link && IsReadOnly(path) && !ownReadOnlyCleared)
    return QStringLiteral("it is read-only, and only %1 may change that").arg(WhoMay({entry.st_uid}));
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  struct stat dir {};
  if (::stat(folder.constData(), &dir) != 0 || ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
    return QStringLiteral("this user may not write to its folder %1; %2 may change that")
        .arg(folderPath, WhoMay({dir.st_uid}));
  // A sticky folder (a shared one, /tmp) lets only the entry's or the folder's owner replace an entry.
  if (!(dir.st_mode & S_ISVTX) || me == 0 || me == entry.st_uid || me == dir.st_uid) return {};
  const QString whose =
      QStringLiteral("it is %1's, in the shared folder %2, where only an entry's owner may replace it: ")
          .arg(UserName(entry.st_uid), folderPath);
  // A commit's target given to this user can be committed; anything else its owners replace or remove.
  return commitTarget ? whose + QStringLiteral("root may give it to %1, and then the commit can be made").arg(UserName(me))
                      : whose + QStringLiteral("%1 may replace or remove it").arg(WhoMay({entry.st_uid, dir.st_uid}));
}

bool MayReplace(const QString& path) { return WhyMayNotReplace(path, false).isEmpty(); }

bool IsReadOnly(const QString& path) {
  return FileExists(path) && !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

void SetReadOnly(const QString& path, bool readOnly) {
  if (!FileExists(path)) ThrowForMissing(path);
  auto p = QFile::permissions(path);
  p = readOnly ? (p & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup |
                        QFileDevice::WriteOther))
               : (p | QFileDevice::WriteOwner | QFileDevice::WriteUser);
  if (FaultFor(Op::SetAttributes, path) || !QFile::setPermissions(path, p))
    throw vb::Error(vb::ErrPermissionDenied).At(path);
}

void ClearAttributes(const QString& path) { SetReadOnly(path, false); }

void DeleteFile(const QString& path) {
  if (!FileExists(path)) ThrowForMissing(path);
  if (IsReadOnly(path) || FaultFor(Op::Remove, path)) throw vb::Error(vb::ErrPermissionDenied).At(path);
  if (!QFile::remove(path)) throw vb::Error(vb::ErrPermissionDenied).At(path);
}

void MoveFile(const QString& source, const QString& target) {
  if (!FileExists(source)) ThrowForMissing(source);
  if (FaultFor(Op::Rename, target)) throw vb::Error(vb::ErrPermissionDenied).At(target);
  QByteArray from = QFile::encodeName(source), to = QFile::encodeName(target);
  if (::rename(from.constData(), to.constData()) != 0)
    throw vb::Error(errno == ENOENT ? vb::ErrPathNotFound : vb::ErrPermissionDenied).At(target);
}

bool SameFile(const QString& a, const QString& b) {
  return QDir::cleanPath(QDir::fromNativeSeparators(a))
             .compare(QDir::cleanPath(QDir::fromNativeSeparators(b)), Qt::CaseInsensitive) == 0;
}

bool SameFileSystem(const QString& a, const QString& b) {
  struct stat sa {}, sb {};
  return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev;
}

namespace {
std::optional<qint64>& FreeBytesForTests() {
  static std::optional<qint64> bytes;
  return bytes;
}
}  // namespace

void SetFreeBytesForTests(std::optional<qint64> bytes) { FreeBytesForTests() = bytes; }

qint64 FreeBytes(const QString& path) {
  if (FreeBytesForTests()) return *FreeBytesForTests();
  QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  while (!QFileInfo::exists(p) && QFileInfo(p).path() != p) p = QFileInfo(p).path();
  const QStorageInfo storage(p);
  return storage.isValid() ? storage.bytesAvailable() : -1;
}

bool SameOrInsideFolder(const QString& path, const QString& folder) {
  struct stat f {};
  if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &f) != 0 || !S_ISDIR(f.st_mode)) return false;
  // Links and ".." resolved first; then every existing folder up to the root is compared by identity.
  QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  while (!QFileInfo::exists(p) && QFileInfo(p).path() != p) p = QFileInfo(p).path();
  const QString canonical = QFileInfo(p).canonicalFilePath();
  if (!canonical.isEmpty()) p = canonical;
  for (;;) {
    struct stat s {};
    if (::stat(QFile::encodeName(p).constData(), &s) == 0 && s.st_dev == f.st_dev && s.st_ino == f.st_ino) return true;
    const QString up = QFileInfo(p).path();
    if (up == p) return false;
    p = up;
  }
}

QString ResolveCaseInsensitive(const QString& path) {
  if (path.isEmpty() || QFileInfo::exists(path)) return path;
  QString clean = QDir::cleanPath(path);
  const bool absolute = clean.startsWith(QLatin1Char('/'));
  const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
  QString result = absolute ? QStringLiteral("/") : QString();
  bool matching = true;
  for (int i = 0; i < parts.size(); ++i) {
    QString name = parts[i];
    if (matching) {
      QDir dir(current);
      if (!QFileInfo::exists(dir.filePath(name))) {
        QString found;
        const QStringList entries =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& e : entries)
          if (e.compare(name, Qt::CaseInsensitive) == 0) {
            found = e;
            break;
          }
        if (found.isEmpty())
          matching = false;
        else
          name = found;
      }
      current = dir.filePath(name);
    }
    if (!result.isEmpty() && !result.endsWith(QLatin1Char('/'))) result += QLatin1Char('/');
    result += name;
  }
  return result;
}

QStringList ListFiles(const QString& folder) {
  if (!FolderExists(folder)) throw vb::Error(vb::ErrPathNotFound).At(folder);
  QStringList out;
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& fi : entries)
    if (!fi.isSymLink() && fi.isFile()) out << fi.fileName();
  std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  return out;
}

bool IsLink(const QString& path) { return !path.isEmpty() && QFileInfo(path).isSymLink(); }

void DeleteFileForced(const QString& path) {
  if (!FileExists(path) && !IsLink(path)) ThrowForMissing(path);
  if (FaultFor(Op::Remove, path)) throw vb::Error(vb::ErrPermissionDenied).At(path);
  if (!IsLink(path) && IsReadOnly(path)) ClearAttributes(path);
  if (!QFile::remove(path)) throw vb::Error(vb::ErrPermissionDenied).At(path);
}

void RenameNoReplace(const QString& source, const QString& target) {
  if (!FileExists(source)) ThrowForMissing(source);
  if (QFileInfo::exists(target) || IsLink(target)) throw vb::Error(58).At(target);
  if (FaultFor(Op::Rename, target)) throw vb::Error(vb::ErrPermissionDenied).At(target);
  QByteArray from = QFile::encodeName(source), to = QFile::encodeName(target);
  if (::rename(from.constData(), to.constData()) != 0)
    throw vb::Error(errno == ENOENT ? vb::ErrPathNotFound : vb::ErrPermissionDenied).At(target);
}

void MakeFolder(const QString& path) {
  const QFileInfo fi(QDir::cleanPath(path));
  if (!QFileInfo(fi.absolutePath()).isDir()) throw vb::Error(vb::ErrPathNotFound).At(path);
  if (fi.exists() || fi.isSymLink()) throw vb::Error(vb::ErrPathFileAccess).At(path);
  if (FaultFor(Op::MakeFolder, path) || !QDir().mkdir(path)) throw vb::Error(vb::ErrPathFileAccess).At(path);
}

void RemoveFolder(const QString& path) {
  if (!FolderExists(path) || IsLink(QDir::cleanPath(path))) throw vb::Error(vb::ErrPathNotFound).At(path);
  if (FaultFor(Op::RemoveFolder, path) || !QDir().rmdir(path)) throw vb::Error(vb::ErrPathFileAccess).At(path);
}

namespace {

// The folder walks below keep every path as the file system's bytes: a name
// that is not UTF-8 has no text that names that file again, so they never go
// through text (QDir's list would lose such a name or turn it into another).
QString Shown(const QByteArray& path) { return QFile::decodeName(path); }
QByteArray Below(const QByteArray& folder, const QByteArray& name) { return folder + '/' + name; }

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

struct RawEntry {
  QByteArray name;
  struct stat st;  // the entry itself, a link not followed
};

bool LstatOf(const QByteArray& path, struct stat* s) { return ::lstat(path.constData(), s) == 0; }
bool IsRawFolder(const QByteArray& path) {
  struct stat s {};
  return LstatOf(path, &s) && S_ISDIR(s.st_mode);
}

// Every entry of the folder open as `fd` (which this call takes and closes),
// in the order of the names' bytes (one order on every machine); an entry
// gone meanwhile is left out. Unreadable: 75.
std::vector<RawEntry> RawEntriesOf(int fd, const QByteArray& shown) {
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    throw vb::Error(vb::ErrPathFileAccess).At(Shown(shown));
  }
  std::vector<RawEntry> out;
  while (const dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    RawEntry entry{QByteArray(e->d_name), {}};
    if (::fstatat(fd, e->d_name, &entry.st, AT_SYMLINK_NOFOLLOW) == 0) out.push_back(std::move(entry));
  }
  ::closedir(d);
  std::sort(out.begin(), out.end(), [](const RawEntry& a, const RawEntry& b) { return a.name < b.name; });
  return out;
}

// Every entry of a folder as the file system names it (see RawEntriesOf). The
// folder is opened without following a link. Missing: 76; unreadable: 75.
std::vector<RawEntry> RawEntries(const QByteArray& folder) {
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw vb::Error(errno == ENOENT ? vb::ErrPathNotFound : vb::ErrPathFileAccess).At(Shown(folder));
  return RawEntriesOf(fd, folder);
}

bool AnyReadOnly(const QByteArray& folder) {
  for (const RawEntry& e : RawEntries(folder)) {
    if (S_ISDIR(e.st.st_mode) ? !(e.st.st_mode & S_IWUSR) || AnyReadOnly(Below(folder, e.name))
                              : S_ISREG(e.st.st_mode) && !(e.st.st_mode & S_IWUSR))
      return true;
  }
  return false;
}

// Removes one entry that is no folder (a link itself, never what it leads to). Refused: 70.
void RemoveEntry(const QByteArray& path) {
  if (FaultFor(Op::Remove, Shown(path)) || ::unlink(path.constData()) != 0)
    throw vb::Error(vb::ErrPermissionDenied).At(Shown(path));
}
// Removes an empty folder; false when something is (again) in it. Refused: 75.
bool RemoveEmptyFolder(const QByteArray& path) {
  if (FaultFor(Op::RemoveFolder, Shown(path))) throw vb::Error(vb::ErrPathFileAccess).At(Shown(path));
  if (::rmdir(path.constData()) == 0) return true;
  if (errno == ENOTEMPTY || errno == EEXIST) return false;
  throw vb::Error(vb::ErrPathFileAccess).At(Shown(path));
}

// Whether this process may open a folder (its status, a link not followed) to its owner while it empties it:
// only a folder of its own, never as root, who needs no opening. The delete and the check before it
// (FirstBarredEntry) both go by this one rule.
bool MayOpenToEmpty(const struct stat& folder) {
  return ::geteuid() != 0 && S_ISDIR(folder.st_mode) && folder.st_uid == ::geteuid();
}

// Sets the mode of the folder open as `fd` (O_PATH) through that descriptor, never by its name: a link swapped in
// for the folder meanwhile is never changed. Without /proc the folder is opened again from the descriptor, which
// needs its owner's read bit.
bool SetModeOfOpenFolder(int fd, mode_t mode) {
  if (::chmod(("/proc/self/fd/" + QByteArray::number(fd)).constData(), mode) == 0) return true;
  const Fd again{::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  return again.fd >= 0 && ::fchmod(again.fd, mode) == 0;
}

// A folder of this process's own that it may not empty (a read-only folder, as a copy keeps it from its
// source) is opened to its owner while it is emptied, and given its mode back should it stay: what goes is
// deleted as a rename would have taken it, and a folder that stays keeps its mode.
class OpenedToEmpty {
 public:
  explicit OpenedToEmpty(const QByteArray& folder) {
    struct stat s {};
    // Looked at by name first, so a folder that needs no opening costs no descriptor.
    if (!LstatOf(folder, &s) || !MayOpenToEmpty(s) || (s.st_mode & S_IRWXU) == S_IRWXU) return;
    dir_.fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir_.fd < 0 || ::fstat(dir_.fd, &s) != 0 || !MayOpenToEmpty(s) || (s.st_mode & S_IRWXU) == S_IRWXU) return;
    mode_ = s.st_mode & 07777;
    opened_ = SetModeOfOpenFolder(dir_.fd, mode_ | S_IRWXU);
  }
  // Through the descriptor: the folder opened gets it back wherever it went, and what now has its name keeps its own.
  ~OpenedToEmpty() {
    if (opened_) (void)SetModeOfOpenFolder(dir_.fd, mode_);
  }
  OpenedToEmpty(const OpenedToEmpty&) = delete;
  OpenedToEmpty& operator=(const OpenedToEmpty&) = delete;

 private:
  Fd dir_;
  mode_t mode_ = 0;
  bool opened_ = false;
};

void DeleteTree(const QByteArray& folder) {
  const OpenedToEmpty open(folder);
  for (const RawEntry& e : RawEntries(folder)) {
    if (S_ISDIR(e.st.st_mode))
      DeleteTree(Below(folder, e.name));
    else
      RemoveEntry(Below(folder, e.name));
  }
  if (!RemoveEmptyFolder(folder)) throw vb::Error(vb::ErrPathFileAccess).At(Shown(folder));
}

bool IsFolder(const QString& path) { return FolderExists(path) && !IsLink(QDir::cleanPath(path)); }

// A link's own text (the entry `name` of the open folder `dir`), never followed; nullopt when it is no link.
std::optional<QByteArray> LinkTextAt(int dir, const char* name) {
  QByteArray text(4096, Qt::Uninitialized);
  const ssize_t n = ::readlinkat(dir, name, text.data(), size_t(text.size()));
  if (n < 0 || n >= text.size()) return std::nullopt;
  text.truncate(n);
  return text;
}
// A link's own text, never followed; nullopt when the path is no link.
std::optional<QByteArray> LinkText(const QByteArray& path) { return LinkTextAt(AT_FDCWD, path.constData()); }

// Opens a regular file to read, without following a link or waiting on a pipe; -1 for anything else.
int OpenPlainFile(const QByteArray& path) {
  const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat s {};
  if (fd >= 0 && (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads until the buffer is full or the file ends; the bytes read, -1 on a failure.
ssize_t ReadFully(int fd, QByteArray& buffer) {
  qsizetype done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + done, size_t(buffer.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

constexpr qsizetype kCopyChunk = 1 << 20;

// How a copy makes its entries, decided once per copy (never per file): whom
// they are given to (only a run as root gives anything: to the owner of the
// folder each is made in, or, for a move, the owner its source had, as a
// rename keeps it) and which bits of their modes the process's mask would cut,
// which the copy puts back, so that each entry keeps its source's mode as a
// rename would (a private file stays private, a shared one shared).
struct Making {
  bool root = ::geteuid() == 0;
  bool keepOwners = false;
  mode_t mask = [] {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  // Who is given an entry of the source's status `entry` made in the folder of status `folder`.
  std::optional<Owner> OwnerFor(const struct stat& entry, const struct stat& folder) const {
    if (!root) return std::nullopt;
    if (keepOwners) return Owner{unsigned(entry.st_uid), unsigned(entry.st_gid)};
    if (!S_ISDIR(folder.st_mode) || folder.st_uid == 0) return std::nullopt;
    return Owner{unsigned(folder.st_uid), unsigned(folder.st_gid)};
  }
};

// The mode a copy of the entry keeps: its permissions (a folder's sticky bit
// too), never a set-user or set-group bit, which a change of owner drops.
mode_t KeptMode(const struct stat& entry) { return entry.st_mode & (S_ISDIR(entry.st_mode) ? 01777 : 0777); }

// Gives what is open as `fd` (just made by this process) to the owner.
void GiveOpen(int fd, const std::optional<Owner>& owner) {
  if (owner) (void)::fchown(fd, owner->uid, owner->gid);
}
// Gives the entry `name` of the folder open as `folder`: the entry itself,
// never what a link leads to, and never a file with a second name (a hard
// link, which may be any file of the file system).
void GiveAt(int folder, const char* name, const std::optional<Owner>& owner) {
  if (!owner) return;
  Fd entry{::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC)};
  struct stat s {};
  if (entry.fd < 0 || ::fstat(entry.fd, &s) != 0 || (!S_ISDIR(s.st_mode) && s.st_nlink > 1)) return;
  if (s.st_uid != owner->uid || s.st_gid != owner->gid)
    (void)::fchownat(entry.fd, "", owner->uid, owner->gid, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW);
}

// A folder opened by its name in an open folder, never through a link; -1 when it is none.
int OpenFolderAt(int folder, const char* name) {
  return ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The folder above a path, and the path's last name.
std::pair<QByteArray, QByteArray> SplitPath(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return {".", path};
  return {slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

// Copies the regular file open as `in` (its status `from`) to `name` in the
// folder open as `dir` (AT_FDCWD with the whole path as `name` where nothing
// is given away; the target's path is `target`), making it with the source's
// mode, given to `owner` as it is made, or replacing a file there, which keeps
// its owner and mode; a link at the name is refused, never written through.
// `sync` flushes it before it is closed.
void CopyOpenFile(int in, const struct stat& from, const QByteArray& source, int dir, const QByteArray& name,
                  const QByteArray& target, bool sync, const Making& making, const std::optional<Owner>& owner) {
  struct stat t {};
  const bool readOnly = ::fstatat(dir, name.constData(), &t, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(t.st_mode) &&
                        !(t.st_mode & S_IWUSR);
  if (FaultFor(Op::Copy, Shown(target)) || FaultFor(Op::Write, Shown(target)) || readOnly)
    throw vb::Error(vb::ErrPermissionDenied).At(Shown(target));
  constexpr int kOpen = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  const mode_t mode = KeptMode(from);
  Fd out{::openat(dir, name.constData(), kOpen | O_CREAT | O_EXCL, mode)};
  const bool made = out.fd >= 0;
  if (!made && errno == EEXIST) out.fd = ::openat(dir, name.constData(), kOpen | O_TRUNC);
  if (out.fd < 0) throw vb::Error(ErrorForErrno(errno, vb::ErrPathFileAccess)).At(Shown(target));
  if (::fstat(out.fd, &t) != 0 || !S_ISREG(t.st_mode)) throw vb::Error(vb::ErrPathFileAccess).At(Shown(target));
  if (made) GiveOpen(out.fd, owner);
  // Only where the mask cut the mode does the file pay a call to have it back.
  if (made && (mode & making.mask)) (void)::fchmod(out.fd, mode);
  QByteArray chunk(kCopyChunk, Qt::Uninitialized);
  for (;;) {
    const ssize_t n = ReadFully(in, chunk);
    if (n < 0) throw vb::Error(vb::ErrDeviceIO).At(Shown(source));
    if (n == 0) break;
    if (!WriteAll(out.fd, QByteArray::fromRawData(chunk.constData(), n)))
      throw vb::Error(ErrorForErrno(errno, vb::ErrDiskFull)).At(Shown(target));
  }
  if (sync && ::fsync(out.fd) != 0 && errno != EINVAL) throw vb::Error(vb::ErrDeviceIO).At(Shown(target));
  const int closed = ::close(out.fd);
  out.fd = -1;
  if (closed != 0) throw vb::Error(ErrorForErrno(errno, vb::ErrDiskFull)).At(Shown(target));
}

// Checks a source opened to be copied: a regular file only (a pipe or a device
// is refused, never read until it ends or memory runs out). Its status.
struct stat CheckCopySource(int in, const QByteArray& source) {
  struct stat s {};
  if (::fstat(in, &s) != 0 || !S_ISREG(s.st_mode)) throw vb::Error(vb::ErrPathFileAccess).At(Shown(source));
  ++Reads()[QFileInfo(Shown(source)).absoluteFilePath()];
  return s;
}

// Opens a file to be copied (by its name in a folder opened, or by its path), never through a link (a run as
// root would copy what it leads to) and without waiting; missing: 53 or 76, a link: 75, refused: 70.
int OpenCopySource(int dir, const char* name, const QByteArray& source) {
  const int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) return fd;
  if (errno == ENOENT) ThrowForMissing(Shown(source));
  if (errno == ELOOP)
    throw vb::Error(vb::ErrPathFileAccess,
                    QStringLiteral("This name is a link, and Tavrin copies no file through a link"))
        .At(Shown(source));
  throw vb::Error(vb::ErrPermissionDenied).At(Shown(source));
}

int OpenCopySourcePath(const QByteArray& source) { return OpenCopySource(AT_FDCWD, source.constData(), source); }

// Copies regular files in chunks (memory stays the same whatever their size),
// making (each kept in its mode, for the owner of its folder) or replacing
// each target. What is given away is decided once: only a run as root opens a
// target's folder to learn its owner (once for files in a row in one folder).
void CopyFilesBytes(const QList<std::pair<QString, QString>>& copies, const CopySources& sources) {
  const Making making{.keepOwners = sources.keepOwners};
  Fd dir;
  QByteArray dirPath;
  struct stat folder {};
  // The sources' folder is opened once, by its path only while that leads to the folder the caller judged: a
  // folder renamed and a link put in its place meanwhile would lead a run as root to files only root may read.
  Fd judged;
  const QByteArray judgedPath = sources.id ? QFile::encodeName(QDir::cleanPath(sources.folder)) : QByteArray();
  for (const auto& [from, to] : copies) {
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    const auto [sourceFolder, leaf] = SplitPath(QFile::encodeName(QDir::cleanPath(from)));
    const bool inJudged = sources.id && sourceFolder == judgedPath;
    if (inJudged && judged.fd < 0) {
      judged.fd = ::open(judgedPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      struct stat s {};
      if (judged.fd < 0 || ::fstat(judged.fd, &s) != 0 || FolderId{quint64(s.st_dev), quint64(s.st_ino)} != *sources.id)
        throw vb::Error(vb::ErrPathFileAccess).At(Shown(judgedPath));
    }
    // A link is never followed, as the folder copies never follow one: a run as root would copy what it leads to.
    Fd in{inJudged ? OpenCopySource(judged.fd, leaf.constData(), source) : OpenCopySourcePath(source)};
    const struct stat s = CheckCopySource(in.fd, source);
    if (!making.root) {
      CopyOpenFile(in.fd, s, source, AT_FDCWD, target, target, false, making, std::nullopt);
      continue;
    }
    const auto [up, name] = SplitPath(target);
    if (dir.fd < 0 || up != dirPath) {
      if (dir.fd >= 0) ::close(dir.fd);
      dir.fd = ::open(up.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dirPath = up;
      if (dir.fd < 0 || ::fstat(dir.fd, &folder) != 0) throw vb::Error(vb::ErrPathNotFound).At(Shown(target));
    }
    CopyOpenFile(in.fd, s, source, dir.fd, name, target, false, making, making.OwnerFor(s, folder));
  }
}

// Makes the folder `name` in the open folder `dir`, with the mode given (the
// owner may always write into it meanwhile); its parent must exist (76) and it must not (75).
void MakeFolderAt(int dir, const QByteArray& name, const QByteArray& path, mode_t mode = 0777) {
  if (FaultFor(Op::MakeFolder, Shown(path))) throw vb::Error(vb::ErrPathFileAccess).At(Shown(path));
  if (::mkdirat(dir, name.constData(), mode | 0700) != 0)
    throw vb::Error(errno == ENOENT ? vb::ErrPathNotFound : vb::ErrPathFileAccess).At(Shown(path));
}

// A folder the copy made gets its source's mode once what it holds is in it
// (where the mask or the owner's own write cut it).
void KeepFolderMode(int fd, const struct stat& source, const Making& making) {
  const mode_t mode = KeptMode(source);
  if ((mode & making.mask) || (mode & 0700) != 0700) (void)::fchmod(fd, mode);
}

// How a folder tree is copied: each file flushed or not, whether an entry
// the target already has is replaced or left as it is, and whether what is
// made keeps its source's owner (a move) or is its folder's owner's (a copy).
struct TreeCopy {
  bool sync = false, keepExisting = false, keepOwners = false;
};

// Copies the folder open as `from` into the folder open as `to`, both held by
// descriptor, so that no folder swapped for a link on either side leads the
// copy (or the hand-over of what it makes) anywhere else. Links are made again
// as links with their text as it is (never followed), replacing a link of the
// same name; a file system without links refuses it, naming the link. Anything
// but a file, a folder or a link is refused (75), naming it. Every entry made
// keeps its source's mode.
void CopyTreeAt(int from, const QByteArray& source, int to, const QByteArray& target, TreeCopy how,
                const Making& making) {
  struct stat folder {};
  if (::fstat(to, &folder) != 0) throw vb::Error(vb::ErrPathFileAccess).At(Shown(target));
  for (const RawEntry& e : RawEntriesOf(::openat(from, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), source)) {
    const QByteArray src = Below(source, e.name), dst = Below(target, e.name);
    const char* name = e.name.constData();
    const std::optional<Owner> owner = making.OwnerFor(e.st, folder);
    struct stat there {};
    const bool present = ::fstatat(to, name, &there, AT_SYMLINK_NOFOLLOW) == 0;
    const bool folderThere = present && S_ISDIR(there.st_mode);
    if (how.keepExisting && present && !(folderThere && S_ISDIR(e.st.st_mode))) continue;
    if (S_ISLNK(e.st.st_mode)) {
      const std::optional<QByteArray> text = LinkTextAt(from, name);
      if (!text) throw vb::Error(vb::ErrPathFileAccess).At(Shown(src));
      if (present && S_ISLNK(there.st_mode) && LinkTextAt(to, name) == text) continue;
      if (FaultFor(Op::Copy, Shown(dst))) throw vb::Error(vb::ErrPermissionDenied).At(Shown(dst));
      if (present && S_ISLNK(there.st_mode)) ::unlinkat(to, name, 0);
      if (::symlinkat(text->constData(), to, name) != 0) throw vb::Error(vb::ErrPathFileAccess).At(Shown(src));
      GiveAt(to, name, owner);
    } else if (S_ISDIR(e.st.st_mode)) {
      if (!folderThere) MakeFolderAt(to, e.name, dst, KeptMode(e.st));
      Fd in{OpenFolderAt(from, name)}, out{OpenFolderAt(to, name)};
      if (in.fd < 0) throw vb::Error(vb::ErrPathFileAccess).At(Shown(src));
      if (out.fd < 0) throw vb::Error(vb::ErrPathFileAccess).At(Shown(dst));
      if (!folderThere) GiveOpen(out.fd, owner);
      CopyTreeAt(in.fd, src, out.fd, dst, how, making);
      if (!folderThere) KeepFolderMode(out.fd, e.st, making);
    } else if (S_ISREG(e.st.st_mode)) {
      Fd in{OpenCopySource(from, name, src)};
      const struct stat s = CheckCopySource(in.fd, src);
      CopyOpenFile(in.fd, s, src, to, e.name, dst, how.sync, making, owner);
    } else {  // a pipe or a device would block the copy or never end
      throw vb::Error(vb::ErrPathFileAccess).At(Shown(src));
    }
  }
}

// Copies a folder tree into the target, made (given as CopyTreeAt gives, in
// its source's mode) where it is not a folder already.
void CopyTree(const QByteArray& source, const QByteArray& target, TreeCopy how) {
  Fd in{::open(source.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  if (in.fd < 0) throw vb::Error(vb::ErrPathNotFound).At(Shown(source));
  const auto [up, name] = SplitPath(target);
  Fd dir{::open(up.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  struct stat folder {}, top {}, there {};
  if (dir.fd < 0 || ::fstat(dir.fd, &folder) != 0 || ::fstat(in.fd, &top) != 0)
    throw vb::Error(vb::ErrPathNotFound).At(Shown(target));
  Making making;
  making.keepOwners = how.keepOwners;
  const bool make = !(::fstatat(dir.fd, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(there.st_mode));
  if (make) MakeFolderAt(dir.fd, name, target, KeptMode(top));
  Fd out{OpenFolderAt(dir.fd, name.constData())};
  if (out.fd < 0) throw vb::Error(vb::ErrPathFileAccess).At(Shown(target));
  if (make) GiveOpen(out.fd, making.OwnerFor(top, folder));
  CopyTreeAt(in.fd, source, out.fd, target, how, making);
  if (make) KeepFolderMode(out.fd, top, making);
}

void CopyTree(const QString& source, const QString& target, TreeCopy how) {
  if (!IsFolder(source)) throw vb::Error(vb::ErrPathNotFound).At(source);
  CopyTree(QFile::encodeName(source), QFile::encodeName(target), how);
}

// Whether two open files hold the same bytes, read now from where each stands to its end.
bool SameBytes(int a, int b) {
  QByteArray x(kCopyChunk, Qt::Uninitialized), y(kCopyChunk, Qt::Uninitialized);
  for (;;) {
    const ssize_t n = ReadFully(a, x), m = ReadFully(b, y);
    if (n < 0 || n != m) return false;
    if (n == 0) return true;
    if (std::memcmp(x.constData(), y.constData(), size_t(n)) != 0) return false;
  }
}

bool SameState(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Whether the copy holds the file at `path` byte for byte as it is now: both
// are read whole, and the file must still be the one at its name, untouched
// since before it was read.
bool CopyHoldsFile(const QByteArray& path, const QByteArray& copy) {
  Fd a{OpenPlainFile(path)}, b{OpenPlainFile(copy)};
  struct stat before {}, after {}, named {}, c {};
  if (a.fd < 0 || b.fd < 0 || ::fstat(a.fd, &before) != 0 || ::fstat(b.fd, &c) != 0 || before.st_size != c.st_size)
    return false;
  return SameBytes(a.fd, b.fd) && ::fstat(a.fd, &after) == 0 && SameState(before, after) && LstatOf(path, &named) &&
         named.st_dev == before.st_dev && named.st_ino == before.st_ino;
}

// Deletes from `source` what `copy` holds as it is now (see DeleteWhatCopyHolds);
// what stays is added to `stayed`.
void DeleteHeld(const QByteArray& source, const QByteArray& copy, QStringList& stayed) {
  const OpenedToEmpty open(source);
  QSet<QByteArray> seen;  // the names judged here: whatever else is here at the end came meanwhile
  for (const RawEntry& e : RawEntries(source)) {
    seen.insert(e.name);
    const QByteArray path = Below(source, e.name), there = Below(copy, e.name);
    struct stat c {};
    const bool inCopy = LstatOf(there, &c) && (c.st_mode & S_IFMT) == (e.st.st_mode & S_IFMT);
    if (inCopy && S_ISDIR(e.st.st_mode)) {
      DeleteHeld(path, there, stayed);
    } else if (S_ISREG(e.st.st_mode) && ::faccessat(AT_FDCWD, path.constData(), R_OK, AT_EACCESS) != 0 &&
               errno == EACCES) {
      // A file this process may not read is not known to be in the copy, nor known to differ: the delete stops.
      throw vb::Error(vb::ErrPermissionDenied).At(Shown(path));
    } else if (inCopy && ((S_ISLNK(e.st.st_mode) && LinkText(path) && LinkText(path) == LinkText(there)) ||
                          (S_ISREG(e.st.st_mode) && CopyHoldsFile(path, there)))) {
      RemoveEntry(path);
    } else {
      stayed << Shown(path);
    }
  }
  if (RemoveEmptyFolder(source)) return;
  for (const RawEntry& e : RawEntries(source))
    if (!seen.contains(e.name)) stayed << Shown(Below(source, e.name));
}

}  // namespace

void CopyFolder(const QString& source, const QString& target) { CopyTree(source, target, {true, false}); }

void DeleteFolder(const QString& path, bool force) {
  if (!IsFolder(path)) throw vb::Error(vb::ErrPathNotFound).At(path);
  const QByteArray bytes = QFile::encodeName(path);
  if (!force && AnyReadOnly(bytes)) throw vb::Error(vb::ErrPermissionDenied).At(path);
  // Nor does it begin where it would stop half way, at an entry this process may not remove.
  if (!force)
    if (const std::optional<Barred> barred = FirstBarredEntry(path, false, true))
      throw vb::Error(vb::ErrPermissionDenied).At(barred->path);
  DeleteTree(bytes);
}

void MoveFolder(const QString& source, const QString& target) {
  if (!IsFolder(source)) throw vb::Error(vb::ErrPathNotFound).At(source);
  if (QFileInfo::exists(target) || IsLink(target)) throw vb::Error(58).At(target);
  if (FaultFor(Op::Rename, target)) throw vb::Error(vb::ErrPermissionDenied).At(target);
  const QByteArray from = QFile::encodeName(source), to = QFile::encodeName(target);
  int error = 0;
  if (FaultFor(Op::CrossDevice, target))
    error = EXDEV;
  else if (::rename(from.constData(), to.constData()) != 0)
    error = errno;
  if (error == 0) return;
  if (error != EXDEV) throw vb::Error(error == ENOENT ? vb::ErrPathNotFound : vb::ErrPermissionDenied).At(target);
  try {
    CopyTree(from, to, {true, false, true});
  } catch (const vb::Error&) {
    try {
      if (IsRawFolder(to)) DeleteTree(to);
    } catch (const vb::Error&) {
    }
    throw;
  }
  try {
    DeleteTree(from);
  } catch (const vb::Error&) {
    // The source is partly gone: what went is filled in again from the whole copy, which then goes.
    try {
      CopyTree(to, from, {true, true, true});
      DeleteTree(to);
    } catch (const vb::Error&) {
    }
    throw;
  }
}

void CopyFile(const QString& source, const QString& target, const Replacing& how, Links links) {
  QByteArray data;
  if (links == Links::Followed) {
    data = ReadAll(source);
  } else {
    const QByteArray from = QFile::encodeName(source);
    const Fd in{OpenCopySourcePath(from)};
    CheckCopySource(in.fd, from);
    QFile f;
    if (!f.open(in.fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
      throw vb::Error(vb::ErrPermissionDenied).At(source);
    data = f.readAll();
    if (f.error() != QFileDevice::NoError) throw vb::Error(vb::ErrDeviceIO).At(source);
  }
  if (FaultFor(Op::Copy, target)) throw vb::Error(vb::ErrPermissionDenied).At(target);
  WriteAtomic(target, data, how);
}

void CopyFileUnsynced(const QString& source, const QString& target) { CopyFilesBytes({{source, target}}, {}); }

void CopyFilesUnsynced(const QList<std::pair<QString, QString>>& copies, const CopySources& sources) {
  CopyFilesBytes(copies, sources);
}

std::optional<FolderId> FolderIdOf(const QString& folder) {
  struct stat s {};
  if (::stat(QFile::encodeName(folder).constData(), &s) != 0 || !S_ISDIR(s.st_mode)) return std::nullopt;
  return FolderId{quint64(s.st_dev), quint64(s.st_ino)};
}

QString FirstNonPlainEntry(const QString& folder) {
  const std::function<QString(const QByteArray&)> first = [&](const QByteArray& at) {
    for (const RawEntry& e : RawEntries(at)) {
      const QByteArray path = Below(at, e.name);
      if (S_ISDIR(e.st.st_mode)) {
        if (const QString inner = first(path); !inner.isEmpty()) return inner;
      } else if (!S_ISREG(e.st.st_mode) && !S_ISLNK(e.st.st_mode)) {
        return Shown(path);
      }
    }
    return QString();
  };
  return IsFolder(folder) ? first(QFile::encodeName(folder)) : QString();
}

std::optional<Barred> FirstBarredEntry(const QString& folder, bool read, bool remove) {
  if (::geteuid() == 0 || !IsFolder(folder)) return std::nullopt;
  const uid_t me = ::geteuid();
  // May this process remove the entry of status `entry` from the folder of status `dir` (given writable or not)?
  const auto removable = [me](const struct stat& dir, bool writable, const struct stat& entry) {
    return writable && (!(dir.st_mode & S_ISVTX) || me == entry.st_uid || me == dir.st_uid);
  };
  const auto permits = [](const QByteArray& dir) {
    return ::faccessat(AT_FDCWD, dir.constData(), W_OK | X_OK, AT_EACCESS) == 0;
  };
  // A folder the delete opens to empty it (MayOpenToEmpty) counts as writable.
  const auto writable = [&](const QByteArray& dir) {
    struct stat s {};
    return permits(dir) || (LstatOf(dir, &s) && MayOpenToEmpty(s));
  };
  const std::function<std::optional<Barred>(const QByteArray&, const struct stat&)> walk =
      [&](const QByteArray& at, const struct stat& self) -> std::optional<Barred> {
    // A folder that cannot be listed and entered cannot be read, nor emptied.
    if (::faccessat(AT_FDCWD, at.constData(), R_OK | X_OK, AT_EACCESS) != 0) return Barred{Shown(at), true};
    const bool mayWrite = writable(at);
    for (const RawEntry& e : RawEntries(at)) {
      const QByteArray path = Below(at, e.name);
      if (read && S_ISREG(e.st.st_mode) && ::faccessat(AT_FDCWD, path.constData(), R_OK, AT_EACCESS) != 0)
        return Barred{Shown(path), true};
      if (remove && !removable(self, mayWrite, e.st)) return Barred{Shown(path), false};
      if (S_ISDIR(e.st.st_mode))
        if (auto inner = walk(path, e.st)) return inner;
    }
    return std::nullopt;
  };
  const QByteArray top = QFile::encodeName(QDir::cleanPath(folder));
  struct stat self {}, up {};
  const QByteArray parent = SplitPath(top).first;
  if (!LstatOf(top, &self) || ::stat(parent.constData(), &up) != 0) return std::nullopt;
  // The folder that holds the top one is never opened: only its own permissions let the top folder go.
  if (remove && !removable(up, permits(parent), self)) return Barred{Shown(top), false};
  return walk(top, self);
}

bool MovesByRename(const QString& source, const QString& target) {
  if (FaultFor(Op::CrossDevice, target)) return false;
  struct stat from {}, to {};
  const QByteArray up = SplitPath(QFile::encodeName(QDir::cleanPath(target))).first;
  return LstatOf(QFile::encodeName(source), &from) && ::stat(up.constData(), &to) == 0 && from.st_dev == to.st_dev;
}

void GiveToFolderOwner(const QString& path) {
  if (::geteuid() != 0) return;
  const auto [up, name] = SplitPath(QFile::encodeName(QDir::cleanPath(path)));
  const Fd dir{::open(up.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  struct stat folder {};
  if (dir.fd < 0 || ::fstat(dir.fd, &folder) != 0) return;
  GiveAt(dir.fd, name.constData(), OwnerOfFolder(folder));
}

void GiveMadeEntry(const QString& path, const QString& standsFor) {
  if (::geteuid() != 0) return;
  const QString clean = QDir::cleanPath(path);
  const auto [up, name] = SplitPath(QFile::encodeName(clean));
  const Fd dir{::open(up.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  struct stat entry {};
  // Only what root made is given: another user's entry moved by root keeps its owner.
  if (dir.fd < 0 || ::fstatat(dir.fd, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || entry.st_uid != 0) return;
  GiveAt(dir.fd, name.constData(), OwnerToGive(clean, standsFor));
}

bool MakePathForOwner(const QString& folder) {
  // Each folder missing on the way is made and given in turn, from the top down.
  QStringList missing;
  for (QString at = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
       !QFileInfo::exists(at) && QFileInfo(at).path() != at; at = QFileInfo(at).path())
    missing.prepend(at);
  for (const QString& at : missing) {
    if (!QDir().mkdir(at) && !QFileInfo(at).isDir()) return false;
    GiveToFolderOwner(at);
  }
  return QFileInfo(folder).isDir();
}

QByteArray FirstNameNotCarried(const QString& folder) {
  if (!IsFolder(folder)) return {};
  for (const RawEntry& e : RawEntries(QFile::encodeName(folder)))
    if (QFile::encodeName(QFile::decodeName(e.name)) != e.name) return e.name;
  return {};
}

void CopyFolderUnsynced(const QString& source, const QString& target, Owners owners) {
  CopyTree(source, target, {false, false, owners == Owners::Kept});
}

void FillFolderUnsynced(const QString& source, const QString& target, Owners owners) {
  CopyTree(source, target, {false, true, owners == Owners::Kept});
}

QString FirstNotCopied(const QString& source, const QString& copy) {
  const std::function<QString(const QByteArray&, const QByteArray&)> first = [&](const QByteArray& from,
                                                                                 const QByteArray& to) {
    for (const RawEntry& e : RawEntries(from)) {
      const QByteArray path = Below(from, e.name), there = Below(to, e.name);
      const struct stat& a = e.st;
      struct stat b {};
      if (!LstatOf(there, &b) || (a.st_mode & S_IFMT) != (b.st_mode & S_IFMT)) return Shown(path);
      if (S_ISLNK(a.st_mode) && LinkText(path) != LinkText(there)) return Shown(path);
      if (S_ISREG(a.st_mode) && a.st_size != b.st_size) return Shown(path);
      if (S_ISDIR(a.st_mode))
        if (const QString inner = first(path, there); !inner.isEmpty()) return inner;
    }
    return QString();
  };
  return first(QFile::encodeName(source), QFile::encodeName(copy));
}

QStringList DeleteWhatCopyHolds(const QString& source, const QString& copy) {
  if (!IsFolder(source)) throw vb::Error(vb::ErrPathNotFound).At(source);
  QStringList stayed;
  DeleteHeld(QFile::encodeName(source), QFile::encodeName(copy), stayed);
  return stayed;
}

qint64 FolderBytes(const QString& folder) {
  const std::function<qint64(const QByteArray&)> bytes = [&](const QByteArray& at) {
    qint64 total = 0;
    for (const RawEntry& e : RawEntries(at))
      total += S_ISDIR(e.st.st_mode) ? bytes(Below(at, e.name)) : S_ISREG(e.st.st_mode) ? qint64(e.st.st_size) : 0;
    return total;
  };
  return IsFolder(folder) ? bytes(QFile::encodeName(folder)) : 0;
}

void SyncFileSystem(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw vb::Error(vb::ErrPathNotFound).At(path);
  const int result = ::syncfs(fd);
  ::close(fd);
  if (result != 0) throw vb::Error(vb::ErrDeviceIO).At(path);
}

bool RenameFolder(const QString& source, const QString& target) {
  if (!IsFolder(source)) throw vb::Error(vb::ErrPathNotFound).At(source);
  if (QFileInfo::exists(target) || IsLink(target)) throw vb::Error(58).At(target);
  if (FaultFor(Op::Rename, target)) throw vb::Error(vb::ErrPermissionDenied).At(target);
  if (FaultFor(Op::CrossDevice, target)) return false;
  const QByteArray from = QFile::encodeName(source), to = QFile::encodeName(target);
  if (::rename(from.constData(), to.constData()) == 0) return true;
  if (errno == EXDEV) return false;
  throw vb::Error(errno == ENOENT ? vb::ErrPathNotFound : vb::ErrPermissionDenied).At(target);
}

}  // namespace platform::files
