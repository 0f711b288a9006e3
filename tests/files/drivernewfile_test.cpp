// The new-driver-file writer: the file name a typed name gives, the refusals,
// and the order in which the previous driver file is left and the new one
// chosen.
#include <gtest/gtest.h>

#include <QDir>
#include <cctype>
#include <ostream>
#include <string>

#include "app/globals.h"
#include "app/mousepointer.h"
#include "app/workingcopies.h"
#include "defaults/defaultdriverfile.h"
#include "files/newaifile.h"
#include "files/newdriverfile.h"
#include "files/newfilename.h"
#include "platform/files.h"
#include "support/fixtures.h"
#include "support/leavingrecorder.h"

namespace {

using namespace tavrin::defaults;
using namespace tavrin::files;

// Fixture for the writer: a chosen driver file with a claimed working copy in a temporary folder,
// and a recorder that notes the program's state at the moment the previous file is left. Tests set
// newFile_ and the dialog answers, call WriteNewDriverFile, then compare the globals, the files
// and calls_.
class NewDriverFile : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    tavrin::SimFolder = dir_.path() + QLatin1Char('/');
    // Only the AI paths are set and neither file is written, so the folder listings below hold
    // driver files alone.
    tavrin::AIFilePath = Path(QStringLiteral("orvo_ai.ini"));
    tavrin::AIWorkingCopy = Path(QStringLiteral("orvo_ai.vesk"));
    tavrin::DriverFilePath = Write(QStringLiteral("driver.ini"), "[ driver_1 ]\r\nold = 1\r\n");
    // The working copy as the program made it (its lock, then the copy): only its own is deleted.
    tavrin::DriverWorkingCopy = Path(QStringLiteral("driver.vesk"));
    ASSERT_TRUE(tavrin::ClaimWorkingCopy(tavrin::DriverWorkingCopy).ours);
    // The working copy says old = 2 where driver.ini says old = 1, so a byte comparison shows
    // which of the two a file came from.
    platform::files::WriteAtomic(tavrin::DriverWorkingCopy, "[driver_1]\r\nold = 2\r\n");
    testsupport::LeavingRecorder::Attach(w, [this] {
      // Everything is read when the callback runs, not when it is attached. A test must therefore
      // set newFile_ before it calls the writer, or newFileBytes says nothing about the new file.
      calls_.append({w.saving.CommitAIFile, w.saving.CommitDriverFile, false, tavrin::DriverFilePath,
                     tavrin::DriverWorkingCopy, testsupport::ReadBytes(newFile_), tavrin::CurrentScreenPointer()});
    });
  }
  tavrin::MainWindowState w;

  void ExpectPreviousFileStillChosen() {
    EXPECT_EQ(tavrin::DriverFilePath, Path(QStringLiteral("driver.ini")));
    EXPECT_EQ(tavrin::DriverWorkingCopy, Path(QStringLiteral("driver.vesk")));
    EXPECT_EQ(Read(QStringLiteral("driver.vesk")), QByteArray("[driver_1]\r\nold = 2\r\n"));
    EXPECT_EQ(tavrin::CurrentScreenPointer(), tavrin::ScreenPointer::Default);
  }

  // What EndEditing saw: its flags, the chosen paths, the new file's bytes and the pointer.
  struct Call {
    // SetUp fills these by position, so a change of field order here needs the same change there.
    bool ai, driver, goodbye;
    QString chosenPath, workingCopy;
    QByteArray newFileBytes;
    tavrin::ScreenPointer pointer;
  };
  QList<Call> calls_;
  QString newFile_;
  // Built from the same lines the writer is expected to use, joined with CRLF, so a changed
  // default value needs no edit in these tests.
  const QByteArray defaults_ = platform::files::JoinLinesCrLf(NewDriverFileLines());
};

// The second field has two uses: the expected file name in the accepted cases, and the expected
// message text in the refused ones.
struct NameCase {
  const char* typed;
  const char* fileName;
};

// GoogleTest finds this by argument-dependent lookup and prints the typed name in failure output
// instead of the struct's raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

// Test names may hold only letters, digits and underscores and must be unique, so other characters
// become '_' and the index goes in front. "we*t" and "we\nt" both turn into "we_t" and differ only
// as 4_we_t and 5_we_t. The cast matters because isalnum is undefined for negative char values.
std::string CaseName(const ::testing::TestParamInfo<NameCase>& info) {
  std::string name;
  for (const char* c = info.param.typed; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return std::to_string(info.index) + "_" + name;
}

class NewDriverFileName : public NewDriverFile, public ::testing::WithParamInterface<NameCase> {};

// Checks the order through the recorded call: the new file is complete first, then the previous
// one is left while its paths are still chosen, and only afterwards do the globals move to the new
// file.
TEST_P(NewDriverFileName, WritesTheDefaultsUnderTheFileNameAndMakesItTheChosenFile) {
  newFile_ = Path(QLatin1String(GetParam().fileName));
  ASSERT_TRUE(WriteNewDriverFile(w, QLatin1String(GetParam().typed)));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
  EXPECT_EQ(testsupport::ReadBytes(newFile_), defaults_);
  ASSERT_EQ(calls_.size(), 1);
  EXPECT_FALSE(calls_[0].ai);
  EXPECT_TRUE(calls_[0].driver);
  EXPECT_FALSE(calls_[0].goodbye);
  EXPECT_EQ(calls_[0].chosenPath, Path(QStringLiteral("driver.ini")))
      << "a commit while leaving goes to the previous file";
  EXPECT_EQ(calls_[0].workingCopy, Path(QStringLiteral("driver.vesk")));
  EXPECT_EQ(calls_[0].newFileBytes, defaults_) << "the new file is complete before leaving";
  EXPECT_EQ(calls_[0].pointer, tavrin::ScreenPointer::Hourglass);
  EXPECT_EQ(tavrin::DriverFilePath, newFile_);
  // Dropping the four characters of ".ini" turns driver_wet.ini into driver_wet.vesk.
  EXPECT_EQ(tavrin::DriverWorkingCopy, newFile_.chopped(4) + QStringLiteral(".vesk"));
  EXPECT_FALSE(platform::files::FileExists(Path(QStringLiteral("driver.vesk"))))
      << "the previous working copy is deleted";
  EXPECT_FALSE(platform::files::FileExists(tavrin::DriverWorkingCopy)) << "the caller makes the new working copy";
  EXPECT_EQ(Read(QStringLiteral("driver.ini")), QByteArray("[ driver_1 ]\r\nold = 1\r\n"));
  EXPECT_EQ(tavrin::AIFilePath, Path(QStringLiteral("orvo_ai.ini")));
  EXPECT_EQ(tavrin::CurrentScreenPointer(), tavrin::ScreenPointer::Default);
}

// The folder part and the extension go, then "driver_" is put in front unless the name already
// starts with it. That test is case-sensitive and includes the underscore, so "Driver_wet" and
// "driver" both get the prefix. Typing "driver.ini" thus gives driver_driver.ini and cannot name
// the simulation's own file.
INSTANTIATE_TEST_SUITE_P(
    TypedNames, NewDriverFileName,
    ::testing::Values(NameCase{"wet", "driver_wet.ini"}, NameCase{"wet.txt", "driver_wet.ini"},
                      NameCase{"c:\\temp\\wet.ini", "driver_wet.ini"}, NameCase{"/tmp/wet.ini", "driver_wet.ini"},
                      NameCase{"driver_wet", "driver_wet.ini"}, NameCase{"Driver_wet", "driver_Driver_wet.ini"},
                      NameCase{"driver", "driver_driver.ini"}, NameCase{"driver.ini", "driver_driver.ini"},
                      NameCase{"my wet one", "driver_my wet one.ini"}),
    CaseName);

class RefusedDriverFileName : public NewDriverFile, public ::testing::WithParamInterface<NameCase> {};

TEST_P(RefusedDriverFileName, IsRefusedWithAMessageAndChangesNothing) {
  const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
  EXPECT_FALSE(WriteNewDriverFile(w, QString::fromLatin1(GetParam().typed)));
  ASSERT_EQ(dialogs_->shown().size(), 1);
  // In this suite fileName holds the message.
  EXPECT_EQ(dialogs_->shown()[0].text, QLatin1String(GetParam().fileName));
  EXPECT_TRUE(calls_.isEmpty());
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), before);
  ExpectPreviousFileStillChosen();
}

const char* const kEmpty = "Please type a name for the new file.";
const char* const kForbidden =
    "A file name cannot contain any of the characters \\ / : * ? \" < > | or a control character. "
    "Please type another name.";
// "c:wet" has no slash, so no folder part is cut off and the colon stays to be refused, while
// "c:\temp\wet.ini" above loses its colon with the folder.
INSTANTIATE_TEST_SUITE_P(BadNames, RefusedDriverFileName,
                         ::testing::Values(NameCase{"", kEmpty}, NameCase{".ini", kEmpty}, NameCase{"..", kEmpty},
                                           NameCase{"c:wet", kForbidden}, NameCase{"we*t", kForbidden},
                                           NameCase{"we\nt", kForbidden}),
                         CaseName);

TEST_F(NewDriverFile, AFailedWriteIsReportedAndLeavesEverythingAsItWas) {
  newFile_ = Path(QStringLiteral("driver_wet.ini"));
  // An atomic write can fail while writing the temporary file or while renaming it into place;
  // both must leave the folder as it was.
  for (platform::files::Op op : {platform::files::Op::Write, platform::files::Op::Rename}) {
    dialogs_->Clear();
    platform::files::SetFaultRule([op](platform::files::Op o, const QString&) { return o == op; });
    EXPECT_FALSE(WriteNewDriverFile(w, QStringLiteral("wet")));
    ASSERT_EQ(dialogs_->shown().size(), 1);
    EXPECT_EQ(dialogs_->shown()[0].text, testsupport::WithPath(QStringLiteral("70\nPermission denied"), newFile_));
    EXPECT_EQ(dialogs_->shown()[0].title, tavrin::AppTitle + QStringLiteral("Error"));
    EXPECT_TRUE(calls_.isEmpty());
    // Hidden files are listed too, since the lock's name starts with a dot. The expected names
    // stand in QDir's default name order.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral(".driver.vesk.lock"), QStringLiteral("driver.ini"), QStringLiteral("driver.vesk")}))
        << "no half-written or temporary file, and no lock but the current file's";
    ExpectPreviousFileStillChosen();
  }
}

TEST_F(NewDriverFile, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  newFile_ = Write(QStringLiteral("driver_wet.ini"), "[ driver_1 ]\r\nmine = 1\r\n");
  dialogs_->AnswerNo();
  EXPECT_FALSE(WriteNewDriverFile(w, QStringLiteral("wet")));
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].text, ReplaceExistingFileQuestion(QStringLiteral("driver_wet.ini")));
  EXPECT_EQ(Read(QStringLiteral("driver_wet.ini")), QByteArray("[ driver_1 ]\r\nmine = 1\r\n"));
  EXPECT_TRUE(calls_.isEmpty());
  ExpectPreviousFileStillChosen();

  dialogs_->AnswerYes();
  EXPECT_TRUE(WriteNewDriverFile(w, QStringLiteral("wet")));
  EXPECT_EQ(Read(QStringLiteral("driver_wet.ini")), defaults_);
  // The count covers both rounds: the refused one left nothing, so this is the first leaving.
  EXPECT_EQ(calls_.size(), 1);
  EXPECT_EQ(tavrin::DriverFilePath, newFile_);
}

TEST_F(NewDriverFile, WithoutAPreviousWorkingCopyNothingIsDeleted) {
  newFile_ = Path(QStringLiteral("driver_wet.ini"));
  // Only the global is emptied; driver.vesk stays on disk. It must survive, which shows that the
  // deletion goes by the recorded path and not by a name derived from DriverFilePath.
  tavrin::DriverWorkingCopy.clear();
  EXPECT_TRUE(WriteNewDriverFile(w, QStringLiteral("wet")));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
  EXPECT_TRUE(platform::files::FileExists(Path(QStringLiteral("driver.vesk"))));
  EXPECT_EQ(tavrin::DriverWorkingCopy, Path(QStringLiteral("driver_wet.vesk")));
}

}  // namespace
