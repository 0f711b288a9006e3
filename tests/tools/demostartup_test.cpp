#include <gtest/gtest.h>

#include <QProcess>

#include "app/clsreg.h"
#include "app/globals.h"
#include "app/startup.h"
#include "platform/drives.h"
#include "platform/installpaths.h"
#include "support/fixtures.h"

namespace {

using namespace tavrin;

// A newcomer's first start on a fresh demo prefix: start-up finds both files
// the normal way, records them and asks nothing.
class DemoStartup : public testsupport::TempFolderTest {};

TEST_F(DemoStartup, FindsAndRecordsTheDemoSimulationWithoutAMessage) {
  const QString prefix = Path(QStringLiteral("prefix"));
  QProcess maker;
  maker.start(QStringLiteral(TAVRIN_DEMO_SIM), {prefix});
  ASSERT_TRUE(maker.waitForFinished(30000));
  ASSERT_EQ(maker.exitCode(), 0);
  const QString simFolder =
      QString::fromLocal8Bit(maker.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).last();

  platform::drives::SetCurrent(platform::drives::DriveList::FromWinePrefix(prefix));
  const StartupOutcome outcome = Main();
  platform::drives::ResetCurrent();

  EXPECT_EQ(outcome, StartupOutcome::ShowSplash);
  EXPECT_TRUE(dialogs_->shown().isEmpty());
  EXPECT_EQ(AIFilePath, simFolder + QLatin1Char('/') + platform::installpaths::AIFileName);
  EXPECT_EQ(DriverFilePath, simFolder + QLatin1Char('/') + platform::installpaths::DriverFileName);
  EXPECT_EQ(SimFolder, simFolder + QLatin1Char('/'));
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::AIIniFile), AIFilePath);
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::DriverIniFile), DriverFilePath);
  EXPECT_TRUE(FirstRun);
  EXPECT_TRUE(ShowAssistant);
}

}  // namespace
