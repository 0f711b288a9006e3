// The "Standard" and "Game" sources, and loads that overlap or follow a
// reload of the files.
#include <gtest/gtest.h>

#include <QDir>
#include <QThread>
#include <QTimer>

#include "app/clsreg.h"
#include "app/workingcopies.h"
#include "platform/ini.h"
#include "viewer_fixture.h"

namespace {

using namespace viewertest;

QStringList Listing(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

class SourcesTest : public ViewerTest {
 protected:
  void TearDown() override {
    StandardAIFilePath.clear();
    StandardDriverFilePath.clear();
    StandardAIWorkingCopy.clear();
    StandardDriverWorkingCopy.clear();
    ViewerTest::TearDown();
  }
  // A standard AI file as the program writes a new one, with one value changed.
  QString StandardAIFile(const QString& name = QStringLiteral("standard.ini")) {
    const QString path = Path(name);
    defaults::WriteDefaultAIFile(path);
    EXPECT_EQ(platform::ini::WriteValue(path, "behavior", "attempt_outbrake_dlong_sep", "99.5"), 0);
    return path;
  }
};

TEST_F(SourcesTest, StandardWithNoneRecordedAsksAndKeepsTheView) {
  frmAI& w = Open();
  QTreeWidgetItem* before = w.trv(1)->topLevelItem(0);
  Dialogs().AnswerNo();
  Select(5, QStringLiteral("Standard"));
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_EQ(Dialogs().shown()[0].kind, testsupport::Shown::YesNo);
  EXPECT_EQ(w.cbo(5)->currentText(), QStringLiteral("Current"));
  EXPECT_EQ(w.trv(1)->topLevelItem(0), before);
  ExpectFinished(5, QLatin1Char(' ') + AIWorkingCopy);
  EXPECT_TRUE(StandardAIFilePath.isEmpty());
}

TEST_F(SourcesTest, StandardRecordedInTheSettingsOnlyIsCopiedAndShown) {
  const QString standard = StandardAIFile();
  RegWrite(reg::SectionTavrin, reg::StandardAIFile, standard);
  frmAI& w = Open();
  StandardAIFilePath.clear();  // not yet taken over by this run
  StandardAIWorkingCopy.clear();
  Pick(5, QStringLiteral("Standard"));
  EXPECT_EQ(StandardAIFilePath, standard);
  EXPECT_EQ(StandardAIWorkingCopy, StandardWorkingCopyName(standard));
  EXPECT_TRUE(QFileInfo::exists(StandardAIWorkingCopy));
  EXPECT_EQ(Count(w.trv(1)), 281);
  EXPECT_EQ(NodeText(1, QStringLiteral("attempt_outbrake_dlong_sep")),
            QStringLiteral("attempt_outbrake_dlong_sep  -  99.5"));
  ExpectFinished(5, QLatin1Char(' ') + StandardAIWorkingCopy);
  EXPECT_TRUE(Dialogs().shown().isEmpty());

  // A working copy that has gone is made again before it is shown.
  QFile::remove(StandardAIWorkingCopy);
  Pick(5, QStringLiteral("Current"));
  Pick(5, QStringLiteral("Standard"));
  EXPECT_TRUE(QFileInfo::exists(StandardAIWorkingCopy));
  EXPECT_EQ(NodeText(1, QStringLiteral("attempt_outbrake_dlong_sep")),
            QStringLiteral("attempt_outbrake_dlong_sep  -  99.5"));
}

// A recorded standard file that is gone: the copy's box alone, and the panel as it was.
TEST_F(SourcesTest, StandardThatIsGoneShowsOneBoxAndKeepsThePanel) {
  const QString standard = Write(QStringLiteral("standard_driver.ini"), mainwindowtest::DriverFileFixture());
  RegWrite(reg::SectionTavrin, reg::StandardDriverFile, standard);
  frmAI& w = Open();
  Show(0, QStringLiteral("Driver"), QString());
  QTreeWidgetItem* before = w.trv(0)->topLevelItem(0);
  QFile::remove(standard);
  StandardDriverFilePath.clear();  // recorded in the settings only
  Select(4, QStringLiteral("Standard"));
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_EQ(Dialogs().shown()[0].kind, testsupport::Shown::Box);
  EXPECT_TRUE(Dialogs().shown()[0].text.contains(QStringLiteral("53")));
  EXPECT_EQ(w.cbo(4)->currentText(), QStringLiteral("Current"));
  EXPECT_EQ(w.trv(0)->topLevelItem(0), before);
  ExpectFinished(4, QLatin1Char(' ') + DriverFilePath);
}

TEST_F(SourcesTest, StandardDriverFileShowsAsAWholeDriverFile) {
  frmAI& w = Open();
  StandardDriverFilePath = DriverFilePath;
  ASSERT_TRUE(MakeStandardDriverWorkingCopy(StandardDriverFilePath));
  Show(1, QStringLiteral("Driver"), QStringLiteral("Standard"));
  EXPECT_EQ(Count(w.trv(1)), 608);
  ExpectFinished(5, QLatin1Char(' ') + StandardDriverWorkingCopy);
}

// "Game" reads the chosen file as it lies on disk, through a private copy, and names it.
TEST_F(SourcesTest, GameShowsTheChosenAlternativeFileAndLeavesTheFolderAlone) {
  Open();
  const QString alternative = sim + QStringLiteral("ai_quick.ini");
  defaults::WriteDefaultAIFile(alternative);
  ASSERT_EQ(platform::ini::WriteValue(alternative, "GP", "nominal_max_accel", "7.25"), 0);
  AIFilePath = alternative;
  // A file the user keeps under the old temporary name stays as it is.
  testsupport::WriteBytes(sim + QStringLiteral("orvo_aigame.ini"), "mine\r\n");
  const QStringList listing = Listing(sim);

  Show(1, QStringLiteral("AI"), QStringLiteral("Game"));
  EXPECT_EQ(NodeText(1, QStringLiteral("nominal_max_accel")), QStringLiteral("nominal_max_accel  -  7.25"));
  ExpectFinished(5, QLatin1Char(' ') + alternative);
  EXPECT_EQ(Listing(sim), listing);
  EXPECT_EQ(testsupport::ReadBytes(sim + QStringLiteral("orvo_aigame.ini")), QByteArray("mine\r\n"));
  EXPECT_TRUE(Dialogs().shown().isEmpty());
}

TEST_F(SourcesTest, GameOfAnUnreadableFileShowsOneBoxAndKeepsThePanel) {
  frmAI& w = Open();
  Show(0, QStringLiteral("Driver"), QStringLiteral("Default"));
  QTreeWidgetItem* before = w.trv(0)->topLevelItem(0);
  DriverFilePath = sim + QStringLiteral("driver_gone.ini");
  const QStringList listing = Listing(sim);
  Pick(4, QStringLiteral("Game"));
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_TRUE(Dialogs().shown()[0].text.contains(QStringLiteral("53")));
  EXPECT_EQ(w.trv(0)->topLevelItem(0), before);
  ExpectFinished(4, QStringLiteral(" ** default Orvo values **"));
  EXPECT_EQ(Listing(sim), listing);
}

// A load started while the same tree loads (a timer here) wins; the older stops quietly.
TEST_F(SourcesTest, ANewerLoadOfTheSameTreeWins) {
  frmAI& w = Open();
  for (const char* kind : {"AI", "Driver"}) {
    Show(0, QString::fromLatin1(kind), QString());
    w.viewer.ViewerComboLock = true;
    w.cbo(4)->setCurrentIndex(w.cbo(4)->findText(QStringLiteral("Current")));
    w.viewer.ViewerComboLock = false;
    bool ran = false;
    QTimer::singleShot(0, &w, [&] {
      ran = true;
      Pick(4, QStringLiteral("Default"));
    });
    QThread::msleep(15);  // the load's first read yields
    viewer::ShowViewerTrees(w, 0, 4);
    EXPECT_TRUE(ran) << kind;
    EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Count(w.trv(0)), QLatin1String(kind) == QLatin1String("AI") ? 281 : 616) << kind;
    ExpectFinished(4, QStringLiteral(" ** default Orvo values **"));
  }
}

// Opening files again rebuilds both panels; a text view that shows is refreshed too.
TEST_F(SourcesTest, TheReloadRefreshesTheTextViewThatShows) {
  frmAI& w = Open();
  testsupport::Click(w.opt(6));
  testsupport::Click(w.chk(15));
  ASSERT_TRUE(TextVisible());
  const QString other = Path(QStringLiteral("other.vesk"));
  testsupport::WriteBytes(other, "[behavior]\r\nattempt_outbrake_dlong_sep=3\r\n");
  AIWorkingCopy = other;
  for (const auto& step : w.steps.afterFileReopened) step(w, FileKind::AI);
  ExpectFinished(4, QLatin1Char(' ') + other);
  EXPECT_EQ(TextShown(), QStringLiteral("[behavior]\nattempt_outbrake_dlong_sep=3"));
  EXPECT_EQ(NodeText(0, QStringLiteral("attempt_outbrake_dlong_sep")),
            QStringLiteral("attempt_outbrake_dlong_sep  -  3"));
  EXPECT_EQ(NodeText(1, QStringLiteral("attempt_outbrake_dlong_sep")),
            QStringLiteral("attempt_outbrake_dlong_sep  -  3"));
}

// The working driver tree reads the names itself while the driver pages have none.
TEST_F(SourcesTest, TheWorkingTreeNamesDriversWhileNoNamesAreRead) {
  frmAI& w = Open();
  Show(1, QStringLiteral("Driver"), QString());
  const QString name1 = NodeText(1, QStringLiteral("driver_1"));
  EXPECT_EQ(name1, w.drivers.DriverNames.value(0));
  w.drivers.DriverNames.clear();
  Pick(5, QStringLiteral("Default"));
  Pick(5, QStringLiteral("Current"));
  EXPECT_EQ(NodeText(1, QStringLiteral("driver_1")), name1);
  EXPECT_EQ(Count(w.trv(1)), 437);
}

}  // namespace
