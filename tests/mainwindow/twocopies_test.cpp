// Two running copies of Tavrin on the same settings and the same demo
// simulation: this test is one copy, `othercopy` (a process of its own) the other.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/clsreg.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/startup.h"
#include "app/workingcopies.h"
#include "assistant/load.h"
#include "mainwindow/frmai.h"
#include "platform/drives.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/installpaths.h"
#include "platform/settingsstore.h"
#include "saving/leaving.h"
#include "support/fixtures.h"
#include "web/webpages.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using namespace tavrin;

const QString kSection = QStringLiteral("physics");
const QString kKey = QStringLiteral("nominal_downforce_coeff");

class TwoCopies : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    prefix = Path(QStringLiteral("prefix"));
    QProcess maker;
    maker.start(QStringLiteral(TAVRIN_DEMO_SIM), {prefix});
    ASSERT_TRUE(maker.waitForFinished(60000));
    ASSERT_EQ(maker.exitCode(), 0);
    const QStringList lines =
        QString::fromLocal8Bit(maker.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    sim = lines.last() + QLatin1Char('/');
    simAIFile = sim + platform::installpaths::AIFileName;
    // The user works on a file of their own, "Overwrite orvo_ai.ini" ticked.
    chosen = sim + QStringLiteral("ai_MyAIFile.ini");
    platform::files::CopyFile(simAIFile, chosen);
    RegWrite(reg::SectionTavrin, {{reg::AIIniFile, chosen}, {reg::AIOverwrite, QStringLiteral("1")}});
    platform::drives::SetCurrent(platform::drives::DriveList::FromWinePrefix(prefix));
  }
  void TearDown() override {
    window.reset();
    platform::drives::ResetCurrent();
    TempFolderTest::TearDown();
  }

  // This copy: start-up and the main window's load.
  frmAI& Start() {
    EXPECT_EQ(Main(), StartupOutcome::ShowSplash);
    window = std::make_unique<frmAI>();
    web::SetHostFilter(*window, [](const QString&) { return false; });
    tavrin::assistant::SetLoader(*window, [](const QString&, const QString&) { return nullptr; });
    window->Load();
    return *window;
  }

  // What a group's Save does: one write of the AI working copy, the file marked changed.
  void SaveValue(const QString& value) {
    ASSERT_TRUE(WriteIniValue(kSection, kKey, value, AIWorkingCopy));
    window->saving.AIFileChanged = true;
  }

  // The other copy, to its end; returns the lines it printed. With a user, it
  // runs as that user (this test runs as root), its home a folder it cannot use.
  QStringList RunOtherCopy(const QStringList& args, QProcess::ExitStatus expected = QProcess::NormalExit,
                           const passwd* user = nullptr) {
    QProcess other;
    if (user) {
      auto env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
      env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
      other.setProcessEnvironment(env);
      const uid_t uid = user->pw_uid;
      const gid_t gid = user->pw_gid;
      other.setChildProcessModifier([uid, gid] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(97);
      });
    }
    other.start(QStringLiteral(TAVRIN_OTHER_COPY),
                QStringList{args.first(), Path(QStringLiteral("settings")), prefix} + args.mid(1));
    EXPECT_TRUE(other.waitForFinished(120000));
    EXPECT_EQ(other.exitStatus(), expected) << other.readAllStandardError().toStdString();
    return QString::fromUtf8(other.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  // Every file and folder of the test the user's (chown -R).
  bool GiveEverythingTo(const passwd& user) const {
    return QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"),
                                                       QStringLiteral("%1:%2").arg(user.pw_uid).arg(user.pw_gid),
                                                       dir_.path()}) == 0;
  }

  // As GiveEverythingTo, but the simulation folder is a shared folder (mode 1777) of root's or of another user's.
  bool GiveEverythingButTheSimulationFolderTo(const passwd& user, uid_t folderOwner = 0) const {
    const QByteArray simName = QFile::encodeName(sim);
    return GiveEverythingTo(user) && ::chown(simName.constData(), folderOwner, folderOwner) == 0 &&
           ::chmod(simName.constData(), 01777) == 0;
  }

  // The owner of the entry itself (a link's own, never its target's).
  static uid_t OwnerOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_uid;
  }

  static QStringList Boxes(const QStringList& lines) {
    QStringList boxes;
    for (const QString& l : lines)
      if (l.startsWith(QLatin1String("BOX "))) boxes << l.mid(4);
    return boxes;
  }

  // The other copy started on the same files ends at its start with one box
  // that names this copy's chosen file as open elsewhere.
  void ASecondStartEndsInOneBoxNamingTheChosenFile() {
    const QStringList printed = RunOtherCopy({QStringLiteral("start")});
    const QStringList boxes = Boxes(printed);
    ASSERT_EQ(boxes.size(), 1) << printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Another copy of Tavrin has these files open: | ") + chosen))
        << boxes[0].toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("ENDED AT START")));
  }

  QStringList SetAside() const {
    return QDir(sim).entryList({QStringLiteral("*unsaved_*")}, QDir::Files);
  }

  static QString ValueIn(const QString& file) { return ReadIniValueSilently(kSection, kKey, file); }

  // This copy saves kValue, commits it through the overwrite question and closes.
  void CommitAndClose(frmAI& w) {
    SaveValue(kValue);
    dialogs_->AnswerYes();  // "Do you wish to overwrite the Orvo Files"
    ASSERT_TRUE(saving::EndEditing(w, FileKind::AI, Farewell::No));
    ASSERT_EQ(ValueIn(chosen), kValue);
    EXPECT_TRUE(w.Unload());
    window.reset();
  }

  // The user's own copy, after this copy (root) committed kValue: its edit and
  // commit ask only the overwrite question and write both files, and each
  // backup keeps root's commit.
  void TheUsersCommitSucceeds(const passwd* user, const QStringList& backups) {
    const QString value = QStringLiteral("7.250000");
    const QStringList printed =
        RunOtherCopy({QStringLiteral("edit-and-commit"), kSection, kKey, value}, QProcess::NormalExit, user);
    EXPECT_TRUE(printed.contains(QStringLiteral("LOADED"))) << printed.join(QLatin1Char('\n')).toStdString();
    for (const QString& box : Boxes(printed))
      EXPECT_TRUE(box.startsWith(QStringLiteral("QUESTION "))) << box.toStdString();
    EXPECT_EQ(ValueIn(chosen), value);
    EXPECT_EQ(ValueIn(simAIFile), value);
    for (const QString& backup : backups) EXPECT_EQ(ValueIn(backup), kValue) << backup.toStdString();
  }

  const QString kValue = QStringLiteral("12.413000");
  QString prefix, sim, simAIFile, chosen;
  std::unique_ptr<frmAI> window;
};

// A second start while this copy has edits in its working copies: the second
// copy says once that the files are open elsewhere and ends; nothing of this
// copy's moves, and this copy's commit writes its own values.
TEST_F(TwoCopies, ASecondStartLeavesTheRunningCopysWorkingCopiesAndItsCommitWritesItsValues) {
  frmAI& w = Start();
  ASSERT_EQ(AIFilePath, chosen);
  SaveValue(kValue);
  const QByteArray aiCopy = testsupport::ReadBytes(AIWorkingCopy);
  const QByteArray driverCopy = testsupport::ReadBytes(DriverWorkingCopy);
  ASSERT_TRUE(aiCopy.contains(kValue.toLatin1()));
  ASSERT_FALSE(driverCopy.isEmpty());

  ASSERT_NO_FATAL_FAILURE(ASecondStartEndsInOneBoxNamingTheChosenFile());
  EXPECT_EQ(testsupport::ReadBytes(AIWorkingCopy), aiCopy);
  EXPECT_EQ(testsupport::ReadBytes(DriverWorkingCopy), driverCopy);
  EXPECT_TRUE(SetAside().isEmpty()) << SetAside().join(QLatin1Char(' ')).toStdString();

  dialogs_->AnswerYes();  // "Do you wish to overwrite the Orvo Files"
  ASSERT_TRUE(saving::EndEditing(w, FileKind::AI, Farewell::No));
  EXPECT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(ValueIn(chosen), kValue);
  EXPECT_EQ(ValueIn(simAIFile), kValue);
  EXPECT_FALSE(w.saving.AICommitFailed);
}

// A working copy another process writes while this copy runs is not this
// copy's any more: the commit refuses it in one box and every file stays.
TEST_F(TwoCopies, ACommitRefusesAWorkingCopyAnotherProcessWrote) {
  const struct {
    const char* how;
    const char* script;  // $1: the working copy
  } rows[] = {
      {"replaced by another file", "printf '[physics]\\r\\nnominal_downforce_coeff=1.0\\r\\n' > \"$1.x\" && mv \"$1.x\" \"$1\""},
      {"changed in place", "printf 'nominal_downforce_coeff=1.0\\r\\n' >> \"$1\""},
  };
  for (const auto& row : rows) {
    ResetGlobals();
    dialogs_->Clear();
    frmAI& w = Start();
    SaveValue(kValue);
    const QByteArray chosenBefore = testsupport::ReadBytes(chosen);
    const QByteArray simBefore = testsupport::ReadBytes(simAIFile);
    const QStringList before = QDir(sim).entryList(QDir::Files);
    ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/sh"),
                                {QStringLiteral("-c"), QString::fromLatin1(row.script), QStringLiteral("sh"),
                                 AIWorkingCopy}),
              0)
        << row.how;
    const QByteArray written = testsupport::ReadBytes(AIWorkingCopy);
    dialogs_->Clear();

    dialogs_->AnswerYes();
    EXPECT_TRUE(saving::EndEditing(w, FileKind::AI, Farewell::No)) << row.how;
    ASSERT_EQ(dialogs_->shown().size(), 2) << row.how << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogs_->shown()[1].text, NotOwnWorkingCopyMessage(AIWorkingCopy, chosen)) << row.how;
    EXPECT_TRUE(w.saving.AICommitFailed) << row.how;
    EXPECT_EQ(testsupport::ReadBytes(chosen), chosenBefore) << row.how;
    EXPECT_EQ(testsupport::ReadBytes(simAIFile), simBefore) << row.how;
    EXPECT_EQ(QDir(sim).entryList(QDir::Files), before) << row.how << ": no backup, nothing set aside";
    // Nor does the close claim it holds this copy's edits, or delete it; nor
    // does it ask again for a commit that would be refused again.
    EXPECT_TRUE(saving::KeptWorkingCopiesMessage(w).isEmpty()) << row.how;
    dialogs_->Clear();
    EXPECT_TRUE(w.Unload()) << row.how;
    for (const testsupport::Shown& shown : dialogs_->shown())
      EXPECT_NE(shown.kind, testsupport::Shown::YesNo) << row.how << ": " << shown.text.toStdString();
    EXPECT_EQ(testsupport::ReadBytes(AIWorkingCopy), written) << row.how;
    EXPECT_FALSE(platform::files::FileExists(DriverWorkingCopy)) << row.how << ": its own copies go";
    EXPECT_FALSE(HoldsWorkingCopy(AIWorkingCopy)) << row.how;
    EXPECT_EQ(testsupport::ReadBytes(chosen), chosenBefore) << row.how;
    window.reset();
    QFile::remove(AIWorkingCopy);
  }
}

// The copy that made the working copies was killed: its lock went with it, so
// the next start sets its edits aside and says so, as after any crash.
TEST_F(TwoCopies, TheNextStartSetsAsideTheWorkingCopyOfAKilledCopy) {
  const QStringList printed =
      RunOtherCopy({QStringLiteral("edit-and-die"), kSection, kKey, kValue}, QProcess::CrashExit);
  ASSERT_TRUE(printed.contains(QStringLiteral("LOADED"))) << printed.join(QLatin1Char('\n')).toStdString();
  const QString leftover = WorkingCopyName(chosen);
  ASSERT_TRUE(testsupport::ReadBytes(leftover).contains(kValue.toLatin1()));
  ASSERT_TRUE(SetAside().isEmpty());

  Start();
  ASSERT_EQ(SetAside().size(), 1);
  const QString kept = sim + SetAside().first();
  EXPECT_TRUE(SetAside().first().startsWith(QStringLiteral("ai_unsaved_")));
  EXPECT_EQ(ValueIn(kept), kValue);
  EXPECT_EQ(ValueIn(AIWorkingCopy), ValueIn(chosen)) << "a fresh working copy of the chosen file";
  EXPECT_NE(ValueIn(chosen), kValue);
  const QStringList texts = dialogs_->Texts();
  ASSERT_EQ(texts.size(), 1) << texts.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Changes left from an earlier run of Tavrin")));
  EXPECT_TRUE(texts[0].contains(kept));
}

// A run as root (under umask 077, as through sudo) left behind what the user
// cannot open: a working copy holding its edits, or a working copy's lock file;
// or a third user's run left its edits, readable, in root's shared folder
// (mode 1777), where the user may not move them. The user's start opens none
// of the files, names the file in the way in one box with what to do and who
// may do it, and leaves it where it is, byte for byte.
TEST_F(TwoCopies, AStartAsAnotherUserLeavesWhatItCannotOpenWhereItIsAndNamesIt) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "it needs root, to run the other copy as the user nobody";
  const QString leftover = WorkingCopyName(chosen);
  const struct {
    const char* what;
    QString path;
    QByteArray bytes;
    QString said;  // the box's start
    uid_t owner = 0;
    bool shared = false;  // the simulation folder root's, mode 1777
  } rows[] = {
      {"a working copy with an earlier run's edits", leftover, "[physics]\r\nnominal_downforce_coeff=12.413000\r\n",
       UnreadableLeftoverMessage(chosen, leftover)},
      {"a working copy's lock file", WorkingCopyLockPath(leftover), "",
       // Only the file whose lock is in the way is named: the driver file's is free.
       QStringLiteral("Tavrin cannot tell whether another copy of Tavrin has these files open:\n%1\n\n"
                      "Tavrin cannot open its lock file %2 (")
           .arg(chosen, WorkingCopyLockPath(leftover))},
      {"a third user's working copy with edits", leftover, "[physics]\r\nnominal_downforce_coeff=3.000000\r\n",
       QStringLiteral("Changes of an earlier run of Tavrin (for example a run as another user or as root) stand in "
                      "these working copies, which this user cannot read or move aside:\n%1: it cannot be moved aside "
                      "(it is %2's, in the shared folder %3, where only an entry's owner may replace it: %2 or root "
                      "may replace or remove it)")
           .arg(leftover, ::getpwuid(4242) ? QString::fromLocal8Bit(::getpwuid(4242)->pw_name) : QStringLiteral("user 4242"),
                sim.chopped(1)),
       4242, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // The user may write every folder; only what root made there stays root's.
    ASSERT_TRUE(row.shared ? GiveEverythingButTheSimulationFolderTo(*nobody) : GiveEverythingTo(*nobody));
    QProcess root;
    root.setChildProcessModifier([] { ::umask(077); });
    root.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$2\" > \"$1\""),
                                           QStringLiteral("sh"), row.path, QString::fromLatin1(row.bytes)});
    ASSERT_TRUE(root.waitForFinished(10000));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(row.path).constData(), &st), 0);
    ASSERT_EQ(st.st_mode & 0777, 0600u);
    if (row.owner != 0) {
      ASSERT_EQ(::chown(QFile::encodeName(row.path).constData(), row.owner, row.owner), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(row.path).constData(), 0644), 0);
    }
    const QStringList before = QDir(sim).entryList(QDir::Files | QDir::Hidden, QDir::Name);

    const QStringList printed = RunOtherCopy({QStringLiteral("start")}, QProcess::NormalExit, nobody);
    const QStringList boxes = Boxes(printed);
    ASSERT_EQ(boxes.size(), 1) << printed.join(QLatin1Char('\n')).toStdString();
    QString said = row.said;
    said.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    EXPECT_TRUE(boxes[0].startsWith(said)) << boxes[0].toStdString();
    if (!row.bytes.isEmpty())
      EXPECT_TRUE(boxes[0].contains(QStringLiteral("Start Tavrin once as the user who left them")))
          << boxes[0].toStdString();
    else
      EXPECT_TRUE(boxes[0].contains(QStringLiteral("please remove that file"))) << boxes[0].toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("ENDED AT START")));
    EXPECT_EQ(testsupport::ReadBytes(row.path), row.bytes);
    EXPECT_EQ(QDir(sim).entryList(QDir::Files | QDir::Hidden, QDir::Name), before) << "nothing made, moved or deleted";
    ASSERT_TRUE(QFile::remove(row.path));
  }
}

// A circuit's working copy root left in a shared folder of root's with the
// sticky bit (a run through sudo, umask 077): the user may neither read nor
// replace it, yet every save was published to its track file. The user's
// start opens the window with no box, the circuit's page says why it is not
// open and what works, and the copy stays root's, byte for byte; once root
// has deleted it, as the page says, the user's next start opens the circuit.
TEST_F(TwoCopies, ACircuitsCopyOfRootsKeepsNothingFromStartingAndItsPageSaysWhy) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "it needs root, to run the other copy as the user nobody";
  ASSERT_TRUE(GiveEverythingTo(*nobody));
  const QString circuit = sim + QStringLiteral("Tracks/") +
                          QDir(sim + QStringLiteral("Tracks")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
  ASSERT_EQ(::chown(QFile::encodeName(circuit).constData(), 0, 0), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(circuit).constData(), 01777), 0);
  const QString copy = circuit + QStringLiteral("/track.vesk");
  const QByteArray roots = "[track]\r\ntrack_name_short=root's\r\n";
  QProcess root;
  root.setChildProcessModifier([] { ::umask(077); });
  root.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$2\" > \"$1\""),
                                         QStringLiteral("sh"), copy, QString::fromLatin1(roots)});
  ASSERT_TRUE(root.waitForFinished(10000));
  const QStringList before = QDir(circuit).entryList(QDir::Files | QDir::Hidden, QDir::Name);

  QStringList printed = RunOtherCopy({QStringLiteral("start"), circuit}, QProcess::NormalExit, nobody);
  ASSERT_TRUE(printed.contains(QStringLiteral("LOADED"))) << printed.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(Boxes(printed).isEmpty()) << printed.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(printed.contains(
      QStringLiteral("PAGE This circuit is not open here: its track.vesk was left by another user or by root where "
                     "this user may not replace it. Every save was published to track.ini, so its owner or root may "
                     "delete track.vesk; then choose the circuit again.")))
      << printed.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(testsupport::ReadBytes(copy), roots);
  EXPECT_EQ(QDir(circuit).entryList(QDir::Files | QDir::Hidden, QDir::Name), before) << "nothing made or left";

  // Root deletes it, as the page says: the user's next start opens the circuit.
  ASSERT_TRUE(QFile::remove(copy));
  printed = RunOtherCopy({QStringLiteral("start"), circuit}, QProcess::NormalExit, nobody);
  EXPECT_TRUE(Boxes(printed).isEmpty()) << printed.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("PAGE "))) << printed.join(QLatin1Char('\n')).toStdString();
}

// A run through sudo (root, umask 077, the user's settings) sets aside a
// leftover of its own and commits: what it made in the user's folders (the
// working copy, its lock file, the set-aside file, both backups) is the
// user's. The user's own commit then, in a process of that user, succeeds,
// also over a chosen file another user owns and lets everyone write.
TEST_F(TwoCopies, WhatARunAsRootMakesIsTheUsersAndTheUsersNextCommitSucceeds) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "it needs root, to run the other copy as the user nobody";
  ASSERT_TRUE(GiveEverythingTo(*nobody));
  const QStringList backups{BackupName(chosen), BackupName(simAIFile)};
  const mode_t umaskWas = ::umask(077);
  // A killed run as root left edits of its own in the driver file's working copy.
  testsupport::WriteBytes(WorkingCopyName(sim + QStringLiteral("driver.ini")), "[driver_1]\r\nname=root's edit\r\n");
  frmAI& w = Start();
  ASSERT_EQ(SetAside().size(), 1) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
  const QString lockFile = WorkingCopyLockPath(AIWorkingCopy);
  for (const QString& made : {AIWorkingCopy, lockFile}) EXPECT_EQ(OwnerOf(made), nobody->pw_uid) << made.toStdString();
  ASSERT_NO_FATAL_FAILURE(CommitAndClose(w));
  ::umask(umaskWas);
  EXPECT_FALSE(QFile::exists(lockFile)) << "given to the user, and still removed at the close";
  EXPECT_EQ(OwnerOf(sim + SetAside().first()), nobody->pw_uid);
  for (const QString& backup : backups) EXPECT_EQ(OwnerOf(backup), nobody->pw_uid) << backup.toStdString();

  // The chosen file another user's, writable by everyone.
  const QByteArray chosenName = QFile::encodeName(chosen);
  ASSERT_EQ(::chown(chosenName.constData(), 0, 0), 0);
  ASSERT_EQ(::chmod(chosenName.constData(), 0666), 0);
  TheUsersCommitSucceeds(nobody, backups);
}

// A commit the close finds refused (another program changed the working copy):
// the question is asked once, the refusal said once, and the close says where
// the edits stay; the working copy is kept, and the next start sets it aside.
TEST_F(TwoCopies, TheCloseAfterARefusedCommitAsksOnceAndSaysWhereTheEditsStay) {
  frmAI& w = Start();
  SaveValue(kValue);
  ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"),
                                                         QStringLiteral("printf 'k=1\\r\\n' >> \"$1\""),
                                                         QStringLiteral("sh"), AIWorkingCopy}),
            0);
  const QByteArray written = testsupport::ReadBytes(AIWorkingCopy);
  const QByteArray chosenBefore = testsupport::ReadBytes(chosen);
  dialogs_->Clear();
  dialogs_->AnswerYes();  // "Do you wish to overwrite the Orvo Files", asked once
  EXPECT_TRUE(w.Unload());
  const QStringList texts = dialogs_->Texts();
  ASSERT_EQ(texts.size(), 2) << texts.join(QStringLiteral("\n--\n")).toStdString();
  EXPECT_EQ(dialogs_->shown()[0].kind, testsupport::Shown::YesNo);
  EXPECT_TRUE(texts[1].startsWith(NotOwnWorkingCopyMessage(AIWorkingCopy, chosen))) << texts[1].toStdString();
  EXPECT_TRUE(texts[1].contains(saving::RefusedWorkingCopiesMessage({AIWorkingCopy}))) << texts[1].toStdString();
  EXPECT_EQ(texts[1].count(NotOwnWorkingCopyMessage(AIWorkingCopy, chosen)), 1);
  EXPECT_EQ(testsupport::ReadBytes(AIWorkingCopy), written);
  EXPECT_EQ(testsupport::ReadBytes(chosen), chosenBefore);
  window.reset();

  // The next start sets it aside.
  ResetGlobals();
  dialogs_->Clear();
  Start();
  ASSERT_EQ(SetAside().size(), 1);
  EXPECT_EQ(testsupport::ReadBytes(sim + SetAside().first()), written);
}

// In a shared folder (mode 1777) of root's or of another user's, the user's
// files stand beside what a run through sudo (root, umask 077) makes: the
// working copy, its lock file, the backups and a leftover of root's own set
// aside are the owner's of the file each stands for, never the folder's, so
// the user's next commit, in a process of that user, succeeds. A third user's
// leftover that root sets aside keeps its owner.
TEST_F(TwoCopies, InASharedFolderWhatARunAsRootMakesIsTheUsersAndTheUsersCommitSucceeds) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "it needs root, to run the other copy as the user nobody";
  constexpr uid_t kThirdUser = 4242;
  const QStringList backups{BackupName(chosen), BackupName(simAIFile)};
  const QByteArray chosenBytes = testsupport::ReadBytes(chosen), simBytes = testsupport::ReadBytes(simAIFile);
  for (const uid_t folderOwner : {uid_t(0), uid_t(4343)}) {
    SCOPED_TRACE(folderOwner == 0 ? "root's folder" : "another user's folder");
    ASSERT_TRUE(GiveEverythingButTheSimulationFolderTo(*nobody, folderOwner));
    const mode_t umaskWas = ::umask(077);
    // A killed run as root left edits in the AI file's working copy; a third user's run in the driver file's.
    testsupport::WriteBytes(WorkingCopyName(chosen), "[physics]\r\nnominal_downforce_coeff=1.5\r\n");
    const QString theirs = WorkingCopyName(sim + QStringLiteral("driver.ini"));
    testsupport::WriteBytes(theirs, "[driver_1]\r\nname=their edit\r\n");
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), kThirdUser, kThirdUser), 0);
    frmAI& w = Start();
    ASSERT_EQ(SetAside().size(), 2) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
    for (const QString& kept : SetAside())
      EXPECT_EQ(OwnerOf(sim + kept), kept.startsWith(QStringLiteral("ai_")) ? nobody->pw_uid : kThirdUser)
          << kept.toStdString();
    const QString lockFile = WorkingCopyLockPath(AIWorkingCopy);
    for (const QString& made : {AIWorkingCopy, lockFile})
      EXPECT_EQ(OwnerOf(made), nobody->pw_uid) << made.toStdString();
    ASSERT_NO_FATAL_FAILURE(CommitAndClose(w));
    ::umask(umaskWas);
    for (const QString& backup : backups) EXPECT_EQ(OwnerOf(backup), nobody->pw_uid) << backup.toStdString();

    TheUsersCommitSucceeds(nobody, backups);

    // The next row starts afresh.
    for (const QString& made : SetAside() + backups) QFile::remove(QDir(sim).filePath(made));
    testsupport::WriteBytes(chosen, chosenBytes);
    testsupport::WriteBytes(simAIFile, simBytes);
    ResetGlobals();
    dialogs_->Clear();
  }
}

// In a shared folder of root's, a chosen file of another user that everyone
// may write, or its backup, cannot be replaced by this user (only its owner,
// the folder's or root may replace an entry there): the user's commit says so
// in one box, naming the file, why and what lets the commit be made, before
// anything is written; the question is asked once and no file changes. Done
// as the box says, the user's next commit succeeds.
TEST_F(TwoCopies, InRootsSharedFolderAnotherUsersWritableFileIsRefusedInOneBoxBeforeAnythingIsWritten) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "it needs root, to run the other copy as the user nobody";
  const passwd* third = ::getpwuid(4242);
  const QString thirdName = third ? QString::fromLocal8Bit(third->pw_name) : QStringLiteral("user 4242");
  const QString nobodyName = QString::fromLocal8Bit(nobody->pw_name);
  const struct {
    const char* what;
    QString file;  // the other user's
    QString why;   // and what lets the commit be made
    std::function<bool(const QByteArray&)> followed;  // done as the box says
  } rows[] = {
      {"the chosen file", chosen,
       QStringLiteral("root may give it to %1, and then the commit can be made").arg(nobodyName),
       [&](const QByteArray& name) { return ::chown(name.constData(), nobody->pw_uid, nobody->pw_gid) == 0; }},
      {"its backup", BackupName(chosen), QStringLiteral("%1 or root may replace or remove it").arg(thirdName),
       [](const QByteArray& name) { return ::unlink(name.constData()) == 0; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(GiveEverythingButTheSimulationFolderTo(*nobody));
    if (!QFile::exists(row.file)) testsupport::WriteBytes(row.file, "[physics]\r\nnominal_downforce_coeff=1.0\r\n");
    const QByteArray name = QFile::encodeName(row.file);
    ASSERT_EQ(::chown(name.constData(), 4242, 4242), 0);
    ASSERT_EQ(::chmod(name.constData(), 0666), 0);
    const QByteArray chosenBefore = testsupport::ReadBytes(chosen);
    const QByteArray simBefore = testsupport::ReadBytes(simAIFile);
    const QStringList filesBefore = QDir(sim).entryList(QDir::Files, QDir::Name);

    QStringList printed = RunOtherCopy({QStringLiteral("edit-and-commit"), kSection, kKey, QStringLiteral("7.250000")},
                                       QProcess::NormalExit, nobody);
    QStringList boxes = Boxes(printed);
    ASSERT_EQ(boxes.size(), 2) << printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("QUESTION "))) << boxes[0].toStdString();
    const QString said = QStringLiteral("Tavrin cannot replace | %1: it is %3's, in the shared folder %2, where only an "
                                        "entry's owner may replace it: %4 |  | So nothing has been written to | %5")
                             .arg(row.file, sim.chopped(1), thirdName, row.why, chosen);
    EXPECT_TRUE(boxes[1].startsWith(said)) << boxes[1].toStdString();
    EXPECT_EQ(testsupport::ReadBytes(chosen), chosenBefore);
    EXPECT_EQ(testsupport::ReadBytes(simAIFile), simBefore);
    QStringList filesAfter = filesBefore + QStringList{QFileInfo(WorkingCopyName(chosen)).fileName()};
    filesAfter.sort();
    EXPECT_EQ(QDir(sim).entryList(QDir::Files, QDir::Name), filesAfter)
        << "no backup written, the edits kept in the working copy";

    ASSERT_TRUE(row.followed(name));
    printed = RunOtherCopy({QStringLiteral("edit-and-commit"), kSection, kKey, QStringLiteral("8.500000")},
                           QProcess::NormalExit, nobody);
    for (const QString& box : Boxes(printed))
      EXPECT_FALSE(box.startsWith(QStringLiteral("Tavrin cannot replace"))) << box.toStdString();
    EXPECT_EQ(ValueIn(chosen), QStringLiteral("8.500000")) << printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ValueIn(simAIFile), QStringLiteral("8.500000"));
    EXPECT_EQ(testsupport::ReadBytes(BackupName(chosen)), chosenBefore);
    // The next row starts afresh.
    for (const QString& made : SetAside() + QStringList{BackupName(chosen), BackupName(simAIFile)})
      QFile::remove(QDir(sim).filePath(made));
    testsupport::WriteBytes(chosen, chosenBefore);
    testsupport::WriteBytes(simAIFile, simBefore);
  }
}

// A commit this user may not make is said once, before anything is written;
// the close does not ask again for a commit refused for a reason that stands,
// and names the working copy that keeps the edits.
TEST_F(TwoCopies, ACommitRefusedBeforeAnythingIsWrittenIsNotAskedAgainAtTheClose) {
  frmAI& w = Start();
  SaveValue(kValue);
  const QByteArray chosenBefore = testsupport::ReadBytes(chosen);
  const QString refused = chosen;
  platform::files::SetFaultRule(
      [refused](platform::files::Op op, const QString& p) { return op == platform::files::Op::Rename && p == refused; });
  dialogs_->Clear();
  dialogs_->AnswerYes();  // "Do you wish to overwrite the Orvo Files", asked once
  ASSERT_TRUE(saving::EndEditing(w, FileKind::AI, Farewell::No));
  ASSERT_EQ(dialogs_->shown().size(), 2) << dialogs_->Texts().join(QStringLiteral("\n--\n")).toStdString();
  EXPECT_EQ(dialogs_->shown()[0].kind, testsupport::Shown::YesNo);
  EXPECT_TRUE(dialogs_->shown()[1].text.startsWith(QStringLiteral("Tavrin cannot replace\n") + chosen))
      << dialogs_->shown()[1].text.toStdString();
  dialogs_->Clear();
  EXPECT_TRUE(w.Unload());
  platform::files::SetFaultRule({});
  for (const testsupport::Shown& shown : dialogs_->shown())
    EXPECT_NE(shown.kind, testsupport::Shown::YesNo) << shown.text.toStdString();
  ASSERT_EQ(dialogs_->Texts().size(), 1) << dialogs_->Texts().join(QStringLiteral("\n--\n")).toStdString();
  EXPECT_TRUE(dialogs_->Texts()[0].contains(AIWorkingCopy)) << dialogs_->Texts()[0].toStdString();
  EXPECT_EQ(testsupport::ReadBytes(chosen), chosenBefore);
  EXPECT_EQ(ValueIn(AIWorkingCopy), kValue);
}

// The lock files of a running copy's working copies are removed (a clean-up
// tool) and another copy starts: it sees the working copies still in use and
// says that another copy has the files open, sets nothing aside and ends; this
// copy's commit writes its edits. Taken all the same by a copy that cannot see
// that (its own lock and its own bytes in the working copy), this copy's next
// Save keeps every edit it holds in a file of its own and names it; its close
// asks nothing and names that file; the other copy's files stay as they are.
TEST_F(TwoCopies, ALockFileRemovedWhileACopyRunsLeavesItsEditsItsOwnAndEveryBoxSaysSoTruly) {
  frmAI& w = Start();
  SaveValue(kValue);
  const QByteArray aiCopy = testsupport::ReadBytes(AIWorkingCopy);
  for (const QString& copy : {AIWorkingCopy, DriverWorkingCopy}) ASSERT_TRUE(QFile::remove(WorkingCopyLockPath(copy)));
  ASSERT_NO_FATAL_FAILURE(ASecondStartEndsInOneBoxNamingTheChosenFile());
  EXPECT_EQ(testsupport::ReadBytes(AIWorkingCopy), aiCopy);
  EXPECT_TRUE(SetAside().isEmpty()) << SetAside().join(QLatin1Char(' ')).toStdString();
  dialogs_->Clear();
  dialogs_->AnswerYes();
  ASSERT_TRUE(saving::EndEditing(w, FileKind::AI, Farewell::No));
  EXPECT_EQ(dialogs_->shown().size(), 1) << dialogs_->Texts().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(ValueIn(chosen), kValue);
  EXPECT_TRUE(w.Unload());
  window.reset();

  ResetGlobals();
  dialogs_->Clear();
  frmAI& again = Start();
  const QString value = QStringLiteral("3.500000");
  SaveValue(value);
  const QString copy = AIWorkingCopy;
  ASSERT_TRUE(QFile::remove(WorkingCopyLockPath(copy)));
  platform::filelock::Lock other(WorkingCopyLockPath(copy));
  ASSERT_TRUE(other.locked());
  const QByteArray theirs = "[physics]\r\nnominal_downforce_coeff=9.000000\r\n";
  testsupport::WriteBytes(copy + QStringLiteral(".new"), theirs);
  ASSERT_EQ(::rename(QFile::encodeName(copy + QStringLiteral(".new")).constData(), QFile::encodeName(copy).constData()),
            0);
  dialogs_->Clear();
  const QString last = QStringLiteral("4.750000");
  ASSERT_TRUE(WriteIniValue(kSection, QStringLiteral("nominal_lift_coeff"), last, AIWorkingCopy));
  const QString kept = AIWorkingCopy;
  ASSERT_NE(kept, copy);
  ASSERT_EQ(dialogs_->Texts().size(), 1);
  EXPECT_TRUE(dialogs_->Texts()[0].startsWith(QStringLiteral("Tavrin no longer holds the working copy\n") + copy));
  EXPECT_TRUE(dialogs_->Texts()[0].contains(kept));
  EXPECT_EQ(ValueIn(kept), value) << "the edit saved before";
  EXPECT_EQ(ReadIniValueSilently(kSection, QStringLiteral("nominal_lift_coeff"), kept), last) << "and this one";
  dialogs_->Clear();
  EXPECT_TRUE(again.Unload());
  for (const testsupport::Shown& shown : dialogs_->shown())
    EXPECT_NE(shown.kind, testsupport::Shown::YesNo) << shown.text.toStdString();
  ASSERT_EQ(dialogs_->Texts().size(), 1) << dialogs_->Texts().join(QStringLiteral("\n--\n")).toStdString();
  EXPECT_TRUE(dialogs_->Texts()[0].contains(kept)) << dialogs_->Texts()[0].toStdString();
  EXPECT_FALSE(dialogs_->Texts()[0].contains(copy + QLatin1Char('\n'))) << dialogs_->Texts()[0].toStdString();
  EXPECT_EQ(testsupport::ReadBytes(copy), theirs);
  EXPECT_EQ(ValueIn(chosen), kValue);
  EXPECT_TRUE(QFile::exists(kept));
}

}  // namespace
