// The Track AI page on a fresh demo prefix, made by the demo simulation maker
// and found by start-up the normal way.
#include <QProcess>

#include "tracks_fixture.h"

namespace trackstest {
namespace {

class DemoTracksTest : public testsupport::TempFolderTest {};

TEST_F(DemoTracksTest, TheElevenCircuitsAreListedAndEditable) {
  const QString prefix = Path(QStringLiteral("prefix"));
  QProcess maker;
  maker.start(QStringLiteral(TAVRIN_DEMO_SIM), {prefix});
  ASSERT_TRUE(maker.waitForFinished(30000));
  ASSERT_EQ(maker.exitCode(), 0);
  platform::drives::SetCurrent(platform::drives::DriveList::FromWinePrefix(prefix));
  ASSERT_EQ(Main(), StartupOutcome::ShowSplash);
  {
    frmAI w;
    w.Load();
    QStringList texts;
    QList<int> positions;
    for (int i = 0; i < w.cbo(kTrackList)->count(); ++i) {
      texts << w.cbo(kTrackList)->itemText(i);
      positions << w.cbo(kTrackList)->itemData(i).toInt();
    }
    EXPECT_EQ(texts, (QStringList{"Kyalami", "Mexico City", "Monaco", "Monza", "Mosport", "Nürburgring", "Rouen",
                                  "Silverstone", "Spa-Francorchamps", "Watkins Glen", "Zandvoort"}));
    // Folders in name order: kyalami mexico monaco monza mosport nurburgring rouen silver spa watglen zandvort.
    EXPECT_EQ(positions, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(w.tracks.CurrentTrackName, QStringLiteral("Kyalami"));
    EXPECT_EQ(w.lbl(658)->text(), QStringLiteral("1.60"));
    testsupport::ClickTab(w.tabDrivers(0), 3);
    testsupport::DragTo(w.hsc(323), 180);
    testsupport::Click(w.cmd(kSaveButton));
    const QString file = SimFolder + QStringLiteral("Tracks/kyalami/track.ini");
    EXPECT_TRUE(ReadBytes(file).contains("\r\nlotus_fuel_load_per_lap=1.80\r\n"));
    EXPECT_EQ(ReadBytes(file + QStringLiteral("_backup")), FactoryTrackFileBytes(FactoryTrack::Kyalami));
    EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QStringLiteral("\n")).toStdString();
    dialogs_->AnswerYes();
    w.close();
  }
  platform::drives::ResetCurrent();
}

}  // namespace
}  // namespace trackstest
