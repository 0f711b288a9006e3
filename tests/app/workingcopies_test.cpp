#include "app/workingcopies.h"

#include <gtest/gtest.h>

#include <QDir>

#include "app/globals.h"
#include "platform/files.h"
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
  const QString wc = Write(QStringLiteral("driver.vesk"), "new\r\n");
  ASSERT_TRUE(SaveIniFile(target, wc, false));
  EXPECT_EQ(Read(QStringLiteral("driver.ini")), QByteArray("new\r\n"));
  EXPECT_EQ(Read(QStringLiteral("driver.ini_backup")), QByteArray("old\r\n"));
  EXPECT_EQ(Read(QStringLiteral("driver.vesk")), QByteArray("new\r\n"));

  // A second commit: the backup holds the content as it was before it. Read-only
  // target and backup are committed all the same.
  testsupport::WriteBytes(wc, "newer\r\n");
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
    const QString wc = Write(QStringLiteral("orvo_ai.vesk"), "edited\r\n");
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

TEST_F(WorkingCopyTest, DeletingWorkingCopiesDeletesOnlyOurFiles) {
  AIWorkingCopy = Write(QStringLiteral("orvo_ai.vesk"), "x");
  DriverWorkingCopy = Write(QStringLiteral("driver.ini"), "a chosen file, not a copy");
  StandardAIWorkingCopy = Write(QStringLiteral("ai_std.svesk"), "x");
  StandardDriverWorkingCopy = Path(QStringLiteral("driver_std.svesk"));  // already gone
  DeleteAIWorkingCopy();
  DeleteDriverWorkingCopy();
  DeleteStandardAIWorkingCopy();
  DeleteStandardDriverWorkingCopy();
  EXPECT_EQ(Files(), QStringList{QStringLiteral("driver.ini")});
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].text,
            testsupport::WithPath(QStringLiteral("53\nFile not found"), Path(QStringLiteral("driver_std.svesk"))));
  EXPECT_EQ(dialogs_->shown()[0].title, QStringLiteral("TavrinError"));
  EXPECT_EQ(dialogs_->shown()[0].icon, platform::dialogs::Icon::None);
}

}  // namespace
