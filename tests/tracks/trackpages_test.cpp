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

}  // namespace
}  // namespace trackstest
