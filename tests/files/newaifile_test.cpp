// The new-AI-file writer: the file name a typed name gives, the refusals, and
// the order in which the previous file is left and the new one chosen.
#include "files/newaifile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <ostream>
#include <string>

#include "app/globals.h"
#include "app/mousepointer.h"
#include "app/workingcopies.h"
#include "defaults/defaultaifile.h"
#include "files/newfilename.h"
#include "platform/files.h"
#include "support/fixtures.h"
#include "support/leavingrecorder.h"

namespace {

using namespace tavrin::defaults;
using namespace tavrin::files;

class NewAIFile : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    tavrin::SimFolder = dir_.path() + QLatin1Char('/');
    tavrin::AIFilePath = Write(QStringLiteral("orvo_ai.ini"), "[ behavior ]\r\nold = 1\r\n");
    // The working copy as the program made it (its lock, then the copy): only its own is deleted.
    tavrin::AIWorkingCopy = Path(QStringLiteral("orvo_ai.vesk"));
    ASSERT_TRUE(tavrin::ClaimWorkingCopy(tavrin::AIWorkingCopy).ours);
    platform::files::WriteAtomic(tavrin::AIWorkingCopy, "[behavior]\r\nold = 2\r\n");
    testsupport::LeavingRecorder::Attach(w, [this] {
      calls_.append({w.saving.CommitAIFile, w.saving.CommitDriverFile, false, tavrin::AIFilePath,
                     testsupport::ReadBytes(newFile_), tavrin::CurrentScreenPointer()});
    });
  }
  tavrin::MainWindowState w;

  // What EndEditing saw: its flags, the chosen path, the new file's bytes and the pointer.
  struct Call {
    bool ai, driver, goodbye;
    QString chosenPath;
    QByteArray newFileBytes;
    tavrin::ScreenPointer pointer;
  };
  QList<Call> calls_;
  QString newFile_;
  const QByteArray defaults_ = platform::files::JoinLinesCrLf(NewAIFileLines());
};

struct NameCase {
  const char* typed;
  const char* fileName;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

// A test name from the typed name: letters and digits kept, numbered for uniqueness.
std::string CaseName(const ::testing::TestParamInfo<NameCase>& info) {
  std::string name;
  for (const char* c = info.param.typed; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return std::to_string(info.index) + "_" + name;
}

class NewAIFileName : public NewAIFile, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NewAIFileName, WritesTheDefaultsUnderTheFileNameAndMakesItTheChosenFile) {
  newFile_ = Path(QLatin1String(GetParam().fileName));
  const QString oldPath = tavrin::AIFilePath;
  ASSERT_TRUE(WriteNewAIFile(w, QLatin1String(GetParam().typed)));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
  EXPECT_EQ(testsupport::ReadBytes(newFile_), defaults_);
  ASSERT_EQ(calls_.size(), 1);
  EXPECT_TRUE(calls_[0].ai);
  EXPECT_FALSE(calls_[0].driver);
  EXPECT_FALSE(calls_[0].goodbye);
  EXPECT_EQ(calls_[0].chosenPath, oldPath) << "a commit while leaving goes to the previous file";
  EXPECT_EQ(calls_[0].newFileBytes, defaults_) << "the new file is complete before leaving";
  EXPECT_EQ(calls_[0].pointer, tavrin::ScreenPointer::Hourglass);
  EXPECT_EQ(tavrin::AIFilePath, newFile_);
  EXPECT_EQ(tavrin::AIWorkingCopy, newFile_.chopped(4) + QStringLiteral(".vesk"));
  EXPECT_FALSE(platform::files::FileExists(Path(QStringLiteral("orvo_ai.vesk"))))
      << "the previous working copy is deleted";
  EXPECT_FALSE(platform::files::FileExists(tavrin::AIWorkingCopy)) << "the caller makes the new working copy";
  EXPECT_EQ(Read(QStringLiteral("orvo_ai.ini")), QByteArray("[ behavior ]\r\nold = 1\r\n"));
  EXPECT_EQ(tavrin::CurrentScreenPointer(), tavrin::ScreenPointer::Default);
}

INSTANTIATE_TEST_SUITE_P(TypedNames, NewAIFileName,
                         ::testing::Values(NameCase{"fast", "ai_fast.ini"}, NameCase{"ai_fast", "ai_fast.ini"},
                                           NameCase{"AI_fast", "ai_AI_fast.ini"}, NameCase{"ai", "ai_ai.ini"},
                                           NameCase{"fast.txt", "ai_fast.ini"},
                                           NameCase{"c:\\temp\\fast.ini", "ai_fast.ini"},
                                           NameCase{"/tmp/fast.ini", "ai_fast.ini"},
                                           NameCase{"orvo_ai", "ai_orvo_ai.ini"},
                                           NameCase{"my fast one", "ai_my fast one.ini"}),
                         CaseName);

class RefusedName : public NewAIFile, public ::testing::WithParamInterface<NameCase> {};

TEST_P(RefusedName, IsRefusedWithAMessageAndChangesNothing) {
  const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
  EXPECT_FALSE(WriteNewAIFile(w, QString::fromLatin1(GetParam().typed)));
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].text, QLatin1String(GetParam().fileName));
  EXPECT_TRUE(calls_.isEmpty());
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), before);
  EXPECT_EQ(tavrin::AIFilePath, Path(QStringLiteral("orvo_ai.ini")));
  EXPECT_EQ(tavrin::AIWorkingCopy, Path(QStringLiteral("orvo_ai.vesk")));
  EXPECT_EQ(tavrin::CurrentScreenPointer(), tavrin::ScreenPointer::Default);
}

// The second field holds the message expected.
const char* const kEmpty = "Please type a name for the new file.";
const char* const kForbidden =
    "A file name cannot contain any of the characters \\ / : * ? \" < > | or a control character. "
    "Please type another name.";
INSTANTIATE_TEST_SUITE_P(BadNames, RefusedName,
                         ::testing::Values(NameCase{"", kEmpty}, NameCase{"   ", kEmpty}, NameCase{".ini", kEmpty},
                                           NameCase{"c:\\temp\\", kEmpty}, NameCase{"..", kEmpty},
                                           NameCase{"c:fast", kForbidden}, NameCase{"fa*st", kForbidden},
                                           NameCase{"fast?", kForbidden}, NameCase{"\"fast\"", kForbidden},
                                           NameCase{"<fast>", kForbidden}, NameCase{"fa|st", kForbidden},
                                           NameCase{"fa\tst", kForbidden}, NameCase{"fa\nst", kForbidden},
                                           NameCase{"fa\x7fst", kForbidden}),
                         CaseName);

TEST_F(NewAIFile, AFailedWriteIsReportedAndLeavesEverythingAsItWas) {
  newFile_ = Path(QStringLiteral("ai_fast.ini"));
  for (platform::files::Op op : {platform::files::Op::Write, platform::files::Op::Rename}) {
    dialogs_->Clear();
    platform::files::SetFaultRule([op](platform::files::Op o, const QString&) { return o == op; });
    EXPECT_FALSE(WriteNewAIFile(w, QStringLiteral("fast")));
    ASSERT_EQ(dialogs_->shown().size(), 1);
    EXPECT_EQ(dialogs_->shown()[0].text, testsupport::WithPath(QStringLiteral("70\nPermission denied"), newFile_));
    EXPECT_EQ(dialogs_->shown()[0].title, tavrin::AppTitle + QStringLiteral("Error"));
    EXPECT_TRUE(calls_.isEmpty());
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral(".orvo_ai.vesk.lock"), QStringLiteral("orvo_ai.ini"), QStringLiteral("orvo_ai.vesk")}))
        << "no half-written or temporary file, and no lock but the current file's";
    EXPECT_EQ(tavrin::AIFilePath, Path(QStringLiteral("orvo_ai.ini")));
    EXPECT_EQ(tavrin::AIWorkingCopy, Path(QStringLiteral("orvo_ai.vesk")));
    EXPECT_EQ(tavrin::CurrentScreenPointer(), tavrin::ScreenPointer::Default);
  }
}

TEST_F(NewAIFile, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  newFile_ = Write(QStringLiteral("ai_fast.ini"), "[ behavior ]\r\nmine = 1\r\n");
  dialogs_->AnswerNo();
  EXPECT_FALSE(WriteNewAIFile(w, QStringLiteral("fast")));
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].text, ReplaceExistingFileQuestion(QStringLiteral("ai_fast.ini")));
  EXPECT_EQ(Read(QStringLiteral("ai_fast.ini")), QByteArray("[ behavior ]\r\nmine = 1\r\n"));
  EXPECT_TRUE(calls_.isEmpty());
  EXPECT_EQ(tavrin::AIFilePath, Path(QStringLiteral("orvo_ai.ini")));

  dialogs_->AnswerYes();
  EXPECT_TRUE(WriteNewAIFile(w, QStringLiteral("fast")));
  EXPECT_EQ(Read(QStringLiteral("ai_fast.ini")), defaults_);
  EXPECT_EQ(calls_.size(), 1);
  EXPECT_EQ(tavrin::AIFilePath, newFile_);
}

// A typed name that is a link would write the file at its end: the question
// names that file (or the place where it would be made), and No leaves it byte
// for byte, mode included.
TEST_F(NewAIFile, ANameThatIsALinkIsAskedAboutByTheFileAtItsEnd) {
  QTemporaryDir outside;
  const QString end = outside.filePath(QStringLiteral("mine.ini"));
  testsupport::WriteBytes(end, "[ behavior ]\r\nmine = 1\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(end).constData(), 0640), 0);
  newFile_ = Path(QStringLiteral("ai_fast.ini"));
  ASSERT_EQ(::symlink(QFile::encodeName(end).constData(), QFile::encodeName(newFile_).constData()), 0);
  for (const bool there : {true, false}) {
    SCOPED_TRACE(there ? "a file at its end" : "nothing at its end");
    if (!there) QFile::remove(end);
    dialogs_->Clear();
    dialogs_->AnswerNo();
    EXPECT_FALSE(WriteNewAIFile(w, QStringLiteral("fast")));
    ASSERT_EQ(dialogs_->shown().size(), 1);
    EXPECT_EQ(dialogs_->shown()[0].text, ReplaceLinkedFileQuestion(QStringLiteral("ai_fast.ini"), end, there));
    EXPECT_TRUE(dialogs_->shown()[0].text.contains(end));
    EXPECT_TRUE(platform::files::IsLink(newFile_));
    EXPECT_TRUE(calls_.isEmpty());
    EXPECT_EQ(tavrin::AIFilePath, Path(QStringLiteral("orvo_ai.ini")));
    if (!there) {
      EXPECT_FALSE(QFile::exists(end)) << "nothing made at the link's end";
      continue;
    }
    EXPECT_EQ(testsupport::ReadBytes(end), QByteArray("[ behavior ]\r\nmine = 1\r\n"));
    struct stat s {};
    ASSERT_EQ(::stat(QFile::encodeName(end).constData(), &s), 0);
    EXPECT_EQ(s.st_mode & 07777, mode_t(0640));
  }
}

// A name that is a link another user made in a shared folder (mode 1777) is
// never written through by a run as root: one box says so, with no question
// offering to replace or make the file at its end, which stays as it was.
TEST_F(NewAIFile, AnotherUsersLinkInASharedFolderIsRefusedWithoutAQuestion) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes a link another user owns";
  ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 01777), 0);
  newFile_ = Path(QStringLiteral("ai_fast.ini"));
  for (const bool there : {true, false}) {
    SCOPED_TRACE(there ? "a file at its end" : "nothing at its end");
    QTemporaryDir outside;
    const QString end = outside.filePath(QStringLiteral("root_only.ini"));
    if (there) {
      testsupport::WriteBytes(end, "[ s ]\r\nroot's = 1\r\n");
      ASSERT_EQ(::chmod(QFile::encodeName(end).constData(), 0600), 0);
    }
    QFile::remove(newFile_);
    ASSERT_EQ(::symlink(QFile::encodeName(end).constData(), QFile::encodeName(newFile_).constData()), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(newFile_).constData(), 4242, 4242), 0);
    dialogs_->Clear();
    EXPECT_FALSE(WriteNewAIFile(w, QStringLiteral("fast")));
    ASSERT_EQ(dialogs_->shown().size(), 1);
    EXPECT_NE(dialogs_->shown()[0].kind, testsupport::Shown::YesNo);
    EXPECT_TRUE(dialogs_->shown()[0].text.contains(QStringLiteral("does not write through it")))
        << dialogs_->shown()[0].text.toStdString();
    EXPECT_EQ(testsupport::ReadBytes(end), there ? QByteArray("[ s ]\r\nroot's = 1\r\n") : QByteArray());
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              there ? QStringList{QStringLiteral("root_only.ini")} : QStringList{});
    EXPECT_TRUE(calls_.isEmpty());
    EXPECT_EQ(tavrin::AIFilePath, Path(QStringLiteral("orvo_ai.ini")));
  }
}

TEST_F(NewAIFile, AFileNamedInOtherLetterCaseIsTheSameFile) {
  newFile_ = Write(QStringLiteral("ai_Fast.ini"), "mine");
  dialogs_->AnswerYes();
  EXPECT_TRUE(WriteNewAIFile(w, QStringLiteral("fast")));
  EXPECT_EQ(dialogs_->shown()[0].text, ReplaceExistingFileQuestion(QStringLiteral("ai_Fast.ini")));
  EXPECT_EQ(Read(QStringLiteral("ai_Fast.ini")), defaults_);
  EXPECT_FALSE(platform::files::FileExists(Path(QStringLiteral("ai_fast.ini"))));
  EXPECT_EQ(tavrin::AIFilePath, newFile_);
}

TEST_F(NewAIFile, WithoutAPreviousWorkingCopyNothingIsDeleted) {
  newFile_ = Path(QStringLiteral("ai_fast.ini"));
  tavrin::AIWorkingCopy.clear();
  EXPECT_TRUE(WriteNewAIFile(w, QStringLiteral("fast")));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
  EXPECT_TRUE(platform::files::FileExists(Path(QStringLiteral("orvo_ai.vesk"))));
}

TEST(NewFileNames, PrefixFollowsTheTypedName) {
  EXPECT_EQ(PrefixedIniName(QStringLiteral("driver_x"), QStringLiteral("driver_")), QStringLiteral("driver_x.ini"));
  EXPECT_EQ(PrefixedIniName(QStringLiteral("x"), QStringLiteral("driver_")), QStringLiteral("driver_x.ini"));
}

}  // namespace
