// The viewer page on the real window: its controls as designed, every kind
// and source in both panels, the header in and out of track mode, and the
// one- and two-tree layouts.
#include <gtest/gtest.h>

#include "app/windowdesign.h"
#include "files/filemanagement.h"
#include "viewer_fixture.h"

namespace {

using namespace viewertest;
using testsupport::Click;

// Drives the viewer through a real frmAI window: a test opens it with the fixture's files, chooses
// from the lists or clicks the controls, then checks the resulting trees, captions and geometry.
// Indices tie the controls together: panel p has tree trv(p), caption txt(4 + p), source list
// cbo(4 + p) and kind list cbo(6 + p). A kept pointer to a top-level item tells an untouched tree
// from one rebuilt with equal content. The tests in the second namespace start the window without
// showing the page, because there the moment of loading is what is checked.
struct Placed {
  const char* array;
  int index;
  QRect twips;
  bool hidden;
};

TEST_F(ViewerTest, ThePageOpensAsDesignedWithBothPanelsOnTheCurrentAIFile) {
  frmAI& w = Open();
  // Both panels are 4380 twips wide, at 0 and 4395, so list 5 ends flush with panel 1: 7575 + 1200
  // = 8775 = 4395 + 4380. The text view txt(6) covers both trees at once and starts hidden.
  const Placed designed[] = {
      {"cbo", 6, {0, 0, 945, 315}, false},        {"opt", 6, {1100, 90, 960, 195}, false},
      {"opt", 7, {2120, 90, 1050, 195}, false},   {"cbo", 4, {3185, 0, 1200, 315}, false},
      {"cbo", 7, {4395, 0, 945, 315}, false},     {"chk", 15, {4680, 60, 1800, 255}, true},
      {"cbo", 5, {7575, 0, 1200, 315}, false},    {"txt", 4, {0, 360, 4380, 285}, false},
      {"txt", 5, {4395, 360, 4380, 285}, false},  {"trv", 0, {0, 720, 4380, 3615}, false},
      {"trv", 1, {4395, 720, 4380, 3615}, false}, {"txt", 6, {0, 720, 8775, 3615}, true},
  };
  for (const Placed& p : designed) {
    // Controls are looked up by object name, such as "cbo(6)", so a renamed control fails here;
    // the ASSERT stops the test before a null pointer is used.
    QWidget* c = w.findChild<QWidget*>(QStringLiteral("%1(%2)").arg(QString::fromLatin1(p.array)).arg(p.index));
    ASSERT_TRUE(c) << p.array << p.index;
    EXPECT_EQ(Twips(c), p.twips) << p.array << p.index;
    // isHidden() reads the control's own flag, whereas isVisible() would also depend on its
    // parents being shown.
    EXPECT_EQ(c->isHidden(), p.hidden) << p.array << p.index;
    EXPECT_EQ(c->parentWidget(), w.fra(72)) << p.array << p.index;
  }
  EXPECT_TRUE(w.opt(7)->isChecked());
  EXPECT_FALSE(w.opt(6)->isChecked());
  EXPECT_EQ(w.opt(6)->toolTip(), QStringLiteral(" Display 1 Panel "));
  EXPECT_EQ(w.opt(7)->toolTip(), QStringLiteral(" Display 2 Panels "));
  EXPECT_FALSE(w.chk(15)->isChecked());
  EXPECT_TRUE(w.txt(4)->isReadOnly());
  EXPECT_TRUE(w.txtMultiLine(6)->isReadOnly());
  EXPECT_TRUE(w.txtMultiLine(6)->font().bold());
  EXPECT_EQ(w.txtMultiLine(6)->font().pixelSize(), DesignFont("MS Sans Serif", 8.25).pixelSize());
  EXPECT_EQ(w.txtMultiLine(6)->palette().color(QPalette::Base), kSilver);
  EXPECT_EQ(w.txtMultiLine(6)->palette().color(QPalette::Text), kWhite);
  for (int t : {0, 1}) {
    EXPECT_EQ(w.trv(t)->columnCount(), 1);
    EXPECT_TRUE(w.trv(t)->isHeaderHidden());
    EXPECT_FALSE(w.trv(t)->isSortingEnabled());
  }

  // The lists, and the chart's source list filled alike but hidden.
  for (int list : {6, 7}) EXPECT_EQ(Items(list), (QStringList{"AI", "Driver", "Tracks"}));
  for (int list : {2, 4, 5}) {
    EXPECT_EQ(Items(list), (QStringList{"Current", "Default", "Game", "Standard"})) << list;
    EXPECT_EQ(w.cbo(list)->currentText(), QStringLiteral("Current"));
  }
  EXPECT_TRUE(w.cbo(2)->isHidden());
  EXPECT_EQ(w.cbo(2)->parentWidget(), w.fra(38));

  // The reload after the files were opened rebuilt both panels from the working copy.
  for (int panel : {0, 1}) {
    EXPECT_EQ(Count(w.trv(panel)), 281);
    EXPECT_FALSE(AnyExpanded(w.trv(panel)));
    ExpectFinished(4 + panel, QLatin1Char(' ') + AIWorkingCopy);
  }
  // A lock left set after opening would make the source lists ignore the user's choices, see
  // TheLockHoldsOnlyTheSourceLists.
  EXPECT_FALSE(w.viewer.ViewerComboLock);
}

// Which caption a row expects. The table holds a tag and not the text, since the paths are read
// only once the window is open.
enum class Shown { WorkingAI, DefaultValues, ChosenAI, ChosenDriver, FirstTrack };

// One kind and source with what its tree must show. An empty key skips the sample-node check, and
// -1 nodes asks only for a tree that is not empty.
struct DispatchRow {
  const char* name;
  const char* kind;
  const char* source;  // "" for a track: the first of the list
  int nodes;           // -1: any
  const char* key;     // a sample node and how its text begins
  const char* text;
  Shown caption;
};

class DispatchTest : public ViewerTest, public ::testing::WithParamInterface<std::tuple<int, DispatchRow>> {};

TEST_P(DispatchTest, EachKindAndSourceFillsItsPanelOnly) {
  const auto& [panel, row] = GetParam();
  frmAI& w = Open();
  const int other = 1 - panel;
  // Open() has already filled both trees, so this item must survive a load into the panel beside
  // it.
  QTreeWidgetItem* otherFirst = w.trv(other)->topLevelItem(0);
  const QString otherCaption = Caption(4 + other);

  Show(panel, QString::fromLatin1(row.kind), QString::fromLatin1(row.source));

  if (row.nodes >= 0) EXPECT_EQ(Count(w.trv(panel)), row.nodes);
  EXPECT_GT(Count(w.trv(panel)), 0);
  if (*row.key)
    EXPECT_TRUE(NodeText(panel, QString::fromLatin1(row.key)).startsWith(QString::fromLatin1(row.text)))
        << NodeText(panel, QString::fromLatin1(row.key)).toStdString();
  EXPECT_FALSE(AnyExpanded(w.trv(panel)));
  QString caption;
  switch (row.caption) {
    // The AI tree names the working copy for "Current" and the chosen file for "Game".
    case Shown::WorkingAI:
      caption = QLatin1Char(' ') + AIWorkingCopy;
      break;
    case Shown::DefaultValues:
      caption = QStringLiteral(" ** default Orvo values **");
      break;
    case Shown::ChosenAI:
      caption = QLatin1Char(' ') + AIFilePath;
      break;
    // Shared by the "Current" and "Game" driver rows: both trees name the chosen driver file, so
    // only the node count and the sample text tell them apart. The text view differs, naming the
    // working copy for "Current".
    case Shown::ChosenDriver:
      caption = QLatin1Char(' ') + DriverFilePath;
      break;
    case Shown::FirstTrack:
      caption = QLatin1Char(' ') + w.cbo(4 + panel)->itemText(0).toUpper();
      break;
  }
  ExpectFinished(4 + panel, caption);
  // The other panel keeps its tree and caption.
  EXPECT_EQ(w.trv(other)->topLevelItem(0), otherFirst);
  EXPECT_EQ(Caption(4 + other), otherCaption);
  EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QLatin1Char('|')).toStdString();
  // The simulation folder keeps no copy of a "Game" view.
  EXPECT_FALSE(QFileInfo::exists(sim + QStringLiteral("orvo_aigame.ini")));
  EXPECT_FALSE(QFileInfo::exists(sim + QStringLiteral("drivergame.ini")));
}

// The driver counts differ by source (437, 616, 608), so a load from the wrong source shows in the
// count alone. The AI trees all have 281 nodes, so those rows rely on the caption and the sample
// text. "Standard" has no row here, as it needs a recorded file; sources_test.cpp covers it.
const DispatchRow kRows[] = {
    {"AICurrent", "AI", "Current", 281, "attempt_outbrake_dlong_sep", "attempt_outbrake_dlong_sep  -  ",
     Shown::WorkingAI},
    {"AIDefault", "AI", "Default", 281, "behavior", "[ behavior ]", Shown::DefaultValues},
    {"AIGame", "AI", "Game", 281, "cornering_dlat_accel_k2", "cornering_dlat_accel_k2 -  ", Shown::ChosenAI},
    {"DriverCurrent", "Driver", "Current", 437, "driver_1_quickness", "Quickness  -  ", Shown::ChosenDriver},
    {"DriverDefault", "Driver", "Default", 616, "team_number1", "team_number  -  ", Shown::DefaultValues},
    {"DriverGame", "Driver", "Game", 608, "quickness1", "quickness -  ", Shown::ChosenDriver},
    {"Tracks", "Tracks", "", -1, "", "", Shown::FirstTrack},
};

// Two panels times seven rows give 14 tests. The panel number in the name, as in
// "AICurrentPanel0", keeps the names unique, which gtest requires.
INSTANTIATE_TEST_SUITE_P(Rows, DispatchTest, ::testing::Combine(::testing::Values(0, 1), ::testing::ValuesIn(kRows)),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param).name) + "Panel" +
                                  std::to_string(std::get<0>(info.param));
                         });

// A layout, a panel and a kind, with the place the source list must take and whether the two
// layout buttons shrink to "1" and "2".
struct HeaderRow {
  const char* name;
  bool oneTree;
  int panel;
  bool tracks;
  // The list grows to the left while its right edge stays put: 7575 + 1200 = 6600 + 2175 = 8775,
  // and in panel 0 of two trees 3185 + 1200 = 2210 + 2175 = 4385.
  int listLeft, listWidth;
  bool shortCaptions;
};

class HeaderTest : public ViewerTest, public ::testing::WithParamInterface<HeaderRow> {};

TEST_P(HeaderTest, TheHeaderMakesRoomForTheTrackList) {
  const HeaderRow& r = GetParam();
  frmAI& w = Open();
  // The layout is set before the kind here; TheLayoutsKeepTheTrackListAtItsEdge takes the opposite
  // order.
  if (r.oneTree) Click(w.opt(6));
  Show(r.panel, r.tracks ? QStringLiteral("Tracks") : QStringLiteral("AI"), QString());
  const int list = r.panel == 0 ? 4 : 5;
  EXPECT_EQ(Twips(w.cbo(list)), QRect(r.listLeft, 0, r.listWidth, 315));
  EXPECT_EQ(Twips(w.opt(6)), r.shortCaptions ? QRect(1000, 90, 510, 195) : QRect(1100, 90, 960, 195));
  // The short form is needed where the wide list starts at 2210: the full button reaches 2120 +
  // 1050 = 3170 and would lie under it, the short one ends at 1560 + 510 = 2070.
  EXPECT_EQ(Twips(w.opt(7)), r.shortCaptions ? QRect(1560, 90, 510, 195) : QRect(2120, 90, 1050, 195));
  EXPECT_EQ(w.opt(6)->text(), r.shortCaptions ? QStringLiteral("1") : QStringLiteral("1 tree"));
  EXPECT_EQ(w.opt(7)->text(), r.shortCaptions ? QStringLiteral("2") : QStringLiteral("2 trees"));
  if (r.tracks) {
    EXPECT_EQ(w.cbo(list)->count(), 11);
    // A freshly filled track list has its first entry chosen, which is why DispatchTest can take
    // item 0 for the caption.
    EXPECT_EQ(w.cbo(list)->currentIndex(), 0);
  }
}

// Only tracks in panel 0 with two trees shorten the buttons. In the other track rows the list
// starts at 6600, well clear of 3170.
INSTANTIATE_TEST_SUITE_P(Layouts, HeaderTest,
                         ::testing::Values(HeaderRow{"OneTreeSources", true, 0, false, 7575, 1200, false},
                                           HeaderRow{"OneTreeTracks", true, 0, true, 6600, 2175, false},
                                           HeaderRow{"TwoTreesSources", false, 0, false, 3185, 1200, false},
                                           HeaderRow{"TwoTreesTracks", false, 0, true, 2210, 2175, true},
                                           HeaderRow{"PanelOneSources", false, 1, false, 7575, 1200, false},
                                           HeaderRow{"PanelOneTracks", false, 1, true, 6600, 2175, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Leaving track mode refills the four sources with "Current" chosen, without a second load.
TEST_F(ViewerTest, LeavingTrackModeShowsTheCurrentFileAgain) {
  frmAI& w = Open();
  Show(0, QStringLiteral("Tracks"), QString());
  ASSERT_TRUE(Choose(w.cbo(4), w.cbo(4)->itemText(3)));  // another track: only the tree reloads
  ExpectFinished(4, QLatin1Char(' ') + w.cbo(4)->itemText(3).toUpper());
  // Going from track to track must leave the header in its wide form.
  EXPECT_EQ(Twips(w.cbo(4)).width(), 2175);
  Show(0, QStringLiteral("Driver"), QString());
  EXPECT_EQ(Items(4), (QStringList{"Current", "Default", "Game", "Standard"}));
  EXPECT_EQ(w.cbo(4)->currentText(), QStringLiteral("Current"));
  EXPECT_EQ(Twips(w.cbo(4)), QRect(3185, 0, 1200, 315));
  EXPECT_EQ(w.opt(6)->text(), QStringLiteral("1 tree"));
  // 437 is the count of the "Current" driver tree, so the source went back along with the kind.
  EXPECT_EQ(Count(w.trv(0)), 437);
  ExpectFinished(4, QLatin1Char(' ') + DriverFilePath);
}

TEST_F(ViewerTest, TheLayoutsArrangeThePanelsAndFillNothing) {
  frmAI& w = Open();
  // Panel 1 gets a choice other than the one it opens with, so that keeping its 616 nodes can be
  // told from a reload of "Current".
  Show(1, QStringLiteral("Driver"), QStringLiteral("Default"));
  QTreeWidgetItem* first0 = w.trv(0)->topLevelItem(0);
  const QFont small = w.trv(1)->font();

  Click(w.opt(6));
  // The element type is spelled out because the controls have different classes, from which a
  // braced list cannot deduce a common pointer type.
  for (QWidget* c : std::initializer_list<QWidget*>{w.cbo(5), w.cbo(7), w.txt(5), w.trv(1)}) EXPECT_TRUE(c->isHidden());
  for (QWidget* c : std::initializer_list<QWidget*>{w.txt(4), w.trv(0)}) {
    // One tree takes the width of both panels and the gap: 4395 + 4380 = 8775.
    EXPECT_EQ(Twips(c).width(), 8775);
    EXPECT_TRUE(c->font().bold());
    EXPECT_EQ(c->font().pixelSize(), DesignFont("MS Sans Serif", 10).pixelSize());
  }
  EXPECT_FALSE(w.chk(15)->isHidden());
  EXPECT_FALSE(w.chk(15)->isChecked());
  // With list 5 hidden, list 4 moves to the place list 5 has in the two-tree layout.
  EXPECT_EQ(Twips(w.cbo(4)), QRect(7575, 0, 1200, 315));
  EXPECT_EQ(w.trv(0)->topLevelItem(0), first0);

  Click(w.opt(7));
  for (QWidget* c : std::initializer_list<QWidget*>{w.cbo(5), w.cbo(7), w.txt(5), w.trv(1)})
    EXPECT_FALSE(c->isHidden());
  for (QWidget* c : std::initializer_list<QWidget*>{w.txt(4), w.trv(0)}) {
    EXPECT_EQ(Twips(c).width(), 4380);
    EXPECT_FALSE(c->font().bold());
    EXPECT_EQ(c->font().pixelSize(), DesignFont("MS Sans Serif", 8).pixelSize());
  }
  EXPECT_TRUE(w.chk(15)->isHidden());
  EXPECT_EQ(Twips(w.cbo(4)), QRect(3185, 0, 1200, 315));
  EXPECT_EQ(w.trv(0)->topLevelItem(0), first0);
  // Panel 1 keeps what it last showed, and its text size.
  EXPECT_EQ(Count(w.trv(1)), 616);
  EXPECT_EQ(w.trv(1)->font(), small);
}

TEST_F(ViewerTest, TheLayoutsKeepTheTrackListAtItsEdge) {
  frmAI& w = Open();
  Show(0, QStringLiteral("Tracks"), QString());
  // One tree has room for the full button captions even with the track list showing; going back to
  // two trees must shorten them again.
  Click(w.opt(6));
  EXPECT_EQ(Twips(w.cbo(4)), QRect(6600, 0, 2175, 315));
  EXPECT_EQ(w.opt(6)->text(), QStringLiteral("1 tree"));
  EXPECT_EQ(Twips(w.opt(7)), QRect(2120, 90, 1050, 195));
  Click(w.opt(7));
  EXPECT_EQ(Twips(w.cbo(4)), QRect(2210, 0, 2175, 315));
  EXPECT_EQ(w.opt(6)->text(), QStringLiteral("1"));
  EXPECT_EQ(Twips(w.opt(7)), QRect(1560, 90, 510, 195));
}

// Choosing "2 trees" under the text view: the tick goes, tree 0 is rebuilt and shown first.
TEST_F(ViewerTest, TwoTreesEndsTheTextView) {
  frmAI& w = Open();
  // The "Show as INI File" box is hidden with two trees, so the one-tree layout has to come first.
  Click(w.opt(6));
  Click(w.chk(15));
  ASSERT_TRUE(TextVisible());
  QTreeWidgetItem* before = w.trv(0)->topLevelItem(0);
  Click(w.opt(7));
  EXPECT_FALSE(TextVisible());
  EXPECT_FALSE(w.trv(0)->isHidden());
  EXPECT_FALSE(w.chk(15)->isChecked());
  EXPECT_TRUE(w.chk(15)->isHidden());
  EXPECT_NE(w.trv(0)->topLevelItem(0), before);  // refilled
  EXPECT_EQ(Count(w.trv(0)), 281);
  ExpectFinished(4, QLatin1Char(' ') + AIWorkingCopy);
}

// A locked source list changes its choice and loads nothing; a kind list is never locked.
TEST_F(ViewerTest, TheLockHoldsOnlyTheSourceLists) {
  frmAI& w = Open();
  QTreeWidgetItem* before = w.trv(1)->topLevelItem(0);
  w.viewer.ViewerComboLock = true;
  Pick(5, QStringLiteral("Default"));
  EXPECT_EQ(w.trv(1)->topLevelItem(0), before);
  ExpectFinished(5, QLatin1Char(' ') + AIWorkingCopy);
  // The load runs in spite of the lock and takes the source as it now stands: "Default", picked
  // without a load above, gives the 616 nodes of the default driver file and not the 437 of
  // "Current".
  Pick(7, QStringLiteral("Driver"));
  EXPECT_EQ(Count(w.trv(1)), 616);
  w.viewer.ViewerComboLock = false;
  viewer::FillValueSourceCombo(w, QStringLiteral("5"));  // refills panel 1's list alone and loads "Current"
  EXPECT_EQ(Count(w.trv(1)), 437);
  EXPECT_EQ(Count(w.trv(0)), 281);
}

// A hand-made track file: a leading comment and a repeated header show, every line of them.
TEST_F(ViewerTest, ATrackFileShowsEveryLineAndAMissingOneKeepsThePanel) {
  // The track has to exist before the window opens for the list to include it. Its list name comes
  // from track_name_short, and it is expected to be the first entry.
  AddTrack(QStringLiteral("aardvark"), "; hand-made\r\n[ track ]\r\ntrack_name_short = Aardvark Ring\r\n[ track ]\r\n");
  frmAI& w = Open();
  Dialogs().Clear();  // the track pages' own words on this file
  Show(1, QStringLiteral("Tracks"), QString());
  ASSERT_EQ(w.cbo(5)->currentText(), QStringLiteral("Aardvark Ring"));
  // Three top-level lines: the comment, the first header with the name line as its child, and the
  // second header, which is not merged into the first.
  ASSERT_EQ(w.trv(1)->topLevelItemCount(), 3);
  EXPECT_EQ(w.trv(1)->topLevelItem(0)->text(0), QStringLiteral("; hand-made"));
  EXPECT_EQ(w.trv(1)->topLevelItem(1)->child(0)->text(0), QStringLiteral("track_name_short = Aardvark Ring"));
  EXPECT_EQ(w.trv(1)->topLevelItem(2)->text(0), QStringLiteral("[ track ]"));
  ExpectFinished(5, QStringLiteral(" AARDVARK RING"));

  QFile::remove(Folder(QStringLiteral("aardvark")) + QStringLiteral("/track.ini"));
  // Another track is shown first, so that going back to the deleted one is a real change of choice
  // and what must be kept is that other track's tree.
  Select(5, w.cbo(5)->itemText(1));
  const QString caption = Caption(5);
  QTreeWidgetItem* before = w.trv(1)->topLevelItem(0);
  Select(5, QStringLiteral("Aardvark Ring"));
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_TRUE(Dialogs().shown()[0].text.contains(QStringLiteral("53")));
  EXPECT_EQ(w.trv(1)->topLevelItem(0), before);
  ExpectFinished(5, caption);
}

}  // namespace

namespace {

using namespace viewertest;

// The trees are built while the page shows: none at start, both when the page
// is first shown, and a reload while it is hidden (an applied file type) waits
// for its next showing.
TEST_F(ViewerTest, TreesAreBuiltOnlyWhileThePageShows) {
  AddFactoryTracks();
  frmAI& w = StartAndLoad();
  w.show();
  for (int tree : {0, 1}) EXPECT_EQ(Count(w.trv(tree)), 0) << tree;
  EXPECT_EQ(Caption(4), QString());
  EXPECT_EQ(Caption(5), QString());

  // The page sits in nested tabs: the outer tab 2 holds the inner strip whose tab 3 is the viewer.
  testsupport::ClickTab(w.tabDrivers(0), 2);
  testsupport::ClickTab(w.tabDrivers(4), 3);
  for (int tree : {0, 1}) EXPECT_EQ(Count(w.trv(tree)), 281) << tree;
  ExpectFinished(4, QLatin1Char(' ') + AIWorkingCopy);
  QTreeWidgetItem* const shown = w.trv(1)->topLevelItem(0);

  testsupport::ClickTab(w.tabDrivers(0), 0);
  // Two requests arrive while the page is hidden, a reload and a new kind for panel 1; the next
  // showing must satisfy both.
  viewer::ReloadViewer(w);
  Select(7, QStringLiteral("Driver"));
  EXPECT_EQ(w.trv(1)->topLevelItem(0), shown);  // nothing rebuilt while hidden
  // The outer tab is enough this time, since the inner strip still stands on the viewer.
  testsupport::ClickTab(w.tabDrivers(0), 2);
  EXPECT_EQ(Count(w.trv(0)), 281);
  EXPECT_EQ(Count(w.trv(1)), 437);
  ExpectFinished(5, QLatin1Char(' ') + DriverFilePath);
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

// Files reopened while the page was never made leave nothing piled up: its
// first show loads each tree as often as after a single load.
TEST_F(ViewerTest, ReopenedFilesBeforeTheFirstShowLoadTheTreesOnce) {
  AddFactoryTracks();
  // Loads per tree during the first showing: entry 0 without reopened files, entry 1 after three
  // reopenings.
  std::array<quint64, 2> loads[2];
  for (int reopened : {0, 3}) {
    // The window of the previous pass has to go before a new one is started.
    window.reset();
    frmAI& w = StartAndLoad();
    w.show();
    for (int i = 0; i < reopened; ++i) files::ReloadFilePages(w, FileSet{FileKind::Driver});
    // A copy taken after the reopenings, so the difference below counts only the loads that the
    // first showing causes.
    const auto before = w.viewer.LoadSerial;
    testsupport::ClickTab(w.tabDrivers(0), 2);
    testsupport::ClickTab(w.tabDrivers(4), 3);
    for (size_t tree : {0u, 1u}) loads[reopened ? 1 : 0][tree] = w.viewer.LoadSerial[tree] - before[tree];
    EXPECT_EQ(Count(w.trv(0)), 281);
  }
  // The passes are compared with each other and not with a fixed number, so the test does not
  // depend on how many loads a first showing takes.
  EXPECT_EQ(loads[1], loads[0]);
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

}  // namespace
