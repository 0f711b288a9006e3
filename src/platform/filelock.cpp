#include "platform/filelock.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/fileidentity.h"
#include "platform/files.h"

namespace platform::filelock {

namespace {

constexpr mode_t kEveryoneReads = 0644;
// Rounds of a lock file released under this copy before it gives up.
constexpr int kAttempts = 64;

long long MonotonicMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool SameFile(int fd, const QByteArray& path) {
  struct stat held {}, there {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &there) == 0 && held.st_dev == there.st_dev &&
         held.st_ino == there.st_ino;
}

// A lock of that kind (LOCK_EX, LOCK_SH) taken without waiting; errno says why not.
bool Flock(int fd, int operation = LOCK_EX) {
  int got;
  do got = ::flock(fd, operation | LOCK_NB);
  while (got != 0 && errno == EINTR);
  return got == 0;
}

// Whether another handle locks the plain file at the path now, asked by taking
// and giving back an exclusive lock; an open's errno, when it fails, in openError.
bool LockedElsewhere(const QString& path, int* openError) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *openError = errno;
    return false;
  }
  *openError = 0;
  struct stat s {};
  bool locked = false;
  if (::fstat(fd, &s) == 0 && S_ISREG(s.st_mode)) {
    if (Flock(fd)) ::flock(fd, LOCK_UN);
    else locked = errno == EWOULDBLOCK;
  }
  ::close(fd);
  return locked;
}

// A lock file as the program makes it: an empty file of this user (root's run
// gives the ones it makes to the folder's owner) with no other name.
bool OursToChange(const struct stat& s) {
  return S_ISREG(s.st_mode) && (s.st_uid == ::geteuid() || ::geteuid() == 0) && s.st_nlink == 1 && s.st_size == 0;
}

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }
QString ErrorText(int error) { return QString::fromLocal8Bit(::strerror(error)); }

}  // namespace

Lock::Lock(const QString& path, int waitMs) : path_(path) {
  const QByteArray name = QFile::encodeName(path);
  const long long deadline = MonotonicMs() + std::max(waitMs, 0);
  int pauseMs = 1;
  for (int attempt = 0; attempt < kAttempts;) {
    const Try got = TryOnce(name);
    if (got == Try::Locked) {
      state_ = State::Locked;
      reason_ = Reason::None;
      error_ = 0;
      return;
    }
    if (got == Try::Again) {
      ++attempt;
      continue;
    }
    if (state_ != State::Held || MonotonicMs() >= deadline) return;
    ::usleep(useconds_t(pauseMs) * 1000);
    pauseMs = std::min(pauseMs * 2, 20);
  }
  Fail(State::Unusable, Reason::Failed, EAGAIN);
}

Lock::~Lock() { Release(); }

Lock::Lock(Lock&& other) noexcept { *this = std::move(other); }

Lock& Lock::operator=(Lock&& other) noexcept {
  if (this == &other) return *this;
  Release();
  path_ = std::move(other.path_);
  fd_ = std::exchange(other.fd_, -1);
  state_ = other.state_;
  reason_ = other.reason_;
  error_ = other.error_;
  other.state_ = State::Unusable;
  return *this;
}

void Lock::Fail(State state, Reason reason, int error) {
  state_ = state;
  reason_ = reason;
  error_ = error;
}

Lock::Try Lock::TryOnce(const QByteArray& name) {
  bool madeHere = false;
  // Never opened or made through a folder on the way that is another user's link in a folder every user may write:
  // a lock found there would be re-moded and removed as the program's own.
  if (!files::MayFollowLinks(QFile::decodeName(name))) {
    Fail(State::Unusable, Reason::NotPlain, 0);
    return Try::Stop;
  }
  int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int why = errno;
    if (why == ENOENT) {
      fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  kEveryoneReads);
      if (fd < 0) {
        if (errno == EEXIST) return Try::Again;
        Fail(State::Unusable, Reason::CannotCreate, errno);
        return Try::Stop;
      }
      // A run as root in a user's folder leaves the file to that user, as all it makes there.
      // In a folder of root's, beside a user's file, that file's owner's.
      if (const auto owner = files::OwnerToGive(QFileInfo(QFile::decodeName(name)).absoluteFilePath()))
        (void)::fchown(fd, owner->uid, owner->gid);
      // The umask may have taken the others' read bit: every user's copy must open it.
      ::fchmod(fd, kEveryoneReads);
      madeHere = true;
    } else if (why == ELOOP || why == ENXIO) {  // a link; a socket
      Fail(State::Unusable, Reason::NotPlain, 0);
      return Try::Stop;
    } else if (why == EACCES || why == EPERM) {
      // Another user's file: a copy of theirs may hold it, so it is never replaced.
      Fail(State::Held, Reason::Unopenable, why);
      return Try::Stop;
    } else {
      Fail(State::Unusable, Reason::Failed, why);
      return Try::Stop;
    }
  }
  struct stat s {};
  if (::fstat(fd, &s) != 0) {
    Fail(State::Unusable, Reason::Failed, errno);
    ::close(fd);
    return Try::Stop;
  }
  if (!S_ISREG(s.st_mode)) {
    ::close(fd);
    Fail(State::Unusable, S_ISDIR(s.st_mode) ? Reason::Folder : Reason::NotPlain, 0);
    return Try::Stop;
  }
  // A lock file of our own that an earlier run made under a tight umask: let other users' copies open it.
  // Anything else at the path (a file with bytes, another name of a file kept elsewhere) keeps its mode.
  if (!madeHere && OursToChange(s) && (s.st_mode & 0777) != kEveryoneReads) ::fchmod(fd, kEveryoneReads);
  if (!Flock(fd)) {
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) Fail(State::Held, Reason::Busy, why);
    else Fail(State::Unusable, Reason::Failed, why);
    return Try::Stop;
  }
  if (!SameFile(fd, name)) {  // released or swapped while this copy took it
    ::close(fd);
    return Try::Again;
  }
  fd_ = fd;
  return Try::Locked;
}

State Probe(const QString& path) {
  int openError = 0;
  if (LockedElsewhere(path, &openError)) return State::Held;
  return openError == EACCES || openError == EPERM ? State::Held : State::Unusable;
}

InUse::InUse(const QString& path) {
  fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0 || Flock(fd_, LOCK_SH)) return;
  ::close(fd_);
  fd_ = -1;
}

InUse::~InUse() {
  if (fd_ >= 0) ::close(fd_);
}

bool InUse::onFile(quint64 device, quint64 inode) const {
  struct stat s {};
  return fd_ >= 0 && ::fstat(fd_, &s) == 0 && quint64(s.st_dev) == device && quint64(s.st_ino) == inode;
}

bool InUseElsewhere(const QString& path) {
  int openError = 0;
  return LockedElsewhere(path, &openError);
}

bool Lock::heldAtPath() const { return fd_ >= 0 && SameFile(fd_, QFile::encodeName(path_)); }

void Lock::Release() {
  if (fd_ < 0) return;
  const QByteArray name = QFile::encodeName(path_);
  // Only a lock file as the program makes it goes; a file that was at the path before stays.
  struct stat held {};
  if (SameFile(fd_, name) && ::fstat(fd_, &held) == 0 && OursToChange(held)) ::unlink(name.constData());
  ::close(fd_);  // closing the only handle gives the lock back
  fd_ = -1;
  state_ = State::Unusable;
  reason_ = Reason::None;
}

QString Lock::Problem() const {
  switch (reason_) {
    case Reason::None:
    case Reason::Busy:
      return {};
    case Reason::Unopenable:
      return QStringLiteral("Tavrin cannot open its lock file %1 (%2): a copy of Tavrin run by another user may be "
                            "holding it")
          .arg(Shown(path_), ErrorText(error_));
    case Reason::CannotCreate:
      return QStringLiteral("Tavrin cannot create its lock file %1 (%2)").arg(Shown(path_), ErrorText(error_));
    case Reason::Folder:
      return QStringLiteral("Tavrin's lock file %1 is a folder").arg(Shown(path_));
    case Reason::NotPlain:
      return QStringLiteral("Tavrin's lock file %1 is not a plain file").arg(Shown(path_));
    case Reason::Failed:
      return QStringLiteral("Tavrin cannot take its lock file %1 (%2)").arg(Shown(path_), ErrorText(error_));
  }
  return {};
}

QString Lock::Remedy() const {
  switch (reason_) {
    case Reason::None:
    case Reason::Busy:
      return {};
    case Reason::Unopenable:
      return QStringLiteral("When no other copy of Tavrin is running, please remove that file (or let this user "
                            "read it) and try again.");
    case Reason::CannotCreate:
      return QStringLiteral("Please let this user write to the folder %1 and try again.")
          .arg(Shown(QFileInfo(path_).absolutePath()));
    case Reason::Folder:
    case Reason::NotPlain: {
      // Another user's entry in a shared folder (a link planted there) is theirs or root's to remove.
      const QString why = files::WhyMayNotReplace(path_);
      if (!why.isEmpty()) return QStringLiteral("This user may not remove it: %1. Then try again.").arg(why);
      return reason_ == Reason::Folder ? QStringLiteral("Please remove or rename that folder and try again.")
                                       : QStringLiteral("Please remove it and try again.");
    }
    case Reason::Failed:
      return QStringLiteral("Please try again.");
  }
  return {};
}

}  // namespace platform::filelock
