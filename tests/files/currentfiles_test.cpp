#include "files/currentfiles.h"

#include <gtest/gtest.h>

#include "app/clsreg.h"
#include "app/globals.h"
#include "app/workingcopies.h"
#include "defaults/defaultaifile.h"
#include "platform/files.h"
#include "support/fixtures.h"

namespace tavrin::files {
namespace {

struct AlternativeCase {
  QString path;
  bool alternative;
};

class AlternativeFileTest : public ::testing::TestWithParam<AlternativeCase> {};

TEST_P(AlternativeFileTest, OnlyTheSimulationsOwnAIFileIsNotAnAlternative) {
  AIFilePath = GetParam().path;
  EXPECT_EQ(IsAlternativeAIFile(), GetParam().alternative);
}

INSTANTIATE_TEST_SUITE_P(Paths, AlternativeFileTest,
                         ::testing::Values(AlternativeCase{QStringLiteral("/sim/orvo_ai.ini"), false},
                                           AlternativeCase{QStringLiteral("/sim/ORVO_AI.INI"), false},
                                           AlternativeCase{QStringLiteral("c:\\sim\\orvo_ai.ini"), false},
                                           AlternativeCase{QStringLiteral("/sim/ai_fast.ini"), true},
                                           AlternativeCase{QStringLiteral("/sim/orvo_ai2.ini"), true}));

TEST(DriverFileTest, AlternativeDriverFiles) {
  for (const auto& [path, alternative] :
       std::vector<std::pair<QString, bool>>{{QStringLiteral("/sim/driver.ini"), false},
                                             {QStringLiteral("/sim/DRIVER.INI"), false},
                                             {QStringLiteral("/sim/driver_1967.ini"), true}}) {
    DriverFilePath = path;
    EXPECT_EQ(IsAlternativeDriverFile(), alternative) << path.toStdString();
  }
}

// Counts the loads of all groups through the step that runs after each.
struct CountingCatalogue {
  int loads = 0;
};

class OpenCurrentFilesTest : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    w.steps.afterAllGroupsLoaded.Add(MainWindowState::StepPlace::DriverPages, [this](MainWindowState&) { ++catalogue.loads; });
    AIFilePath = Path(QStringLiteral("orvo_ai.ini"));
    DriverFilePath = Write(QStringLiteral("driver.ini"), "[ driver_1 ]\r\nfirst_name = A\r\n");
    AIWorkingCopy = Path(QStringLiteral("orvo_ai.vesk"));
    DriverWorkingCopy = Path(QStringLiteral("driver.vesk"));
  }
  CountingCatalogue catalogue;
  MainWindowState w;
};

TEST_F(OpenCurrentFilesTest, ClearsEveryPendingChangeButThePageFlagsOfTheLoad) {
  defaults::WriteDefaultAIFile(AIFilePath);
  w.saving.AIFileChanged = w.saving.DriverFileChanged = true;
  w.GroupLoading[QStringLiteral("Competence")] = true;
  w.GroupLoading[grouploading::TrackAI] = true;
  OpenCurrentFiles(w);
  EXPECT_FALSE(w.saving.AIFileChanged || w.saving.DriverFileChanged);
  EXPECT_FALSE(w.GroupLoading.value(QStringLiteral("Competence")));
  EXPECT_TRUE(w.GroupLoading.value(grouploading::TrackAI));
  EXPECT_EQ(catalogue.loads, 1);
  EXPECT_TRUE(platform::files::FileExists(AIWorkingCopy));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

// Pages loaded from a working copy that could not be made would ask about
// every value: a failed copy is reported once and the opening ends there. The
// two files are opened together or not at all: neither working copy is made,
// and neither claim is kept.
TEST_F(OpenCurrentFilesTest, AFailedCopyIsReportedOnceAndNothingIsLoaded) {
  OpenCurrentFiles(w);  // the AI file is missing
  EXPECT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(catalogue.loads, 0);
  EXPECT_FALSE(platform::files::FileExists(DriverWorkingCopy));
  EXPECT_FALSE(HoldsWorkingCopy(DriverWorkingCopy));
}

}  // namespace
}  // namespace tavrin::files
