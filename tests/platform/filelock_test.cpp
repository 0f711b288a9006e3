#include "platform/filelock.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/writtenhook.h"
#include "support/fixtures.h"

namespace {

namespace fl = platform::filelock;
using testsupport::ReadBytes;
using testsupport::TempFolderTest;
using testsupport::WriteBytes;

class FileLockTest : public TempFolderTest {
 protected:
  QString LockPath() const { return Path(QStringLiteral("the.lock")); }
  QByteArray Name() const { return QFile::encodeName(LockPath()); }
  ino_t Inode(const QString& path) const {
    struct stat s {};
    return ::lstat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_ino : 0;
  }
};

constexpr uid_t kOtherUser = 65534;

// Runs `body` in a child process, as another user when this one is root (whose
// opens no permission refuses); its exit code is the answer.
int InChild(const std::function<int()>& body, bool asOtherUser) {
  return asOtherUser ? testsupport::InChildAs(kOtherUser, kOtherUser, body)
                     : testsupport::InChildAs(::geteuid(), ::getegid(), body);
}

// One copy holds it; a second is refused without waiting, and takes it once
// the first has given it back. The file goes with the release.
TEST_F(FileLockTest, OneCopyAtATimeAndTheFileGoesWithTheRelease) {
  fl::Lock first(LockPath());
  ASSERT_TRUE(first.locked());
  EXPECT_TRUE(QFileInfo::exists(LockPath()));
  const fl::Lock second(LockPath());
  EXPECT_FALSE(second.locked());
  EXPECT_EQ(second.state(), fl::State::Held);
  EXPECT_EQ(second.reason(), fl::Reason::Busy);
  EXPECT_TRUE(second.Problem().isEmpty());
  first.Release();
  EXPECT_FALSE(QFileInfo::exists(LockPath()));
  const fl::Lock third(LockPath());
  EXPECT_TRUE(third.locked());
}

// Asking whether another copy holds it makes no file and keeps no lock.
TEST_F(FileLockTest, AProbeTellsAHeldLockAndLeavesEverythingAsItWas) {
  EXPECT_EQ(fl::Probe(LockPath()), fl::State::Unusable);
  EXPECT_FALSE(QFileInfo::exists(LockPath())) << "no file made";
  {
    const fl::Lock other(LockPath());
    ASSERT_TRUE(other.locked());
    EXPECT_EQ(fl::Probe(LockPath()), fl::State::Held);
  }
  WriteBytes(LockPath(), "");  // a free lock's file, left by a killed run
  EXPECT_EQ(fl::Probe(LockPath()), fl::State::Unusable);
  EXPECT_TRUE(fl::Lock(LockPath()).locked()) << "not kept by the probe";
}

// A run as root that makes the file in another user's folder leaves it to
// that user (who may remove it), and still removes it at its release.
TEST_F(FileLockTest, AFileRootMakesInAUsersFolderIsThatUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes files another user is to own";
  ASSERT_EQ(::chown(QFile::encodeName(dir_.path()).constData(), kOtherUser, kOtherUser), 0);
  const mode_t old = ::umask(077);
  fl::Lock lock(LockPath());
  ::umask(old);
  ASSERT_TRUE(lock.locked());
  struct stat s {};
  ASSERT_EQ(::stat(Name().constData(), &s), 0);
  EXPECT_EQ(s.st_uid, kOtherUser);
  EXPECT_EQ(s.st_mode & 0777, mode_t(0644));
  lock.Release();
  EXPECT_FALSE(QFileInfo::exists(LockPath()));
}

// A running copy's mark on a file it uses tells every other handle that the
// file is in use, as long as the mark lives; a file nobody marks, a missing
// one and a link answer no.
TEST_F(FileLockTest, AMarkOfUseIsSeenUntilItGoes) {
  const QString file = dir_.filePath(QStringLiteral("ai_x.vesk"));
  testsupport::WriteBytes(file, "[a]\r\n");
  EXPECT_FALSE(fl::InUseElsewhere(file));
  EXPECT_FALSE(fl::InUseElsewhere(dir_.filePath(QStringLiteral("missing.vesk"))));
  const QString link = dir_.filePath(QStringLiteral("link.vesk"));
  ASSERT_TRUE(QFile::link(file, link));
  {
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    const fl::InUse mark(file);
    EXPECT_TRUE(mark.onFile(quint64(st.st_dev), quint64(st.st_ino)));
    EXPECT_TRUE(fl::InUseElsewhere(file));
    EXPECT_FALSE(fl::InUseElsewhere(link)) << "a link is never followed";
    // The lock beside it has nothing to do with the mark.
    EXPECT_TRUE(fl::Lock(dir_.filePath(QStringLiteral(".ai_x.vesk.lock"))).locked());
  }
  EXPECT_FALSE(fl::InUseElsewhere(file));
}

// A run as root in a folder of root's that everyone may write makes the lock
// file beside a user's file that file's owner's (the file it stands for).
TEST_F(FileLockTest, AFileRootMakesBesideAUsersFileInRootsSharedFolderIsThatUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes files another user is to own";
  ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 01777), 0);
  const QString users = dir_.filePath(QStringLiteral("ai_x.vesk"));
  testsupport::WriteBytes(users, "[a]\r\n");
  ASSERT_EQ(::chown(QFile::encodeName(users).constData(), kOtherUser, kOtherUser), 0);
  platform::files::SetStandsForRule([users](const QString& path) {
    return path.endsWith(QStringLiteral(".lock")) ? users : QString();
  });
  fl::Lock lock(LockPath());
  platform::files::SetStandsForRule({});
  ASSERT_TRUE(lock.locked());
  struct stat s {};
  ASSERT_EQ(::stat(Name().constData(), &s), 0);
  EXPECT_EQ(s.st_uid, kOtherUser);
  lock.Release();
  EXPECT_FALSE(QFileInfo::exists(LockPath()));
}

// A copy that waits gets the lock as soon as the holder gives it back.
TEST_F(FileLockTest, AWaitingCopyTakesItWhenItIsGivenBack) {
  auto first = std::make_unique<fl::Lock>(LockPath());
  ASSERT_TRUE(first->locked());
  std::thread holder([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    first.reset();
  });
  const fl::Lock waiting(LockPath(), 120'000);
  holder.join();
  EXPECT_TRUE(waiting.locked());
}

// Whatever the umask, the file is made readable by every user, so another
// user's copy can open and lock it instead of taking it for an unknown holder.
TEST_F(FileLockTest, TheFileIsReadableByEveryUserWhateverTheUmask) {
  for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
    const mode_t old = ::umask(mask);
    const fl::Lock lock(LockPath());
    ::umask(old);
    ASSERT_TRUE(lock.locked());
    EXPECT_EQ(QFileInfo(LockPath()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::ReadOther | QFile::ReadGroup)
        << "umask " << mask;
  }
}

// Whatever stands at the path that is not a plain file (a link, a FIFO, a
// socket, a folder) is left as it is and the lock is unusable, saying what to
// do: a release deletes by name, so a file swapped in could let a second copy in.
TEST_F(FileLockTest, NothingButAPlainFileIsTakenAndNothingIsReplaced) {
  const QString target = Path(QStringLiteral("target"));
  const auto socketAt = [](const QByteArray& name) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, name.constData(), sizeof a.sun_path - 1);
    const bool made = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return made;
  };
  struct Row {
    const char* what;
    std::function<bool(const QByteArray&)> make;
    bool taken;
    fl::Reason reason;
  };
  const Row rows[] = {
      {"a link to a file", [&](const QByteArray& n) { return ::symlink(QFile::encodeName(target), n) == 0; },
       false, fl::Reason::NotPlain},
      {"a dangling link", [](const QByteArray& n) { return ::symlink("/nonexistent/lock", n) == 0; }, false,
       fl::Reason::NotPlain},
      {"a FIFO", [](const QByteArray& n) { return ::mkfifo(n, 0644) == 0; }, false, fl::Reason::NotPlain},
      {"a socket", socketAt, false, fl::Reason::NotPlain},
      {"a folder", [](const QByteArray& n) { return ::mkdir(n, 0755) == 0; }, false, fl::Reason::Folder},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteBytes(target, "the link's target");
    ASSERT_TRUE(row.make(Name()));
    const ino_t before = Inode(LockPath());
    {
      const fl::Lock lock(LockPath());
      EXPECT_EQ(lock.locked(), row.taken);
      EXPECT_EQ(lock.reason(), row.reason);
      EXPECT_FALSE(lock.Problem().isEmpty() || lock.Remedy().isEmpty());
    }
    EXPECT_EQ(Inode(LockPath()), before) << "replaced";
    EXPECT_EQ(ReadBytes(target), "the link's target");
    QDir().rmdir(LockPath());
    QFile::remove(LockPath());
    // Nothing of the swap is left behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
              QStringList{QStringLiteral("target")});
  }
}

// A link another user planted at the lock's path in root's shared folder
// (mode 1777): the user may not remove it, so the box's remedy says whose it
// is and who may remove it, not to remove it; the link stays.
TEST_F(FileLockTest, AnotherUsersLinkInASharedFolderIsNamedWithWhoMayRemoveIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "it needs root, to plant another user's link and run as a third user";
  ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 01777), 0);
  ASSERT_EQ(::symlink("/nonexistent/lock", Name().constData()), 0);
  ASSERT_EQ(::lchown(Name().constData(), 4242, 4242), 0);
  const int answer = InChild(
      [&] {
        const fl::Lock lock(LockPath());
        const QString remedy = lock.Remedy();
        const bool said = !lock.locked() && lock.reason() == fl::Reason::NotPlain &&
                          remedy.startsWith(QStringLiteral("This user may not remove it: it is ")) &&
                          remedy.contains(QStringLiteral("or root may replace or remove it"));
        if (!said) std::printf("%s\n", remedy.toUtf8().constData());
        std::fflush(stdout);
        return said ? 0 : 1;
      },
      true);
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(QFileInfo(LockPath()).isSymLink());
}

// A file at the path that the program did not make (a second name of a
// private file kept elsewhere, a file with bytes) is locked as it is: neither
// re-moded for other users nor deleted by the release, its bytes kept. The
// second name is of an empty file of this user's, as the program's own lock
// files are: only its other name tells it apart.
TEST_F(FileLockTest, AFileTheProgramDidNotMakeKeepsItsModeAndStays) {
  const QString elsewhere = Path(QStringLiteral("private"));
  const struct {
    const char* what;
    bool link;  // a hard link to `elsewhere`, else a file of its own with bytes
    QByteArray bytes;
  } rows[] = {{"a second name of an empty private file", true, ""}, {"a file with bytes", false, "private bytes"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const QString file = row.link ? elsewhere : LockPath();
    WriteBytes(file, row.bytes);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
    if (row.link) ASSERT_EQ(::link(QFile::encodeName(elsewhere).constData(), Name().constData()), 0);
    const ino_t before = Inode(LockPath());
    {
      fl::Lock lock(LockPath());
      EXPECT_TRUE(lock.locked());
      EXPECT_FALSE(fl::Lock(LockPath()).locked()) << "a second copy got in";
      struct stat s {};
      ASSERT_EQ(::stat(Name().constData(), &s), 0);
      EXPECT_EQ(s.st_mode & 07777, mode_t(0600));
      lock.Release();
    }
    EXPECT_EQ(Inode(LockPath()), before) << "deleted or replaced";
    EXPECT_EQ(ReadBytes(LockPath()), row.bytes);
    struct stat s {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &s), 0);
    EXPECT_EQ(s.st_mode & 07777, mode_t(0600));
    QFile::remove(LockPath());
    QFile::remove(elsewhere);
  }
}

// A plain file this user cannot open may be another user's lock at work: it
// counts as held and stays as it is. A folder that refuses the file says it
// cannot be created. As root both are tried by a child running as another user.
TEST_F(FileLockTest, AFileThisUserCannotOpenCountsAsHeldAndStays) {
  const bool root = ::geteuid() == 0;
  ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
  WriteBytes(LockPath(), "");
  ASSERT_EQ(::chmod(Name().constData(), root ? 0600 : 0000), 0);
  const ino_t before = Inode(LockPath());
  const int unopenable = InChild(
      [&] {
        const fl::Lock lock(LockPath(), 50);
        return !lock.locked() && lock.state() == fl::State::Held && lock.reason() == fl::Reason::Unopenable &&
                       lock.Problem().contains(QDir::toNativeSeparators(LockPath()))
                   ? 0
                   : 1;
      },
      true);
  EXPECT_EQ(unopenable, 0);
  EXPECT_EQ(Inode(LockPath()), before) << "a lock file that may be held was replaced";

  ASSERT_TRUE(QFile::remove(LockPath()));
  if (!root) {
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0555), 0);
  }
  const int uncreatable = InChild(
      [&] {
        const fl::Lock lock(LockPath());
        return !lock.locked() && lock.state() == fl::State::Unusable && lock.reason() == fl::Reason::CannotCreate &&
                       lock.Problem().contains(QStringLiteral("cannot create"))
                   ? 0
                   : 1;
      },
      true);
  ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
  EXPECT_EQ(uncreatable, 0);
  EXPECT_FALSE(QFileInfo::exists(LockPath()));
}

// Copies racing for the lock, each taking and giving it back hundreds of
// times (a release deletes the file, the next copy makes it afresh): never
// two inside at once.
TEST_F(FileLockTest, CopiesRacingForItNeverHoldItTogether) {
  constexpr int kCopies = 6;
  constexpr int kRounds = 300;
  const QByteArray inside = QFile::encodeName(Path(QStringLiteral("inside")));
  pid_t copies[kCopies];
  for (pid_t& pid : copies) {
    pid = ::fork();
    if (pid != 0) continue;
    int entered = 0;
    for (int round = 0; round < kRounds; ++round) {
      fl::Lock lock(LockPath());
      if (!lock.locked()) continue;
      const int mark = ::open(inside.constData(), O_CREAT | O_EXCL | O_WRONLY, 0644);
      if (mark < 0) ::_exit(1);  // another copy is inside
      ::close(mark);
      ++entered;
      ::usleep(200);
      ::unlink(inside.constData());
    }
    ::_exit(entered > 0 ? 0 : 2);
  }
  for (const pid_t pid : copies) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 1) << "two copies held the lock at once";
  }
}

}  // namespace
