#include "app/workingcopies.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "app/globals.h"
#include "app/inifile.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/vb.h"
#include "support/fixtures.h"

namespace {

using namespace tavrin;

TEST(WorkingCopyNames, DerivedSoundlyFromAnyPath) {
  const struct {
    const char* path;
    const char* working;
    const char* standard;
  } cases[] = {
      {"/sim/orvo_ai.ini", "/sim/orvo_ai.vesk", "/sim/orvo_ai.svesk"},
      {"/sim/DRIVER.INI", "/sim/DRIVER.vesk", "/sim/DRIVER.svesk"},
      {"/sim/ai_fast.Ini", "/sim/ai_fast.vesk", "/sim/ai_fast.svesk"},
      {"/sim/notes.txt", "/sim/notes.txt.vesk", "/sim/notes.txt.svesk"},  // never the file itself
      {"abc", "abc.vesk", "abc.svesk"},
      {"a", "a.vesk", "a.svesk"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WorkingCopyName(QString::fromLatin1(c.path)), QString::fromLatin1(c.working)) << c.path;
    EXPECT_EQ(StandardWorkingCopyName(QString::fromLatin1(c.path)), QString::fromLatin1(c.standard)) << c.path;
    if (*c.path) {
      EXPECT_TRUE(IsWorkingCopyName(QString::fromLatin1(c.working)));
      EXPECT_TRUE(IsWorkingCopyName(QString::fromLatin1(c.standard)));
      EXPECT_FALSE(IsWorkingCopyName(QString::fromLatin1(c.path)));
    }
  }
  EXPECT_FALSE(IsWorkingCopyName(QStringLiteral("/sim/x.vesk/orvo_ai.ini")));
  EXPECT_EQ(BackupName(QStringLiteral("/sim/driver.ini")), QStringLiteral("/sim/driver.ini_backup"));
}

class WorkingCopyTest : public testsupport::TempFolderTest {
 protected:
  QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }
  // A working copy as the program writes it: claimed, then written; the copy
  // that writes it knows it as its own.
  QString WriteOwn(const QString& name, const QByteArray& bytes) const {
    EXPECT_TRUE(ClaimWorkingCopy(Path(name)).ours) << name.toStdString();
    platform::files::WriteAtomic(Path(name), bytes);
    return Path(name);
  }
};

TEST_F(WorkingCopyTest, CopyIniFileCompactsSectionLinesAndEndsEveryLineWithCrLf) {
  const struct {
    QByteArray source;
    QByteArray target;
  } cases[] = {
      {"[ driver_1 ]\r\nteam_number = 3\r\n\r\n", "[driver_1]\r\nteam_number = 3\r\n\r\n"},
      {"[ a ]\nk = 1", "[a]\r\nk = 1\r\n"},  // last line without line end
      {"", ""},
      {"[ a\tb ]\r\n", "[a\tb]\r\n"},                            // tabs stay
      {"[ a ] ; AI values\r\n", "[a];AIvalues\r\n"},             // the whole line loses its blanks
      {"  [ a ]\r\nk = [ x ]\r\n", "  [ a ]\r\nk = [ x ]\r\n"},  // only lines that start with "["
      {"a\rb\n\xe9 \r\n", "a\r\nb\r\n\xe9 \r\n"},
      {"a\n\rb", "a\r\n\r\nb\r\n"},  // LF then CR: two line ends
      {"\r\r\n[ x ]\r[", "\r\n\r\n[x]\r\n[\r\n"},
  };
  for (const auto& c : cases) {
    const QString source = Write(QStringLiteral("s.ini"), c.source);
    ASSERT_TRUE(CopyIniFile(source, Path(QStringLiteral("s.vesk"))));
    EXPECT_EQ(Read(QStringLiteral("s.vesk")), c.target) << c.source.toStdString();
  }
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(WorkingCopyTest, CopyIniFileFailsWholeWithOneMessage) {
  const QString target = Write(QStringLiteral("t.vesk"), "uncommitted edits\r\n");
  EXPECT_FALSE(CopyIniFile(Path(QStringLiteral("none.ini")), target));
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].text,
            testsupport::WithPath(QStringLiteral("53\nFile not found"), Path(QStringLiteral("none.ini"))));
  EXPECT_EQ(dialogs_->shown()[0].title, QStringLiteral("Tavrin"));
  EXPECT_EQ(dialogs_->shown()[0].icon, platform::dialogs::Icon::Information);
  EXPECT_EQ(Read(QStringLiteral("t.vesk")), QByteArray("uncommitted edits\r\n"));

  dialogs_->Clear();
  const QString source = Write(QStringLiteral("s.ini"), "[ a ]\r\nk=1\r\n");
  platform::files::SetFaultRule(
      [](platform::files::Op op, const QString&) { return op == platform::files::Op::Rename; });
  EXPECT_FALSE(CopyIniFile(source, target));
  EXPECT_FALSE(CopyIniFile(source, Path(QStringLiteral("new.vesk"))));
  EXPECT_EQ(dialogs_->shown().size(), 2);
  EXPECT_EQ(Read(QStringLiteral("t.vesk")), QByteArray("uncommitted edits\r\n"));
  EXPECT_EQ(Files(), (QStringList{QStringLiteral("s.ini"), QStringLiteral("t.vesk")})) << "no half-written file";
}

TEST_F(WorkingCopyTest, SaveIniFileCommitsWithABackup) {
  const QString target = Write(QStringLiteral("driver.ini"), "old\r\n");
  const QString wc = WriteOwn(QStringLiteral("driver.vesk"), "new\r\n");
  ASSERT_TRUE(SaveIniFile(target, wc, false));
  EXPECT_EQ(Read(QStringLiteral("driver.ini")), QByteArray("new\r\n"));
  EXPECT_EQ(Read(QStringLiteral("driver.ini_backup")), QByteArray("old\r\n"));
  EXPECT_EQ(Read(QStringLiteral("driver.vesk")), QByteArray("new\r\n"));

  // A second commit: the backup holds the content as it was before it. Read-only
  // target and backup are committed all the same.
  WriteOwn(QStringLiteral("driver.vesk"), "newer\r\n");
  platform::files::SetReadOnly(target, true);
  platform::files::SetReadOnly(BackupName(target), true);
  ASSERT_TRUE(SaveIniFile(target, wc, true));
  EXPECT_EQ(Read(QStringLiteral("driver.ini")), QByteArray("newer\r\n"));
  EXPECT_EQ(Read(QStringLiteral("driver.ini_backup")), QByteArray("new\r\n"));
  EXPECT_EQ(Files(), (QStringList{QStringLiteral("driver.ini"), QStringLiteral("driver.ini_backup")}))
      << "neither the working copy nor a temporary copy is left";
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(WorkingCopyTest, AFailedCommitLeavesTheOldFileAndTheWorkingCopy) {
  const struct {
    const char* step;
    platform::files::Op op;
    const char* path;  // the file whose operation fails
  } steps[] = {
      {"clearing the read-only attribute", platform::files::Op::SetAttributes, "orvo_ai.ini"},
      {"writing the backup", platform::files::Op::Write, "orvo_ai.ini_backup"},
      {"renaming the backup", platform::files::Op::Rename, "orvo_ai.ini_backup"},
      {"writing the target", platform::files::Op::Write, "orvo_ai.ini"},
      {"renaming over the target", platform::files::Op::Rename, "orvo_ai.ini"},
  };
  for (const auto& s : steps) {
    dialogs_->Clear();
    const QString target = Write(QStringLiteral("orvo_ai.ini"), "old\r\n");
    const QString wc = WriteOwn(QStringLiteral("orvo_ai.vesk"), "edited\r\n");
    platform::files::SetReadOnly(target, true);
    const QString failing = Path(QString::fromLatin1(s.path));
    platform::files::SetFaultRule([&](platform::files::Op op, const QString& p) { return op == s.op && p == failing; });
    EXPECT_FALSE(SaveIniFile(target, wc, true)) << s.step;
    platform::files::SetFaultRule({});
    EXPECT_EQ(Read(QStringLiteral("orvo_ai.ini")), QByteArray("old\r\n")) << s.step;
    EXPECT_TRUE(platform::files::IsReadOnly(target)) << s.step;
    EXPECT_EQ(Read(QStringLiteral("orvo_ai.vesk")), QByteArray("edited\r\n")) << s.step;
    EXPECT_EQ(dialogs_->shown().size(), 1) << s.step;
    platform::files::SetReadOnly(target, false);
    QFile::remove(BackupName(target));
  }
  // Missing target or working copy: one box, nothing made.
  dialogs_->Clear();
  QFile::remove(Path(QStringLiteral("orvo_ai.ini")));
  EXPECT_FALSE(SaveIniFile(Path(QStringLiteral("orvo_ai.ini")), Path(QStringLiteral("orvo_ai.vesk")), true));
  EXPECT_FALSE(SaveIniFile(Write(QStringLiteral("x.ini"), "x"), Path(QStringLiteral("none.vesk")), true));
  ASSERT_EQ(dialogs_->shown().size(), 2);
  EXPECT_EQ(dialogs_->shown()[0].text,
            testsupport::WithPath(QStringLiteral("53\nFile not found"), Path(QStringLiteral("orvo_ai.ini"))));
  EXPECT_EQ(Files(), (QStringList{QStringLiteral("orvo_ai.vesk"), QStringLiteral("x.ini")}));
}

TEST_F(WorkingCopyTest, StandardCopiesNeverTouchTheCurrentWorkingCopy) {
  const QString chosen = Write(QStringLiteral("ai_mine.ini"), "[ a ]\r\nk=1\r\n");
  AIFilePath = chosen;
  AIWorkingCopy = WorkingCopyName(chosen);
  testsupport::WriteBytes(AIWorkingCopy, "[a]\r\nk=saved but not committed\r\n");

  StandardAIWorkingCopy = QStringLiteral("unchanged");
  EXPECT_FALSE(MakeStandardAIWorkingCopy(QString()));
  EXPECT_EQ(StandardAIWorkingCopy, QStringLiteral("unchanged"));

  ASSERT_TRUE(MakeStandardAIWorkingCopy(chosen));  // the standard file is the chosen file
  EXPECT_EQ(StandardAIWorkingCopy, Path(QStringLiteral("ai_mine.svesk")));
  EXPECT_EQ(Read(QStringLiteral("ai_mine.svesk")), QByteArray("[a]\r\nk=1\r\n"));
  EXPECT_EQ(Read(QStringLiteral("ai_mine.vesk")), QByteArray("[a]\r\nk=saved but not committed\r\n"));

  EXPECT_FALSE(MakeStandardDriverWorkingCopy(Path(QStringLiteral("none.ini"))));  // copy failed: not made
  EXPECT_EQ(dialogs_->shown().size(), 1);
}

// Only the working copies this copy made and last wrote go: not a chosen
// file, not a copy another program wrote, not one that is gone (nothing to say).
TEST_F(WorkingCopyTest, DeletingWorkingCopiesDeletesOnlyOurFiles) {
  AIWorkingCopy = WriteOwn(QStringLiteral("orvo_ai.vesk"), "x");
  DriverWorkingCopy = Write(QStringLiteral("driver.ini"), "a chosen file, not a copy");
  StandardAIWorkingCopy = WriteOwn(QStringLiteral("ai_std.svesk"), "x");
  StandardDriverWorkingCopy = WriteOwn(QStringLiteral("driver_std.svesk"), "x");
  QFile::remove(StandardDriverWorkingCopy);  // already gone
  const QString foreign = Write(QStringLiteral("ai_other.vesk"), "another program's");
  ASSERT_TRUE(ClaimWorkingCopy(AIWorkingCopy).ours);
  DeleteAIWorkingCopy();
  DeleteDriverWorkingCopy();
  DeleteStandardAIWorkingCopy();
  DeleteStandardDriverWorkingCopy();
  DeleteOwnWorkingCopy(foreign);
  EXPECT_EQ(Files(), (QStringList{QStringLiteral("ai_other.vesk"), QStringLiteral("driver.ini")}));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
  EXPECT_FALSE(HoldsWorkingCopy(AIWorkingCopy)) << "a deleted working copy's lock is given back";
  EXPECT_FALSE(QFile::exists(WorkingCopyLockPath(AIWorkingCopy)));
}

// A working copy's lock path that is a second name of a private file (a hard
// link put there) is locked as it stands: the private file keeps its mode, its
// bytes and both names when the working copy is written and deleted. It is
// empty and this user's, as a lock file is: only its second name tells it apart.
TEST_F(WorkingCopyTest, ALockPathThatNamesAPrivateFileLeavesThatFileAsItIs) {
  const QString wc = Path(QStringLiteral("orvo_ai.vesk"));
  const QString privateFile = Write(QStringLiteral("private.txt"), "");
  const QByteArray privateName = QFile::encodeName(privateFile);
  ASSERT_EQ(::chmod(privateName.constData(), 0600), 0);
  ASSERT_EQ(::link(privateName.constData(), QFile::encodeName(WorkingCopyLockPath(wc)).constData()), 0);
  AIWorkingCopy = WriteOwn(QStringLiteral("orvo_ai.vesk"), "x");
  DeleteAIWorkingCopy();
  struct stat s {};
  ASSERT_EQ(::stat(privateName.constData(), &s), 0);
  EXPECT_EQ(s.st_mode & 07777, mode_t(0600));
  EXPECT_EQ(s.st_nlink, nlink_t(2)) << "the name at the lock's path was removed";
  EXPECT_EQ(Read(QStringLiteral("private.txt")), "");
  EXPECT_TRUE(QFile::exists(WorkingCopyLockPath(wc)));
}

// A commit puts over the chosen file only the working copy this copy last
// wrote: the same file with the same bytes. Any other is refused in one box
// naming it, and every file stays as it was.
TEST_F(WorkingCopyTest, ACommitRefusesAWorkingCopyThisCopyDidNotLastWrite) {
  const struct {
    const char* how;
    bool writtenByThisCopy;  // before the change
    void (*change)(const QString& wc, const QString& other);
  } rows[] = {
      {"never written by this copy", false, [](const QString& wc, const QString&) { testsupport::WriteBytes(wc, "[a]\r\nk=2\r\n"); }},
      {"replaced by another file with the same bytes", true,
       [](const QString& wc, const QString& other) {
         testsupport::WriteBytes(other, testsupport::ReadBytes(wc));
         ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(wc).constData()), 0);
       }},
      {"changed in place", true, [](const QString& wc, const QString&) {
         QFile f(wc);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
         f.write("k=3\r\n");
       }},
  };
  for (const auto& row : rows) {
    ResetGlobals();
    dialogs_->Clear();
    const QString target = Write(QStringLiteral("ai_x.ini"), "[a]\r\nk=0\r\n");
    QFile::remove(Path(QStringLiteral("ai_x.vesk")));
    const QString wc = row.writtenByThisCopy ? WriteOwn(QStringLiteral("ai_x.vesk"), "[a]\r\nk=1\r\n")
                                             : Path(QStringLiteral("ai_x.vesk"));
    ASSERT_TRUE(ClaimWorkingCopy(wc).ours) << row.how << ": held, but not last written, by this copy";
    row.change(wc, Path(QStringLiteral("other")));
    const QByteArray written = Read(QStringLiteral("ai_x.vesk"));
    EXPECT_FALSE(SaveIniFile(target, wc, true)) << row.how;
    ASSERT_EQ(dialogs_->shown().size(), 1) << row.how;
    EXPECT_EQ(dialogs_->shown()[0].text, NotOwnWorkingCopyMessage(wc, target)) << row.how;
    EXPECT_TRUE(dialogs_->shown()[0].text.contains(wc)) << row.how;
    EXPECT_EQ(Read(QStringLiteral("ai_x.ini")), QByteArray("[a]\r\nk=0\r\n")) << row.how;
    EXPECT_EQ(Read(QStringLiteral("ai_x.vesk")), written) << row.how;
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("ai_x.ini"), QStringLiteral("ai_x.vesk")})) << row.how;

    // Written again by this copy, it is its own again.
    WriteOwn(QStringLiteral("ai_x.vesk"), "[a]\r\nk=4\r\n");
    EXPECT_TRUE(SaveIniFile(target, wc, false)) << row.how;
    EXPECT_EQ(Read(QStringLiteral("ai_x.ini")), QByteArray("[a]\r\nk=4\r\n")) << row.how;
    QFile::remove(BackupName(target));
  }
}

// What stands on the lock's path decides: a copy that holds it, or a lock that
// cannot be taken (fails closed), keeps a leftover where it is, unsaid; a free
// lock makes it a leftover of an earlier run, set aside and said.
TEST_F(WorkingCopyTest, ALeftoverIsSetAsideOnlyWhenNoCopyHoldsIt) {
  const QString chosen = Write(QStringLiteral("ai_mine.ini"), "[a]\r\nk=1\r\n");
  const QString wc = Write(QStringLiteral("ai_mine.vesk"), "[a]\r\nk=another copy's edit\r\n");
  const QString lockPath = WorkingCopyLockPath(wc);
  EXPECT_EQ(lockPath, Path(QStringLiteral(".ai_mine.vesk.lock")));
  const struct {
    const char* holder;
    bool heldByAnotherCopy;
  } rows[] = {{"another copy holds the lock", true}, {"a folder stands at the lock's path", false}};
  for (const auto& row : rows) {
    ResetGlobals();
    dialogs_->Clear();
    platform::filelock::Lock other;
    if (row.heldByAnotherCopy) {
      other = platform::filelock::Lock(lockPath);
      ASSERT_TRUE(other.locked());
    } else {
      ASSERT_TRUE(QDir().mkdir(lockPath));
    }
    EXPECT_TRUE(KeepLeftoverWorkingCopy(chosen, wc, QStringLiteral("ai_")).kept.isEmpty()) << row.holder;
    const WorkingCopyClaim claim = ClaimWorkingCopy(wc);
    EXPECT_FALSE(claim.ours) << row.holder;
    EXPECT_EQ(claim.heldByAnotherCopy, row.heldByAnotherCopy) << row.holder;
    EXPECT_EQ(claim.problem.isEmpty(), row.heldByAnotherCopy) << row.holder;
    EXPECT_FALSE(MakeWorkingCopiesCurrentOrSay({{chosen, wc, QStringLiteral("ai_")}}, MakeCurrentAt::Start, false))
        << row.holder;
    ASSERT_EQ(dialogs_->shown().size(), 1) << row.holder;
    EXPECT_EQ(dialogs_->shown()[0].text, FilesOpenElsewhereMessage({chosen}, claim)) << row.holder;
    EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(row.heldByAnotherCopy
                                                         ? QStringLiteral("Another copy of Tavrin has these files open:\n")
                                                         : QStringLiteral("Tavrin cannot tell whether")))
        << row.holder;
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("ai_mine.ini"), QStringLiteral("ai_mine.vesk")})) << row.holder;
    other.Release();
    QDir().rmdir(lockPath);
  }

  ResetGlobals();
  dialogs_->Clear();
  const QString kept = KeepLeftoverWorkingCopy(chosen, wc, QStringLiteral("ai_")).kept;
  ASSERT_FALSE(kept.isEmpty());
  EXPECT_EQ(testsupport::ReadBytes(kept), QByteArray("[a]\r\nk=another copy's edit\r\n"));
  EXPECT_EQ(dialogs_->shown().size(), 1);
  EXPECT_TRUE(HoldsWorkingCopy(wc)) << "the lock is this copy's now";
}

// Files of which one is open elsewhere: none is taken, and the one box names
// exactly that one (the other is not open anywhere else).
TEST_F(WorkingCopyTest, FilesAreClaimedAllOrNone) {
  const QStringList files{Path(QStringLiteral("ai.ini")), Path(QStringLiteral("driver.ini"))};
  const QStringList copies{WorkingCopyName(files[0]), WorkingCopyName(files[1])};
  const QList<WorkingCopyOf> both{{files[0], copies[0], QStringLiteral("ai_")},
                                  {files[1], copies[1], QStringLiteral("driver_")}};
  {
    platform::filelock::Lock other(WorkingCopyLockPath(copies[1]));
    ASSERT_TRUE(other.locked());
    EXPECT_FALSE(MakeWorkingCopiesCurrentOrSay(both, MakeCurrentAt::Start, false));
    EXPECT_FALSE(HoldsWorkingCopy(copies[0]));
    ASSERT_EQ(dialogs_->shown().size(), 1);
    EXPECT_EQ(dialogs_->shown()[0].text,
              QStringLiteral("Another copy of Tavrin has these files open:\n%1\n\n"
                             "Go on with them in that copy, or close it and start Tavrin again.")
                  .arg(files[1]));
  }
  // Claimed before read: a file held elsewhere is said to be held, whatever its read would say, and a read that
  // fails once every file is claimed gives every claim back.
  const QList<WorkingCopyOf> unreadable{{files[0], copies[0], QStringLiteral("ai_")},
                                        {Path(QStringLiteral("folder.ini")), WorkingCopyName(Path(QStringLiteral("folder.ini"))),
                                         QStringLiteral("driver_")}};
  ASSERT_TRUE(QDir().mkpath(unreadable[1].file));
  {
    platform::filelock::Lock other(WorkingCopyLockPath(unreadable[1].workingCopy));
    EXPECT_FALSE(MakeWorkingCopiesCurrentOrSay(unreadable, MakeCurrentAt::Start, true));
    ASSERT_EQ(dialogs_->shown().size(), 2);
    EXPECT_TRUE(dialogs_->shown()[1].text.startsWith(QStringLiteral("Another copy of Tavrin has these files open:")));
  }
  EXPECT_FALSE(MakeWorkingCopiesCurrentOrSay(unreadable, MakeCurrentAt::Start, true));
  EXPECT_FALSE(HoldsWorkingCopy(copies[0]) || HoldsWorkingCopy(unreadable[1].workingCopy));
  EXPECT_FALSE(QFile::exists(WorkingCopyLockPath(copies[0])));
  EXPECT_FALSE(QFile::exists(WorkingCopyLockPath(unreadable[1].workingCopy)));
  dialogs_->Clear();
  EXPECT_TRUE(MakeWorkingCopiesCurrentOrSay(both, MakeCurrentAt::Start, false));
  EXPECT_TRUE(MakeWorkingCopiesCurrentOrSay(both, MakeCurrentAt::Start, false)) << "taking them again changes nothing";
  EXPECT_TRUE(HoldsWorkingCopy(copies[0]) && HoldsWorkingCopy(copies[1]));
  EXPECT_TRUE(QFile::exists(WorkingCopyLockPath(copies[0])));
  EXPECT_FALSE(platform::filelock::Lock(WorkingCopyLockPath(copies[0])).locked());
  ReleaseWorkingCopies();
  EXPECT_FALSE(QFile::exists(WorkingCopyLockPath(copies[0])));
  EXPECT_FALSE(QFile::exists(WorkingCopyLockPath(copies[1])));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

// A lock file removed under a running copy is taken again; one that another
// copy locked at the path meanwhile is that copy's, and stays when this one ends.
TEST_F(WorkingCopyTest, ALockWhoseFileWasRemovedIsTakenAgainUnlessAnotherCopyTookItFirst) {
  const QString copy = WorkingCopyName(Path(QStringLiteral("ai.ini")));
  const QString lockPath = WorkingCopyLockPath(copy);
  ASSERT_TRUE(ClaimWorkingCopy(copy).ours);
  ASSERT_TRUE(QFile::remove(lockPath));
  EXPECT_FALSE(HoldsWorkingCopy(copy));
  EXPECT_TRUE(ClaimWorkingCopy(copy).ours);
  EXPECT_TRUE(HoldsWorkingCopy(copy));
  EXPECT_FALSE(platform::filelock::Lock(lockPath).locked());

  ASSERT_TRUE(QFile::remove(lockPath));
  platform::filelock::Lock other(lockPath);
  ASSERT_TRUE(other.locked());
  const WorkingCopyClaim claim = ClaimWorkingCopy(copy);
  EXPECT_FALSE(claim.ours);
  EXPECT_TRUE(claim.heldByAnotherCopy);
  EXPECT_FALSE(HoldsWorkingCopy(copy));
  ReleaseWorkingCopies();
  EXPECT_TRUE(QFile::exists(lockPath)) << "the other copy's lock file stays";
  EXPECT_TRUE(other.heldAtPath());
}

// The standard file's copy another copy holds is read as it stands, never
// rewritten, while it holds the standard file as it is now; one made from an
// older standard file is refused in one box, and the name stays as it was.
TEST_F(WorkingCopyTest, AStandardCopyAnotherCopyHoldsIsReadOnlyWhileItHoldsTheStandardAsItIsNow) {
  const QString standard = Write(QStringLiteral("ai_std.ini"), "[ a ]\r\nk=1\r\n");
  const QString copy = Path(QStringLiteral("ai_std.svesk"));
  platform::filelock::Lock other(WorkingCopyLockPath(copy));
  ASSERT_TRUE(other.locked());
  const struct {
    const char* what;
    QByteArray bytes;  // of the other copy's ".svesk"
    bool used;
  } rows[] = {
      {"the standard file as it is now", "[a]\r\nk=1\r\n", true},
      {"the standard file as it was before a commit", "[a]\r\nk=0\r\n", false},
  };
  for (const auto& row : rows) {
    dialogs_->Clear();
    StandardAIWorkingCopy = QStringLiteral("as it was");
    testsupport::WriteBytes(copy, row.bytes);
    EXPECT_EQ(MakeStandardAIWorkingCopy(standard), row.used) << row.what;
    EXPECT_EQ(StandardAIWorkingCopy, row.used ? copy : QStringLiteral("as it was")) << row.what;
    EXPECT_EQ(Read(QStringLiteral("ai_std.svesk")), row.bytes) << row.what;
    if (row.used) {
      EXPECT_TRUE(dialogs_->shown().isEmpty()) << row.what;
      DeleteStandardAIWorkingCopy();
      EXPECT_TRUE(QFile::exists(copy)) << row.what << ": another copy's file is never deleted";
    } else {
      ASSERT_EQ(dialogs_->shown().size(), 1) << row.what;
      EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(
          QStringLiteral("Tavrin could not make its copy of the standard file\n") + standard))
          << row.what;
      EXPECT_TRUE(dialogs_->shown()[0].text.contains(QStringLiteral("Another copy of Tavrin has its copy\n") + copy))
          << row.what;
    }
  }
}

// Every write into the current files' working copies, their commit and their
// delete need this copy's lock at the copy's path: one removed and taken by
// another copy stops all three, and every file stays as it is.
TEST_F(WorkingCopyTest, AWriteACommitAndADeleteNeedTheLockAtTheCopysPath) {
  const QString target = Write(QStringLiteral("ai_x.ini"), "[a]\r\nk=0\r\n");
  AIWorkingCopy = WriteOwn(QStringLiteral("ai_x.vesk"), "[a]\r\nk=1\r\n");
  ASSERT_TRUE(QFile::remove(WorkingCopyLockPath(AIWorkingCopy)));
  platform::filelock::Lock other(WorkingCopyLockPath(AIWorkingCopy));
  ASSERT_TRUE(other.locked());

  EXPECT_FALSE(SaveIniFile(target, AIWorkingCopy, true));
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].text,
            NotHeldWorkingCopyMessage(AIWorkingCopy, target,
                                      QStringLiteral("its lock file was removed while Tavrin ran, and another copy "
                                                     "of Tavrin has taken it since")));
  DeleteAIWorkingCopy();
  EXPECT_THROW(platform::files::WriteAtomic(AIWorkingCopy, "[a]\r\nk=2\r\n"), platform::vb::Error);
  EXPECT_EQ(Read(QStringLiteral("ai_x.ini")), QByteArray("[a]\r\nk=0\r\n"));
  EXPECT_EQ(Read(QStringLiteral("ai_x.vesk")), QByteArray("[a]\r\nk=1\r\n"));
  EXPECT_EQ(Files(), (QStringList{QStringLiteral("ai_x.ini"), QStringLiteral("ai_x.vesk")}));
  EXPECT_EQ(dialogs_->shown().size(), 1);

  // Given back by the other copy and taken again, the copy is this copy's once more.
  other.Release();
  ASSERT_TRUE(ClaimWorkingCopy(AIWorkingCopy).ours);
  EXPECT_TRUE(SaveIniFile(target, AIWorkingCopy, true));
  EXPECT_EQ(Read(QStringLiteral("ai_x.ini")), QByteArray("[a]\r\nk=1\r\n"));
  EXPECT_FALSE(QFile::exists(AIWorkingCopy));
}

// A leftover that cannot be set aside stays where it is and blocks the copy over it.
TEST_F(WorkingCopyTest, ALeftoverThatCannotBeSetAsideIsNeverReplaced) {
  const QString chosen = Write(QStringLiteral("ai_mine.ini"), "[a]\r\nk=1\r\n");
  const QString wc = Write(QStringLiteral("ai_mine.vesk"), "[a]\r\nk=an earlier run's edit\r\n");
  platform::files::SetFaultRule([](platform::files::Op op, const QString& p) {
    return op == platform::files::Op::Rename && p.contains(QStringLiteral("unsaved_"));
  });
  const Leftover left = KeepLeftoverWorkingCopy(chosen, wc, QStringLiteral("ai_"));
  platform::files::SetFaultRule({});
  EXPECT_TRUE(left.blocks);
  EXPECT_TRUE(left.kept.isEmpty());
  EXPECT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(Read(QStringLiteral("ai_mine.vesk")), QByteArray("[a]\r\nk=an earlier run's edit\r\n"));
  EXPECT_EQ(Files(), (QStringList{QStringLiteral("ai_mine.ini"), QStringLiteral("ai_mine.vesk")}));
}

// The one way a working copy becomes this copy's: what stands at its path,
// this copy's or another's, a file or a link, and what the user is told.
TEST_F(WorkingCopyTest, MakingAWorkingCopyCurrentSetsAsideOrStopsAtWhatStandsThere) {
  const QByteArray file = "[ a ]\r\nk=1\r\n";
  const QByteArray edit = "[a]\r\nk=an earlier run's edit\r\n";
  const QByteArray others = "[a]\r\nk=another copy's edit\r\n";
  enum class Stands {
    Nothing,
    SameBytes,
    Edits,
    LinkToOthers,
    SecondName,
    EditsNotMovable,
    LinkNotRemovable,
    HeldElsewhere,
    InUseElsewhere
  };
  const struct {
    const char* what;
    Stands stands;
    QString prefix;  // empty: a circuit's copy, whose leftover is replaced
    bool made;
    int boxes;        // shown by the function itself (the set-aside box)
    int setAside;     // files named "*unsaved_*" afterwards
  } rows[] = {
      {"nothing", Stands::Nothing, QStringLiteral("ai_"), true, 0, 0},
      {"a leftover holding the file", Stands::SameBytes, QStringLiteral("ai_"), true, 0, 0},
      {"a leftover with edits", Stands::Edits, QStringLiteral("ai_"), true, 1, 1},
      {"a link (removed: it holds no changes of the program's)", Stands::LinkToOthers, QStringLiteral("ai_"), true, 0,
       0},
      // No earlier run's changes: the chosen file itself, which keeps its bytes.
      {"a second name of the chosen file", Stands::SecondName, QStringLiteral("ai_"), true, 0, 0},
      {"a leftover that cannot be moved aside", Stands::EditsNotMovable, QStringLiteral("ai_"), false, 0, 0},
      // Another user's, in a shared folder: said as a link, with who may remove it, never as an earlier run's changes.
      {"a link that cannot be removed", Stands::LinkNotRemovable, QStringLiteral("ai_"), false, 0, 0},
      {"a copy another copy holds", Stands::HeldElsewhere, QStringLiteral("ai_"), false, 0, 0},
      // Its lock file removed meanwhile (a clean-up tool), the copy still in use there.
      {"a copy another copy still uses", Stands::InUseElsewhere, QStringLiteral("ai_"), false, 0, 0},
      {"a circuit's copy another copy still uses", Stands::InUseElsewhere, QString(), false, 0, 0},
      {"a circuit's leftover with edits", Stands::Edits, QString(), true, 0, 0},
      {"a link at a circuit's copy", Stands::LinkToOthers, QString(), true, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ReleaseWorkingCopies();
    QDir(dir_.path()).removeRecursively();
    QDir().mkpath(dir_.path());
    dialogs_->Clear();
    const QString chosen = Write(QStringLiteral("ai_mine.ini"), file);
    const QString other = Write(QStringLiteral("ai_other.vesk"), others);
    const QString wc = Path(QStringLiteral("ai_mine.vesk"));
    platform::filelock::Lock holder;
    if (row.stands == Stands::SameBytes) Write(QStringLiteral("ai_mine.vesk"), WorkingCopyBytes(file));
    if (row.stands == Stands::Edits || row.stands == Stands::EditsNotMovable || row.stands == Stands::HeldElsewhere ||
        row.stands == Stands::InUseElsewhere)
      Write(QStringLiteral("ai_mine.vesk"), edit);
    std::unique_ptr<platform::filelock::InUse> inUse;
    if (row.stands == Stands::InUseElsewhere) inUse = std::make_unique<platform::filelock::InUse>(wc);
    if (row.stands == Stands::LinkToOthers || row.stands == Stands::LinkNotRemovable) ASSERT_EQ(::symlink("ai_other.vesk", QFile::encodeName(wc).constData()), 0);
    if (row.stands == Stands::SecondName)
      ASSERT_EQ(::link(QFile::encodeName(chosen).constData(), QFile::encodeName(wc).constData()), 0);
    if (row.stands == Stands::HeldElsewhere) holder = platform::filelock::Lock(WorkingCopyLockPath(wc));
    if (row.stands == Stands::EditsNotMovable)
      platform::files::SetFaultRule([](platform::files::Op op, const QString& p) {
        return op == platform::files::Op::Rename && p.contains(QStringLiteral("unsaved_"));
      });
    if (row.stands == Stands::LinkNotRemovable)
      platform::files::SetFaultRule([wc](platform::files::Op op, const QString& p) {
        return op == platform::files::Op::Remove && p == wc;
      });
    const MadeCurrent made = MakeWorkingCopiesCurrent({{chosen, wc, row.prefix}}, MakeCurrentAt::Picker, true);
    platform::files::SetFaultRule({});

    EXPECT_EQ(made.made, row.made);
    EXPECT_EQ(int(dialogs_->shown().size()), row.boxes) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(int(QDir(dir_.path()).entryList({QStringLiteral("*unsaved_*")}, QDir::Files | QDir::System).size()),
              row.setAside);
    EXPECT_EQ(Read(QStringLiteral("ai_other.vesk")), others) << "another copy's file is never written through a link";
    EXPECT_EQ(HoldsWorkingCopy(wc), row.made) << "a refusal gives the claim back";
    if (row.made) {
      EXPECT_FALSE(platform::files::IsLink(wc));
      EXPECT_EQ(Read(QStringLiteral("ai_mine.vesk")), WorkingCopyBytes(file));
      EXPECT_EQ(Read(QStringLiteral("ai_mine.ini")), file);
      continue;
    }
    if (row.stands == Stands::LinkNotRemovable) {
      EXPECT_TRUE(platform::files::IsLink(wc)) << "what stands stays";
      EXPECT_EQ(made.why, QStringLiteral("Links stand where Tavrin makes its working copies, and this user cannot "
                                         "remove them:\n%1: it is a link to %2, which Tavrin does not write through, "
                                         "and it cannot be removed (this user may not replace it)\n\nSo Tavrin has "
                                         "not opened\n%3\n\nOnce they are removed, choose the file again. The "
                                         "current file stays open.")
                              .arg(wc, other, chosen));
      continue;
    }
    EXPECT_EQ(Read(QStringLiteral("ai_mine.vesk")), edit) << "what stands stays";
    if (row.stands == Stands::HeldElsewhere || row.stands == Stands::InUseElsewhere) {
      EXPECT_TRUE(made.heldElsewhere);
      EXPECT_EQ(made.why, FilesOpenElsewhereMessage({chosen}, {false, true, {}}, MakeCurrentAt::Picker));
      EXPECT_TRUE(made.why.endsWith(QStringLiteral("choose another file here; the current file stays open.")));
    } else {
      EXPECT_TRUE(made.why.startsWith(QStringLiteral("Changes of an earlier run of Tavrin"))) << made.why.toStdString();
      EXPECT_TRUE(made.why.contains(QDir::toNativeSeparators(wc) + QStringLiteral(": it cannot be moved aside")));
      EXPECT_TRUE(made.why.endsWith(QStringLiteral("then choose the file again. The current file stays open.")));
    }
  }
}

// A lock file a clean-up tool removed while this copy runs is taken again at
// the next write: the Saves, the commit and the close's delete go on. Taken by
// another copy first, every write is refused with words that say so.
TEST_F(WorkingCopyTest, ALockFileRemovedWhileTheCopyRunsIsTakenAgainAtTheNextWrite) {
  const QString target = Write(QStringLiteral("ai_x.ini"), "[a]\r\nk=0\r\n");
  AIWorkingCopy = WriteOwn(QStringLiteral("ai_x.vesk"), "[a]\r\nk=1\r\n");
  const QString lockPath = WorkingCopyLockPath(AIWorkingCopy);
  ASSERT_TRUE(QFile::remove(lockPath));
  platform::files::WriteAtomic(AIWorkingCopy, "[a]\r\nk=2\r\n");
  EXPECT_TRUE(HoldsWorkingCopy(AIWorkingCopy));
  EXPECT_EQ(platform::filelock::Probe(lockPath), platform::filelock::State::Held);
  ASSERT_TRUE(QFile::remove(lockPath));
  EXPECT_TRUE(SaveIniFile(target, AIWorkingCopy, false));
  EXPECT_EQ(Read(QStringLiteral("ai_x.ini")), QByteArray("[a]\r\nk=2\r\n"));
  ASSERT_TRUE(QFile::remove(lockPath));
  DeleteAIWorkingCopy();
  EXPECT_FALSE(QFile::exists(AIWorkingCopy)) << "the close's delete takes it again too";
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();

  // Removed and taken by another copy: refused, and said so.
  AIWorkingCopy = WriteOwn(QStringLiteral("ai_x.vesk"), "[a]\r\nk=3\r\n");
  ASSERT_TRUE(QFile::remove(lockPath));
  platform::filelock::Lock other(lockPath);
  ASSERT_TRUE(other.locked());
  try {
    platform::files::WriteAtomic(AIWorkingCopy, "[a]\r\nk=4\r\n");
    ADD_FAILURE() << "written without the lock";
  } catch (const platform::vb::Error& e) {
    EXPECT_EQ(e.number(), platform::vb::ErrPermissionDenied);
    EXPECT_TRUE(e.description().contains(QStringLiteral("another copy of Tavrin has taken it since")))
        << e.description().toStdString();
  }
  EXPECT_EQ(Read(QStringLiteral("ai_x.vesk")), QByteArray("[a]\r\nk=3\r\n"));
  // Given back by the other copy, it is taken again.
  other.Release();
  platform::files::WriteAtomic(AIWorkingCopy, "[a]\r\nk=5\r\n");
  EXPECT_TRUE(SaveIniFile(target, AIWorkingCopy, true));
  EXPECT_EQ(Read(QStringLiteral("ai_x.ini")), QByteArray("[a]\r\nk=5\r\n"));
}

// A name that is a link reaches no other running copy's file: a working
// copy's path linked to another copy's working copy, or a chosen file's path
// linked to another copy's chosen file. The claim is refused in one box, a
// write and a commit are refused, and the other copy's files stay byte for
// byte. (A lock held here on the other copy's lock file stands for that copy.)
TEST_F(WorkingCopyTest, ALinkReachesNoFileAnotherCopyHasOpen) {
  const QByteArray theirs = "[a]\r\nk=the other copy's\r\n";
  const struct {
    const char* what;
    QString linkName;  // this copy's name that becomes a link
    QString linkedTo;  // the other copy's file
  } rows[] = {
      {"a working copy's path", QStringLiteral("ai_b.vesk"), QStringLiteral("ai_a.vesk")},
      {"a chosen file's path", QStringLiteral("ai_b.ini"), QStringLiteral("ai_a.ini")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const bool chosenLinked = row.linkName.endsWith(QStringLiteral(".ini"));
    ResetGlobals();
    ReleaseWorkingCopies();
    dialogs_->Clear();
    for (const QString& name : QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
      QFile::remove(Path(name));
    Write(QStringLiteral("ai_a.ini"), theirs);
    Write(QStringLiteral("ai_a.vesk"), theirs);
    const QString chosen = Write(QStringLiteral("ai_b.ini"), "[a]\r\nk=mine\r\n");
    // This copy has its files open; then one of its names becomes a link to the other copy's file.
    AIWorkingCopy = WriteOwn(QStringLiteral("ai_b.vesk"), "[a]\r\nk=my edit\r\n");
    platform::filelock::Lock other(WorkingCopyLockPath(Path(QStringLiteral("ai_a.vesk"))));
    ASSERT_TRUE(other.locked());
    const QString link = Path(row.linkName);
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(Path(row.linkedTo), link));

    EXPECT_THROW(platform::files::WriteAtomic(link, "[a]\r\nk=over theirs\r\n"), platform::vb::Error);
    if (chosenLinked) {
      EXPECT_FALSE(SaveIniFile(chosen, AIWorkingCopy, false));
      ASSERT_EQ(dialogs_->shown().size(), 1);
      EXPECT_TRUE(dialogs_->shown()[0].text.contains(QStringLiteral("another copy of Tavrin has open")))
          << dialogs_->shown()[0].text.toStdString();
      EXPECT_FALSE(QFile::exists(BackupName(chosen))) << "nothing written";
    }
    // Opened again on those names, the files are refused at the claim.
    ReleaseWorkingCopies();
    dialogs_->Clear();
    EXPECT_FALSE(MakeWorkingCopiesCurrentOrSay({{chosen, WorkingCopyName(chosen), QStringLiteral("ai_")}},
                                               MakeCurrentAt::Start, false));
    ASSERT_EQ(dialogs_->shown().size(), 1);
    EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(QStringLiteral("Another copy of Tavrin has these files open:\n") +
                                                     chosen));
    // The name that is a link is named as one, with the file at its end.
    EXPECT_TRUE(dialogs_->shown()[0].text.contains(
        chosenLinked ? QStringLiteral("%1 (a link to %2)").arg(chosen, Path(row.linkedTo))
                     : QStringLiteral("%1 (its working copy %2 is a link to %3)")
                           .arg(chosen, WorkingCopyName(chosen), Path(row.linkedTo))))
        << dialogs_->shown()[0].text.toStdString();
    EXPECT_FALSE(HoldsWorkingCopy(AIWorkingCopy));
    EXPECT_EQ(Read(QStringLiteral("ai_a.ini")), theirs);
    EXPECT_EQ(Read(QStringLiteral("ai_a.vesk")), theirs);

    // Nobody has the file at the link's end open: a chosen file is written
    // through the link (which stays), a working copy this copy does not hold never.
    other.Release();
    AIWorkingCopy.clear();
    if (chosenLinked) {
      platform::files::WriteAtomic(link, "[a]\r\nk=through the link\r\n");
      EXPECT_EQ(Read(QStringLiteral("ai_a.ini")), QByteArray("[a]\r\nk=through the link\r\n"));
      EXPECT_TRUE(platform::files::IsLink(link));
      // Opened by the link's name, the file is this copy's by its own name too, until given back.
      const QString theirLock = WorkingCopyLockPath(Path(QStringLiteral("ai_a.vesk")));
      ASSERT_TRUE(MakeWorkingCopiesCurrentOrSay({{chosen, WorkingCopyName(chosen), QStringLiteral("ai_")}},
                                                MakeCurrentAt::Start, false));
      EXPECT_FALSE(platform::filelock::Lock(theirLock).locked());
      ReleaseWorkingCopy(WorkingCopyName(chosen));
      EXPECT_TRUE(platform::filelock::Lock(theirLock).locked());
    } else {
      EXPECT_THROW(platform::files::WriteAtomic(link, "[a]\r\nk=over a leftover\r\n"), platform::vb::Error);
      EXPECT_EQ(Read(QStringLiteral("ai_a.vesk")), theirs);
    }
  }
}

// A commit changes the attributes of neither the chosen file nor its backup
// when this user may write them: only their owner could (a file another user
// owns and lets everyone write; a backup a run as root made).
TEST_F(WorkingCopyTest, ACommitChangesNoAttributeOfAFileThisUserMayWrite) {
  const QString target = Write(QStringLiteral("orvo_ai.ini"), "old\r\n");
  Write(QStringLiteral("orvo_ai.ini_backup"), "older\r\n");
  const QString wc = WriteOwn(QStringLiteral("orvo_ai.vesk"), "new\r\n");
  // As the system answers a user who does not own them.
  platform::files::SetFaultRule(
      [](platform::files::Op op, const QString&) { return op == platform::files::Op::SetAttributes; });
  EXPECT_TRUE(SaveIniFile(target, wc, false));
  platform::files::SetFaultRule({});
  EXPECT_EQ(Read(QStringLiteral("orvo_ai.ini")), QByteArray("new\r\n"));
  EXPECT_EQ(Read(QStringLiteral("orvo_ai.ini_backup")), QByteArray("old\r\n"));
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
}

// A working copy whose lock file was removed while this copy ran, and which
// another copy has taken since (its own lock there, its own bytes in the
// copy): the next Save keeps every edit this copy holds (those it wrote there,
// and the one being saved) in a file of its own and names it in one box; later
// Saves go there without a box; the commit writes nothing and names that file.
// The other copy's working copy and the chosen file stay byte for byte.
TEST_F(WorkingCopyTest, AWorkingCopyAnotherCopyTookKeepsThisCopysEditsInAFileOfItsOwn) {
  AIFilePath = Write(QStringLiteral("ai_x.ini"), "[a]\r\nk=0\r\n");
  const QString wc = AIWorkingCopy = WriteOwn(QStringLiteral("ai_x.vesk"), "[a]\r\nk=1\r\n");
  ASSERT_TRUE(QFile::remove(WorkingCopyLockPath(wc)));
  platform::filelock::Lock other(WorkingCopyLockPath(wc));
  ASSERT_TRUE(other.locked());
  const QByteArray theirs = "[a]\r\nk=the other copy's\r\n";
  testsupport::WriteBytes(wc + QStringLiteral(".new"), theirs);
  ASSERT_EQ(::rename(QFile::encodeName(wc + QStringLiteral(".new")).constData(), QFile::encodeName(wc).constData()), 0);

  EXPECT_TRUE(WriteIniValue(QStringLiteral("a"), QStringLiteral("j"), QStringLiteral("2"), AIWorkingCopy));
  const QString kept = AIWorkingCopy;
  EXPECT_TRUE(QFileInfo(kept).fileName().startsWith(QStringLiteral("ai_unsaved_"))) << kept.toStdString();
  EXPECT_TRUE(IsKeptLostCopy(kept));
  EXPECT_EQ(platform::files::ReadAll(kept), QByteArray("[a]\r\nk=1\r\nj=2\r\n"));
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].text,
            LostWorkingCopyMessage(wc, AIFilePath, kept,
                                   QStringLiteral("its lock file was removed while Tavrin ran, and another copy of "
                                                  "Tavrin has taken it since")));
  EXPECT_TRUE(WriteIniValue(QStringLiteral("a"), QStringLiteral("j"), QStringLiteral("3"), AIWorkingCopy));
  EXPECT_EQ(platform::files::ReadAll(kept), QByteArray("[a]\r\nk=1\r\nj=3\r\n"));
  EXPECT_EQ(dialogs_->shown().size(), 1) << "said once";

  EXPECT_FALSE(SaveIniFile(AIFilePath, AIWorkingCopy, false));
  ASSERT_EQ(dialogs_->shown().size(), 2);
  EXPECT_EQ(dialogs_->shown()[1].text, KeptLostCommitMessage(kept, AIFilePath));
  DeleteAIWorkingCopy();
  EXPECT_EQ(Read(QStringLiteral("ai_x.ini")), QByteArray("[a]\r\nk=0\r\n"));
  EXPECT_EQ(Read(QStringLiteral("ai_x.vesk")), theirs);
  EXPECT_TRUE(QFile::exists(kept));
  EXPECT_FALSE(QFile::exists(BackupName(AIFilePath)));
  EXPECT_TRUE(other.heldAtPath()) << "the other copy's lock stays";
}

// A run as root (through sudo, umask 077) whose working copy another copy took
// keeps its edits in a file of the chosen file's owner, in a shared folder of
// root's or of another user's alike: that owner may open the file named.
TEST_F(WorkingCopyTest, ARunAsRootKeepsALostCopysEditsInAFileOfTheChosenFilesOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes files another user is to own";
  const QByteArray folder = QFile::encodeName(dir_.path());
  const mode_t umaskWas = ::umask(077);
  for (const uid_t folderOwner : {uid_t(0), uid_t(4343)}) {
    SCOPED_TRACE(folderOwner == 0 ? "root's shared folder" : "another user's shared folder");
    ASSERT_EQ(::chown(folder.constData(), folderOwner, folderOwner), 0);
    ASSERT_EQ(::chmod(folder.constData(), 01777), 0);
    AIFilePath = Write(QStringLiteral("ai_x.ini"), "[a]\r\nk=0\r\n");
    ASSERT_EQ(::chown(QFile::encodeName(AIFilePath).constData(), 4242, 4242), 0);
    const QString wc = AIWorkingCopy = WriteOwn(QStringLiteral("ai_x.vesk"), "[a]\r\nk=1\r\n");
    ASSERT_TRUE(QFile::remove(WorkingCopyLockPath(wc)));
    platform::filelock::Lock other(WorkingCopyLockPath(wc));
    ASSERT_TRUE(other.locked());
    testsupport::WriteBytes(wc + QStringLiteral(".new"), "[a]\r\nk=the other copy's\r\n");
    ASSERT_EQ(::rename(QFile::encodeName(wc + QStringLiteral(".new")).constData(), QFile::encodeName(wc).constData()), 0);

    EXPECT_TRUE(WriteIniValue(QStringLiteral("a"), QStringLiteral("j"), QStringLiteral("2"), AIWorkingCopy));
    const QString kept = AIWorkingCopy;
    ASSERT_TRUE(IsKeptLostCopy(kept)) << kept.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 4242u);
    EXPECT_EQ(platform::files::ReadAll(kept), QByteArray("[a]\r\nk=1\r\nj=2\r\n"));
    other.Release();
    for (const QString& made : {kept, wc}) QFile::remove(made);
    ReleaseWorkingCopies();
    dialogs_->Clear();
  }
  ::umask(umaskWas);
}

// A working copy a clean-up tool removed while this copy holds its lock holds
// no other copy's edits: it is written again from the bytes this copy last
// wrote there, so the next Save keeps every edit, with no box, and the commit
// writes them all.
TEST_F(WorkingCopyTest, AWorkingCopyRemovedWhileHeldIsWrittenAgainWithEveryEdit) {
  AIFilePath = Write(QStringLiteral("ai_x.ini"), "[a]\r\nk=0\r\n");
  const QString wc = AIWorkingCopy = WriteOwn(QStringLiteral("ai_x.vesk"), "[a]\r\nk=1\r\n");
  ASSERT_TRUE(QFile::remove(wc));
  EXPECT_TRUE(WriteIniValue(QStringLiteral("a"), QStringLiteral("j"), QStringLiteral("2"), AIWorkingCopy));
  EXPECT_EQ(AIWorkingCopy, wc);
  EXPECT_EQ(platform::files::ReadAll(wc), QByteArray("[a]\r\nk=1\r\nj=2\r\n"));
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(QFile::remove(wc));
  // As every commit of the current working copy asks first where its edits are.
  EXPECT_TRUE(SaveIniFile(AIFilePath, EditsGoTo(AIWorkingCopy), true));
  EXPECT_EQ(Read(QStringLiteral("ai_x.ini")), QByteArray("[a]\r\nk=1\r\nj=2\r\n"));
  EXPECT_EQ(Read(QStringLiteral("ai_x.ini_backup")), QByteArray("[a]\r\nk=0\r\n"));
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
}

// A working copy removed while held, or taken by another copy after its lock
// file went, whose write again fails (a refused write, a full disk): the Save
// is refused with one box that says the edits stay in the window, no file
// changes, and the edits are in no file until a later Save writes them all
// (into the working copy again, or into a file of their own, named then).
TEST_F(WorkingCopyTest, AWorkingCopyThatCannotBeWrittenAgainKeepsEveryEditInTheWindow) {
  enum class Gone { Removed, TakenElsewhere };
  enum class Fault { Refused, DiskFull };
  const struct {
    const char* what;
    Gone gone;
    Fault fault;
  } cases[] = {
      {"removed, refused", Gone::Removed, Fault::Refused},
      {"removed, full disk", Gone::Removed, Fault::DiskFull},
      {"taken elsewhere, refused", Gone::TakenElsewhere, Fault::Refused},
      {"taken elsewhere, full disk", Gone::TakenElsewhere, Fault::DiskFull},
  };
  const QByteArray theirs = "[a]\r\nk=the other copy's\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReleaseWorkingCopies();
    for (const QString& f : Files()) QFile::remove(Path(f));
    dialogs_->Clear();
    AIFilePath = Write(QStringLiteral("ai_x.ini"), "[a]\r\nk=0\r\n");
    const QString wc = AIWorkingCopy = WriteOwn(QStringLiteral("ai_x.vesk"), "[a]\r\nk=1\r\n");
    std::unique_ptr<platform::filelock::Lock> other;
    if (c.gone == Gone::Removed) {
      ASSERT_TRUE(QFile::remove(wc));
    } else {
      ASSERT_TRUE(QFile::remove(WorkingCopyLockPath(wc)));
      other = std::make_unique<platform::filelock::Lock>(WorkingCopyLockPath(wc));
      ASSERT_TRUE(other->locked());
      testsupport::WriteBytes(wc + QStringLiteral(".new"), theirs);
      ASSERT_EQ(::rename(QFile::encodeName(wc + QStringLiteral(".new")).constData(), QFile::encodeName(wc).constData()),
                0);
    }
    const QStringList before = Files();
    {
      std::optional<testsupport::FileSizeLimit> full;
      if (c.fault == Fault::DiskFull) full.emplace(4);
      else platform::files::SetFaultRule([](platform::files::Op op, const QString&) { return op == platform::files::Op::Write; });
      EXPECT_FALSE(WriteIniValue(QStringLiteral("a"), QStringLiteral("j"), QStringLiteral("2"), AIWorkingCopy));
      platform::files::SetFaultRule({});
    }
    ASSERT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join(QStringLiteral("\n----\n")).toStdString();
    const QString said = dialogs_->shown()[0].text;
    EXPECT_TRUE(said.startsWith(c.gone == Gone::Removed
                                    ? QStringLiteral("The working copy\n") + wc +
                                          QStringLiteral("\nwas removed while Tavrin ran, and Tavrin cannot write it again (")
                                    : QStringLiteral("Tavrin no longer holds the working copy\n") + wc +
                                          QStringLiteral("\n(its lock file was removed while Tavrin ran, and another "
                                                         "copy of Tavrin has taken it since), and it cannot keep your "
                                                         "changes in a file of their own beside it (")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(c.fault == Fault::DiskFull ? QStringLiteral("(Disk full)") : QStringLiteral("(Permission denied)")))
        << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("Your changes stay in this window, and Tavrin stays open with them: make "
                                             "room on the disk or let Tavrin write to the folder ") +
                              dir_.path() + QStringLiteral(", then save or close again.")))
        << said.toStdString();
    EXPECT_TRUE(EditsInNoFile(AIWorkingCopy));
    EXPECT_EQ(AIWorkingCopy, wc);
    EXPECT_EQ(Files(), before) << "nothing made, nothing removed";
    EXPECT_EQ(Read(QStringLiteral("ai_x.ini")), QByteArray("[a]\r\nk=0\r\n"));
    if (other) EXPECT_EQ(Read(QStringLiteral("ai_x.vesk")), theirs);

    // Room again: the next Save writes every edit, the earlier one too.
    EXPECT_TRUE(WriteIniValue(QStringLiteral("a"), QStringLiteral("j"), QStringLiteral("3"), AIWorkingCopy));
    EXPECT_FALSE(EditsInNoFile(AIWorkingCopy));
    EXPECT_EQ(platform::files::ReadAll(AIWorkingCopy), QByteArray("[a]\r\nk=1\r\nj=3\r\n"));
    if (c.gone == Gone::Removed) {
      EXPECT_EQ(AIWorkingCopy, wc);
      EXPECT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join(QStringLiteral("\n----\n")).toStdString();
    } else {
      EXPECT_TRUE(IsKeptLostCopy(AIWorkingCopy));
      ASSERT_EQ(dialogs_->shown().size(), 2);
      EXPECT_TRUE(dialogs_->shown()[1].text.contains(AIWorkingCopy)) << "the file the edits are in is named";
      EXPECT_EQ(Read(QStringLiteral("ai_x.vesk")), theirs);
      EXPECT_TRUE(other->heldAtPath());
    }
  }
}

// A commit whose target or backup this user may not replace says so in one
// box, with why and who may, before anything is written: no backup, no
// attribute changed, the working copy kept.
TEST_F(WorkingCopyTest, ACommitThisUserMayNotMakeIsSaidBeforeAnythingIsWritten) {
  for (const char* refused : {"orvo_ai.ini", "orvo_ai.ini_backup"}) {
    SCOPED_TRACE(refused);
    dialogs_->Clear();
    const QString target = Write(QStringLiteral("orvo_ai.ini"), "old\r\n");
    const QString backup = Write(QStringLiteral("orvo_ai.ini_backup"), "older\r\n");
    platform::files::SetReadOnly(target, true);
    const QString wc = WriteOwn(QStringLiteral("orvo_ai.vesk"), "edited\r\n");
    const QString failing = Path(QString::fromLatin1(refused));
    platform::files::SetFaultRule(
        [&](platform::files::Op op, const QString& p) { return op == platform::files::Op::Rename && p == failing; });
    const QString said = CommitRefusedMessage(target, wc);
    EXPECT_FALSE(SaveIniFile(target, wc, true));
    platform::files::SetFaultRule({});
    ASSERT_EQ(dialogs_->shown().size(), 1);
    EXPECT_EQ(dialogs_->shown()[0].text, said);
    EXPECT_TRUE(said.startsWith(QStringLiteral("Tavrin cannot replace\n") + failing +
                                QStringLiteral(": this user may not replace it\n\nSo nothing has been written to\n") +
                                target))
        << said.toStdString();
    EXPECT_TRUE(platform::files::IsReadOnly(target)) << "no attribute changed";
    EXPECT_EQ(Read(QStringLiteral("orvo_ai.ini")), QByteArray("old\r\n"));
    EXPECT_EQ(Read(QStringLiteral("orvo_ai.ini_backup")), QByteArray("older\r\n"));
    EXPECT_EQ(Read(QStringLiteral("orvo_ai.vesk")), QByteArray("edited\r\n"));
    platform::files::SetReadOnly(target, false);
    QFile::remove(backup);
  }
  EXPECT_TRUE(CommitRefusedMessage(Path(QStringLiteral("orvo_ai.ini")), Path(QStringLiteral("orvo_ai.vesk"))).isEmpty());
}

// A name the program writes as its own (a backup, a standard file's copy, a
// working copy) that is a link leads no write elsewhere: the link is replaced
// by a plain file, and the file at its end stays byte for byte, mode included.
// A link to another copy's lock file is a link into that copy's working copy.
TEST_F(WorkingCopyTest, ALinkAtANameOfTheProgramsOwnLeadsNoWriteElsewhere) {
  enum class At { Backup, StandardCopy, WorkingCopy, WorkingCopyOnceMade, BackupToLock, ChosenToLock };
  const struct {
    const char* what;
    At at;
  } rows[] = {
      {"the backup's name", At::Backup},
      {"the standard copy's name", At::StandardCopy},
      {"a working copy's path, then the picker and a commit", At::WorkingCopy},
      {"a working copy's path once it is made, then an edit and a commit", At::WorkingCopyOnceMade},
      {"the backup's name, to another copy's lock file", At::BackupToLock},
      {"a chosen file's name, to another copy's lock file", At::ChosenToLock},
  };
  const QByteArray chosenBytes = "[ a ]\r\nk=1\r\n";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ResetGlobals();
    ReleaseWorkingCopies();
    for (const QString& name : QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
      QFile::remove(Path(name));
    dialogs_->Clear();
    QTemporaryDir outside;
    QString chosen = Write(QStringLiteral("ai_mine.ini"), chosenBytes);
    const bool toLock = row.at == At::BackupToLock || row.at == At::ChosenToLock;
    platform::filelock::Lock other;
    QString end = outside.filePath(QStringLiteral("private.ini"));
    if (toLock) {
      end = WorkingCopyLockPath(Path(QStringLiteral("ai_a.vesk")));
      other = platform::filelock::Lock(end);
      ASSERT_TRUE(other.locked());
    } else {
      testsupport::WriteBytes(end, "[a]\r\nk=a file of the user's elsewhere\r\n");
      ASSERT_EQ(::chmod(QFile::encodeName(end).constData(), 0640), 0);
    }
    const QString link = row.at == At::Backup || row.at == At::BackupToLock ? BackupName(chosen)
                         : row.at == At::StandardCopy                      ? Path(QStringLiteral("ai_mine.svesk"))
                         : row.at == At::WorkingCopy || row.at == At::WorkingCopyOnceMade
                             ? Path(QStringLiteral("ai_mine.vesk"))
                             : Path(QStringLiteral("ai_b.ini"));
    if (row.at == At::WorkingCopyOnceMade) {
      // Made by the program, then replaced by a link before the first edit.
      ASSERT_TRUE(MakeWorkingCopiesCurrentOrSay({{chosen, link, QStringLiteral("ai_")}}, MakeCurrentAt::Start, true));
      AIFilePath = chosen;
      AIWorkingCopy = link;
      ASSERT_TRUE(QFile::remove(link));
    }
    ASSERT_EQ(::symlink(QFile::encodeName(end).constData(), QFile::encodeName(link).constData()), 0);
    const QByteArray endBytes = testsupport::ReadBytes(end);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(end).constData(), &before), 0);

    switch (row.at) {
      case At::Backup:
      case At::BackupToLock:
        AIWorkingCopy = WriteOwn(QStringLiteral("ai_mine.vesk"), "[a]\r\nk=2\r\n");
        EXPECT_TRUE(SaveIniFile(chosen, AIWorkingCopy, false));
        EXPECT_EQ(testsupport::ReadBytes(link), chosenBytes) << "the backup, a plain file in the link's place";
        break;
      case At::StandardCopy:
        EXPECT_TRUE(MakeStandardAIWorkingCopy(chosen));
        EXPECT_EQ(testsupport::ReadBytes(link), WorkingCopyBytes(chosenBytes));
        break;
      case At::WorkingCopy:
        EXPECT_TRUE(MakeWorkingCopiesCurrentOrSay({{chosen, link, QStringLiteral("ai_")}}, MakeCurrentAt::Picker, true));
        EXPECT_TRUE(QDir(dir_.path()).entryList({QStringLiteral("*unsaved_*")}, QDir::Files | QDir::System).isEmpty())
            << "a link is never set aside under a name the user is told to choose";
        platform::files::WriteAtomic(link, "[a]\r\nk=3\r\n");
        EXPECT_TRUE(SaveIniFile(chosen, link, false));
        EXPECT_EQ(Read(QStringLiteral("ai_mine.ini")), QByteArray("[a]\r\nk=3\r\n"));
        break;
      case At::WorkingCopyOnceMade: {
        // The edit goes to a file of its own, named in one box, never through the link; the commit writes nothing.
        EXPECT_TRUE(WriteIniValue(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("3"), AIWorkingCopy));
        const QString kept = AIWorkingCopy;
        EXPECT_TRUE(IsKeptLostCopy(kept)) << kept.toStdString();
        EXPECT_EQ(testsupport::ReadBytes(kept), QByteArray("[a]\r\nk=3\r\n"));
        EXPECT_FALSE(SaveIniFile(chosen, AIWorkingCopy, false));
        ASSERT_EQ(dialogs_->shown().size(), 2) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(dialogs_->shown()[0].text,
                  LostWorkingCopyMessage(link, chosen, kept, QStringLiteral("it has been replaced by a link to ") + end));
        EXPECT_EQ(dialogs_->shown()[1].text, KeptLostCommitMessage(kept, chosen));
        EXPECT_EQ(Read(QStringLiteral("ai_mine.ini")), chosenBytes);
        EXPECT_FALSE(QFile::exists(BackupName(chosen)));
        break;
      }
      case At::ChosenToLock:
        chosen = link;
        EXPECT_FALSE(MakeWorkingCopiesCurrentOrSay({{chosen, WorkingCopyName(chosen), QStringLiteral("ai_")}},
                                                   MakeCurrentAt::Picker, true));
        ASSERT_EQ(dialogs_->shown().size(), 1);
        EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(QStringLiteral("Another copy of Tavrin has these files open:")));
        EXPECT_THROW(platform::files::WriteAtomic(link, "over the lock"), platform::vb::Error);
        EXPECT_FALSE(QFile::exists(WorkingCopyName(chosen)));
        break;
    }
    EXPECT_EQ(platform::files::IsLink(link), row.at == At::ChosenToLock || row.at == At::WorkingCopyOnceMade);
    if (row.at != At::ChosenToLock && row.at != At::WorkingCopyOnceMade)
      EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testsupport::ReadBytes(end), endBytes);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(end).constData(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file at the link's end is the same file";
    if (toLock) EXPECT_TRUE(other.heldAtPath()) << "the other copy's lock stays its own";
  }
}

// A chosen file that is a link another user made in root's shared folder
// (mode 1777) is neither read nor written through by a run as root, as the
// system's rule for such folders has it: choosing it says so in one box and
// makes no working copy (a copy of a file only root may read, others could
// read) and no lock beside the file at its end; a commit through it says so
// in one box before anything is written. The file at its end stays as it was.
TEST_F(WorkingCopyTest, AnotherUsersLinkInASharedFolderIsNeitherReadNorWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes a link another user owns";
  QTemporaryDir outside;
  const QString end = outside.filePath(QStringLiteral("root_only.ini"));
  testsupport::WriteBytes(end, "[a]\r\nk=root's\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(end).constData(), 0600), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 01777), 0);
  const QString link = Path(QStringLiteral("ai_theirs.ini"));
  ASSERT_EQ(::symlink(QFile::encodeName(end).constData(), QFile::encodeName(link).constData()), 0);
  ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 4242, 4242), 0);

  EXPECT_FALSE(MakeWorkingCopiesCurrentOrSay({{link, WorkingCopyName(link), QStringLiteral("ai_")}},
                                             MakeCurrentAt::Picker, true));
  EXPECT_FALSE(QFile::exists(WorkingCopyName(link)));
  // A working copy of it this copy holds all the same: its commit writes nothing.
  AIWorkingCopy = WriteOwn(QStringLiteral("ai_theirs.vesk"), "[a]\r\nk=mine\r\n");
  EXPECT_FALSE(SaveIniFile(link, AIWorkingCopy, false));
  ASSERT_EQ(dialogs_->shown().size(), 2) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(dialogs_->shown()[0].text.contains(QStringLiteral("does not read through it")))
      << dialogs_->shown()[0].text.toStdString();
  EXPECT_TRUE(dialogs_->shown()[1].text.startsWith(QStringLiteral("Tavrin cannot replace\n") + link +
                                                   QStringLiteral(": it is a link another user made")))
      << dialogs_->shown()[1].text.toStdString();
  EXPECT_FALSE(QFile::exists(BackupName(link))) << "nothing written";
  EXPECT_EQ(testsupport::ReadBytes(end), QByteArray("[a]\r\nk=root's\r\n"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(end).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
  EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("root_only.ini")})
      << "no lock file made beside it";
}

// A chosen file that is the user's own link to a file in a folder the user may
// not write: the commit says so in one box, naming that file, before anything
// is written (the backup beside the link stays as it was).
TEST_F(WorkingCopyTest, ACommitThroughALinkIsRefusedBeforeAnythingIsWrittenWhereItsEndCannotBeReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "it needs root, to commit as another user";
  constexpr uid_t kUser = 4343;
  QTemporaryDir roots;  // a folder of root's the user may read, not write
  ASSERT_EQ(::chmod(QFile::encodeName(roots.path()).constData(), 0755), 0);
  const QString end = roots.filePath(QStringLiteral("shared_ai.ini"));
  testsupport::WriteBytes(end, "[a]\r\nk=0\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(end).constData(), 0666), 0);
  const QString link = Path(QStringLiteral("ai_x.ini"));
  ASSERT_EQ(::symlink(QFile::encodeName(end).constData(), QFile::encodeName(link).constData()), 0);
  const QString backup = Write(QStringLiteral("ai_x.ini_backup"), "older\r\n");
  for (const QString& p : {dir_.path(), link, backup})
    ASSERT_EQ(::lchown(QFile::encodeName(p).constData(), kUser, kUser), 0);
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kUser, kUser, kUser) != 0 || ::setresuid(kUser, kUser, kUser) != 0)
      ::_exit(120);
    AIWorkingCopy = WriteOwn(QStringLiteral("ai_x.vesk"), "[a]\r\nk=1\r\n");
    const bool refused = !SaveIniFile(link, AIWorkingCopy, false) && dialogs_->shown().size() == 1 &&
                         dialogs_->shown()[0].text.startsWith(QStringLiteral("Tavrin cannot replace\n") + end +
                                                              QStringLiteral(": this user may not write to its folder"));
    if (!refused) std::printf("%s\n", dialogs_->Texts().join(QLatin1Char('\n')).toUtf8().constData());
    std::fflush(stdout);
    ::_exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "120: no user; 1: not refused in one box";
  EXPECT_EQ(Read(QStringLiteral("ai_x.ini_backup")), QByteArray("older\r\n")) << "nothing written";
  EXPECT_EQ(testsupport::ReadBytes(end), QByteArray("[a]\r\nk=0\r\n"));
}

// A standard file's copy that is a read-only second name of a file elsewhere
// stands (only its owner may make it writable): the box says why and that it
// holds only a copy of the standard file, and the file under its other name
// keeps its bytes and mode.
TEST_F(WorkingCopyTest, AStandardCopyThatIsAReadOnlySecondNameIsSaidTrulyAndLeftAsItIs) {
  const QString chosen = Write(QStringLiteral("ai_x.ini"), "[a]\r\nk=0\r\n");
  QTemporaryDir outside;
  const QString other = outside.filePath(QStringLiteral("mine.ini"));
  testsupport::WriteBytes(other, "[a]\r\nk=mine\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(other).constData(), 0444), 0);
  const QString copy = StandardWorkingCopyName(chosen);
  if (::link(QFile::encodeName(other).constData(), QFile::encodeName(copy).constData()) != 0)
    GTEST_SKIP() << "the temporary folders lie on two file systems";
  EXPECT_FALSE(MakeStandardAIWorkingCopy(chosen));
  ASSERT_EQ(dialogs_->shown().size(), 1);
  const QString said = dialogs_->shown()[0].text;
  EXPECT_TRUE(said.contains(QStringLiteral("%1: it cannot be moved aside (it is read-only").arg(copy))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("it holds only a copy of %1").arg(chosen))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("published"))) << said.toStdString();
  EXPECT_EQ(testsupport::ReadBytes(other), QByteArray("[a]\r\nk=mine\r\n"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(other).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, mode_t(0444));
}

// A commit through one name of a file with two changes no attribute of the
// file under the other name: a read-only target is replaced by a new file its
// owner may write, and the other name keeps the old file, its bytes and mode.
TEST_F(WorkingCopyTest, ACommitThroughASecondNameLeavesTheOtherNamesMode) {
  const QString target = Write(QStringLiteral("ai_x.ini"), "[a]\r\nk=0\r\n");
  const QString second = Path(QStringLiteral("ai_y.ini"));
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
  ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(second).constData()), 0);
  AIWorkingCopy = WriteOwn(QStringLiteral("ai_x.vesk"), "[a]\r\nk=1\r\n");
  ASSERT_TRUE(SaveIniFile(target, AIWorkingCopy, false));
  struct stat t {}, o {}, b {};
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &t), 0);
  ASSERT_EQ(::stat(QFile::encodeName(second).constData(), &o), 0);
  ASSERT_EQ(::stat(QFile::encodeName(BackupName(target)).constData(), &b), 0);
  EXPECT_EQ(Read(QStringLiteral("ai_x.ini")), QByteArray("[a]\r\nk=1\r\n"));
  EXPECT_EQ(t.st_mode & 07777, mode_t(0644)) << "the committed file is its owner's to write";
  EXPECT_EQ(Read(QStringLiteral("ai_y.ini")), QByteArray("[a]\r\nk=0\r\n"));
  EXPECT_EQ(o.st_mode & 07777, mode_t(0444)) << "the other name's file keeps its mode";
  EXPECT_EQ(o.st_nlink, nlink_t(1));
  EXPECT_EQ(b.st_mode & 07777, mode_t(0644)) << "the backup as private as the file it keeps";
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
