// The Track AI and Starting Grid pages are made when first needed (the pages'
// table in tests/mainwindow compares them with pages made at start).
#include <gtest/gtest.h>

#include <QApplication>

#include "tracks/gridpage.h"
#include "tracks_fixture.h"

namespace trackstest {
namespace {

// Nothing on a page never made can be pending: the close asks nothing of it
// and does not make it.
TEST_F(TracksWindowTest, TheCloseLeavesTheTrackPagesUnmade) {
  AddTrack(QStringLiteral("kyalami"), SmallTrackFile(QStringLiteral("Kyalami")));
  EXPECT_EQ(Main(), StartupOutcome::ShowSplash);
  MakeWindow();
  window->show();
  QApplication::processEvents();
  Dialogs().AnswerYes();  // shut down
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->pages.Made(kPage));
  EXPECT_FALSE(window->pages.Made(kGridPage));
}

// A page made later shows what the load read, not the file as it stands
// when the page is made; the grid's preview shows the pictures the load drew.
TEST_F(TracksWindowTest, APageMadeLaterShowsWhatTheLoadRead) {
  AddTrack(QStringLiteral("kyalami"), SmallTrackFile(QStringLiteral("Kyalami"), QStringLiteral("1.51")));
  frmAI& w = StartAndLoad();
  ASSERT_FALSE(w.pages.Made(kPage));
  ASSERT_FALSE(w.pages.Made(kGridPage));
  const QHash<int, int> drawn = w.grids.CarPictures;
  EXPECT_FALSE(drawn.isEmpty());
  for (const char* file : {"track.ini", "track.vesk"})
    WriteBytes(Folder(QStringLiteral("kyalami")) + QLatin1Char('/') + QLatin1String(file),
               SmallTrackFile(QStringLiteral("Kyalami"), QStringLiteral("2.22")));
  ShowTrackPage();
  EXPECT_EQ(w.hsc(kFirstSlider)->value(), 151);
  EXPECT_EQ(Label(kFirstSlider), QStringLiteral("1.51"));
  EXPECT_FALSE(w.cmd(kSaveButton)->isEnabled());
  w.pages.Make(kGridPage);
  EXPECT_EQ(w.grids.CarPictures, drawn);
  EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
}

}  // namespace
}  // namespace trackstest
