#include <gtest/gtest.h>

#include <QDir>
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
class DemoStartup : public testsupport::TempFolderTest {
 protected:
  // Makes the demo prefix; returns its simulation folder.
  QString MakePrefix(const QString& prefix) {
    QProcess maker;
    maker.start(QStringLiteral(TAVRIN_DEMO_SIM), {prefix});
    EXPECT_TRUE(maker.waitForFinished(30000));
    EXPECT_EQ(maker.exitCode(), 0);
    const QStringList lines =
        QString::fromLocal8Bit(maker.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
  }
};

// Sets an environment variable (or unsets it: a null value) while it lives.
class EnvironmentValue {
 public:
  EnvironmentValue(const char* name, const QString& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value.toLocal8Bit());
  }
  ~EnvironmentValue() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

TEST_F(DemoStartup, FindsAndRecordsTheDemoSimulationWithoutAMessage) {
  const QString prefix = Path(QStringLiteral("prefix"));
  const QString simFolder = MakePrefix(prefix);
  ASSERT_FALSE(simFolder.isEmpty());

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

// The run command sets WINEPREFIX only when it makes the demo prefix; the next
// start finds the simulation recorded. Whatever WINEPREFIX then says (nothing,
// in a home without ".wine", or another prefix), the drives are the recorded
// simulation's prefix's: "c:" is its drive_c, where the picker starts.
TEST_F(DemoStartup, TheSecondStartListsTheDrivesOfTheRecordedSimulationsPrefix) {
  const QString prefix = Path(QStringLiteral("prefix"));
  ASSERT_FALSE(MakePrefix(prefix).isEmpty());
  const QString other = Path(QStringLiteral("other"));
  QDir().mkpath(other + QStringLiteral("/drive_c"));
  QDir().mkpath(other + QStringLiteral("/dosdevices"));
  ASSERT_TRUE(QFile::link(QStringLiteral("../drive_c"), other + QStringLiteral("/dosdevices/c:")));
  QDir().mkpath(Path(QStringLiteral("home")));
  const EnvironmentValue home("HOME", Path(QStringLiteral("home")));
  const QString driveC = QDir(prefix + QStringLiteral("/drive_c")).canonicalPath();
  {
    const EnvironmentValue first("WINEPREFIX", prefix);
    platform::drives::ResetCurrent();
    ASSERT_EQ(Main(), StartupOutcome::ShowSplash);
  }
  const QString recorded = RegRead(reg::SectionTavrin, reg::AIIniFile);
  ASSERT_TRUE(recorded.startsWith(driveC + QLatin1Char('/')));

  const struct {
    const char* start;
    QString winePrefix;
  } starts[] = {{"WINEPREFIX unset, no ~/.wine", QString()}, {"WINEPREFIX naming another prefix", other}};
  for (const auto& s : starts) {
    const EnvironmentValue second("WINEPREFIX", s.winePrefix);
    platform::drives::ResetCurrent();
    dialogs_->Clear();
    ASSERT_EQ(Main(), StartupOutcome::ShowSplash) << s.start;
    EXPECT_TRUE(dialogs_->shown().isEmpty()) << s.start;
    EXPECT_EQ(AIFilePath, recorded) << s.start;
    const auto& drives = platform::drives::Current();
    ASSERT_FALSE(drives.drives().isEmpty()) << s.start;
    EXPECT_EQ(drives.drives().first().name, QStringLiteral("c:")) << s.start;
    EXPECT_EQ(drives.drives().first().folder, driveC) << s.start;
    EXPECT_EQ(drives.DriveOf(SimFolder).name, QStringLiteral("c:")) << s.start;
    EXPECT_EQ(drives.StartFolder(), driveC) << s.start;
  }
  platform::drives::ResetCurrent();
}

}  // namespace
