// The driver details window on real widgets, its two openers, and the
// portraits of the driver page's two boxes.
#include <QBitmap>
#include <QDir>

#include "app/regions.h"
#include "app/resources.h"
#include "app/twips.h"
#include "bitmaps.h"
#include "defaults/gamedefaults.h"
#include "drivers/drivertables.h"
#include "platform/vb.h"
#include "profiles/frmprofile.h"
#include "profiles/portraits.h"
#include "profiles_fixture.h"

namespace profilestest {
namespace {

using profiles::frmProfile;
using testsupport::Click;
using testsupport::DoubleClick;

// Takes over the opening of the details window, so that the tests own it and can inspect it
// through shown.
class DetailsTest : public ProfilesTest {
 protected:
  void SetUp() override {
    ProfilesTest::SetUp();
    // Ownership moves into shown, so opening another window destroys the one before it. A
    // reference from an earlier OpenFor must not be used after that.
    profiles::SetProfileWindowOpener([this](std::unique_ptr<frmProfile> f) {
      shown = std::move(f);
      shown->show();
    });
  }
  // The window goes first, while the fixture's other parts still exist. The opener is then emptied
  // because its lambda holds this, which would dangle after the test.
  void TearDown() override {
    shown.reset();
    profiles::SetProfileWindowOpener({});
    ProfilesTest::TearDown();
  }
  frmProfile& OpenFor(frmAI& w, int slot) {
    // Slots count from 1 in these tests, but ShowDriverProfile takes an index from 0: slot 3 is
    // passed as 2.
    drivers::ShowDriverProfile(w, int16_t(slot - 1));
    EXPECT_TRUE(shown);
    return *shown;
  }
  std::unique_ptr<frmProfile> shown;
};

TEST_F(DetailsTest, TheLayoutInTwipsAndTheWindowsLook) {
  frmAI& w = StartAndLoad();
  frmProfile& f = OpenFor(w, 3);
  EXPECT_EQ(twips::Size(&f), QSize(2730, 4800));
  EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(twips::Rect(f.img(0)), QRect(495, 120, 1635, 1920));
  EXPECT_EQ(twips::Rect(f.lbl(0)), QRect(120, 2040, 2535, 240));
  EXPECT_EQ(twips::Rect(f.pic(1)), QRect(120, 2280, 2475, 2100));
  EXPECT_EQ(twips::Rect(f.img(1)), QRect(240, 4440, 945, 225));
  EXPECT_EQ(twips::Rect(f.img(2)), QRect(1560, 4440, 945, 225));
  EXPECT_TRUE(f.pic(0)->isHidden());
  EXPECT_EQ(f.img(1)->toolTip(), " Use to Close this Form ");
  EXPECT_EQ(f.img(2)->toolTip(), " Use to See Driver's Details ");
  // The picture fills its box exactly: at 15 twips to the pixel, 945 by 225 twips are 63 by 15
  // pixels.
  EXPECT_EQ(f.img(1)->picture().size(), QSize(63, 15));
  EXPECT_EQ(f.img(2)->picture().size(), QSize(63, 15));
  EXPECT_EQ(f.img(1)->cursor().shape(), LoadResCursor(res::HandCursor).shape());
  EXPECT_EQ(f.lbl(0)->text(), w.drivers.DriverNames[2]);
  // Names come from the driver file, so plain text keeps markup in them from being interpreted.
  EXPECT_EQ(f.lbl(0)->textFormat(), Qt::PlainText);
  EXPECT_EQ(f.ProfileDriverNumber, 3);
  EXPECT_TRUE(dialogs_->Texts().isEmpty());
}

TEST_F(DetailsTest, OnlyTheCloseButtonClosesAndTheCardComesAndGoes) {
  frmAI& w = StartAndLoad();
  frmProfile& f = OpenFor(w, 5);
  // Clicks on the portrait and on the team picture must leave the window open.
  for (QWidget* target : {static_cast<QWidget*>(f.img(0)), static_cast<QWidget*>(f.pic(1))}) {
    Click(target);
    EXPECT_TRUE(f.isVisible());
  }
  EXPECT_FALSE(f.CardShown());
  // The same button brings the card and takes it away again, with the team picture hidden in the
  // meantime.
  Click(f.img(2));
  EXPECT_TRUE(f.isVisible());
  ASSERT_TRUE(f.CardShown());
  EXPECT_TRUE(f.pic(1)->isHidden());
  EXPECT_EQ(f.lbl(1)->text(), profiles::DriverCard(5));
  EXPECT_EQ(f.lbl(1)->text().split('\n').first(), "Car " + GetIniValue("driver_5", "car_number", DriverWorkingCopy));
  // An empty mask means that the widget has none, so the label is drawn whole, unlike the team
  // picture with its cut outline.
  EXPECT_TRUE(f.lbl(1)->mask().isEmpty());  // the card is not cut
  Click(f.lbl(1));
  EXPECT_TRUE(f.isVisible());
  Click(f.img(2));
  EXPECT_FALSE(f.CardShown());
  EXPECT_FALSE(f.pic(1)->isHidden());
  Click(f.img(1));
  EXPECT_FALSE(f.isVisible());
}

TEST_F(DetailsTest, TheCardHoldsTheDriversValuesAsPlainText) {
  // Markup in a file value must reach the card unchanged, as literal characters.
  SetSimValue(4, "home_town", "<b>Bold</b> Town");
  SetSimValue(4, "car_number", "12");
  SetSimValue(4, "team_number", "4");
  frmAI& w = StartAndLoad();
  // The card is four lines in a fixed order: car number, team name, country and home town.
  const QStringList card = profiles::DriverCard(4).split('\n');
  ASSERT_EQ(card.size(), 4);
  EXPECT_EQ(card[0], "Car 12");
  EXPECT_EQ(card[1], drivers::FindTeam(4)->name);
  EXPECT_EQ(card[2], drivers::GetCountry(int16_t(GetIniValue("driver_4", "nationality", DriverWorkingCopy).toInt()),
                                         nullptr, false, false));
  EXPECT_EQ(card[3], "<b>Bold</b> Town");
  frmProfile& f = OpenFor(w, 4);
  Click(f.img(2));
  EXPECT_EQ(f.lbl(1)->textFormat(), Qt::PlainText);
}

TEST_F(DetailsTest, TheTeamPictureIsCutAtItsTopLeftColour) {
  frmAI& w = StartAndLoad();
  frmProfile& f = OpenFor(w, 1);
  // The mask keeps the pixels that differ from the badge's top left pixel. That corner is
  // therefore background by definition and lies outside the mask.
  const QRegion mask = f.pic(1)->mask();
  ASSERT_FALSE(mask.isEmpty());
  EXPECT_FALSE(mask.contains(QPoint(0, 0)));  // the badge's background
  const QImage badge = f.pic(1)->image();
  const QRgb corner = badge.pixel(0, 0);
  int body = 0;
  // Sampling each seventh row and column is enough to compare mask and image without visiting all
  // the pixels.
  for (int y = 0; y < badge.height(); y += 7)
    for (int x = 0; x < badge.width(); x += 7)
      if (badge.pixel(x, y) != corner) {
        EXPECT_TRUE(mask.contains(QPoint(x, y))) << x << "," << y;
        ++body;
      } else {
        EXPECT_FALSE(mask.contains(QPoint(x, y))) << x << "," << y;
      }
  // Guards against an empty success: with a badge in one colour the loop would never check a kept
  // pixel.
  EXPECT_GT(body, 20);
}

// The background draws from the same generator as platform::vb::Rnd, so the number of draws
// affects whatever is drawn next. After seed 7, opening the window must leave the generator where
// 13 * 127 = 1651 plain draws leave it. One draw more or less would shift the sequence and change
// the value compared.
TEST_F(DetailsTest, TheBackgroundTakesOneDrawPerTileFromTheSharedGenerator) {
  frmAI& w = StartAndLoad();
  EXPECT_EQ(BackgroundTiles(QSize(2730, 4800), QSize(450, 405)).size(), 13u * 127u);
  platform::vb::SeedRandom(7);
  OpenFor(w, 1);
  const double next = platform::vb::Rnd();
  platform::vb::SeedRandom(7);
  for (int i = 0; i < 13 * 127; ++i) platform::vb::Rnd();
  EXPECT_EQ(platform::vb::Rnd(), next);
}

TEST_F(DetailsTest, TheMendsPortraitByNameInTheRunsTintAndNoBadTeamPicture) {
  // Slot 3 holds an imported driver: he must not wear default driver 3's face.
  SetSimValue(3, "first_name", "Imported");
  SetSimValue(3, "last_name", "Racer");
  // Team numbers 9 and -1 have no team picture. The box must stay empty, without a message and
  // without stopping the rest of the load.
  SetSimValue(2, "team_number", "9");
  SetSimValue(6, "team_number", "-1");
  frmAI& w = StartAndLoad();
  for (int16_t scheme : {1, 2, 3}) {
    // The scheme is set before the window opens, because the portrait is chosen while it loads.
    w.profiles.PortraitScheme = scheme;
    frmProfile& f = OpenFor(w, 1);
    const auto& row = profiles::PortraitTable()[0];
    EXPECT_EQ(f.img(0)->picture().toImage(), profiles::PortraitPicture(profiles::PortraitId(row, scheme)));
  }
  // The portrait is looked up by the driver's name, so a new name in slot 3 finds none and the box
  // stays empty.
  EXPECT_TRUE(OpenFor(w, 3).img(0)->picture().isNull());
  for (int slot : {2, 6}) {
    frmProfile& f = OpenFor(w, slot);
    EXPECT_TRUE(f.pic(1)->picture().isNull()) << slot;
    EXPECT_EQ(f.lbl(0)->text(), w.drivers.DriverNames[slot - 1]);  // the rest of the window loads
    EXPECT_EQ(f.img(2)->cursor().shape(), LoadResCursor(res::HandCursor).shape());
  }
  EXPECT_TRUE(dialogs_->Texts().isEmpty()) << Texts().toStdString();
}

TEST_F(DetailsTest, BothOpeners) {
  frmAI& w = Open();
  Show(w, 7);
  DoubleClick(w.img(1));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->ProfileDriverNumber, 7);
  EXPECT_EQ(shown->lbl(0)->text(), w.drivers.DriverNames[6]);
  shown.reset();
  // The bars count from 0 and the slots from 1, so bar 11 opens the profile of driver 12.
  ShowPageOf(w.pgb(11));
  EXPECT_EQ(w.pgb(11)->toolTip(), " Double-Click for this Driver's Profile ");
  DoubleClick(w.pgb(11));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->ProfileDriverNumber, 12);
  // Team picture numbers follow from the team number by adding 139: team 4 has picture 143.
  EXPECT_EQ(shown->ProfileTeamPictureId, 139 + GetIniValue("driver_12", "team_number", DriverWorkingCopy).toInt());
}

TEST_F(DetailsTest, TheDriverPagesBoxesShowThePortraitOfTheRunsTint) {
  SetSimValue(2, "first_name", "Imported");
  SetSimValue(2, "last_name", "Racer");
  frmAI& w = Open();
  QDir().mkpath(sim + "veskdriverimagesgreen");
  // The user's bitmap is found by first and last name in lower case, run together, in the folder
  // of the tint in use.
  testsupport::WriteBytes(sim + "veskdriverimagesgreen/importedracer.bmp", Bitmap(Qt::darkGreen));
  for (int16_t scheme : {1, 2, 3, 0}) {
    w.profiles.PortraitScheme = scheme;
    // Going to slot 3 first makes slot 1 a new choice, so that its portrait is fetched again under
    // the changed scheme.
    Show(w, 3);
    Show(w, 1);
    const auto& row = profiles::PortraitTable()[0];
    EXPECT_EQ(w.img(1)->picture().toImage(), profiles::PortraitPicture(profiles::PortraitId(row, scheme)));
  }
  // Scheme 3 is the green one, which reads the folder filled above. The loop ended on scheme 0.
  w.profiles.PortraitScheme = 3;
  Show(w, 2);
  // The bitmap is 30 by 40 pixels, so a green pixel at (50, 60) also shows that it was enlarged
  // for the box.
  EXPECT_EQ(w.img(1)->picture().toImage().pixelColor(50, 60), QColor(Qt::darkGreen));
  // The template box follows cbo(12).
  ShowPageOf(w.cbo(12));
  ASSERT_TRUE(testsupport::Choose(w.cbo(12), w.drivers.DriverNames[0]));
  EXPECT_EQ(w.img(11)->picture().toImage(), profiles::PortraitPicture(profiles::PortraitTable()[0].green));
  ASSERT_TRUE(testsupport::Choose(w.cbo(12), "Imported Racer"));
  EXPECT_EQ(w.img(11)->picture().toImage().pixelColor(50, 60), QColor(Qt::darkGreen));
  EXPECT_TRUE(dialogs_->Texts().isEmpty()) << Texts().toStdString();
}

}  // namespace
}  // namespace profilestest
