#include "platform/files.h"
#include "platform/filelock.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>
#if defined(__x86_64__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#endif

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <iterator>
#include <optional>

#include "platform/fileidentity.h"
#include "platform/vb.h"
#include "platform/writtenhook.h"
#include "support/fixtures.h"

namespace {

using testsupport::TempFolderTest;

int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform::vb::Error& e) {
    return e.number();
  }
  return 0;
}

TEST(FileLines, SplitAtEveryLineEndKeepingTheLastUnendedLine) {
  const struct {
    QByteArray text;
    QList<QByteArray> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then a lone CR: two line ends
      {"\r\n", {""}},
      {QByteArray("x\0y\r\n", 5), {QByteArray("x\0y", 3)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::files::SplitLines(c.text), c.lines) << c.text.toStdString();
  }
  EXPECT_EQ(platform::files::JoinLinesCrLf({"a", "", "b"}), QByteArray("a\r\n\r\nb\r\n"));
  EXPECT_EQ(platform::files::JoinLinesCrLf({}), QByteArray());
}

TEST(FileText, EightBitBytesRoundTrip) {
  QByteArray all;
  for (int i = 0; i < 256; ++i) all.append(static_cast<char>(i));
  EXPECT_EQ(platform::files::ToBytes(platform::files::FromBytes(all)), all);
}

class FilesTest : public TempFolderTest {};

TEST_F(FilesTest, WriteAtomicReplacesWholeAndKeepsTheOldFileOnFailure) {
  const QString path = Write(QStringLiteral("a.ini"), "old\r\n");
  QFile::setPermissions(
      path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  const auto before = QFile::permissions(path);
  platform::files::WriteAtomic(path, "new\r\n");
  EXPECT_EQ(Read(QStringLiteral("a.ini")), QByteArray("new\r\n"));
  EXPECT_EQ(QFile::permissions(path), before);

  for (platform::files::Op op : {platform::files::Op::Write, platform::files::Op::Rename}) {
    platform::files::SetFaultRule([op](platform::files::Op o, const QString&) { return o == op; });
    EXPECT_EQ(ErrorOf([&] { platform::files::WriteAtomic(path, "broken"); }), platform::vb::ErrPermissionDenied);
    EXPECT_EQ(Read(QStringLiteral("a.ini")), QByteArray("new\r\n"));
  }
  platform::files::SetFaultRule({});
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.ini")}) << "no temporary left";
}

// Asked before anything changes, MayReplace answers as the replacement itself
// then does: nothing there or a plain file yes; a read-only file, or one whose
// write or rename is refused, no. (A sticky folder's entry of another user's:
// tests/mainwindow/twocopies_test.cpp, run as that user.)
TEST_F(FilesTest, MayReplaceAnswersAsTheReplacementDoes) {
  namespace f = platform::files;
  const struct {
    const char* what;
    std::function<void(const QString&)> make;
    std::optional<f::Op> refused;
    bool may;
  } rows[] = {
      {"nothing there", [](const QString&) {}, std::nullopt, true},
      {"a plain file", [this](const QString& p) { Write(QFileInfo(p).fileName(), "old\r\n"); }, std::nullopt, true},
      {"a read-only file",
       [this](const QString& p) {
         Write(QFileInfo(p).fileName(), "old\r\n");
         f::SetReadOnly(p, true);
       },
       std::nullopt, false},
      {"a file whose write is refused", [this](const QString& p) { Write(QFileInfo(p).fileName(), "old\r\n"); },
       f::Op::Write, false},
      {"a file whose rename is refused", [this](const QString& p) { Write(QFileInfo(p).fileName(), "old\r\n"); },
       f::Op::Rename, false},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const QString path = Path(QStringLiteral("f%1.vesk").arg(++n));
    row.make(path);
    const std::optional<f::Op> refused = row.refused;
    f::SetFaultRule([refused](f::Op op, const QString&) { return refused && op == *refused; });
    EXPECT_EQ(f::MayReplace(path), row.may);
    EXPECT_EQ(f::WhyMayNotReplace(path).isEmpty(), row.may);
    // Its owner may clear the read-only attribute first: that file counts as replaceable then.
    EXPECT_EQ(f::WhyMayNotReplace(path, true).isEmpty(), row.may || !refused || *refused == f::Op::Write);
    EXPECT_EQ(ErrorOf([&] { f::WriteAtomic(path, "new\r\n"); }) == 0, row.may);
    f::SetFaultRule({});
  }
}

// The draft is named after its file, cut to fit a name's 255 bytes; where the
// unnamed draft cannot be linked into the folder (no /proc) the write goes
// through a named one. Either way the file is written and nothing else stays.
TEST_F(FilesTest, WriteAtomicWritesLongNamesAndWithoutTheLinkThroughProc) {
  const struct {
    const char* name;
    QString file;
    bool refuseLink;
  } cases[] = {
      {"a 250-character name", QString(246, QLatin1Char('n')) + QStringLiteral(".ini"), false},
      {"a 255-byte name ending in a two-byte letter", QString(253, QLatin1Char('n')) + QStringLiteral("é"), false},
      {"the link refused", QStringLiteral("orvo_ai.ini"), true},
      {"the link refused, a long name", QString(250, QLatin1Char('l')), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Path(c.file);
    for (const QByteArray& bytes : {QByteArray("first\r\n"), QByteArray("second\r\n")}) {
      QStringList links;
      platform::files::SetFaultRule([&](platform::files::Op op, const QString& p) {
        if (op == platform::files::Op::LinkDraft) links << p;
        return c.refuseLink && op == platform::files::Op::LinkDraft;
      });
      EXPECT_EQ(ErrorOf([&] { platform::files::WriteAtomic(path, bytes); }), 0);
      platform::files::SetFaultRule({});
      EXPECT_EQ(testsupport::ReadBytes(path), bytes);
      EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{c.file});
      if (c.refuseLink) EXPECT_EQ(links, QStringList{path});
    }
    QFile::remove(path);
  }
}

// A save keeps the file's owner and group where the writer may give them (as
// root any; a user the groups they belong to), and its mode.
TEST_F(FilesTest, WriteAtomicKeepsOwnerGroupAndMode) {
  QList<std::pair<uid_t, gid_t>> owners;
  if (::geteuid() == 0) owners.append({uid_t(4242), gid_t(4343)});  // anyone's
  gid_t groups[64];
  const int n = ::getgroups(64, groups);
  for (int i = 0; i < n; ++i)
    if (groups[i] != ::getegid()) owners.append({uid_t(-1), groups[i]});  // a group of the user's
  if (owners.isEmpty()) GTEST_SKIP() << "neither root nor a member of a second group";
  for (const auto& [uid, gid] : owners) {
    const QString path = Write(QStringLiteral("shared.ini"), "old\r\n");
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid, gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 02660), 0);
    struct stat before {}, after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    platform::files::WriteAtomic(path, "new\r\n");
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(Read(QStringLiteral("shared.ini")), QByteArray("new\r\n"));
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written in place";
  }
}

// This machine's drafts of the named files, of processes that no longer run,
// go; a running process's draft, another machine's, a file the names do not
// cover, a user's file that merely looks like a draft, and a folder or link of
// a draft's name stay.
TEST_F(FilesTest, StaleDraftsOfThisMachinesDeadProcessesAreRemoved) {
  namespace files = platform::files;
  const qint64 dead = testsupport::DeadPid();
  const QByteArray here = files::MachineMark();
  const QByteArray elsewhere = here == "0badcafe" ? "0badcaff" : "0badcafe";
  ASSERT_EQ(here.size(), 8);
  const auto draft = [](const QString& file, qint64 pid, quint64 n, const QByteArray& machine = files::MachineMark()) {
    return QFile::decodeName(files::DraftName(QFile::encodeName(file), pid, n, machine));
  };
  const QString longName = QString(250, QLatin1Char('c'));
  // A name whose cut would fall inside its two-byte letter.
  const QString accented = QString(254 - draft(QString(), dead, 6).size(), QLatin1Char('n')) + QStringLiteral("\u00e9zz");
  const QStringList names = {QStringLiteral("orvo_ai.ini"), QStringLiteral("orvo_ai.ini_backup"),
                             QStringLiteral("driver.ini"),  longName,
                             accented,                       QStringLiteral("*.3do")};
  const struct {
    const char* why;
    QString name;
    bool stays;
  } rows[] = {
      {"the file itself", QStringLiteral("orvo_ai.ini"), true},
      {"this machine's dead draft", draft(QStringLiteral("orvo_ai.ini"), dead, 1), false},
      {"of the backup", draft(QStringLiteral("orvo_ai.ini_backup"), dead, 22), false},
      {"another letter case (Wine)", draft(QStringLiteral("ORVO_AI.INI"), dead, 3), false},
      {"a name by its ending", draft(QStringLiteral("bra12a.3do"), dead, 4), false},
      {"a long name cut to fit", draft(longName, dead, 5), false},
      {"cut before a two-byte letter", draft(accented, dead, 6), false},
      {"a running process's", draft(QStringLiteral("driver.ini"), ::getpid(), 1), true},
      {"the first process's, which never stops", draft(QStringLiteral("driver.ini"), 1, 4), true},
      {"another machine's", draft(QStringLiteral("driver.ini"), dead, 7, elsewhere), true},
      {"of a file not named", draft(QStringLiteral("notes.txt"), dead, 8), true},
      {"of no file", draft(QString(), dead, 9), true},
      {"a user's file", QStringLiteral("notes.tmp%1.1").arg(dead), true},
      {"a user's file", QStringLiteral("season.tmp2024.12"), true},
      {"a user's file", QStringLiteral("my notes.tmp99995.1"), true},
      {"a user's file named after a written file", QStringLiteral("driver.ini.tmp%1.1").arg(dead), true},
      {"a user's file with a machine's mark", QStringLiteral("driver.ini.%1.tmpx.1").arg(QString::fromLatin1(here)), true},
  };
  for (const auto& r : rows) Write(r.name, "x");
  const QString folderNamed = Path(draft(QStringLiteral("orvo_ai.ini"), dead, 10));
  QDir().mkpath(folderNamed);
  const QString link = Path(draft(QStringLiteral("orvo_ai.ini"), dead, 11));
  ASSERT_TRUE(QFile::link(Path(QStringLiteral("orvo_ai.ini")), link));
  int removed = 0;
  for (const auto& r : rows) removed += !r.stays;
  EXPECT_EQ(files::RemoveStaleDrafts(dir_.path(), names), removed);
  for (const auto& r : rows) EXPECT_EQ(QFileInfo::exists(Path(r.name)), r.stays) << r.why;
  EXPECT_TRUE(QFileInfo(folderNamed).isDir());
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(files::RemoveStaleDrafts(Path(QStringLiteral("missing")), names), 0);
}

// A draft's name holds the machine's mark and stays within a name's 255
// bytes, never cut inside a character.
TEST(FileDrafts, NamesCarryTheMachineAndFitTheNameLimit) {
  namespace files = platform::files;
  EXPECT_EQ(files::DraftName("orvo_ai.ini", 4242, 7, "0badcafe"), QByteArray("orvo_ai.ini.0badcafe.tmp4242.7"));
  EXPECT_EQ(files::MachineMark(), files::MachineMark());
  const qsizetype suffix = files::DraftName({}, 4194304, 123456).size();
  const QByteArray accented = QByteArray(254 - suffix, 'n') + "\xc3\xa9zz";
  EXPECT_EQ(files::DraftName(QByteArray(300, 'x'), 4194304, 123456).size(), 255);
  const QByteArray cut = files::DraftName(accented, 4194304, 123456);
  EXPECT_EQ(cut.size(), 254) << "the letter goes whole";
  EXPECT_EQ(QString::fromUtf8(cut).toUtf8(), cut);
}

// A link is followed: the file it points to gets the bytes, the link stays.
TEST_F(FilesTest, WriteAtomicThroughALinkReplacesItsFile) {
  const QString path = Write(QStringLiteral("a.ini"), "old\r\n");
  const QString link = Path(QStringLiteral("link.ini"));
  ASSERT_TRUE(QFile::link(path, link));
  platform::files::WriteAtomic(link, "new\r\n");
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(Read(QStringLiteral("a.ini")), QByteArray("new\r\n"));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files, QDir::Name), QStringList({"a.ini", "link.ini"}));
}

// A run as root (through sudo) that makes a file in a user's folder leaves it
// to that user; in root's own folder it stays root's, and a file that was
// there keeps its owner.
TEST_F(FilesTest, WriteAtomicGivesANewFileARunAsRootMakesToTheFoldersOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes files another user is to own";
  const QString users = Path(QStringLiteral("users"));
  ASSERT_TRUE(QDir().mkdir(users));
  ASSERT_EQ(::chown(QFile::encodeName(users).constData(), 4242, 4343), 0);
  const struct {
    QString path;
    uid_t uid;
    gid_t gid;
  } rows[] = {
      {users + QStringLiteral("/new.ini_backup"), 4242, 4343},
      {Path(QStringLiteral("roots.ini")), 0, 0},
  };
  for (const auto& row : rows) {
    platform::files::WriteAtomic(row.path, "made\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(row.path).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, row.uid) << row.path.toStdString();
    EXPECT_EQ(st.st_gid, row.gid) << row.path.toStdString();
  }
  const QString kept = users + QStringLiteral("/roots_own.ini");
  testsupport::WriteBytes(kept, "old\r\n");  // root's, in the user's folder
  platform::files::WriteAtomic(kept, "new\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
}

// In a folder of root's that everyone may write (mode 1777), what a run as
// root makes beside a user's file (its backup, given by the file it stands
// for) is that file's owner's, so that user may replace it; a backup root left
// there before is given so when replaced. What stands for no user's file stays
// root's; an entry root moves keeps its owner unless root made it.
TEST_F(FilesTest, WhatARunAsRootMakesBesideAUsersFileInRootsSharedFolderIsThatFilesOwners) {
  namespace f = platform::files;
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes files another user is to own";
  const QString shared = Path(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkdir(shared));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  const auto make = [](const QString& path, uid_t uid) {
    testsupport::WriteBytes(path, "old\r\n");
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid, gid_t(uid == 0 ? 0 : 4343)), 0);
  };
  const auto owner = [](const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_uid;
  };
  const QString users = shared + QStringLiteral("/ai_x.ini");
  make(users, 4242);
  f::SetStandsForRule([](const QString& path) {
    return path.endsWith(QStringLiteral("_backup")) ? path.chopped(7) : QString();
  });
  f::WriteAtomic(users + QStringLiteral("_backup"), "new\r\n");
  EXPECT_EQ(owner(users + QStringLiteral("_backup")), 4242u);
  const QString rootsBackup = shared + QStringLiteral("/ai_y.ini_backup");
  make(shared + QStringLiteral("/ai_y.ini"), 4242);
  make(rootsBackup, 0);
  f::WriteAtomic(rootsBackup, "new\r\n");
  EXPECT_EQ(owner(rootsBackup), 4242u) << "root's earlier backup, replaced";
  f::WriteAtomic(shared + QStringLiteral("/other.txt"), "new\r\n");
  EXPECT_EQ(owner(shared + QStringLiteral("/other.txt")), 0u) << "it stands for no user's file";
  make(shared + QStringLiteral("/roots.ini"), 0);
  f::WriteAtomic(shared + QStringLiteral("/roots.ini_backup"), "new\r\n");
  EXPECT_EQ(owner(shared + QStringLiteral("/roots.ini_backup")), 0u) << "beside root's own file";
  f::SetStandsForRule({});

  // Moved by root: what root made is given as it stands for the user's file; another user's entry keeps its owner.
  const QString rootsLeftover = shared + QStringLiteral("/ai_unsaved_1.ini");
  const QString theirs = shared + QStringLiteral("/ai_unsaved_2.ini");
  make(rootsLeftover, 0);
  make(theirs, 777);
  f::GiveMadeEntry(rootsLeftover, users);
  f::GiveMadeEntry(theirs, users);
  EXPECT_EQ(owner(rootsLeftover), 4242u);
  EXPECT_EQ(owner(theirs), 777u);
}

// In root's shared folder (mode 1777) a third user left a file of their own,
// everyone's to write, at a name of the program's beside a user's private
// file (its backup, its working copy): root's write there makes the file
// anew, the user's and as private as the user's file (or the user's mask
// allows), so the third user never gets those bytes. The user's own earlier
// backup keeps its owner and mode.
TEST_F(FilesTest, AnotherUsersEntryAtANameOfTheProgramsOwnLendsARunAsRootNeitherItsOwnerNorItsMode) {
  namespace f = platform::files;
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes files another user is to own";
  const QString shared = Path(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkdir(shared));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  const QString users = shared + QStringLiteral("/ai_x.ini");
  const auto make = [](const QString& path, uid_t uid, mode_t mode) {
    testsupport::WriteBytes(path, "old\r\n");
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid, gid_t(uid)), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
  };
  make(users, 4242, 0600);
  f::SetStandsForRule([users](const QString& path) {
    return path.endsWith(QStringLiteral("_backup")) || path.endsWith(QStringLiteral(".vesk")) ? users : QString();
  });
  const mode_t umaskWas = ::umask(022);
  const struct {
    const char* what;
    QString path;
    uid_t owner;  // of the entry there
    mode_t was;
    f::Replacing how;
    mode_t mode;  // the new file's
  } rows[] = {
      {"a third user's file at the backup's name", users + QStringLiteral("_backup"), 777, 0666,
       {.link = true, .readOnly = true, .modeOf = users}, 0600},
      {"a third user's file at the working copy's name", shared + QStringLiteral("/ai_x.vesk"), 777, 0666, {}, 0644},
      {"the user's own working copy", shared + QStringLiteral("/ai_x.vesk"), 4242, 0640, {}, 0640},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    make(row.path, row.owner, row.was);
    f::WriteAtomic(row.path, "the user's bytes\r\n", row.how);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(row.path).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 4242u);
    EXPECT_EQ(st.st_mode & 07777, row.mode);
    EXPECT_EQ(testsupport::ReadBytes(row.path), QByteArray("the user's bytes\r\n"));
    ASSERT_TRUE(QFile::remove(row.path));
  }
  ::umask(umaskWas);
  f::SetStandsForRule({});
}

// The system's rule for links in a folder every user may write (sticky, as
// /tmp), which the program keeps since it resolves links itself: such a link
// is followed only when this user or the folder's owner made it. A link
// another user planted in root's shared folder leads no write (nor read) of
// root's to a root-only file; the file stays byte for byte, mode included.
TEST_F(FilesTest, WriteAtomicFollowsNoOtherUsersLinkInASharedFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes a link another user owns";
  const QString victim = Write(QStringLiteral("root_only.ini"), "root's\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0600), 0);
  const struct {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner, linkOwner;
    bool followed;
  } rows[] = {
      {"another user's link in root's sticky shared folder", 01777, 0, 4242, false},
      {"this user's own link there", 01777, 0, 0, true},
      {"the folder owner's link in that owner's sticky shared folder", 01777, 4242, 4242, true},
      {"another user's link in a shared folder without the sticky bit", 0777, 0, 4242, true},
      {"another user's link in a sticky folder only its owner may write", 01755, 0, 4242, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    testsupport::WriteBytes(victim, "root's\r\n");
    const QString shared = Path(QStringLiteral("shared"));
    QDir(shared).removeRecursively();
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), row.folderMode), 0);
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), row.folderOwner, row.folderOwner), 0);
    const QString link = shared + QStringLiteral("/ai_x.ini");
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), row.linkOwner, row.linkOwner), 0);
    EXPECT_EQ(platform::files::MayFollowLinks(link), row.followed);
    // Nor is it read through: a run as root would copy a file only root may read where others read it.
    EXPECT_EQ(ErrorOf([&] { platform::files::ReadAll(link); }), row.followed ? 0 : platform::vb::ErrPermissionDenied);
    EXPECT_EQ(ErrorOf([&] { platform::files::WriteAtomic(link, "through the link\r\n"); }),
              row.followed ? 0 : platform::vb::ErrPermissionDenied);
    EXPECT_EQ(Read(QStringLiteral("root_only.ini")),
              row.followed ? QByteArray("through the link\r\n") : QByteArray("root's\r\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(victim).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    // The same link as a folder on the way (a circuit's folder): no file there is read, written or made.
    const QString folder = shared + QStringLiteral("/Circuit");
    ASSERT_EQ(::symlink(QFile::encodeName(Path({})).constData(), QFile::encodeName(folder).constData()), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(folder).constData(), row.linkOwner, row.linkOwner), 0);
    const QString inside = folder + QStringLiteral("/root_only.ini");
    testsupport::WriteBytes(victim, "root's\r\n");
    EXPECT_EQ(platform::files::MayFollowLinks(inside), row.followed);
    EXPECT_EQ(ErrorOf([&] { platform::files::ReadAll(inside); }), row.followed ? 0 : platform::vb::ErrPermissionDenied);
    for (const QString& written : {inside, folder + QStringLiteral("/made.ini_backup")})
      EXPECT_EQ(ErrorOf([&] { platform::files::WriteAtomic(written, "through the folder\r\n", {.link = true}); }),
                row.followed ? 0 : platform::vb::ErrPermissionDenied)
          << written.toStdString();
    EXPECT_EQ(Read(QStringLiteral("root_only.ini")),
              row.followed ? QByteArray("through the folder\r\n") : QByteArray("root's\r\n"));
    EXPECT_EQ(QFile::exists(Path(QStringLiteral("made.ini_backup"))), row.followed);
    QFile::remove(Path(QStringLiteral("made.ini_backup")));
    {
      const platform::filelock::Lock lock(folder + QStringLiteral("/.made.vesk.lock"));
      EXPECT_EQ(lock.locked(), row.followed) << "a lock file made through the folder";
      EXPECT_EQ(QFile::exists(Path(QStringLiteral(".made.vesk.lock"))), row.followed);
    }
    QFile::remove(Path(QStringLiteral(".made.vesk.lock")));
    // Nor is a lock file found there taken: it would be re-moded and removed as the program's own.
    const QString found = Write(QStringLiteral(".found.vesk.lock"), "");
    ASSERT_EQ(::chmod(QFile::encodeName(found).constData(), 0600), 0);
    ASSERT_EQ(::chown(QFile::encodeName(found).constData(), 4242, 4242), 0);
    {
      const platform::filelock::Lock lock(folder + QStringLiteral("/.found.vesk.lock"));
      EXPECT_EQ(lock.locked(), row.followed) << "a lock file found through the folder";
    }
    struct stat foundStat {};
    EXPECT_EQ(::stat(QFile::encodeName(found).constData(), &foundStat) == 0 && (foundStat.st_mode & 07777) == 0600,
              !row.followed)
        << "a lock file found through the folder kept where it is, as it is";
    QFile::remove(found);
  }
}

// A link is checked and followed in one walk: a link another user swaps into
// the chain once it has been checked (here the moment the walk has read this
// user's link) leads neither the read nor the write elsewhere. The root-only
// file it points to stays byte for byte, mode included: the link checked is
// not looked at again, and one put in place of its end is that walk's next hop,
// refused.
TEST_F(FilesTest, ALinkSwappedAfterItsCheckLeadsNoReadOrWriteElsewhere) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes a link another user owns";
  namespace f = platform::files;
  const QString victim = Write(QStringLiteral("root_only.ini"), "root's\r\n");
  const QString shared = Path(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkdir(shared));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  const QString link = shared + QStringLiteral("/ai_x.ini");
  const QString mine = shared + QStringLiteral("/mine.ini");
  // Another user's link to the root-only file, made at that name.
  const auto plant = [&](const QString& at) {
    ::unlink(QFile::encodeName(at).constData());
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(at).constData()), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(at).constData(), 4242, 4242), 0);
  };
  enum class Act { Read, Write };
  const struct {
    const char* what;
    bool swapTheEnd;  // else the link checked is swapped
    Act act;
    int error;
    QByteArray mineAfter;
  } rows[] = {
      {"the checked link swapped, then read", false, Act::Read, 0, "mine\r\n"},
      {"the checked link swapped, then written", false, Act::Write, 0, "new\r\n"},
      {"the end swapped for a link, then read", true, Act::Read, platform::vb::ErrPermissionDenied, {}},
      {"the end swapped for a link, then written", true, Act::Write, platform::vb::ErrPermissionDenied, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    testsupport::WriteBytes(victim, "root's\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0600), 0);
    ::unlink(QFile::encodeName(mine).constData());
    testsupport::WriteBytes(mine, "mine\r\n");
    ::unlink(QFile::encodeName(link).constData());
    ASSERT_TRUE(QFile::link(mine, link));
    bool swapped = false;
    f::SetFaultRule([&](f::Op op, const QString& p) {
      if (op == f::Op::FollowLink && p == link && !swapped) {
        swapped = true;
        plant(row.swapTheEnd ? mine : link);
      }
      return false;
    });
    QByteArray got;
    const int error = ErrorOf([&] {
      if (row.act == Act::Read) got = f::ReadAll(link);
      if (row.act == Act::Write) f::WriteAtomic(link, "new\r\n");
    });
    f::SetFaultRule({});
    EXPECT_TRUE(swapped);
    EXPECT_EQ(error, row.error);
    if (row.act == Act::Read && !row.error) EXPECT_EQ(got, QByteArray("mine\r\n"));
    EXPECT_EQ(Read(QStringLiteral("root_only.ini")), QByteArray("root's\r\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(victim).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
    if (!row.mineAfter.isEmpty()) EXPECT_EQ(testsupport::ReadBytes(mine), row.mineAfter);
  }
}

// A write that replaces a link (the program's own files) makes a plain file in
// its place: the file at the link's end stays as it is.
TEST_F(FilesTest, WriteAtomicReplacingALinkLeavesTheFileAtItsEnd) {
  const QString end = Write(QStringLiteral("end.ini"), "the user's\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(end).constData(), 0444), 0);
  const QString link = Path(QStringLiteral("a.ini_backup"));
  ASSERT_TRUE(QFile::link(end, link));
  platform::files::WriteAtomic(link, "backup\r\n", {.link = true, .readOnly = true, .modeOf = end});
  EXPECT_FALSE(QFileInfo(link).isSymLink());
  EXPECT_EQ(Read(QStringLiteral("a.ini_backup")), QByteArray("backup\r\n"));
  EXPECT_EQ(Read(QStringLiteral("end.ini")), QByteArray("the user's\r\n"));
  EXPECT_TRUE(platform::files::IsReadOnly(end));
  EXPECT_FALSE(platform::files::IsReadOnly(link)) << "the new file is its owner's to write";
}

// A chain of links, a dangling one at its end, names the file a write makes.
TEST_F(FilesTest, AResolvedPathFollowsAChainOfLinksToItsEnd) {
  const QString end = Path(QStringLiteral("end.ini"));
  ASSERT_TRUE(QFile::link(QStringLiteral("end.ini"), Path(QStringLiteral("b.ini"))));  // relative, dangling
  ASSERT_TRUE(QFile::link(Path(QStringLiteral("b.ini")), Path(QStringLiteral("a.ini"))));
  const QString canonicalDir = QFileInfo(dir_.path()).canonicalFilePath();
  EXPECT_EQ(platform::files::ResolvedPath(Path(QStringLiteral("a.ini"))), canonicalDir + QStringLiteral("/end.ini"));
  platform::files::WriteAtomic(Path(QStringLiteral("a.ini")), "x\r\n");
  EXPECT_EQ(Read(QStringLiteral("end.ini")), QByteArray("x\r\n"));
  EXPECT_TRUE(QFileInfo(Path(QStringLiteral("a.ini"))).isSymLink());
  EXPECT_EQ(platform::files::ResolvedPath(end), canonicalDir + QStringLiteral("/end.ini"));
}

// A full disk or a file-size limit below the new bytes: small payloads only
// reach the disk at the commit, large ones while they are written; both fail
// with 61 and leave the old file and no temporary.
TEST_F(FilesTest, WriteAtomicBeyondTheFileSizeLimitFailsWith61AndKeepsTheOldBytes) {
  const QByteArray old = "old\r\n";
  const QString path = Write(QStringLiteral("track.ini"), old);
  for (const int size : {100, 4096, 20 * 1024}) {
    int error = 0;
    QString named;
    {
      testsupport::FileSizeLimit limit(64);
      try {
        platform::files::WriteAtomic(path, QByteArray(size, 'x'));
      } catch (const platform::vb::Error& e) {
        error = e.number();
        named = e.path();
      }
    }
    EXPECT_EQ(error, platform::vb::ErrDiskFull) << size;
    EXPECT_EQ(named, path) << size;
    EXPECT_EQ(Read(QStringLiteral("track.ini")), old) << size;
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("track.ini")}) << size;
  }
}

TEST_F(FilesTest, ReadOnlyIsTheOwnersWriteBit) {
  const QString path = Write(QStringLiteral("r.ini"), "x");
  platform::files::SetReadOnly(path, true);
  EXPECT_TRUE(platform::files::IsReadOnly(path));
  EXPECT_EQ(ErrorOf([&] { platform::files::WriteAtomic(path, "y"); }), platform::vb::ErrPermissionDenied);
  EXPECT_EQ(ErrorOf([&] { platform::files::DeleteFile(path); }), platform::vb::ErrPermissionDenied);
  EXPECT_EQ(Read(QStringLiteral("r.ini")), QByteArray("x"));
  platform::files::ClearAttributes(path);
  EXPECT_FALSE(platform::files::IsReadOnly(path));
  platform::files::DeleteFile(path);
  EXPECT_FALSE(platform::files::FileExists(path));
}

TEST_F(FilesTest, MissingFilesAndFoldersGiveTheirErrorNumbers) {
  EXPECT_EQ(ErrorOf([&] { platform::files::ReadAll(Path(QStringLiteral("none.ini"))); }),
            platform::vb::ErrFileNotFound);
  EXPECT_EQ(ErrorOf([&] { platform::files::ReadAll(Path(QStringLiteral("no/none.ini"))); }),
            platform::vb::ErrPathNotFound);
  EXPECT_EQ(ErrorOf([&] { platform::files::DeleteFile(Path(QStringLiteral("none.ini"))); }),
            platform::vb::ErrFileNotFound);
  EXPECT_EQ(ErrorOf([&] { platform::files::WriteAtomic(Path(QStringLiteral("no/x.ini")), "x"); }),
            platform::vb::ErrPathNotFound);
  // A folder where a file is expected: an access error naming the path, not "File not found".
  EXPECT_EQ(ErrorOf([&] { platform::files::ReadAll(dir_.path()); }), platform::vb::ErrPathFileAccess);
  EXPECT_EQ(ErrorOf([&] { platform::files::WriteAtomic(dir_.path(), "x"); }), platform::vb::ErrPathFileAccess);
  try {
    platform::files::ReadAll(dir_.path());
  } catch (const platform::vb::Error& e) {
    EXPECT_EQ(e.path(), dir_.path());
  }
}

TEST_F(FilesTest, CopyFileReplacesTheTargetByteForByte) {
  const QByteArray bytes("[ a ]\r\nk = v\n\xe9\r", 15);
  const QString src = Write(QStringLiteral("s.ini"), bytes);
  const QString dst = Write(QStringLiteral("d.ini"), "older and longer content");
  platform::files::CopyFile(src, dst);
  EXPECT_EQ(Read(QStringLiteral("d.ini")), bytes);
  platform::files::SetFaultRule([](platform::files::Op o, const QString&) { return o == platform::files::Op::Copy; });
  EXPECT_EQ(ErrorOf([&] { platform::files::CopyFile(src, Path(QStringLiteral("e.ini"))); }),
            platform::vb::ErrPermissionDenied);
  EXPECT_FALSE(platform::files::FileExists(Path(QStringLiteral("e.ini"))));
}

// A copy reads no file through a link at its source: run as root, it would copy
// what another user's link in the car folder leads to (a file only root may
// read). It is refused, naming the link, and nothing is made. The commit's
// backup, which holds the file the commit writes through the user's own link,
// asks for the link to be followed.
TEST_F(FilesTest, CopyFileReadsThroughNoLinkUnlessAsked) {
  namespace files = platform::files;
  Write("private.txt", "root's own");
  Write("plain.txt", "plain");
  ASSERT_TRUE(QFile::link(Path("private.txt"), Path("link.txt")));
  ASSERT_TRUE(QFile::link(Path("gone.txt"), Path("dangling.txt")));
  const struct {
    const char* source;
    files::Links links;
    int error;
    const char* copied;  // nullptr: no copy made
  } rows[] = {
      {"plain.txt", files::Links::Refused, 0, "plain"},
      {"link.txt", files::Links::Refused, platform::vb::ErrPathFileAccess, nullptr},
      {"dangling.txt", files::Links::Refused, platform::vb::ErrPathFileAccess, nullptr},
      {"none.txt", files::Links::Refused, platform::vb::ErrFileNotFound, nullptr},
      {"link.txt", files::Links::Followed, 0, "root's own"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.source) + (row.links == files::Links::Followed ? " followed" : ""));
    QFile::remove(Path("copy.txt"));
    QString said, named;
    int error = 0;
    try {
      files::CopyFile(Path(row.source), Path("copy.txt"), {}, row.links);
    } catch (const platform::vb::Error& e) {
      error = e.number(), said = e.description(), named = e.path();
    }
    EXPECT_EQ(error, row.error);
    if (error) EXPECT_EQ(named, Path(row.source));
    if (error == platform::vb::ErrPathFileAccess) EXPECT_TRUE(said.contains("is a link")) << said.toStdString();
    if (row.copied)
      EXPECT_EQ(Read("copy.txt"), row.copied);
    else
      EXPECT_FALSE(QFileInfo::exists(Path("copy.txt")));
  }
  // A bounded read refusing links says the same of a link, wherever it leads.
  QByteArray bytes;
  EXPECT_EQ(files::ReadBounded(Path("link.txt"), 100, &bytes, files::Links::Refused), files::BoundedRead::NotAFile);
  EXPECT_EQ(files::ReadBounded(Path("plain.txt"), 100, &bytes, files::Links::Refused), files::BoundedRead::Read);
  EXPECT_EQ(bytes, "plain");
  EXPECT_EQ(files::ReadBounded(Path("link.txt"), 100, &bytes), files::BoundedRead::Read);
}

TEST_F(FilesTest, NamesBelowAFolderMatchWithoutRegardToCase) {
  QDir(dir_.path()).mkpath(QStringLiteral("Sim/Tracks/Monaco"));
  Write(QStringLiteral("Sim/Tracks/Monaco/TRACK.INI"), "x");
  EXPECT_EQ(platform::files::ResolveCaseInsensitive(Path(QStringLiteral("sim/tracks/monaco/track.ini"))),
            Path(QStringLiteral("Sim/Tracks/Monaco/TRACK.INI")));
  // A name that matches nothing is kept, so the caller's "not found" still names it.
  EXPECT_EQ(platform::files::ResolveCaseInsensitive(Path(QStringLiteral("sim/missing/track.ini"))),
            Path(QStringLiteral("Sim/missing/track.ini")));
  EXPECT_EQ(platform::files::ResolveCaseInsensitive(Path(QStringLiteral("Sim"))), Path(QStringLiteral("Sim")));
}

// A folder's count moves with every change of its entries, by this program or
// another, and only then; a folder moved away and replaced is another folder.
TEST_F(FilesTest, AFoldersChangeCountMovesWithEveryChangeOfItsEntries) {
  namespace files = platform::files;
  QDir().mkpath(Path("f"));
  QDir().mkpath(Path("other"));
  Write(QStringLiteral("f/a.txt"), "a");
  const auto count = [&] { return files::FolderChangeCount(Path("f")); };
  std::optional<quint64> last = count();
  ASSERT_TRUE(last.has_value());
  const struct {
    const char* what;
    std::function<void()> change;
    bool moves;
  } kCases[] = {
      {"nothing", [] {}, false},
      {"another folder's entry", [&] { Write(QStringLiteral("other/b.txt"), "b"); }, false},
      {"an entry made", [&] { Write(QStringLiteral("f/B.TXT"), "b"); }, true},
      {"an entry written", [&] { Write(QStringLiteral("f/a.txt"), "aa"); }, true},
      {"an entry renamed", [&] { QFile::rename(Path("f/B.TXT"), Path("f/c.txt")); }, true},
      {"a folder made in it", [&] { QDir().mkpath(Path("f/sub")); }, true},
      {"an entry removed", [&] { QFile::remove(Path("f/c.txt")); }, true},
      {"the folder moved away and another made",
       [&] {
         QDir().rename(Path("f"), Path("g"));
         QDir().mkpath(Path("f"));
       },
       true},
      {"an entry of the new folder", [&] { Write(QStringLiteral("f/d.txt"), "d"); }, true},
      {"an entry of the folder moved away", [&] { Write(QStringLiteral("g/e.txt"), "e"); }, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    c.change();
    const std::optional<quint64> now = count();
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(*now != *last, c.moves);
    last = now;
  }
  EXPECT_FALSE(files::FolderChangeCount(Path("missing")).has_value());
}

TEST_F(FilesTest, FolderListsRenamesDeletesAndFoldersForTheCarInstaller) {
  namespace files = platform::files;
  QDir().mkpath(Path("f/sub"));
  Write("f/b.txt", "b");
  Write("f/A.txt", "a");
  Write("f/c.txt", "c");
  QFile::link(Path("f/c.txt"), Path("f/link.txt"));
  // Files only, no links or folders, sorted without regard to case.
  EXPECT_EQ(files::ListFiles(Path("f")), (QStringList{"A.txt", "b.txt", "c.txt"}));
  EXPECT_THROW(files::ListFiles(Path("nothere")), platform::vb::Error);
  // A rename never replaces.
  try {
    files::RenameNoReplace(Path("f/b.txt"), Path("f/c.txt"));
    ADD_FAILURE() << "replaced an existing file";
  } catch (const platform::vb::Error& e) {
    EXPECT_EQ(e.number(), 58);
  }
  EXPECT_EQ(Read("f/c.txt"), "c");
  files::RenameNoReplace(Path("f/b.txt"), Path("f/sub/b.txt"));
  EXPECT_EQ(Read("f/sub/b.txt"), "b");
  // A read-only file is deleted all the same; a link goes, not its target.
  files::SetReadOnly(Path("f/A.txt"), true);
  files::DeleteFileForced(Path("f/A.txt"));
  files::DeleteFileForced(Path("f/link.txt"));
  EXPECT_FALSE(QFileInfo::exists(Path("f/A.txt")));
  EXPECT_EQ(Read("f/c.txt"), "c");
  // Folders: made once, removed only when empty, each step can be made to fail.
  files::MakeFolder(Path("f/new/"));
  EXPECT_THROW(files::MakeFolder(Path("f/new")), platform::vb::Error);
  EXPECT_THROW(files::MakeFolder(Path("f/x/y")), platform::vb::Error);
  EXPECT_THROW(files::RemoveFolder(Path("f/sub")), platform::vb::Error);
  files::SetFaultRule([](files::Op op, const QString&) { return op == files::Op::RemoveFolder; });
  EXPECT_THROW(files::RemoveFolder(Path("f/new")), platform::vb::Error);
  files::SetFaultRule({});
  files::RemoveFolder(Path("f/new"));
  EXPECT_FALSE(QFileInfo::exists(Path("f/new")));
}

TEST_F(FilesTest, WholeFoldersAreCopiedDeletedAndMovedWithoutFollowingLinks) {
  namespace files = platform::files;
  QDir().mkpath(Path("src/deep/er"));
  QDir().mkpath(Path("outside"));
  Write("src/a.txt", "a");
  Write("src/deep/er/b.txt", "b");
  Write("outside/keep.txt", "keep");
  QFile::link(Path("outside"), Path("src/deep/link"));
  // A copy fills in and replaces; the link is made again as a link, its text as it is.
  QDir().mkpath(Path("copy"));
  Write("copy/a.txt", "old");
  Write("copy/extra.txt", "extra");
  files::CopyFolder(Path("src"), Path("copy"));
  EXPECT_EQ(Read("copy/a.txt"), "a");
  EXPECT_EQ(Read("copy/deep/er/b.txt"), "b");
  EXPECT_EQ(Read("copy/extra.txt"), "extra");
  EXPECT_TRUE(QFileInfo(Path("copy/deep/link")).isSymLink());
  EXPECT_EQ(QFile::symLinkTarget(Path("copy/deep/link")), Path("outside"));
  EXPECT_EQ(ErrorOf([&] { files::CopyFolder(Path("nothere"), Path("x")); }), 76);
  // The copy holds every name, size and link text of the source (more is allowed); else the first it lacks.
  EXPECT_EQ(files::FirstNotCopied(Path("src"), Path("copy")), "");
  Write("copy/deep/er/b.txt", "bb");
  EXPECT_EQ(files::FirstNotCopied(Path("src"), Path("copy")), Path("src/deep/er/b.txt"));
  Write("copy/deep/er/b.txt", "b");
  QFile::remove(Path("copy/deep/link"));
  QFile::link(Path("src"), Path("copy/deep/link"));
  EXPECT_EQ(files::FirstNotCopied(Path("src"), Path("copy")), Path("src/deep/link"));
  // Without force a read-only file anywhere refuses the delete before anything goes.
  files::SetReadOnly(Path("copy/deep/er/b.txt"), true);
  EXPECT_EQ(ErrorOf([&] { files::DeleteFolder(Path("copy"), false); }), 70);
  EXPECT_EQ(Read("copy/a.txt"), "a");
  files::DeleteFolder(Path("copy"), true);
  EXPECT_FALSE(QFileInfo::exists(Path("copy")));
  // A delete takes the link away, never what it points at.
  QDir().mkpath(Path("linked"));
  QFile::link(Path("outside"), Path("linked/to"));
  files::DeleteFolder(Path("linked"), false);
  EXPECT_EQ(Read("outside/keep.txt"), "keep");
  // A move never replaces; across file systems it copies, then deletes the source.
  EXPECT_EQ(ErrorOf([&] { files::MoveFolder(Path("src"), Path("outside")); }), 58);
  files::MoveFolder(Path("src"), Path("moved"));
  EXPECT_EQ(Read("moved/deep/er/b.txt"), "b");
  files::SetFaultRule([](files::Op op, const QString&) { return op == files::Op::CrossDevice; });
  files::MoveFolder(Path("moved"), Path("across"));
  EXPECT_FALSE(QFileInfo::exists(Path("moved")));
  EXPECT_EQ(Read("across/a.txt"), "a");
  // A copy that fails across file systems is removed again and the source stays whole.
  files::SetFaultRule([](files::Op op, const QString& path) {
    return op == files::Op::CrossDevice || (op == files::Op::Copy && path.endsWith("b.txt"));
  });
  EXPECT_NE(ErrorOf([&] { files::MoveFolder(Path("across"), Path("back")); }), 0);
  EXPECT_FALSE(QFileInfo::exists(Path("back")));
  EXPECT_EQ(Read("across/deep/er/b.txt"), "b");
  // A source that cannot be deleted after the copy is filled in again from the copy, which goes.
  files::SetFaultRule([this](files::Op op, const QString& path) {
    return op == files::Op::CrossDevice || (op == files::Op::Remove && path == Path("across/deep/er/b.txt"));
  });
  EXPECT_NE(ErrorOf([&] { files::MoveFolder(Path("across"), Path("back")); }), 0);
  files::SetFaultRule({});
  EXPECT_FALSE(QFileInfo::exists(Path("back")));
  EXPECT_EQ(Read("across/a.txt"), "a");
  EXPECT_EQ(Read("across/deep/er/b.txt"), "b");
}

// What a run as root makes in another user's folder is that user's: the entry
// given (a file, a folder, a link itself), never what a folder that stood
// there holds, what a link leads to, or a file with a second name (which may
// be any file of the disk). A copy gives each entry as it makes it; a move
// (and a copy made for one) keeps every owner.
TEST_F(FilesTest, ARunAsRootGivesWhatItMakesToTheFoldersOwnerAndNothingElse) {
  namespace files = platform::files;
  if (::geteuid() != 0) GTEST_SKIP() << "it needs root, to make what another user's folder holds";
  const auto owner = [&](const QString& rel) {
    struct stat s {};
    return ::lstat(QFile::encodeName(Path(rel)).constData(), &s) == 0 ? int(s.st_uid) : -1;
  };
  const auto chown = [&](const QString& rel, uid_t uid) {
    ASSERT_EQ(::lchown(QFile::encodeName(Path(rel)).constData(), uid, gid_t(4343)), 0);
  };
  QDir().mkpath(Path("home/folder"));
  QDir().mkpath(Path("outside"));
  QDir().mkpath(Path("src/deep"));
  chown("home", 4242);
  Write("home/file", "made");
  Write("home/folder/inner", "stood there");
  Write("outside/target", "far");
  Write("outside/shadow", "secret");
  Write("src/deep/theirs", "theirs");
  chown("src/deep/theirs", 777);
  QFile::link(Path("outside/target"), Path("home/link"));
  ASSERT_EQ(::link(QFile::encodeName(Path("outside/shadow")).constData(),
                   QFile::encodeName(Path("home/second")).constData()), 0);
  for (const char* rel : {"home/file", "home/folder", "home/link", "home/second"}) files::GiveToFolderOwner(Path(rel));
  EXPECT_EQ(owner("home/file"), 4242);
  EXPECT_EQ(owner("home/folder"), 4242);
  EXPECT_EQ(owner("home/folder/inner"), 0);
  EXPECT_EQ(owner("home/link"), 4242);
  EXPECT_EQ(owner("outside/target"), 0);
  EXPECT_EQ(owner("outside/shadow"), 0);
  ASSERT_TRUE(files::MakePathForOwner(Path("home/a/b")));
  EXPECT_EQ(owner("home/a"), 4242);
  EXPECT_EQ(owner("home/a/b"), 4242);
  // A copy is the folder owner's entry by entry; a copy for a move, and a move across file systems, keep owners.
  files::CopyFolderUnsynced(Path("src"), Path("home/copy"));
  for (const char* rel : {"home/copy", "home/copy/deep", "home/copy/deep/theirs"}) EXPECT_EQ(owner(rel), 4242) << rel;
  files::CopyFolderUnsynced(Path("src"), Path("home/kept"), files::Owners::Kept);
  EXPECT_EQ(owner("home/kept/deep"), 0);
  EXPECT_EQ(owner("home/kept/deep/theirs"), 777);
  files::SetFaultRule([](files::Op op, const QString&) { return op == files::Op::CrossDevice; });
  files::MoveFolder(Path("src"), Path("home/moved"));
  files::SetFaultRule({});
  EXPECT_EQ(owner("home/moved"), 0);
  EXPECT_EQ(owner("home/moved/deep/theirs"), 777);
}

}  // namespace

// A pipe among the files is never read: the copies refuse it (75) at once, by
// name, and the walk before a copy finds it; a large file is copied whole.
TEST_F(FilesTest, CopiesRefuseAPipeAndCopyLargeFilesWhole) {
  namespace files = platform::files;
  QDir().mkpath(Path("src/deep"));
  Write("src/a.txt", "a");
  const QString pipe = Path("src/deep/pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
  EXPECT_EQ(files::FirstNonPlainEntry(Path("src")), pipe);
  const struct {
    const char* what;
    std::function<void()> copy;
  } cases[] = {
      {"one file", [&] { files::CopyFileUnsynced(pipe, Path("copy.bin")); }},
      {"a folder, unsynced", [&] { files::CopyFolderUnsynced(Path("src"), Path("copy1")); }},
      {"a folder", [&] { files::CopyFolder(Path("src"), Path("copy2")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.copy();
      ADD_FAILURE() << "copied";
    } catch (const platform::vb::Error& e) {
      EXPECT_EQ(e.number(), 75);
      EXPECT_EQ(e.path(), pipe);
    }
  }
  QFile::remove(pipe);
  EXPECT_EQ(files::FirstNonPlainEntry(Path("src")), "");
  // A name that is not UTF-8 is walked as it is, not lost.
  const QByteArray oddPipe = QFile::encodeName(Path("src/deep")) + "/\xe9pipe";
  ASSERT_EQ(::mkfifo(oddPipe.constData(), 0644), 0);
  EXPECT_EQ(files::FirstNonPlainEntry(Path("src")), QFile::decodeName(oddPipe));
  ::unlink(oddPipe.constData());
  // More than one chunk, with an odd tail.
  QByteArray big(3 * 1024 * 1024 + 17, '\0');
  for (qsizetype i = 0; i < big.size(); ++i) big[i] = char(i * 7);
  Write("src/big.bin", big);
  files::CopyFileUnsynced(Path("src/big.bin"), Path("big.bin"));
  EXPECT_EQ(Read("big.bin"), big);
}

// A copied folder's delete takes, entry by entry, only what the copy holds byte
// for byte at that moment, names walked as bytes (one that is not UTF-8
// included): a change of the same size, a file added before or during the
// delete, a copy changed since, stay where they are and are named.
TEST_F(FilesTest, ADeleteAfterACopyTakesOnlyWhatTheCopyHolds) {
  namespace files = platform::files;
  const QByteArray src = QFile::encodeName(Path("src")), odd = "\xe9t\xe9.txt";
  const auto relink = [&](const char* text) {
    QFile::remove(Path("copy/link"));
    ASSERT_EQ(::symlink(text, QFile::encodeName(Path("copy/link")).constData()), 0);
  };
  const struct {
    const char* what;
    std::function<void()> change;  // after the copy, before the delete
    files::FaultRule during;       // acts while the delete runs
    QList<QByteArray> stayed;      // relative to src
  } rows[] = {
      {"the copy holds everything", [] {}, {}, {}},
      {"a change of the same size", [&] { Write("src/deep/b.txt", "B"); }, {}, {"deep/b.txt"}},
      {"a file added", [&] { Write("src/deep/new.txt", "new"); }, {}, {"deep/new.txt"}},
      {"the copy's file changed", [&] { Write("copy/a.txt", "A"); }, {}, {"a.txt"}},
      {"the copy's link of another text", [&] { relink("deep"); }, {}, {"link"}},
      {"a folder where the copy's file was",
       [&] {
         QFile::remove(Path("copy/a.txt"));
         QDir().mkpath(Path("copy/a.txt"));
       },
       {},
       {"a.txt"}},
      {"a change of the same size to a name that is not UTF-8",
       [&] { testsupport::PutAsBytes(src + '/' + odd, "SUMMER"); }, {}, {odd}},
      {"a file saved into a folder while it is deleted", [] {},
       [&](files::Op op, const QString& path) {
         if (op == files::Op::Remove && path == Path("src/link")) Write("src/late.txt", "late");
         return false;
       },
       {"late.txt"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    testsupport::RemoveTreeAsBytes(src);
    testsupport::RemoveTreeAsBytes(QFile::encodeName(Path("copy")));
    QDir().mkpath(Path("src/deep"));
    Write("src/a.txt", "a");
    Write("src/deep/b.txt", "b");
    ASSERT_EQ(::symlink("a.txt", QFile::encodeName(Path("src/link")).constData()), 0);
    testsupport::PutAsBytes(src + '/' + odd, "summer");
    files::CopyFolderUnsynced(Path("src"), Path("copy"));
    ASSERT_EQ(testsupport::LeavesAsBytes(QFile::encodeName(Path("copy"))),
              (QList<QByteArray>{"a.txt", "deep/b.txt", "link", odd}));
    row.change();
    files::SetFaultRule(row.during);
    const QStringList stayed = files::DeleteWhatCopyHolds(Path("src"), Path("copy"));
    files::SetFaultRule({});
    QStringList named;
    for (const QByteArray& rel : row.stayed) named << QFile::decodeName(src + '/' + rel);
    EXPECT_EQ(stayed, named);
    EXPECT_EQ(testsupport::LeavesAsBytes(src), row.stayed);
    EXPECT_EQ(QFileInfo::exists(Path("src")), !row.stayed.isEmpty());
  }
  testsupport::RemoveTreeAsBytes(src);
  testsupport::RemoveTreeAsBytes(QFile::encodeName(Path("copy")));
}

namespace {

// Every entry under a folder (the folder itself as "") with its mode bits.
QMap<QString, int> ModesUnder(const QString& root) {
  QMap<QString, int> out;
  const auto add = [&](const QString& path) {
    struct stat s {};
    if (::lstat(QFile::encodeName(path).constData(), &s) == 0 && !S_ISLNK(s.st_mode))
      out.insert(QDir(root).relativeFilePath(path) == "." ? "" : QDir(root).relativeFilePath(path),
                 int(s.st_mode & 07777));
  };
  add(root);
  QDirIterator all(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDirIterator::Subdirectories);
  while (all.hasNext()) add(all.next());
  return out;
}

// A copy and a move across file systems keep each entry's mode as a rename
// would, whatever the process's mask: a private file stays private, a file its
// group may write stays so, a folder only its owner may enter, or one no one
// may write into, keeps that too; the files copied one by one keep theirs.
TEST_F(FilesTest, CopiesAndMovesKeepEachEntrysMode) {
  namespace files = platform::files;
  const auto make = [&] {
    QDir().mkpath(Path("src/private"));
    QDir().mkpath(Path("src/locked"));
    const struct {
      const char* rel;
      mode_t mode;
    } entries[] = {{"src/a.txt", 0600},      {"src/b.txt", 0664},    {"src/run.sh", 0775},
                   {"src/private/c", 0640}, {"src/locked/d", 0444}, {"src/private", 0700},
                   {"src/locked", 0555},    {"src", 0751}};
    for (const auto& e : entries) {
      if (!QString(e.rel).endsWith("private") && !QString(e.rel).endsWith("locked") && QString(e.rel) != "src")
        Write(e.rel, e.rel);
      ASSERT_EQ(::chmod(QFile::encodeName(Path(e.rel)).constData(), e.mode), 0) << e.rel;
    }
  };
  const auto removeAll = [&] {
    for (const char* folder : {"src", "copy", "files"}) {
      if (QFileInfo::exists(Path(folder))) QProcess::execute("chmod", {"-R", "u+rwx", Path(folder)});
      testsupport::RemoveTreeAsBytes(QFile::encodeName(Path(folder)));
    }
  };
  const struct {
    const char* what;
    std::function<void()> copy;
  } ways[] = {
      {"a copy", [&] { files::CopyFolderUnsynced(Path("src"), Path("copy")); }},
      {"a copy for a move", [&] { files::CopyFolderUnsynced(Path("src"), Path("copy"), files::Owners::Kept); }},
      {"a synced copy", [&] { files::CopyFolder(Path("src"), Path("copy")); }},
      {"a move across file systems",
       [&] {
         files::SetFaultRule([](files::Op op, const QString&) { return op == files::Op::CrossDevice; });
         files::MoveFolder(Path("src"), Path("copy"));
         files::SetFaultRule({});
       }},
  };
  for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(way.what) + ", mask 0" + std::to_string(mask / 8) + std::to_string(mask % 8));
      removeAll();
      make();
      const QMap<QString, int> before = ModesUnder(Path("src"));
      const mode_t old = ::umask(mask);
      way.copy();
      ::umask(old);
      EXPECT_EQ(ModesUnder(Path("copy")), before);
      EXPECT_EQ(Read("copy/private/c"), "src/private/c");
    }
    SCOPED_TRACE("files one by one");
    removeAll();
    make();
    QDir().mkpath(Path("files"));
    const mode_t old = ::umask(mask);
    files::CopyFilesUnsynced({{Path("src/a.txt"), Path("files/a.txt")}, {Path("src/b.txt"), Path("files/b.txt")}});
    files::CopyFileUnsynced(Path("src/run.sh"), Path("files/run.sh"));
    ::umask(old);
    EXPECT_EQ(ModesUnder(Path("files")).value("a.txt"), 0600);
    EXPECT_EQ(ModesUnder(Path("files")).value("b.txt"), 0664);
    EXPECT_EQ(ModesUnder(Path("files")).value("run.sh"), 0775);
  }
  removeAll();
}

// What the check before a delete lets go is what the delete takes, by one rule:
// a folder of the user's own, read-only, is opened to its owner while it is
// emptied, so it does not stand in the way; the folder that holds the top one
// is never opened, so a read-only one bars the top folder before anything is
// deleted. A folder opened to be emptied gets its mode back through its handle:
// one put in its place while the delete stopped keeps its own.
TEST_F(FilesTest, TheCheckBeforeADeleteAndTheDeleteGoByOneRule) {
  namespace files = platform::files;
  const passwd* user = ::getpwnam("nobody");
  if (!user) GTEST_SKIP() << "it needs the user nobody to delete as";
  const struct {
    const char* what;
    const char* readOnly;  // made mode 0555 (the tree's folders are 0755)
    bool barred;           // the top folder named as one that may not go
  } rows[] = {
      {"a read-only folder of the user's in the tree", "up/top/disc", false},
      {"the top folder read-only", "up/top", false},
      {"a read-only folder above the top one", "up", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    QDir().mkpath(Path("up/top/disc"));
    Write("up/top/disc/inner.3do", "model");
    Write("up/top/a.txt", "a");
    if (::geteuid() == 0) ASSERT_EQ(QProcess::execute("chown", {"-R", QString::number(user->pw_uid), dir_.path()}), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Path(row.readOnly)).constData(), 0555), 0);
    const int answer = testsupport::InChildAs(user->pw_uid, user->pw_gid, [&] {
      const auto barred = files::FirstBarredEntry(Path("up/top"), true, true);
      if (bool(barred) != row.barred || (barred && (barred->path != Path("up/top") || barred->unreadable))) return 1;
      if (barred) return QFileInfo::exists(Path("up/top/disc/inner.3do")) ? 0 : 2;
      files::DeleteFolder(Path("up/top"), true);
      return QFileInfo::exists(Path("up/top")) ? 3 : 0;
    });
    EXPECT_EQ(answer, 0) << "1: the check said otherwise, 2: something deleted, 3: not deleted";
    (void)::chmod(QFile::encodeName(Path(row.readOnly)).constData(), 0755);  // gone where the delete took it
    testsupport::RemoveTreeAsBytes(QFile::encodeName(Path("up")));
  }
  // The delete stops at its second file, and meanwhile the read-only folder is taken away and another put in its
  // place: the one it opened gets its mode back, the other keeps its own.
  QDir().mkpath(Path("ro"));
  Write("ro/a.txt", "a");
  Write("ro/b.txt", "b");
  if (::geteuid() == 0) ASSERT_EQ(QProcess::execute("chown", {"-R", QString::number(user->pw_uid), dir_.path()}), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(Path("ro")).constData(), 0555), 0);
  const int swapped = testsupport::InChildAs(user->pw_uid, user->pw_gid, [&] {
    int removes = 0;
    files::SetFaultRule([&](files::Op op, const QString&) {
      if (op != files::Op::Remove || ++removes < 2) return false;
      return ::rename(QFile::encodeName(Path("ro")).constData(), QFile::encodeName(Path("away")).constData()) == 0 &&
             ::mkdir(QFile::encodeName(Path("ro")).constData(), 0700) == 0;
    });
    const int error = ErrorOf([&] { files::DeleteFolder(Path("ro"), true); });
    files::SetFaultRule({});
    return error == 0 ? 1 : 0;
  });
  EXPECT_EQ(swapped, 0) << "1: the delete did not stop";
  EXPECT_EQ(ModesUnder(Path("away")).value(""), 0555) << "the folder it opened, its mode given back";
  EXPECT_EQ(ModesUnder(Path("ro")).value(""), 0700) << "the folder put in its place, untouched";
  ::chmod(QFile::encodeName(Path("away")).constData(), 0755);
}

#if defined(__x86_64__)
// The calls that hand what a copy makes over to another owner (geteuid, the
// chown family), counted in a process whose filter traps each of them: the
// handler counts it and answers as the system would (a change of owner refused).
volatile sig_atomic_t ownerCalls = 0;
uid_t effectiveId = 0;

void CountOwnerCall(int, siginfo_t* info, void* context) {
  ownerCalls = ownerCalls + 1;
  auto* registers = static_cast<ucontext_t*>(context);
  registers->uc_mcontext.gregs[REG_RAX] = info->si_syscall == SYS_geteuid ? greg_t(effectiveId) : greg_t(-EPERM);
}

bool TrapOwnerCalls() {
  effectiveId = ::geteuid();
  struct sigaction action {};
  action.sa_sigaction = CountOwnerCall;
  action.sa_flags = SA_SIGINFO;
  if (::sigaction(SIGSYS, &action, nullptr) != 0) return false;
  constexpr auto jump = [](__u32 nr, __u8 toTrap) {
    return sock_filter BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nr, toTrap, 0);
  };
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      jump(SYS_geteuid, 5),
      jump(SYS_fchown, 4),
      jump(SYS_fchownat, 3),
      jump(SYS_chown, 2),
      jump(SYS_lchown, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A copy made by a user (not root, who alone gives anything away) asks who it
// runs as once, whatever it copies, and changes no owner: a tree of 40 files
// and 40 files copied one after another cost as many such calls as one file.
TEST_F(FilesTest, ACopyAsAUserMakesNoOwnerCallPerFile) {
  namespace files = platform::files;
  const passwd* user = ::getpwnam("nobody");
  if (::geteuid() == 0 && !user) GTEST_SKIP() << "as root it needs the user nobody to copy as";
  for (const int n : {1, 40}) {
    QDir().mkpath(Path(QString("tree%1/deep").arg(n)));
    for (int i = 0; i < n; ++i) Write(QString("tree%1/deep/f%2").arg(n).arg(i), "x");
  }
  QDir().mkpath(Path("files"));
  if (::geteuid() == 0) ASSERT_EQ(QProcess::execute("chown", {"-R", QString::number(user->pw_uid), dir_.path()}), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(user->pw_gid, user->pw_gid, user->pw_gid) ||
                             ::setresuid(user->pw_uid, user->pw_uid, user->pw_uid)))
      ::_exit(120);
    if (!TrapOwnerCalls()) ::_exit(121);
    QList<int> calls;
    for (const int n : {1, 40}) {
      int before = ownerCalls;
      files::CopyFolderUnsynced(Path(QString("tree%1").arg(n)), Path(QString("copy%1").arg(n)));
      calls << ownerCalls - before;
      QList<std::pair<QString, QString>> copies;
      for (int i = 0; i < n; ++i)
        copies.append({Path(QString("tree%1/deep/f%2").arg(n).arg(i)), Path(QString("files/%1-%2").arg(n).arg(i))});
      before = ownerCalls;
      files::CopyFilesUnsynced(copies);
      calls << ownerCalls - before;
    }
    std::printf("owner calls for 1 and 40 files: tree %d and %d, one by one %d and %d\n", calls[0], calls[2], calls[1],
                calls[3]);
    std::fflush(stdout);
    ::_exit(calls[0] == calls[2] && calls[1] == calls[3] && calls[2] <= 1 && calls[3] <= 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "120: no user, 121: no filter, 1: calls per file";
  EXPECT_EQ(Read("copy40/deep/f39"), "x");
}
#endif

}  // namespace
