// The Starting Grid page on the real window: reading a circuit's grid, editing,
// the prompts, Save, Reset Defaults, the preview's cars, and the failures.
#include <QFile>

#include "app/inifile.h"
#include "app/resources.h"
#include "app/twips.h"
#include "app/workingcopies.h"
#include "platform/vb.h"
#include "tracks/gridpage.h"
#include "tracks_fixture.h"

namespace trackstest {
namespace {

using testsupport::Choose;
using testsupport::Click;

// Drives the Starting Grid page through its own widgets and judges the outcome from three sides:
// what the labels and lists show, whether the Save button is enabled, and what the track files
// hold on disk. A test writes its circuits first, calls Start, queues the answers to coming
// questions, and then acts. The helpers read widgets by number, so a renumbered control breaks
// them all at once.
class GridPageTest : public TracksWindowTest {
 protected:
  // Loads the window and then opens the grid page, which reads the first circuit in the list.
  // Circuits must therefore be on disk before this call, as they are in each test here.
  frmAI& Start() {
    frmAI& w = StartAndLoad();
    ShowGridPage();
    return w;
  }
  // The grid is the second tab inside the track page, so the track page has to be shown first.
  // Tests also call this to come back after leaving for another tab.
  void ShowGridPage() {
    ShowTrackPage();
    testsupport::ClickTab(window->tabDrivers(19), 1);
    window->pages.Make(kGridPage);  // as the tab's first show makes it in a shown window
  }
  // Reads the published track.ini unless told otherwise, not the working copy, so a match proves
  // that a save went all the way through. The value is compared as text, which makes its spacing
  // and number of decimals part of the expectation.
  QString Stall(const QString& folder, int n, const char* file = "track.ini") const {
    return GetIniValue(QStringLiteral("starting_grid_0"), QStringLiteral("stall_%1").arg(n),
                       Folder(folder) + QLatin1Char('/') + QLatin1String(file));
  }
  // In order: the polesitter's distance from the centreline, the gap between columns, the gap
  // between rows, and the sideways shift of every second row. The first has no sign; the side is
  // held by the option buttons.
  QStringList Labels() const {
    QStringList out;
    for (int l : {636, 637, 642, 650}) out << window->lbl(l)->text();
    return out;
  }
  QString Formation() const { return window->cbo(kFormationList)->currentText(); }
  bool Left() const { return window->opt(kGridLeft)->isChecked(); }
  // The page enables Save when there is something to save, so the button's state stands for
  // unsaved edits. A test that enables the button by hand can't use this until the page has set it
  // again.
  bool Pending() const { return window->cmd(kGridSaveButton)->isEnabled(); }
  // Asks for visibility relative to the window, because isVisible would be false for every image
  // while the window itself is not shown.
  QList<int> VisibleCars() const {
    QList<int> out;
    for (int i = kFirstCarImage; i <= kLastCarImage; ++i)
      if (window->img(i)->isVisibleTo(window.get())) out << i;
    return out;
  }
  // A QPixmap's cache key stays the same across copies and differs for separately made pixmaps,
  // even with equal pixels. Equal lists thus mean the images still hold the very same pictures,
  // and comparing two circuits works only while both draw on shared pixmaps.
  QList<qint64> Pictures() const {
    QList<qint64> out;
    for (int i = kFirstCarImage; i <= kLastCarImage; ++i) out << window->img(i)->picture().cacheKey();
    return out;
  }
  // A track file whose grid section holds these places, a comment and another key.
  static QByteArray GridTrackFile(const QString& name, const QStringList& places) {
    QByteArray out = SmallTrackFile(name, QStringLiteral("1.51"), true, false, false);
    // Cuts the closing stall_0 line off by its length alone, with no check of what is removed.
    // SmallTrackFile must keep ending in exactly this line, or the cut lands in the middle of
    // something else.
    out.chop(QByteArray("stall_0 = 3959.80 -3.88\r\n").size());
    out += "; the grid as measured\r\nstall_count = 20\r\n";
    // Writes only the places given, while stall_count stays at 20. A caller may pass fewer, as the
    // narrow grid does with five.
    for (int i = 0; i < places.size(); ++i)
      out += "stall_" + QByteArray::number(i) + " = " + places[i].toLatin1() + "\r\n";
    return out;
  }
};

TEST_F(GridPageTest, ThePageAndTheFirstCircuit) {
  AddFactoryTracks();
  frmAI& w = Start();
  const QStringList formations = {" 4 x 3", " 3 x 2", " 2 x 2", " 1 x 1"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.cbo(kFormationList)->itemText(i), formations[i]);
  for (const GridSlider& s : kGridSliders) {
    EXPECT_EQ(w.hsc(s.slider)->minimum(), s.min);
    EXPECT_EQ(w.hsc(s.slider)->maximum(), s.max);
  }
  EXPECT_EQ(twips::Rect(w.fra(kPreviewFrame)).size(), QSize(4590, 3780));
  EXPECT_EQ(twips::Rect(w.img(5)).size(), QSize(620, 340));
  EXPECT_EQ(w.cbo(kGridTrackList)->currentText(), QStringLiteral("Kyalami"));
  EXPECT_EQ(Formation(), QStringLiteral(" 2 x 2"));
  // Kyalami's pole is at -3.88 with the field on the positive side of it, so the polesitter is not
  // on the left.
  EXPECT_FALSE(Left());
  // The shift of 2.59 is the step from the front row's -3.88 to the second row's -1.29, half of
  // the 5.17 column gap to two decimals.
  EXPECT_EQ(Labels(), QStringList({"3.88", "5.17", "8.84", "2.59"}));
  // The sliders hold hundredths: 517 stands for 5.17.
  EXPECT_EQ(w.hsc(315)->value(), 517);
  EXPECT_FALSE(Pending());
  EXPECT_TRUE(w.cmd(kGridResetButton)->isEnabled());
  EXPECT_EQ(w.cmd(kGridResetButton)->toolTip(), QStringLiteral(" Reset Starting Grid Defaults for  Kyalami "));
  // The preview shows two rows, so the formation gives the number of cars: 2 + 2 makes four images
  // from 3 on, 3 + 2 makes five, 4 + 3 makes seven.
  EXPECT_EQ(VisibleCars(), QList<int>({3, 4, 5, 6}));
  EXPECT_EQ(w.grids.CurrentGridTrackName, QStringLiteral("Kyalami"));
  EXPECT_TRUE(Dialogs().shown().isEmpty());

  // Spa: on the centreline, the field to its right.
  ASSERT_TRUE(Choose(w.cbo(kGridTrackList), QStringLiteral("Spa-Francorchamps")));
  EXPECT_EQ(Formation(), QStringLiteral(" 3 x 2"));
  // A pole at 0 says nothing about the side, so it has to come from the second place, which lies
  // at -3.
  EXPECT_TRUE(Left());
  EXPECT_EQ(Labels(), QStringList({".00", "3.00", "8.84", "1.50"}));
  EXPECT_EQ(VisibleCars(), QList<int>({3, 4, 5, 6, 7}));
  // Saving that layout unchanged gives the same places.
  Click(w.cmd(kGridSaveButton));  // disabled: nothing happens
  // Enabled by hand so that the save runs without an edit, and what it writes can come only from
  // what was read.
  w.cmd(kGridSaveButton)->setEnabled(true);
  Click(w.cmd(kGridSaveButton));
  EXPECT_EQ(Stall(QStringLiteral("spa"), 0), QStringLiteral("13967.8 0"));
  EXPECT_EQ(Stall(QStringLiteral("spa"), 1), QStringLiteral("13967.8 -3"));
  // With three cars in front, place 3 opens the second row: 13967.8 - 8.84 = 13958.96, shifted
  // sideways by half of 3.00.
  EXPECT_EQ(Stall(QStringLiteral("spa"), 3), QStringLiteral("13958.96 -1.5"));
  EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
}

TEST_F(GridPageTest, EditsThePromptNamesTheCircuitShownAndSaveWritesIt) {
  AddFactoryTracks();
  frmAI& w = Start();
  MoveSlider(314, 900);
  EXPECT_EQ(w.lbl(642)->text(), QStringLiteral("9.00"));
  EXPECT_TRUE(Pending());
  // Index 2 is the first car of the second row in a 2 x 2 formation, so its left edge moves with
  // the row gap.
  EXPECT_DOUBLE_EQ(CurrentGridPreview(w)[2].left, 2713);  // 801 + 310 + 9 x 178

  // Answers are queued before the action, because the question comes up and is answered inside
  // Choose.
  Dialogs().AnswerYes();
  ASSERT_TRUE(Choose(w.cbo(kGridTrackList), QStringLiteral("Monaco")));
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_EQ(Dialogs().shown()[0].text,
            QStringLiteral("Do you wish to save the changes you have made to the starting grid for  Kyalami?"));
  EXPECT_EQ(Dialogs().shown()[0].yesNo.yesTooltip, QStringLiteral(" Save Changes to Starting Grid "));
  EXPECT_EQ(Stall(QStringLiteral("kyalami"), 0), QStringLiteral("3959.8 -3.88"));
  // Row gap 9.00: 3959.8 - 9 = 3950.8, and sideways -3.88 + 2.59 = -1.29.
  EXPECT_EQ(Stall(QStringLiteral("kyalami"), 2), QStringLiteral("3950.8 -1.29"));
  // Place 19 is the second car of the tenth row: 3959.8 - 9 x 9 = 3878.8, and sideways -3.88 +
  // 2.59 + 5.17 = 3.88.
  EXPECT_EQ(Stall(QStringLiteral("kyalami"), 19), QStringLiteral("3878.8 3.88"));
  EXPECT_TRUE(QFile::exists(Folder(QStringLiteral("kyalami")) + QStringLiteral("/track.ini_backup")));
  // The edits belong to the circuit being left, so the one just picked must still have its factory
  // bytes.
  EXPECT_EQ(Bytes(QStringLiteral("monaco"), QStringLiteral("track.ini")), FactoryTrackFileBytes(FactoryTrack::Monaco));
  EXPECT_EQ(Labels(), QStringList({".25", "3.00", "8.84", "1.50"}));
  EXPECT_FALSE(Pending());

  // No drops the edits; the option buttons and the formation count as edits too.
  Click(w.opt(kGridLeft));
  EXPECT_TRUE(Pending());
  Dialogs().Clear();
  Dialogs().AnswerNo();
  ASSERT_TRUE(Choose(w.cbo(kGridTrackList), QStringLiteral("Monza")));
  EXPECT_EQ(Dialogs().shown().size(), 1);
  EXPECT_EQ(Bytes(QStringLiteral("monaco"), QStringLiteral("track.ini")), FactoryTrackFileBytes(FactoryTrack::Monaco));
  EXPECT_FALSE(Pending());

  // Save, then the grid reads back as it was saved.
  ASSERT_TRUE(Choose(w.cbo(kFormationList), QStringLiteral(" 2 x 2")));
  EXPECT_TRUE(Pending());
  MoveSlider(315, 420);
  Click(w.cmd(kGridSaveButton));
  EXPECT_FALSE(Pending());
  const QStringList saved = Labels();
  // Going to another circuit and back makes the page read the file again, so the labels can't
  // match merely because they were never changed.
  ASSERT_TRUE(Choose(w.cbo(kGridTrackList), QStringLiteral("Kyalami")));
  ASSERT_TRUE(Choose(w.cbo(kGridTrackList), QStringLiteral("Monza")));
  EXPECT_EQ(Labels(), saved);
  EXPECT_EQ(Formation(), QStringLiteral(" 2 x 2"));
  // Still the one question from leaving Monaco: after a Save, changing circuits asks nothing.
  EXPECT_EQ(Dialogs().shown().size(), 1);

  // Leaving the tab asks too: Yes saves the grid.
  MoveSlider(316, 500);
  Dialogs().Clear();
  Dialogs().AnswerYes();
  testsupport::ClickTab(w.tabDrivers(0), 0);
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_EQ(Dialogs().shown()[0].text, LoadResString(196));
  EXPECT_EQ(Stall(QStringLiteral("monza"), 0), QStringLiteral("5733.4 5"));
  EXPECT_FALSE(Pending());
}

TEST_F(GridPageTest, ResetDefaultsWritesTheTwentyPlacesAndKeepsTheRest) {
  QStringList places;
  // Two cars to a row and rows 10 apart, unlike the factory grid in formation, spacing and
  // position, so each place checked below must have been rewritten.
  for (int i = 0; i < 20; ++i) {
    const int row = i / 2;
    const char* dlat = row % 2 == 0 ? (i % 2 ? "1.5" : "-1.5") : (i % 2 ? "3" : "0");
    places << QStringLiteral("%1 %2").arg(4800 - 10 * row).arg(QLatin1String(dlat));
  }
  AddTrack(QStringLiteral("silverstone"), GridTrackFile(QStringLiteral("Silverstone"), places));
  frmAI& w = Start();
  // Leaves an edit pending, to show that the reset drops it without asking.
  MoveSlider(316, 100);
  Click(w.cmd(kGridResetButton));
  EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QStringLiteral("\n")).toStdString();
  const QByteArray file = Bytes(QStringLiteral("silverstone"), QStringLiteral("track.ini"));
  EXPECT_TRUE(file.contains("; the grid as measured\r\nstall_count = 20\r\n"));
  EXPECT_TRUE(file.contains("track_dlong_sep_coeff = 0.9"));
  // The reset writes two decimals and pads the sideways value to a fixed width, hence the two
  // spaces before 0.00 below. Save writes the shortest form, such as "13967.8 0".
  EXPECT_EQ(Stall(QStringLiteral("silverstone"), 0), QStringLiteral("4712.15 -4.50"));
  // Rows of 4 and 3 put place 5 second in the second row: 4712.15 - 8.84 = 4703.31, and sideways
  // -4.50 + 1.50 + 3.00 = 0.
  EXPECT_EQ(Stall(QStringLiteral("silverstone"), 5), QStringLiteral("4703.31  0.00"));
  // Rows of 4, 3, 4, 3 and 4 take 18 places, so place 19 is second in the sixth row: 4712.15 - 5 x
  // 8.84 = 4667.95.
  EXPECT_EQ(Stall(QStringLiteral("silverstone"), 19), QStringLiteral("4667.95  0.00"));
  EXPECT_EQ(Bytes(QStringLiteral("silverstone"), QStringLiteral("track.ini_backup")),
            GridTrackFile(QStringLiteral("Silverstone"), places));
  EXPECT_EQ(Formation(), QStringLiteral(" 4 x 3"));
  EXPECT_EQ(Labels(), QStringList({"4.50", "3.00", "8.84", "1.50"}));
  EXPECT_FALSE(Pending());
}

TEST_F(GridPageTest, CarPicturesStayUntilAnotherCircuitIsShown) {
  AddFactoryTracks();
  // Seeded before Start, since loading the first circuit already draws its cars.
  platform::vb::SeedRandom(21);
  frmAI& w = Start();
  const QImage polesitter = LoadResPicture(kPolesitterPicture).toImage();
  // The pole car has its own fixed picture. Pixels are compared here because a picture loaded
  // separately may have another cache key.
  EXPECT_EQ(w.img(3)->picture().toImage(), polesitter);
  const QList<qint64> first = Pictures();
  Click(w.opt(kGridLeft));
  MoveSlider(315, 600);
  MoveSlider(292, 400);
  EXPECT_EQ(Pictures(), first);
  // A formation with more cars gives pictures only to the images that had none.
  ASSERT_TRUE(Choose(w.cbo(kFormationList), QStringLiteral(" 4 x 3")));
  // Only the first four images were in use under 2 x 2, so those must keep their pictures while
  // images 7 to 9 come into view.
  EXPECT_EQ(Pictures().mid(0, 4), first.mid(0, 4));
  EXPECT_EQ(VisibleCars(), QList<int>({3, 4, 5, 6, 7, 8, 9}));
  // The preview's model in exact twips; the widgets at the nearest pixel.
  const auto cars = CurrentGridPreview(w);
  EXPECT_DOUBLE_EQ(cars[0].top, 1720 + 3.88 * 89);
  // A pixel is 15 twips: the pole car's top of 2065.32 is 137.69 pixels, so the widget sits at
  // pixel 138, which is 2070 twips.
  for (const PreviewCar& c : cars)
    EXPECT_EQ(twips::Rect(w.img(c.image)).top(), 15 * std::lround(c.top / 15)) << c.image;
  Dialogs().AnswerNo();
  platform::vb::SeedRandom(5);
  ASSERT_TRUE(Choose(w.cbo(kGridTrackList), QStringLiteral("Monza")));
  const QList<qint64> monza = Pictures();
  // Starts at the second image, because the pole car's picture is the same on each circuit.
  EXPECT_NE(monza.mid(1, 4), first.mid(1, 4));
  // The same draws give the same cars: the pictures come from the program's one generator.
  platform::vb::SeedRandom(5);
  ASSERT_TRUE(Choose(w.cbo(kGridTrackList), QStringLiteral("Kyalami")));
  EXPECT_EQ(Pictures().mid(0, 4), monza.mid(0, 4));
  EXPECT_EQ(w.img(3)->picture().toImage(), polesitter);
}

// A polesitter 41 digits out is beyond single precision: refused like an
// unreadable place, never shown or saved back as infinite.
TEST_F(GridPageTest, APlaceBeyondSinglePrecisionIsRefusedAtReading) {
  QStringList places = {"3959.80 -1" + QString(40, QLatin1Char('0')), "3959.80 0.00", "3951.00 -1.50"};
  // Fills the grid up to twenty readable places, so that the pole is the only reason for the
  // refusal.
  for (int i = 3; i < 20; ++i) places << QStringLiteral("3900.00 0.00");
  AddFactoryTracks();
  const QByteArray huge = GridTrackFile(QStringLiteral("Westmark"), places);
  AddTrack(QStringLiteral("westmark"), huge);
  frmAI& w = Start();
  ASSERT_TRUE(Choose(w.cbo(kGridTrackList), QStringLiteral("Westmark")));
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_TRUE(Dialogs().shown()[0].text.startsWith(QStringLiteral("The starting grid of Westmark cannot be read")));
  // The list already stands on Westmark, but the page's own circuit changes only after a
  // successful read.
  EXPECT_EQ(w.grids.CurrentGridTrackName, QStringLiteral("Kyalami"));
  EXPECT_FALSE(w.hsc(316)->isEnabled());
  EXPECT_FALSE(Pending());
  testsupport::ClickTab(w.tabDrivers(0), 0);
  EXPECT_EQ(Bytes(QStringLiteral("westmark"), QStringLiteral("track.ini")), huge);
}

TEST_F(GridPageTest, AFailedReadKeepsThePageOnItsCircuitAndOffersTheReset) {
  AddFactoryTracks();
  // Zandvoort's grid without stall_1.
  const QByteArray broken = SmallTrackFile(QStringLiteral("Zandvoort"), QStringLiteral("1.51"), true, false, false);
  AddTrack(QStringLiteral("zandvoort"), broken);
  frmAI& w = Start();
  ASSERT_TRUE(Choose(w.cbo(kGridTrackList), QStringLiteral("Zandvoort")));
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_TRUE(Dialogs().shown()[0].text.contains(QStringLiteral("Zandvoort")));
  EXPECT_TRUE(Dialogs().shown()[0].text.contains(QStringLiteral("Reset Defaults")));
  EXPECT_EQ(w.grids.CurrentGridTrackName, QStringLiteral("Kyalami"));
  EXPECT_FALSE(w.hsc(316)->isEnabled());
  EXPECT_FALSE(w.cbo(kFormationList)->isEnabled());
  EXPECT_FALSE(Pending());
  // The reset writes factory places, so it needs no readable grid and must stay available as the
  // way out.
  ASSERT_TRUE(w.cmd(kGridResetButton)->isEnabled());
  // Leaving the tab saves nothing over Zandvoort.
  testsupport::ClickTab(w.tabDrivers(0), 0);
  EXPECT_EQ(Bytes(QStringLiteral("zandvoort"), QStringLiteral("track.ini")), broken);
  ShowGridPage();
  // Acts on the circuit picked in the list, Zandvoort, although the page's current grid is still
  // Kyalami's.
  Click(w.cmd(kGridResetButton));
  EXPECT_EQ(Stall(QStringLiteral("zandvoort"), 1), QStringLiteral("4177.50  0.00"));
  EXPECT_EQ(w.grids.CurrentGridTrackName, QStringLiteral("Zandvoort"));
  EXPECT_TRUE(w.hsc(316)->isEnabled());
  EXPECT_EQ(Labels(), QStringList({"3.10", "3.10", "8.84", "1.55"}));
}

// The first circuit's grid cannot be read: no grid is shown, and a Save says
// which grid could not be read.
TEST_F(GridPageTest, WithoutAGridShownThereIsNothingToSave) {
  AddFactoryTracks();
  const QByteArray broken = SmallTrackFile(QStringLiteral("Kyalami"), QStringLiteral("1.51"), true, false, false);
  // Written before Start, so the very first read fails and there is no earlier grid to fall back
  // on.
  WriteBytes(Folder(QStringLiteral("kyalami")) + QStringLiteral("/track.ini"), broken);
  frmAI& w = Start();
  ASSERT_EQ(w.cbo(kGridTrackList)->currentText(), QStringLiteral("Kyalami"));
  // An empty folder marks that no grid is shown, unlike a later failed read, which keeps the
  // previous circuit.
  EXPECT_TRUE(w.grids.CurrentGridTrackFolder.isEmpty());
  MoveSlider(316, 250);
  Dialogs().Clear();
  // Enabled by hand to reach the save's own check, which must hold whatever state the button is
  // in.
  w.cmd(kGridSaveButton)->setEnabled(true);
  Click(w.cmd(kGridSaveButton));
  EXPECT_EQ(Dialogs().Texts(),
            QStringList{"No starting grid is shown: the grid of Kyalami could not be read, so nothing was saved."});
  EXPECT_EQ(Bytes(QStringLiteral("kyalami"), QStringLiteral("track.ini")), broken);
}

TEST_F(GridPageTest, AFailedSaveWritesNothingAndStaysPending) {
  AddFactoryTracks();
  frmAI& w = Start();
  const QByteArray original = Bytes(QStringLiteral("kyalami"), QStringLiteral("track.ini"));
  const QByteArray copy = WorkingCopyBytes(original);
  const QString vesk = Folder(QStringLiteral("kyalami")) + QStringLiteral("/track.vesk");
  const QString ini = Folder(QStringLiteral("kyalami")) + QStringLiteral("/track.ini");
  struct Fault {
    const char* name;
    platform::files::Op op;
    QString file;
    int after;  // writes let through first; the one after them fails
  };
  for (const Fault& f : {Fault{"working copy", platform::files::Op::Write, vesk, 0},
                         Fault{"publish", platform::files::Op::Rename, ini, 0}}) {
    SCOPED_TRACE(f.name);
    int seen = 0;
    // Counts only calls that match both operation and file, since the comparison stops early for
    // others. With after at 0 the first match is refused and later ones pass.
    platform::files::SetFaultRule(
        [&](platform::files::Op op, const QString& p) { return op == f.op && p == f.file && ++seen == f.after + 1; });
    Dialogs().Clear();
    // In the second round the slider is already at 250; Save can still be clicked because the
    // failed first round left the edit pending.
    MoveSlider(316, 250 + f.after);
    Click(w.cmd(kGridSaveButton));
    // Taken out before the files are read back, and before seen, which the rule holds by
    // reference, goes out of scope.
    platform::files::SetFaultRule({});
    EXPECT_TRUE(Pending());
    EXPECT_EQ(Bytes(QStringLiteral("kyalami"), QStringLiteral("track.ini")), original);
    // The working copy is compared only when its own write was refused; for a refused publish the
    // test makes no claim about it.
    if (f.op == platform::files::Op::Write) {
      EXPECT_EQ(Bytes(QStringLiteral("kyalami"), QStringLiteral("track.vesk")), copy);
    }
    EXPECT_FALSE(Dialogs().shown().isEmpty());
  }
}

// A Save that finds a folder where the working copy should be says so in one
// box that names it, and leaves the track file.
TEST_F(GridPageTest, ASaveWithoutItsWorkingCopyNamesIt) {
  AddFactoryTracks();
  frmAI& w = Start();
  const QString vesk = Folder(QStringLiteral("kyalami")) + QStringLiteral("/track.vesk");
  const QByteArray original = Bytes(QStringLiteral("kyalami"), QStringLiteral("track.ini"));
  // Done after Start, because the load is what leaves the working copy in place to be swapped for
  // a folder.
  ASSERT_TRUE(QFile::remove(vesk));
  ASSERT_TRUE(QDir().mkdir(vesk));
  MoveSlider(316, 250);
  Dialogs().Clear();
  Click(w.cmd(kGridSaveButton));
  ASSERT_EQ(Dialogs().shown().size(), 1) << Dialogs().Texts().join('\n').toStdString();
  EXPECT_EQ(Dialogs().shown()[0].text, testsupport::WithPath(QStringLiteral("13\nType mismatch"), vesk));
  EXPECT_EQ(Bytes(QStringLiteral("kyalami"), QStringLiteral("track.ini")), original);
  EXPECT_TRUE(Pending());
}

TEST_F(GridPageTest, SavesThatWouldBeNoGridAreRefused) {
  // Rows 8.84 apart from a front row at 20: row 4 would lie behind the line.
  QStringList places = {"20.00 -3.00", "20.00 0.00", "11.16 -1.50", "11.16 1.50"};
  // The remaining places stay at 2.32, ahead of the line, so the file reads without a message.
  // Saving lays the rows out anew from the pole and the gap, and the fourth comes to 20 - 3 x 8.84
  // = -6.52.
  for (int i = 4; i < 20; ++i) places << QStringLiteral("2.32 0.00");
  AddTrack(QStringLiteral("shortie"), GridTrackFile(QStringLiteral("Shortie"), places));
  frmAI& w = Start();
  const QByteArray original = Bytes(QStringLiteral("shortie"), QStringLiteral("track.ini"));
  // This circuit has no factory grid to go back to, so the button is off and has no tooltip.
  EXPECT_FALSE(w.cmd(kGridResetButton)->isEnabled());
  EXPECT_TRUE(w.cmd(kGridResetButton)->toolTip().isEmpty());
  MoveSlider(316, 250);
  Click(w.cmd(kGridSaveButton));
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_TRUE(Dialogs().shown()[0].text.startsWith(QStringLiteral("Row 4 "))) << Dialogs().Texts()[0].toStdString();
  EXPECT_TRUE(Pending());
  // No formation chosen.
  w.cbo(kFormationList)->setCurrentIndex(-1);
  Dialogs().Clear();
  Click(w.cmd(kGridSaveButton));
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_TRUE(Dialogs().shown()[0].text.contains(QStringLiteral("formation")));
  EXPECT_TRUE(Pending());
  EXPECT_EQ(Bytes(QStringLiteral("shortie"), QStringLiteral("track.ini")), original);
}

TEST_F(GridPageTest, NarrowGridsAndSingleFile) {
  // A width of 2.50: shown and held as 3.00, with its message, and pending.
  AddTrack(QStringLiteral("narrow"),
           GridTrackFile(QStringLiteral("Narrow"),
                         {"500.00 -3.00", "500.00 -0.50", "491.16 -1.50", "491.16 1.00", "482.32 -3.00"}));
  AddFactoryTracks();
  frmAI& w = Start();
  ASSERT_TRUE(Choose(w.cbo(kGridTrackList), QStringLiteral("Narrow")));
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_EQ(Dialogs().shown()[0].text, GridRangeMessage(GridField::Width));
  EXPECT_EQ(w.lbl(637)->text(), QStringLiteral("3.00"));
  // The file's gap is -0.50 - (-3.00) = 2.50, and the slider stops at 300.
  EXPECT_EQ(w.hsc(315)->value(), 300);
  // The page now differs from the file, so it counts as edited although nobody touched it; leaving
  // Narrow therefore needs the answer queued below.
  EXPECT_TRUE(Pending());

  // Single file from Kyalami: stall_1 is the second row, and it reads back without a message.
  Dialogs().Clear();
  Dialogs().AnswerNo();
  ASSERT_TRUE(Choose(w.cbo(kGridTrackList), QStringLiteral("Kyalami")));
  ASSERT_TRUE(Choose(w.cbo(kFormationList), QStringLiteral(" 1 x 1")));
  Click(w.cmd(kGridSaveButton));
  // Each car is a row of its own: 3959.8 - 8.84 = 3950.96, shifted by 2.59. The next row is 8.84
  // further back at the pole's -3.88 again.
  EXPECT_EQ(Stall(QStringLiteral("kyalami"), 1), QStringLiteral("3950.96 -1.29"));
  EXPECT_EQ(Stall(QStringLiteral("kyalami"), 2), QStringLiteral("3942.12 -3.88"));
  // A single file has no second column, so this gap of 6.40 leaves no trace in the saved places
  // and can't be read back.
  MoveSlider(315, 640);
  Click(w.cmd(kGridSaveButton));
  ASSERT_TRUE(Choose(w.cbo(kGridTrackList), QStringLiteral("Monaco")));
  ASSERT_TRUE(Choose(w.cbo(kGridTrackList), QStringLiteral("Kyalami")));
  // The one box is the question on leaving Narrow; neither save nor the rereading added another.
  EXPECT_EQ(Dialogs().shown().size(), 1);
  EXPECT_EQ(Formation(), QStringLiteral(" 1 x 1"));
  EXPECT_EQ(Labels(), QStringList({"3.88", "3.00", "8.84", "2.59"}));  // Monaco's width stays
  EXPECT_FALSE(Pending());
}

}  // namespace
}  // namespace trackstest

namespace trackstest {
namespace {

// A Track AI reset that rewrote the circuit the grid page shows reloads it, asking about its edits first.
TEST_F(GridPageTest, ATrackResetReloadsTheGridItRewrote) {
  AddFactoryTracks();
  frmAI& w = Start();
  MoveSlider(316, 700);
  ASSERT_TRUE(Pending());
  ShowTrackPage();
  Dialogs().AnswerYes();  // reset Kyalami's track file
  Dialogs().AnswerNo();   // drop the grid's edits
  // Takes the two queued answers in order: the reset's own question first, then the one about the
  // grid's edits.
  testsupport::Click(w.cmd(kResetButton));
  ASSERT_EQ(Dialogs().shown().size(), 2);
  EXPECT_EQ(Dialogs().shown()[1].text,
            QStringLiteral("Do you wish to save the changes you have made to the starting grid for  Kyalami?"));
  // Back to the file's 3.88 from the edited 7.00, which shows that the grid was read again.
  EXPECT_EQ(w.lbl(636)->text(), QStringLiteral("3.88"));
  EXPECT_FALSE(Pending());
}

}  // namespace
}  // namespace trackstest
