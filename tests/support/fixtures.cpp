/*
 * Reads, writes and deletes test files and resets the program's shared state around each test.
 * Helpers that take a QByteArray path hand its bytes straight to POSIX calls, while those that
 * take a QString go through QFile. The fixture clears the ini cache and the fault rule both before
 * and after a test, so neither leaks into the next one. The remaining helpers change the process's
 * own limits or fork a child.
 */
#include "support/fixtures.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <QDir>
#include <QFile>
#include <csignal>

#include "app/globals.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/settingsstore.h"

namespace testsupport {

QList<QByteArray> LeavesAsBytes(const QByteArray& folder) {
  QList<QByteArray> out;
  DIR* d = ::opendir(folder.constData());
  if (!d) return out;
  while (const dirent* e = ::readdir(d)) {
    const QByteArray name(e->d_name);
    if (name == "." || name == "..") continue;
    struct stat s {};
    // lstat doesn't follow links, so a link to a folder is listed as a leaf and can't cause
    // endless recursion. An empty folder adds nothing.
    if (::lstat((folder + '/' + name).constData(), &s) == 0 && S_ISDIR(s.st_mode)) {
      for (const QByteArray& inner : LeavesAsBytes(folder + '/' + name)) out << name + '/' + inner;
    } else {
      out << name;
    }
  }
  ::closedir(d);
  // readdir promises no order. Sorting the joined paths matters too: "a-b" comes before "a/c",
  // since '-' is a smaller byte than '/'.
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<QByteArray> BytesAt(const QByteArray& path) {
  struct stat s {};
  if (::lstat(path.constData(), &s) != 0) return std::nullopt;
  QByteArray bytes(4096, Qt::Uninitialized);
  if (S_ISLNK(s.st_mode)) {
    // readlink writes no terminating zero, so its count alone tells where the text ends.
    const ssize_t n = ::readlink(path.constData(), bytes.data(), size_t(bytes.size()));
    return n < 0 ? std::nullopt : std::optional<QByteArray>(bytes.left(n));
  }
  QFile f;
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return std::nullopt;
  return f.readAll();
}

void PutAsBytes(const QByteArray& path, const QByteArray& bytes, bool link) {
  // Searching from index 1 skips the root slash: "/a/b/c" makes "/a", then "/a/b". mkdir's result
  // is ignored because the folders often exist already.
  for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
    ::mkdir(path.left(slash).constData(), 0777);
  if (link) {
    ASSERT_EQ(::symlink(bytes.constData(), path.constData()), 0) << path.constData();
    return;
  }
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0) << path.constData();
  EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
  ::close(fd);
}

void RemoveTreeAsBytes(const QByteArray& folder) {
  if (DIR* d = ::opendir(folder.constData())) {
    while (const dirent* e = ::readdir(d)) {
      const QByteArray name(e->d_name), path = folder + '/' + name;
      if (name == "." || name == "..") continue;
      struct stat s {};
      // A link to a folder is unlinked itself; what it points to stays untouched.
      if (::lstat(path.constData(), &s) == 0 && S_ISDIR(s.st_mode))
        RemoveTreeAsBytes(path);
      else
        ::unlink(path.constData());
    }
    ::closedir(d);
  }
  ::rmdir(folder.constData());
}

QString WithPath(const QString& text, const QString& path) {
  return text + QStringLiteral("\n\n") + QDir::toNativeSeparators(path);
}

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &old_);
  rlimit low = old_;
  // Only the soft limit drops. The hard one stays, so the destructor can raise it again without
  // root.
  low.rlim_cur = bytes;
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &low);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old_);
  std::signal(SIGXFSZ, oldHandler_);
}

void TempFolderTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  platform::settingsstore::SetFolder(dir_.path() + QStringLiteral("/settings"));
  tavrin::ResetGlobals();
  platform::ini::ClearCache();
  platform::files::SetFaultRule({});
  dialogs_ = std::make_unique<ScriptedDialogs>();
}

void TempFolderTest::TearDown() {
  // GoogleTest calls this even after a failed assertion in SetUp, when the pointer is still null;
  // reset accepts that.
  dialogs_.reset();
  platform::files::SetFaultRule({});
  platform::ini::ClearCache();
}

QString TempFolderTest::Write(const QString& name, const QByteArray& bytes) const {
  WriteBytes(Path(name), bytes);
  return Path(name);
}

QByteArray TempFolderTest::Read(const QString& name) const { return ReadBytes(Path(name)); }

qint64 DeadPid() {
  // Signal 0 only probes. EPERM means the process exists under another user, so the count goes
  // down until ESRCH.
  qint64 pid = 4000000;
  while (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) --pid;
  return pid;
}

int InChildAs(uid_t uid, gid_t gid, const std::function<int()>& body) {
  // Unflushed text would be copied into the child and could be printed twice.
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Groups change before the user, because giving up root first would take away the right to
    // change them.
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0))
      ::_exit(126);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An exit code of 3 returns 3; death by SIGKILL (9) returns 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testsupport
