#include "app/clsreg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include "app/errorreport.h"
#include "platform/files.h"
#include "platform/settingsstore.h"
#include "platform/vb.h"
#include "support/fixtures.h"

namespace {

using namespace tavrin;

class ClsRegTest : public testsupport::TempFolderTest {};

TEST_F(ClsRegTest, ValuesNeverStoredReadAsEmpty) {
  clsReg r;
  EXPECT_TRUE(r.AppName().isEmpty() && r.Section().isEmpty() && r.Key().isEmpty() && r.Setting().isEmpty());
  r.AppName(reg::App);
  r.Section(reg::SectionTavrin);
  r.Key(reg::AIOverwrite);
  r.Setting(QStringLiteral("stale"));
  r.RegGet();
  EXPECT_EQ(r.Setting(), QString());
}

TEST_F(ClsRegTest, OneObjectServesSeveralValuesInTurn) {
  clsReg r;
  r.AppName(reg::App);
  r.Section(reg::SectionTavrin);
  const QString texts[] = {
      QStringLiteral("/home/u/.wine/drive_c/Tallwater/Orvo/orvo_ai.ini"),
      QStringLiteral("C:\\Games\\Orvo\\driver.ini"),  // a path carried over from Windows
      QStringLiteral("  a, b = c ; d  "),             // blanks, commas, "=" and ";" survive
      QStringLiteral("Grüße"),
  };
  const QString keys[] = {reg::AIIniFile, reg::DriverIniFile, reg::CarFolder, reg::AddOnCarFolder};
  for (int i = 0; i < 4; ++i) {
    r.Key(keys[i]);
    r.Setting(texts[i]);
    r.RegSave();
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(RegRead(reg::SectionTavrin, keys[i]), texts[i]);

  // Sections keep their values apart; a save replaces; a delete empties.
  RegWrite(reg::SectionVesk, reg::AIIniFile, QStringLiteral("other"));
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::AIIniFile), texts[0]);
  RegWrite(reg::SectionTavrin, reg::AIIniFile, QStringLiteral("new"));
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::AIIniFile), QStringLiteral("new"));
  r.Key(reg::AIIniFile);
  r.RegDel();
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::AIIniFile), QString());
  EXPECT_EQ(RegRead(reg::SectionVesk, reg::AIIniFile), QStringLiteral("other"));
}

TEST_F(ClsRegTest, NamesAreUsedExactly) {
  RegWrite(reg::SectionTavrin, reg::ShowMerlin, QStringLiteral("False"));
  EXPECT_EQ(RegRead(reg::SectionTavrin, QStringLiteral("showmerlin")), QString());
  EXPECT_EQ(RegRead(reg::SectionVeskMerlin, reg::RunMerlinPrograms), QString());
}

TEST_F(ClsRegTest, AStoreThatCannotBeWrittenRaisesToTheCaller) {
  const QString blocker = Write(QStringLiteral("blocker"), "a file, not a folder");
  platform::settingsstore::SetFolder(blocker + QStringLiteral("/settings"));
  try {
    RegWrite(reg::SectionTavrin, reg::FirstTime, QStringLiteral("False"));
    ADD_FAILURE() << "a failed store went unnoticed";
  } catch (const platform::vb::Error& e) {
    EXPECT_EQ(e.number(), platform::vb::ErrPathFileAccess);
    EXPECT_EQ(QFileInfo(e.path()).fileName(), reg::App + QStringLiteral(".ini"));
  }
}

// A store that cannot grow (a full disk, here a file-size limit just above its
// size) refuses the save with 61 and keeps every value; the next save succeeds.
TEST_F(ClsRegTest, AFullDiskKeepsTheStoreWhole) {
  // A store of some size, so that the limit just above it still lets small files be made.
  RegWrite(reg::SectionTavrin, reg::AIIniFile, QStringLiteral("C:/Orvo/vesk/") + QString(300, QLatin1Char('a')));
  RegWrite(reg::SectionVesk, reg::AIIniFile, QStringLiteral("other"));
  const QString store = QDir(dir_.path()).filePath(QStringLiteral("settings/%1.ini").arg(reg::App));
  const QByteArray before = testsupport::ReadBytes(store);
  ASSERT_FALSE(before.isEmpty());
  int error = 0;
  QString errorPath;
  {
    testsupport::FileSizeLimit limit(before.size() + 8);
    try {
      // Several values at once: none of them is stored.
      RegWrite(reg::SectionTavrin, {{reg::AutoLogon, QStringLiteral("1")},
                                    {reg::FirstTime, QString(1000, QLatin1Char('x'))}});
    } catch (const platform::vb::Error& e) {
      error = e.number();
      errorPath = e.path();
    }
  }
  EXPECT_EQ(error, platform::vb::ErrDiskFull);
  EXPECT_EQ(errorPath, store) << "the store is named, not a draft that is gone";
  EXPECT_EQ(testsupport::ReadBytes(store), before);
  EXPECT_EQ(QDir(dir_.path() + QStringLiteral("/settings")).entryList(QDir::Files),
            QStringList{QFileInfo(store).fileName()});
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::FirstTime), QString());
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::AutoLogon), QString());
  RegWrite(reg::SectionTavrin, reg::FirstTime, QStringLiteral("False"));
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::FirstTime), QStringLiteral("False"));
  EXPECT_EQ(RegRead(reg::SectionVesk, reg::AIIniFile), QStringLiteral("other"));
}

// Several values are one change of the store: one replacement of it.
TEST_F(ClsRegTest, SeveralValuesAreOneWriteOfTheStore) {
  RegWrite(reg::SectionTavrin, reg::AIIniFile, QStringLiteral("kept"));
  const QString store = QDir(dir_.path()).filePath(QStringLiteral("settings/%1.ini").arg(reg::App));
  int writes = 0;
  platform::files::SetFaultRule([&](platform::files::Op op, const QString& p) {
    writes += op == platform::files::Op::Write && p == store;
    return false;
  });
  RegWrite(reg::SectionTavrin, {{reg::AutoLogon, QStringLiteral("1")}, {reg::FirstTime, QStringLiteral("False")}});
  platform::files::SetFaultRule({});
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::AutoLogon), QStringLiteral("1"));
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::FirstTime), QStringLiteral("False"));
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::AIIniFile), QStringLiteral("kept"));
}

// While another running copy holds the store's lock, a change waits for it,
// then changes nothing and its procedure says so in one box naming the store;
// once the lock is free the same change is made.
TEST_F(ClsRegTest, AChangeWaitsForAnotherCopysLockThenSaysSoOnce) {
  RegWrite(reg::SectionTavrin, reg::FirstTime, QStringLiteral("False"));
  const QString store = dir_.path() + QStringLiteral("/settings/") + reg::App + QStringLiteral(".ini");
  const QByteArray before = testsupport::ReadBytes(store);
  const int held = ::open(QFile::encodeName(platform::settingsstore::LockFile(reg::App)).constData(),
                          O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  platform::settingsstore::SetLockWaitForTests(400);
  QElapsedTimer waited;
  waited.start();
  EXPECT_FALSE(RunReporting(ErrorBoxForm::Information, [] {
    RegWrite(reg::SectionTavrin, {{reg::AutoLogon, QStringLiteral("1")}, {reg::FirstTime, QString()}});
  }));
  // The lock's deadline counts whole milliseconds from a moment inside the first one: 399 and a part.
  EXPECT_GE(waited.elapsed(), 399);
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].text,
            testsupport::WithPath(QStringLiteral("70\nPermission denied: another copy of the program is changing the "
                                                 "settings"),
                                  store));
  EXPECT_EQ(testsupport::ReadBytes(store), before);
  ::close(held);
  RegWrite(reg::SectionTavrin, reg::AutoLogon, QStringLiteral("1"));
  platform::settingsstore::SetLockWaitForTests(5000);
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::AutoLogon), QStringLiteral("1"));
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::FirstTime), QStringLiteral("False"));
  EXPECT_EQ(dialogs_->shown().size(), 1);
}

// Drafts of the store (and of its lock file) that killed runs on this machine
// left, in this version's form or an earlier one's, of a process that no longer
// runs, are removed; a running process's drafts, another machine's and files
// of other names stay.
TEST_F(ClsRegTest, StaleDraftsAreRemovedAtStart) {
  namespace files = platform::files;
  RegWrite(reg::SectionTavrin, reg::FirstTime, QStringLiteral("False"));
  const QString folder = dir_.path() + QStringLiteral("/settings/");
  const qint64 gone = testsupport::DeadPid();
  const QString store = reg::App + QStringLiteral(".ini");
  const auto draft = [](const QString& file, qint64 pid, const QByteArray& machine = files::MachineMark()) {
    return QFile::decodeName(files::DraftName(QFile::encodeName(file), pid, 3, machine));
  };
  const QString stale = store + QStringLiteral(".new%1.19").arg(gone);
  const struct {
    QString name;
    bool stays;
  } rows[] = {
      {stale, false},
      {stale + QStringLiteral(".lock"), false},
      {store + QStringLiteral(".tmp%1.2").arg(gone), false},
      {draft(store, gone), false},
      {draft(store + QStringLiteral(".lock"), gone), false},
      {store + QStringLiteral(".new1.4"), true},  // the first process always runs
      {draft(store, 1), true},
      {draft(store, gone, files::MachineMark() == "0badcafe" ? "0badcaff" : "0badcafe"), true},
      {QStringLiteral("Other.ini.new%1.1").arg(gone), true},
      {draft(QStringLiteral("Other.ini"), gone), true},
  };
  for (const auto& r : rows) testsupport::WriteBytes(folder + r.name, "[Tavrin]\n");
  platform::settingsstore::RemoveStaleDrafts(reg::App);
  for (const auto& r : rows) EXPECT_EQ(QFileInfo::exists(folder + r.name), r.stays) << r.name.toStdString();
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::FirstTime), QStringLiteral("False"));
}

}  // namespace
