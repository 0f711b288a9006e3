// The skinned message box, the yes/no box, the textured background and the
// file picker, as real widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/frmfile.h"
#include "app/frmmsgbox.h"
#include "app/frmteamfolder.h"
#include "app/frmyesno.h"
#include "app/mousepointer.h"
#include "app/qtdialogs.h"
#include "app/resources.h"
#include "app/twips.h"
#include "support/fixtures.h"
#include "support/input.h"

using namespace tavrin;

namespace {

using testsupport::WhenModal;

// Without a position QTest would click the centre. The fixed point (2, 2) lies in the widget's own
// coordinates, close to its top left corner.
void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2)); }

// A double click as the window system delivers it: press, release, double
// click, release (QTest's own leaves the item view without a pressed item).
void DoubleClick(QWidget* w, QPoint p) {
  QTest::mousePress(w, Qt::LeftButton, {}, p);
  QTest::mouseRelease(w, Qt::LeftButton, {}, p);
  // The event carries the point twice, local and global, so mapToGlobal has to translate it.
  // sendEvent delivers at once and takes no ownership, which is why the event can live on the
  // stack.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &dbl);
  QTest::mouseRelease(w, Qt::LeftButton, {}, p);
}

// ---- frmMsgBox

TEST(MsgBoxTest, LayoutFollowsTheBoxSize) {
  // All sizes are in twips. The label is 555 narrower and 855 lower than the box, and the OK bar
  // starts 1170 from the right edge and 435 from the bottom. For 7000 x 2000 that gives a label of
  // 6445 x 1145 and OK at (5830, 1565).
  struct Case {
    QSize box;
    QRect label;
    QPoint ok;
  };
  const Case cases[] = {
      {{3930, 1755}, {240, 240, 3375, 900}, {2760, 1320}},  // as designed
      {{7000, 2000}, {240, 240, 6445, 1145}, {5830, 1565}},
  };
  for (const Case& c : cases) {
    frmMsgBox box;
    box.SetSizeTwips(c.box.width(), c.box.height());
    EXPECT_EQ(twips::Rect(box.lbl(0)), c.label) << c.box.width();
    EXPECT_EQ(twips::Rect(box.img(0)).topLeft(), c.ok);
    EXPECT_EQ(twips::Rect(box.shp), QRect(QPoint(0, 0), c.box));
  }
}

// The size is set first and the message second, so setting the text must not bring the designed
// layout back. The label keeps the 6445 x 1145 it gets from a 7000 x 2000 box. Trimming removes
// the two blanks at either end and leaves the tab between the words alone.
TEST(MsgBoxTest, BoxSizedBeforeItsMessageStillShowsTheMessageTrimmedOfBlanksOnly) {
  frmMsgBox box;
  box.SetSizeTwips(7000, 2000);
  box.SetMessage(QStringLiteral("  Text with\tits tab  "));
  box.show();
  EXPECT_EQ(box.lbl(0)->text(), QStringLiteral("Text with\tits tab"));
  EXPECT_EQ(twips::Rect(box.lbl(0)), QRect(240, 240, 6445, 1145));
}

// At a width of 500 the label would be 500 - 555 = -55 wide, so it stays at its designed
// rectangle. The bar is still computed from the box size and lands at x = -670, left of the box,
// while the frame follows the requested size.
TEST(MsgBoxTest, BoxTooSmallForTheLabelKeepsTheLabelButPlacesTheRest) {
  frmMsgBox box;
  box.SetSizeTwips(500, 1755);
  EXPECT_EQ(twips::Rect(box.lbl(0)), QRect(240, 240, 3375, 900));
  EXPECT_EQ(twips::Rect(box.img(0)).topLeft(), QPoint(500 - 1170, 1755 - 435));
  EXPECT_EQ(twips::Rect(box.shp), QRect(0, 0, 500, 1755));
}

TEST(MsgBoxTest, OkBarEnterAndEscapeEachEndTheModalShowing) {
  struct Case {
    const char* what;
    // Each action runs while exec() is blocking and has to end the modal showing itself, otherwise
    // the isVisible check after exec() fails.
    std::function<void(frmMsgBox*)> act;
  };
  const Case cases[] = {
      {"OK clicked", [](frmMsgBox* b) { Click(b->img(0)); }},
      {"Return", [](frmMsgBox* b) { testsupport::PressKeyInWindow(b, Qt::Key_Return); }},
      {"Enter", [](frmMsgBox* b) { testsupport::PressKeyInWindow(b, Qt::Key_Enter); }},
      {"Escape", [](frmMsgBox* b) { testsupport::PressKeyInWindow(b, Qt::Key_Escape); }},
  };
  for (const Case& c : cases) {
    frmMsgBox box;
    box.SetMessage(QStringLiteral("The new car has been added."));
    // The callback is registered before exec(), because exec() does not return until the box is
    // closed. An ASSERT inside the lambda leaves only the lambda, not the test.
    WhenModal([&](QWidget* w) {
      auto* b = qobject_cast<frmMsgBox*>(w);
      ASSERT_NE(b, nullptr);
      // Asking the box rather than QApplication gives the focus child within this window, which
      // does not depend on the window being the active one.
      EXPECT_EQ(b->focusWidget(), b->img(0)) << "OK has the focus";
      EXPECT_EQ(b->img(0)->caption(), QStringLiteral("OK"));
      c.act(b);
    });
    box.exec();
    EXPECT_FALSE(box.isVisible()) << c.what;
  }
}

// The car installer's team chooser: its bar reads OK; Enter accepts the chosen
// team as the bar does, Escape closes it choosing nothing.
TEST(TeamFolderTest, EnterAcceptsTheChosenTeamAndEscapeChoosesNothing) {
  const struct {
    Qt::Key key;
    const char* chosen;
  } cases[] = {{Qt::Key_Return, "Honda"}, {Qt::Key_Enter, "Honda"}, {Qt::Key_Escape, ""}};
  for (const auto& c : cases) {
    frmTeamFolder chooser;
    WhenModal([&](QWidget* w) {
      auto* d = qobject_cast<frmTeamFolder*>(w);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->img(0)->caption(), QStringLiteral("OK"));
      // The team is picked in the Escape case too, so an empty result there shows that the
      // selection is dropped and not that none was made.
      d->cbo(0)->setCurrentIndex(d->cbo(0)->findText(QStringLiteral("Honda")));
      // The focus is moved to the list of teams, so Enter and Escape must work without the OK bar
      // holding the focus.
      d->cbo(0)->setFocus();
      testsupport::PressKeyInWindow(d, c.key);
    });
    chooser.exec();
    EXPECT_FALSE(chooser.isVisible()) << c.chosen;
    EXPECT_EQ(chooser.Chosen(), QString::fromLatin1(c.chosen));
  }
}

// A box never cuts its text: it keeps its designed or requested size while the
// text fits and grows only as far as the text needs.
TEST(MsgBoxTest, MessageLongerThanTheBoxMakesItGrow) {
  const QString missing = QStringLiteral(
      "The orvo_ai.ini and driver.ini files have not been located.  The program is terminating.");
  struct Case {
    QString text;
    bool grows;
  };
  // The short text must leave the designed size untouched. The long one is tried once and then
  // doubled, so that growth is seen to follow the length of the text.
  const Case cases[] = {{QStringLiteral("Saved."), false}, {missing, true}, {missing + QLatin1Char(' ') + missing, true}};
  for (const Case& c : cases) {
    frmMsgBox box;
    box.SetMessage(c.text);
    box.show();
    QLabel* label = box.lbl(0);
    // heightForWidth gives the height the text needs at the label's present width, so nothing is
    // cut as long as that is no more than the label's real height.
    EXPECT_LE(label->heightForWidth(label->width()), label->height()) << c.text.toStdString();
    EXPECT_EQ(twips::Size(&box) != QSize(frmMsgBox::kDesignWidth, frmMsgBox::kDesignHeight), c.grows);
    // Growing the label must push the OK bar down with the box: the bar has to stay within the
    // client area and, by the next check, clear of the text.
    EXPECT_TRUE(QRect(QPoint(0, 0), box.size()).contains(box.img(0)->geometry())) << "OK stays inside";
    EXPECT_FALSE(box.img(0)->geometry().intersects(label->geometry()));
  }
}

// ---- frmYesNo

struct YesNoLayout {
  // The requested size in twips. Zero stands for no request, and the designed 3930 x 1410 applies
  // in that direction.
  int myWidth, myHeight;
  // The expected outcome in twips: the size of the whole box, the size of the label, whose corner
  // stays at (240, 240), and the top left corners of the two bars.
  QSize box;
  QSize label;
  QPoint yes, no;
};

class YesNoLayoutTest : public ::testing::TestWithParam<YesNoLayout> {};

// One requested size per run. The setters come before show(), and the layout is read back from the
// shown box.
TEST_P(YesNoLayoutTest, RequestedSizePlacesLabelAndButtons) {
  const YesNoLayout& c = GetParam();
  frmYesNo box;
  // The table holds plain ints, and the casts make the narrowing to 16 bits explicit. The largest
  // value used, 8000, is well below the limit of 32767.
  box.SetMyWidth(int16_t(c.myWidth));
  box.SetMyHeight(int16_t(c.myHeight));
  box.show();
  EXPECT_EQ(twips::Size(&box), c.box);
  EXPECT_EQ(twips::Rect(box.lbl(0)), QRect(QPoint(240, 240), c.label));
  EXPECT_EQ(twips::Rect(box.img(0)).topLeft(), c.yes);
  EXPECT_EQ(twips::Rect(box.img(1)).topLeft(), c.no);
  EXPECT_EQ(twips::Rect(box.shp), QRect(QPoint(0, 0), c.box));
}

// The label is the box less 510 x 855, Yes starts 2250 and No 1170 from the right edge, both 435
// above the bottom. So 4300 x 1700 gives a label of 3790 x 845 with Yes at (2050, 1265) and No at
// (3130, 1265). A width of 3000 is ignored because it is below the designed 3930. A height of 1200
// is taken although it is below 1410, but 1155 is not, and the designed height returns.
INSTANTIATE_TEST_SUITE_P(
    Sizes, YesNoLayoutTest,
    ::testing::Values(YesNoLayout{0, 0, {3930, 1410}, {3420, 555}, {1680, 975}, {2760, 975}},
                      YesNoLayout{4100, 0, {4100, 1410}, {3590, 555}, {1850, 975}, {2930, 975}},
                      YesNoLayout{4300, 1700, {4300, 1700}, {3790, 845}, {2050, 1265}, {3130, 1265}},
                      YesNoLayout{8000, 5000, {8000, 5000}, {7490, 4145}, {5750, 4565}, {6830, 4565}},
                      YesNoLayout{3000, 0, {3930, 1410}, {3420, 555}, {1680, 975}, {2760, 975}},  // only widens
                      YesNoLayout{0, 1200, {3930, 1200}, {3420, 345}, {1680, 765}, {2760, 765}},  // can lower
                      YesNoLayout{0, 1155, {3930, 1410}, {3420, 555}, {1680, 975}, {2760, 975}}));

TEST(YesNoTest, MessageWrapsAtWordsAndTheBoxGrowsUntilItFits) {
  frmYesNo box;
  box.SetMyWidth(4300);
  box.SetMyHeight(1700);
  QString longText;
  // Forty tagged words make 480 characters including the tags, far more than 4300 x 1700 can show.
  // The last one ends in a blank, which the trimmed comparison below expects to be gone.
  for (int i = 0; i < 40; ++i) longText += QStringLiteral("<b>word</b> ");
  box.SetMessage(longText);
  box.show();
  QLabel* label = box.lbl(0);
  EXPECT_EQ(label->text(), platform::vb::Trim(longText));
  EXPECT_EQ(label->textFormat(), Qt::PlainText) << "markup is shown as it stands";
  EXPECT_TRUE(label->wordWrap());
  EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
  EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "every line shows";
  // Only the height is compared with the request here, since wrapped text is given room by making
  // the box taller.
  EXPECT_GT(twips::Size(&box).height(), 1700);
  EXPECT_EQ(twips::Rect(label).topLeft(), QPoint(240, 240));
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 255, 255));
  EXPECT_FALSE(label->autoFillBackground()) << "the texture shows through";
  // Both bars have to move down with the growing label, or the text would run beneath them.
  for (int bar : {0, 1}) EXPECT_FALSE(box.img(bar)->geometry().intersects(label->geometry()));
}

// The question contains a line break of its own in addition to any wrapping. The size is checked
// as a minimum, because the space the text needs depends on the font, and the box may grow past
// the request but not shrink below it.
TEST(YesNoTest, ReplacingADriverShowsTheWholeQuestionAtTheRequestedSize) {
  frmYesNo box;
  box.SetMyWidth(4300);
  box.SetMyHeight(1700);
  box.SetMessage(QStringLiteral("Are you sure you wish to replace\nAurelien Maesvelt with Beat Ferroux-Lindqvist?"));
  box.show();
  EXPECT_LE(box.lbl(0)->heightForWidth(box.lbl(0)->width()), box.lbl(0)->height());
  EXPECT_GE(twips::Size(&box).width(), 4300);
  EXPECT_GE(twips::Size(&box).height(), 1700);
}

// Tooltips are passed through unchanged, including the blank at each end. In the message the
// double blank between the two sentences has to survive, as only the outer ones are trimmed.
TEST(YesNoTest, TooltipsKeepTheirBlanksAndTheMessageLosesOnlyOuterBlanks) {
  frmYesNo box;
  box.SetYesTooltip(LoadResString(117));
  box.SetNoTooltip(LoadResString(118));
  box.SetMessage(LoadResString(129));
  box.show();
  EXPECT_EQ(box.img(0)->toolTip(), QStringLiteral(" Click to Exit Program "));
  EXPECT_EQ(box.img(1)->toolTip(), QStringLiteral(" Click to Return to Program "));
  EXPECT_EQ(box.lbl(0)->text(),
            QStringLiteral("No Standard file is recorded.  Do you want to set a standard file now?"));
}

TEST(YesNoTest, BarsCarryTheirWordsOverUnchangedPictures) {
  frmYesNo box;
  box.show();
  EXPECT_EQ(box.img(0)->caption(), QStringLiteral("Yes"));
  EXPECT_EQ(box.img(1)->caption(), QStringLiteral("No"));
  // picture() returns the image without the caption, so it can be compared with the resource pixel
  // by pixel. grab() further down renders the widget as it is drawn, words included.
  EXPECT_EQ(box.img(0)->picture().toImage(), LoadResPicture(res::GreenBar).toImage());
  EXPECT_EQ(box.img(1)->picture().toImage(), LoadResPicture(res::RedBar).toImage());
  // The words are drawn: the bar's pixels differ from the bare picture.
  EXPECT_NE(box.img(0)->grab().toImage().convertToFormat(QImage::Format_RGB32),
            LoadResPicture(res::GreenBar).toImage().convertToFormat(QImage::Format_RGB32));
}

TEST(YesNoTest, AnswerByMouseOrKeyboard) {
  using testsupport::PressKeyInWindow;
  struct Case {
    const char* what;
    // Decides which bar has the focus when the box opens, and through that what Enter answers. Y,
    // N and Escape give the same answer whichever bar is the default.
    bool noIsDefault;
    std::function<void(frmYesNo*)> act;
    bool yes;
  };
  const Case cases[] = {
      {"Yes clicked", false, [](frmYesNo* b) { Click(b->img(0)); }, true},
      {"No clicked", false, [](frmYesNo* b) { Click(b->img(1)); }, false},
      {"closed without an answer", false, [](frmYesNo* b) { b->close(); }, false},
      {"Enter: Yes is the default", false, [](frmYesNo* b) { PressKeyInWindow(b, Qt::Key_Return); }, true},
      {"keypad Enter", false, [](frmYesNo* b) { PressKeyInWindow(b, Qt::Key_Enter); }, true},
      {"Escape is No", false, [](frmYesNo* b) { PressKeyInWindow(b, Qt::Key_Escape); }, false},
      {"Y", true, [](frmYesNo* b) { PressKeyInWindow(b, Qt::Key_Y); }, true},
      {"N", false, [](frmYesNo* b) { PressKeyInWindow(b, Qt::Key_N); }, false},
      {"Tab to No, Space", false,
       [](frmYesNo* b) {
         // Yes has the focus at first, so one Tab reaches No, and Space then presses the bar that
         // has the focus.
         PressKeyInWindow(b, Qt::Key_Tab);
         EXPECT_EQ(b->focusWidget(), b->img(1));
         PressKeyInWindow(b, Qt::Key_Space);
       },
       false},
      {"Enter where Yes deletes: No", true, [](frmYesNo* b) { PressKeyInWindow(b, Qt::Key_Return); }, false},
      {"Escape where Yes deletes", true, [](frmYesNo* b) { PressKeyInWindow(b, Qt::Key_Escape); }, false},
      {"Tab back to Yes, Enter", true,
       [](frmYesNo* b) {
         // Qt reports Shift+Tab as Key_Backtab with the shift modifier. From No it leads back to
         // Yes, and Enter then follows the focus instead of the default.
         PressKeyInWindow(b, Qt::Key_Backtab, Qt::ShiftModifier);
         PressKeyInWindow(b, Qt::Key_Return);
       },
       true},
  };
  for (const Case& c : cases) {
    frmYesNo box;
    box.SetNoIsDefault(c.noIsDefault);
    // The answer is No until something sets it, which is why closing the box without an answer
    // also ends up as false.
    EXPECT_FALSE(box.Yes());
    WhenModal([&](QWidget* w) {
      auto* b = qobject_cast<frmYesNo*>(w);
      ASSERT_NE(b, nullptr);
      // This has to be checked before the action runs, since the Enter, Tab and Space cases all
      // start from the bar that has the focus.
      EXPECT_EQ(b->focusWidget(), b->img(c.noIsDefault ? 1 : 0)) << c.what << ": the default has the focus";
      c.act(b);
    });
    box.exec();
    EXPECT_FALSE(box.isVisible()) << c.what;
    EXPECT_EQ(box.Yes(), c.yes) << c.what;
  }
}

TEST(YesNoTest, OpensCentredOverTheWindowItBelongsTo) {
  QWidget owner;
  owner.setGeometry(300, 200, 625, 380);
  owner.show();
  frmYesNo box(&owner);
  box.show();
  // The centres are compared with a tolerance of two pixels in all, across and down together,
  // because centring in whole pixels rounds odd sizes.
  EXPECT_LE((box.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
}

TEST(YesNoTest, HourglassGivesWayWhileTheBoxIsOpenAndReturnsWhenItIsDiscarded) {
  // Both starting pointers are tried, so that the box is seen to restore what it found and not
  // simply to set the hourglass when it goes.
  for (bool hourglassBefore : {true, false}) {
    SetScreenPointer(hourglassBefore ? ScreenPointer::Hourglass : ScreenPointer::Default);
    {
      // The inner block ends the life of the box, so the check after it sees the pointer as the
      // destructor leaves it.
      frmYesNo box;
      box.show();
      EXPECT_EQ(CurrentScreenPointer(), ScreenPointer::Default);
      Click(box.img(1));
    }
    EXPECT_EQ(CurrentScreenPointer(), hourglassBefore ? ScreenPointer::Hourglass : ScreenPointer::Default);
  }
  // The pointer outlives the box, so it is put back to the default for the tests that run
  // afterwards.
  SetScreenPointer(ScreenPointer::Default);
}

// ---- the real seam

class SeamTest : public testsupport::TempFolderTest {
 protected:
  // The base class goes first, and the real dialogs are installed after it so that they are the
  // ones in force during the test.
  void SetUp() override {
    TempFolderTest::SetUp();
    platform::dialogs::Install(&real_);
  }
  // The fixture's own dialogs go back in before the base class tears down, so the seam no longer
  // points at real_ when this object is destroyed.
  void TearDown() override {
    platform::dialogs::Install(dialogs_.get());
    TempFolderTest::TearDown();
  }
  QtDialogs real_;
};

TEST_F(SeamTest, QuestionsAndMessagesShowTheSkinnedBoxes) {
  WhenModal([](QWidget* w) {
    auto* b = qobject_cast<frmYesNo*>(w);
    ASSERT_NE(b, nullptr);
    // The call below asks for 4100 x 0. The width is therefore exact, and the zero height leaves
    // the designed 1410 as the least height.
    EXPECT_EQ(twips::Size(b).width(), 4100);
    EXPECT_GE(twips::Size(b).height(), 1410) << "taller only where the question needs a second line";
    EXPECT_EQ(b->lbl(0)->text(), QStringLiteral("Do you wish to exit this program?"));
    Click(b->img(0));
  });
  // The click on Yes inside the callback is what makes this call return true. The call blocks
  // until then, so the callback must already be waiting.
  EXPECT_TRUE(
      platform::dialogs::Current().SkinnedYesNo({platform::dialogs::EnterAnswers::Yes, LoadResString(116), 4100, 0, LoadResString(117), LoadResString(118)}));

  WhenModal([](QWidget* w) {
    auto* b = qobject_cast<frmMsgBox*>(w);
    ASSERT_NE(b, nullptr);
    // The size is compared exactly, which also requires the message to fit, since a longer one
    // would make the box grow.
    EXPECT_EQ(twips::Size(b), QSize(4500, 2000));
    EXPECT_EQ(b->lbl(0)->text(), LoadResString(210));
    Click(b->img(0));
  });
  platform::dialogs::Current().SkinnedMessage(LoadResString(210), platform::dialogs::SizeTwips{4500, 2000});
}

// ---- PaintBackground

TEST(BackgroundTest, TilesCoverTheWindowInJitteredRows) {
  // Five rows of 405 reach 2025 and so cover the height of 1700. Each row has 131 columns, from
  // -120 to 10, which makes 655 tiles in row order.
  const QSize window(4300, 1700), tile(450, 405);
  const std::vector<QRect> tiles = BackgroundTiles(window, tile);
  ASSERT_EQ(tiles.size(), 5u * 131u);  // rows 0..4, columns -120..10
  for (size_t n = 0; n < tiles.size(); ++n) {
    const int i = int(n / 131), j = int(n % 131) - 120;
    const QRect& t = tiles[n];
    // Tiles are painted 765 wide although the picture is 450. Columns step by 449 and the jitter
    // runs from 20 to 300, so two neighbouring left edges are at most 449 + 280 = 729 apart and no
    // gap can open.
    EXPECT_EQ(t.size(), QSize(765, 405));
    EXPECT_EQ(t.top(), i * 405);
    // Recovers the jitter step from the left edge. The division drops any remainder, so the next
    // check rebuilds the edge from k and fails if the offset was not a multiple of 20.
    const int k = (t.left() - j * 449) / 20;
    EXPECT_EQ(t.left(), j * 449 + 20 * k);
    EXPECT_TRUE(k >= 1 && k <= 15) << k;
  }
  // Joins all the tiles and subtracts them from the window. Whatever is left over would be a strip
  // without texture.
  QRegion covered;
  for (const QRect& t : tiles) covered += t;
  EXPECT_TRUE(QRegion(QRect(QPoint(0, 0), window)).subtracted(covered).isEmpty());
}

TEST(BackgroundTest, PaintedTextureIsKeptOnTheWindow) {
  frmMsgBox box;
  box.show();
  const QImage surface = box.surface().toImage();
  ASSERT_EQ(surface.size(), box.size());
  // Granite, not the plain dark grey under it, in the middle and the corners.
  for (QPoint p : {QPoint(0, 0), QPoint(surface.width() - 1, surface.height() - 1), QPoint(100, 50)})
    EXPECT_NE(surface.pixelColor(p), QColor(64, 64, 64));
  // isHidden is true only for a widget that is itself hidden, whereas a check for not visible
  // would also pass when just its parent is not shown. The size is the 450 x 405 tile used in the
  // test above.
  EXPECT_EQ(box.pic(0)->isHidden(), true);
  EXPECT_EQ(twips::Rect(box.pic(0)).size(), QSize(450, 405));
}

// ---- frmFile

class PickerTest : public testsupport::TempFolderTest {
 protected:
  // Builds a small tree under the temporary folder and maps c: onto it. d: is mapped to a folder
  // that is not created, which gives the tests an unreadable drive. The file names mix upper and
  // lower case on purpose for the pattern checks.
  void SetUp() override {
    TempFolderTest::SetUp();
    c_ = Path(QStringLiteral("drive_c"));
    QDir().mkpath(c_ + QStringLiteral("/games/sim"));
    QDir().mkpath(c_ + QStringLiteral("/other"));
    for (const char* f : {"orvo_ai.ini", "ai_fast.ini", "AI_Slow.INI", "driver.ini", "notes.txt"})
      testsupport::WriteBytes(c_ + QStringLiteral("/games/sim/") + QString::fromUtf8(f), "x");
    testsupport::WriteBytes(c_ + QStringLiteral("/other/ai_other.ini"), "x");
    platform::drives::SetCurrent(
        platform::drives::DriveList({{QStringLiteral("c:"), c_}, {QStringLiteral("d:"), Path("missing")}}));
  }
  // The drive list refers to folders inside the temporary folder, so it is reset before the base
  // class tears down.
  void TearDown() override {
    platform::drives::ResetCurrent();
    TempFolderTest::TearDown();
  }
  // Keeps the order of the list, so comparing the result checks the sorting as well as the filter.
  QStringList Files(const frmFile& f) const {
    QStringList out;
    for (int i = 0; i < f.fle->count(); ++i) out << f.fle->item(i)->text();
    return out;
  }
  // Makes a file current without mouse or keyboard. ASSERT needs a function returning void, and on
  // failure it leaves only this helper, so the calling test carries on.
  void Choose(frmFile& f, const QString& name) {
    const auto items = f.fle->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    f.fle->setCurrentItem(items.first());
  }
  QString c_;
};

TEST_F(PickerTest, DesignPlacesTheListsLabelAndBars) {
  frmFile f;
  f.SetPath(c_);
  f.show();
  EXPECT_EQ(twips::Size(&f), QSize(6105, 4320));
  EXPECT_EQ(twips::Rect(f.drv), QRect(120, 120, 5895, 315));
  EXPECT_EQ(twips::Rect(f.dir), QRect(120, 600, 3135, 2790));
  EXPECT_EQ(twips::Rect(f.fle), QRect(3360, 770, 2655, 2625));
  EXPECT_EQ(twips::Rect(f.lbl(0)), QRect(120, 3480, 5895, 375));
  EXPECT_EQ(twips::Rect(f.img(0)), QRect(4000, 3960, 945, 225));
  EXPECT_EQ(twips::Rect(f.img(1)), QRect(5080, 3960, 945, 225));
  EXPECT_EQ(f.fle->toolTip(), QStringLiteral(" Double-click to Select this File "));
  EXPECT_EQ(f.img(1)->toolTip(), QStringLiteral(" Click to Cancel File Selection "));
  // Either form counts: QApplication::focusWidget() can be null when the window is not active,
  // while the window still remembers its own focus child.
  EXPECT_EQ(QApplication::focusWidget() == f.fle || f.focusWidget() == f.fle, true) << "the file list has the focus";
}

TEST_F(PickerTest, StartFolderSelectsDriveAndFolderAndPatternsSplitAtSemicolons) {
  struct Case {
    QString path;
    QString pattern;
    QString folder;
    QStringList files;
  };
  const QString sim = c_ + QStringLiteral("/games/sim");
  // The root holds only folders, so *.* lists nothing. In games/sim the two patterns give three
  // files, sorted without regard to case: ai_*.ini also matches AI_Slow.INI, but orvo_ai.ini needs
  // its own pattern because it does not begin with ai_. A path given in the host's form, without a
  // drive letter, must still select c:.
  const Case cases[] = {
      {QStringLiteral("c:\\"), QStringLiteral("*.*"), c_, {}},
      {QStringLiteral("c:\\games\\sim"),
       QStringLiteral("orvo_ai.ini;ai_*.ini"),
       sim,
       {QStringLiteral("ai_fast.ini"), QStringLiteral("AI_Slow.INI"), QStringLiteral("orvo_ai.ini")}},
      {sim, QStringLiteral("driver.ini"), sim, {QStringLiteral("driver.ini")}},
      {sim, QStringLiteral("nothing_*.ini"), sim, {}},
  };
  for (const Case& c : cases) {
    frmFile f;
    f.SetPath(c.path);
    f.SetPattern(c.pattern);
    f.SetTopCaption(QStringLiteral(" Please select the orvo_ai.ini-type file..."));
    f.show();
    EXPECT_EQ(f.drv->drive().name, QStringLiteral("c:")) << c.path.toStdString();
    EXPECT_EQ(f.dir->path(), c.folder) << c.path.toStdString();
    EXPECT_EQ(Files(f), c.files) << c.path.toStdString();
    EXPECT_EQ(f.windowTitle(), QStringLiteral(" Please select the orvo_ai.ini-type file..."));
    EXPECT_TRUE(f.lbl(0)->text().isEmpty());
  }
  // A pattern that matches nothing is an ordinary empty list, not an error, so no message may have
  // been shown.
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(PickerTest, AcceptNeedsAChosenFileAndTheBarShowsIt) {
  frmFile f;
  f.SetPath(c_ + QStringLiteral("/games/sim"));
  f.SetPattern(QStringLiteral("orvo_ai.ini;ai_*.ini"));
  f.show();
  EXPECT_EQ(f.img(0)->toolTip(), QStringLiteral(" Disabled (file not selected) "));
  EXPECT_EQ(f.img(0)->picture().toImage(), LoadResPicture(151).toImage());
  Click(f.img(0));
  EXPECT_TRUE(f.isVisible()) << "accept without a file does nothing";
  EXPECT_FALSE(f.FileSelected());

  f.fle->setFocus();
  // Nothing is current yet, so Down goes to the first entry, ai_fast.ini. Making it current is
  // enough to fill the label and enable the bar.
  QTest::keyClick(f.fle, Qt::Key_Down);  // by keyboard as well as by mouse
  EXPECT_EQ(f.lbl(0)->text(), c_ + QStringLiteral("/games/sim/ai_fast.ini"));
  EXPECT_EQ(f.img(0)->toolTip(), QStringLiteral(" Click to Use this File "));
  EXPECT_EQ(f.img(0)->picture().toImage(), LoadResPicture(152).toImage());
  Click(f.img(0));
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(f.FileSelected());
}

TEST_F(PickerTest, ChoiceSurvivesAFolderChange) {
  frmFile f;
  f.SetPath(c_ + QStringLiteral("/games/sim"));
  f.SetPattern(QStringLiteral("*.ini"));
  f.show();
  Choose(f, QStringLiteral("driver.ini"));
  // The new folder refills the file list, and driver.ini is no longer in it. The choice is kept
  // apart from the list, so the label still shows the old full path and the accept bar still
  // works.
  f.dir->setPath(c_ + QStringLiteral("/other"));
  EXPECT_EQ(Files(f), QStringList{QStringLiteral("ai_other.ini")});
  EXPECT_EQ(f.lbl(0)->text(), c_ + QStringLiteral("/games/sim/driver.ini"));
  Click(f.img(0));
  EXPECT_TRUE(f.FileSelected());
}

TEST_F(PickerTest, UnreadableDriveIsReportedAndTheListsStay) {
  frmFile f;
  f.SetPath(c_);
  f.show();
  // The drive box stays on d: after the failure, but the folder list keeps showing the last
  // readable folder. Exactly one message is expected.
  f.drv->setCurrentIndex(1);  // d:, whose folder is gone
  EXPECT_EQ(f.drv->drive().name, QStringLiteral("d:"));
  EXPECT_EQ(f.dir->path(), c_);
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(QStringLiteral("76\nPath not found\n\n")));
}

TEST_F(PickerTest, UnreadableStartFolderIsReportedAndThePickerStillGetsItsPatternAndTitle) {
  frmFile f;
  f.SetPath(c_ + QStringLiteral("/no/such/folder"));
  f.SetPattern(QStringLiteral("driver.ini"));
  f.SetTopCaption(QStringLiteral(" Please select the driver.ini file..."));
  f.show();
  // ASSERT is needed here because back() on an empty list is undefined. The failure is reported
  // and the setters called after SetPath must still take effect.
  ASSERT_FALSE(dialogs_->shown().isEmpty());
  EXPECT_EQ(dialogs_->shown().back().text,
            testsupport::WithPath(QStringLiteral("76\nPath not found"), c_ + QStringLiteral("/no/such/folder")));
  EXPECT_EQ(f.fle->pattern(), QStringLiteral("driver.ini"));
  EXPECT_EQ(f.windowTitle(), QStringLiteral(" Please select the driver.ini file..."));
}

TEST_F(PickerTest, SelectFileReturnsThePathOnlyWhenAFileWasAccepted) {
  const QString sim = c_ + QStringLiteral("/games/sim");
  struct Case {
    const char* what;
    std::function<void(frmFile*)> act;
    QString result;
  };
  // The item's rectangle is in viewport coordinates, so the mouse events go to the viewport and
  // not to the list widget itself.
  auto doubleClick = [this](frmFile* f) {
    QListWidgetItem* item = f->fle->findItems(QStringLiteral("driver.ini"), Qt::MatchExactly)[0];
    f->fle->scrollToItem(item);  // lays the items out
    const QRect r = f->fle->visualItemRect(item);
    DoubleClick(f->fle->viewport(), r.center());
  };
  // Wraps an action so that driver.ini is chosen first. The cancel and close cases use it to show
  // that a choice alone returns nothing. The inner lambda copies then, because the parameter is
  // gone by the time the action runs.
  auto chooseThen = [this](std::function<void(frmFile*)> then) {
    return [this, then](frmFile* f) {
      Choose(*f, QStringLiteral("driver.ini"));
      then(f);
    };
  };
  const Case cases[] = {
      {"double-click", doubleClick, sim + QStringLiteral("/driver.ini")},
      {"cancel", chooseThen([](frmFile* f) { Click(f->img(1)); }), QString()},
      {"title bar close", chooseThen([](frmFile* f) { f->close(); }), QString()},
      {"Enter on the file list",
       chooseThen([](frmFile* f) {
         f->fle->setFocus();
         testsupport::PressKeyInWindow(f, Qt::Key_Return);
       }),
       sim + QStringLiteral("/driver.ini")},
      {"Down, then Enter", [](frmFile* f) {
         f->fle->setFocus();
         // Of the files in the folder only driver.ini matches the patterns passed to SelectFile,
         // so a single Down reaches it.
         testsupport::PressKeyInWindow(f, Qt::Key_Down);
         testsupport::PressKeyInWindow(f, Qt::Key_Return);
       },
       sim + QStringLiteral("/driver.ini")},
      {"Enter with nothing chosen stays, then Escape",
       [](frmFile* f) {
         // Enter without a choice must leave the picker open, so Escape is needed afterwards to
         // let SelectFile return.
         testsupport::PressKeyInWindow(f, Qt::Key_Return);
         EXPECT_TRUE(f->isVisible());
         testsupport::PressKeyInWindow(f, Qt::Key_Escape);
       },
       QString()},
      {"Cancel focused, Space", chooseThen([](frmFile* f) {
         f->img(1)->setFocus();
         EXPECT_EQ(f->img(1)->caption(), QStringLiteral("Cancel"));
         testsupport::PressKeyInWindow(f, Qt::Key_Space);
       }),
       QString()},
  };
  for (const Case& c : cases) {
    // SelectFile creates its own picker, so the test can reach it only as the modal window.
    // Capturing c by reference is fine, as the callback runs within this turn of the loop.
    WhenModal([&](QWidget* w) {
      auto* f = qobject_cast<frmFile*>(w);
      ASSERT_NE(f, nullptr);
      c.act(f);
    });
    EXPECT_EQ(SelectFile(QStringLiteral("c:\\games\\sim"), QStringLiteral("driver.ini;driver_*.ini"),
                         QStringLiteral(" Please select the driver.ini-type file...")),
              c.result)
        << c.what;
  }
}

// The root folder already ends in a separator, so none is added, while a folder without one at its
// end gets exactly one.
TEST(PathJoinTest, FolderAndNameGetOneSeparator) {
  EXPECT_EQ(JoinPath(QStringLiteral("/"), QStringLiteral("driver.ini")), QStringLiteral("/driver.ini"));
  EXPECT_EQ(JoinPath(QStringLiteral("/home/u/drive_c"), QStringLiteral("driver.ini")),
            QStringLiteral("/home/u/drive_c/driver.ini"));
}

}  // namespace
