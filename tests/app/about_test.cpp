// The about box: its texts, OK on Enter and Esc, and the missing system
// information tool.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QTimer>

#include "app/frmabout.h"
#include "app/resources.h"
#include "app/twips.h"
#include "support/fixtures.h"

using namespace tavrin;

namespace {

// Drives frmAbout the way a user would and reads the result back from its child controls, which
// are reached by index. Boxes are built on the stack, so no state passes from one to the next.
// Message boxes land in the fixture's dialogs_ record, which shows whether an action raised one.
class AboutTest : public testsupport::TempFolderTest {};

TEST_F(AboutTest, LoadFillsTitleVersionAndNotices) {
  frmAbout box;
  box.show();
  EXPECT_EQ(box.windowTitle(), QStringLiteral(" About Tavrin"));
  EXPECT_EQ(box.lbl(0)->text(), QStringLiteral("Tavrin"));
  EXPECT_EQ(box.lbl(1)->text(), QStringLiteral("Version 2.0.0"));
  const QStringList lines = box.lbl(2)->text().split(QLatin1Char('\n'));
  // Stops the test here on a different count, since the indexing below needs four lines.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[2], versioninfo::CompanyName());
  EXPECT_EQ(lines[3], versioninfo::Rights());
  for (int i : {0, 1, 2, 3})  // every text fits its label, none is cut off
    EXPECT_LE(box.lbl(i)->heightForWidth(box.lbl(i)->width()), box.lbl(i)->height()) << i;
  EXPECT_TRUE(box.lbl(3)->text().startsWith(QStringLiteral("Warning:")));
  EXPECT_EQ(box.lbl(3)->palette().color(QPalette::WindowText), QColor(255, 120, 120));  // reads on the dark texture
  EXPECT_EQ(box.lbl(0)->palette().color(QPalette::WindowText), QColor(224, 224, 224));
  // Sizes are in twips, 15 to a pixel here: 5730 by 3555 is 382 by 237 pixels.
  EXPECT_EQ(twips::Size(&box), QSize(5730, 3555));
  EXPECT_EQ(twips::Rect(box.cmd(0)), QRect(4245, 2625, 1260, 345));
  EXPECT_EQ(box.cmd(1)->text(), QStringLiteral("&System Info..."));
  EXPECT_EQ(box.Line1(0)->y1(), 2100);
  // The tile holder ends up holding the about picture; it stays hidden.
  EXPECT_EQ(box.pic(0)->picture().size(), QSize(100, 61));
  EXPECT_TRUE(box.pic(0)->isHidden());
}

TEST_F(AboutTest, EnterAndEscCloseTheBoxLikeOk) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    frmAbout box;
    bool stillOpen = true;
    // Queued before exec(), which blocks: the zero timer fires once the dialog's own loop runs,
    // while box and stillOpen are still alive.
    QTimer::singleShot(0, [&] {
      QTest::keyClick(&box, key);
      stillOpen = box.isVisible();
      // Hiding ends exec(), so a key that does nothing fails the check below instead of hanging
      // the test.
      if (stillOpen) box.hide();
    });
    box.exec();
    EXPECT_FALSE(stillOpen) << key;
  }
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(AboutTest, SystemInfoSaysItIsUnavailable) {
  frmAbout box;
  box.show();
  QTest::mouseClick(box.cmd(1), Qt::LeftButton);
  // Must hold before shown()[0] is read.
  ASSERT_EQ(dialogs_->shown().size(), 1);
  const testsupport::Shown& shown = dialogs_->shown()[0];
  EXPECT_EQ(shown.kind, testsupport::Shown::Box);
  EXPECT_EQ(shown.text, QStringLiteral("System Information Is Unavailable At This Time"));
  EXPECT_EQ(shown.title, QStringLiteral("Tavrin"));
  EXPECT_EQ(shown.icon, platform::dialogs::Icon::None);
  EXPECT_TRUE(box.isVisible());
}

}  // namespace
