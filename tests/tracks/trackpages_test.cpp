// The Track AI and Starting Grid pages are made when first needed. Their
// loads of the first circuit wait for them unless they would ask or report
// something; either way the page stands as it did when it was made before the
// load, with the same car pictures drawn from the run's random sequence.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "app/controls.h"
#include "platform/vb.h"
#include "tracks/gridpage.h"
#include "tracks_fixture.h"

namespace trackstest {
namespace {

using mainwindowtest::ControlStates;
using mainwindowtest::DesignControls;

QByteArray Replaced(QByteArray bytes, const QByteArray& from, const QByteArray& to) {
  EXPECT_TRUE(bytes.contains(from)) << from.toStdString();
  return bytes.replace(from, to);
}

struct TrackFileCase {
  const char* label;
  QByteArray (*file)();  // the first circuit's track file
  QList<bool> answers;   // to the load's questions
  bool gridAtLoad;       // its load asks or reports: the page is made with the load
  bool trackAtLoad;
};

const TrackFileCase kCases[] = {
    {"Clean", [] { return SmallTrackFile(QStringLiteral("Kyalami")); }, {}, false, false},
    {"GridUnreadable",
     [] { return SmallTrackFile(QStringLiteral("Kyalami"), QStringLiteral("1.51"), true, false, false); },
     {},
     true,
     false},
    {"GridOutOfRange",
     [] {
       return Replaced(SmallTrackFile(QStringLiteral("Kyalami")), "stall_0 = 3959.80 -3.88",
                       "stall_0 = 3959.80 -23.88");
     },
     {},
     true,
     false},
    {"FuelOutOfRangeDefaultAccepted",
     [] { return SmallTrackFile(QStringLiteral("Kyalami"), QStringLiteral("45")); },
     {true},
     false,
     true},
    {"FuelOutOfRangeKept",
     [] { return SmallTrackFile(QStringLiteral("Kyalami"), QStringLiteral("45")); },
     {false},
     false,
     true},
    {"FuelCorrupt", [] { return SmallTrackFile(QStringLiteral("Kyalami"), QStringLiteral("fast")); }, {}, false, true},
};

void PrintTo(const TrackFileCase& c, std::ostream* os) { *os << c.label; }

class TrackPagesTest : public TracksWindowTest, public ::testing::WithParamInterface<TrackFileCase> {
 protected:
  static constexpr int kMainMenu = 83, kCarsAndTracks = 3, kInner = 19;
  static constexpr uint64_t kSeed = 31;

  void SetUp() override {
    TracksWindowTest::SetUp();
    AddTrack(QStringLiteral("kyalami"), GetParam().file());
    AddTrack(QStringLiteral("monza"), SmallTrackFile(QStringLiteral("Monza")));
  }
  // Shown and loaded, the run's random sequence from the same seed; with the
  // two pages made before the load, as they were made with the window.
  frmAI& Started(bool madeFirst) {
    for (bool yes : GetParam().answers) yes ? Dialogs().AnswerYes() : Dialogs().AnswerNo();
    EXPECT_EQ(Main(), StartupOutcome::ShowSplash);
    platform::vb::SeedRandom(kSeed);  // the start seeds from the clock
    MakeWindow();
    if (madeFirst) {
      window->pages.Make(kPage);
      window->pages.Make(kGridPage);
    }
    window->show();
    QApplication::processEvents();
    return *window;
  }
  // The tabs of both pages chosen and the main menu put away, as the user does.
  void ShowBothPages(frmAI& w) {
    w.tabDrivers(kInner)->setCurrentIndex(0);
    w.tabDrivers(0)->setCurrentIndex(kCarsAndTracks);
    w.fra(kMainMenu)->hide();
    QApplication::processEvents();
    w.tabDrivers(kInner)->setCurrentIndex(1);
    QApplication::processEvents();
  }
  static QStringList PagesState(frmAI& w) {
    std::vector<std::pair<QString, int>> controls = DesignControls(kPage);
    const auto grid = DesignControls(kGridPage);
    controls.insert(controls.end(), grid.begin(), grid.end());
    QStringList out = ControlStates(w, controls);
    // The pictures themselves: those drawn at random must be the same ones.
    for (int i : {2, 3, 4, 5, 6, 7, 8, 9, 10}) {
      const QImage image = w.img(i)->picture().toImage();
      out << QStringLiteral("img(%1) %2 at %3,%4")
                 .arg(i)
                 .arg(qHash(QByteArrayView(image.constBits(), image.sizeInBytes())))
                 .arg(w.img(i)->x())
                 .arg(w.img(i)->y());
    }
    out << w.tracks.CurrentTrackName << w.tracks.CurrentTrackFolder << w.grids.CurrentGridTrackName
        << w.grids.CurrentGridTrackFolder << w.tracks.NoTracksNote->text()
        << QString::number(w.tracks.NoTracksNote->isHidden());
    return out;
  }
};

TEST_P(TrackPagesTest, TheLoadAsksAsItDidAndThePagesMadeLaterShowWhatTheyShowedMadeFirst) {
  const TrackFileCase& c = GetParam();
  frmAI& reference = Started(true);
  const QStringList asked = Dialogs().Texts();
  EXPECT_EQ(asked.isEmpty(), !c.gridAtLoad && !c.trackAtLoad) << asked.join(QLatin1Char('|')).toStdString();
  const double nextDraw = platform::vb::Rnd();
  ShowBothPages(reference);
  const QStringList made = PagesState(reference);
  window.reset();
  Dialogs().Clear();

  frmAI& w = Started(false);
  // The questions and reports came with the load; the pages whose loads had
  // nothing to say wait, their car pictures drawn at the same point.
  EXPECT_EQ(Dialogs().Texts(), asked);
  EXPECT_EQ(w.pages.Made(kGridPage), c.gridAtLoad);
  EXPECT_EQ(w.pages.Made(kPage), c.trackAtLoad);
  EXPECT_EQ(platform::vb::Rnd(), nextDraw);
  ShowBothPages(w);
  EXPECT_EQ(PagesState(w), made);
  EXPECT_EQ(Dialogs().Texts(), asked);
}

INSTANTIATE_TEST_SUITE_P(Files, TrackPagesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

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
