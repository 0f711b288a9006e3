// The pages of tabs nobody has opened are made when first needed: their tab's
// first show, or a lookup of one of their controls (made hidden then), and the
// load's steps for them wait and run on the page as they would have at load.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/windowdesign.h"
#include "cars/carmanager.h"
#include "files/filemanagement.h"
#include "profiles/profiles.h"
#include "seasons/seasons.h"
#include "viewer/viewer.h"
#include "mainwindow_fixture.h"
#include "web/mainmenu.h"

namespace mainwindowtest {
namespace {

struct LazyPage {
  QString page;
  int mainTab;       // tab of tabDrivers(0) that holds it
  int innerControl;  // tab control inside that tab (-1: none)
  int innerTab;
  const char* array;  // a control of the page to look up
  int index;
};

const LazyPage kLazyPages[] = {
    {cars::kPage, 3, 19, 2, "cmd", 194},
    {seasons::kPage, 2, 4, 1, "cmd", seasons::kImportButton},
    {viewer::kPage, 2, 4, 3, "cbo", 6},
    {profiles::kPage, 2, 4, 2, "cbo", 3},
    {files::kPage, 2, 4, 0, "txt", 0},
};

QWidget* LookUp(frmAI& w, const LazyPage& p) { return FindWindowControl(w, QString::fromLatin1(p.array), p.index); }

class PagesTest : public MainWindowTest {
 protected:
  frmAI& ShownAndLoaded() {
    EXPECT_EQ(Main(), StartupOutcome::ShowSplash);
    MakeWindow();
    window->show();
    QApplication::processEvents();
    return *window;
  }
  void ShowTab(frmAI& w, const LazyPage& p) {
    web::SelectMainPage(w, false);
    // The inner tab first: the main tab then shows that page and no other
    // (tabDrivers(4) otherwise shows "Programs" on the way).
    if (p.innerControl >= 0) w.tabDrivers(p.innerControl)->setCurrentIndex(p.innerTab);
    w.tabDrivers(0)->setCurrentIndex(p.mainTab);
    QApplication::processEvents();
  }
};

TEST_F(PagesTest, NoPageOfAnUnopenedTabIsMadeAtStart) {
  frmAI& w = ShownAndLoaded();
  EXPECT_TRUE(w.loaded());
  EXPECT_EQ(w.pages.MadePages(), QStringList());
  EXPECT_TRUE(w.trv.MadeIndexes().empty());  // the viewer's trees come with their page
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(PagesTest, ALookupMakesThePageHiddenWithWhatTheLoadGaveIt) {
  for (const LazyPage& p : kLazyPages) {
    SCOPED_TRACE(p.page.toStdString());
    frmAI& w = ShownAndLoaded();
    ASSERT_FALSE(w.pages.Made(p.page));
    QWidget* control = LookUp(w, p);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(w.pages.Made(p.page));
    EXPECT_EQ(w.pages.MadePages(), QStringList{p.page});
    EXPECT_FALSE(control->isVisible());
    // Its tab shows it later as if it had been made at start.
    ShowTab(w, p);
    EXPECT_TRUE(control->isVisible());
    window.reset();
  }
}

TEST_F(PagesTest, TheFirstShowOfItsTabMakesThePageVisible) {
  for (const LazyPage& p : kLazyPages) {
    SCOPED_TRACE(p.page.toStdString());
    frmAI& w = ShownAndLoaded();
    ShowTab(w, p);
    EXPECT_EQ(w.pages.MadePages(), QStringList{p.page});
    EXPECT_TRUE(LookUp(w, p)->isVisible());
    window.reset();
  }
}

// The load's effects on the Programs page wait in the window's state: the
// stored "Overwrite" ticks, the standard box and the file boxes are there
// when the page is made (here by its user-files pane), and mark no change.
TEST_F(PagesTest, TheProgramsPageMadeLaterStandsAsTheLoadLeftIt) {
  RegWrite(reg::SectionTavrin, reg::AIOverwrite, QStringLiteral("1"));
  RegWrite(reg::SectionTavrin, reg::DriverOverwrite, QStringLiteral("0"));
  RegWrite(reg::SectionTavrin, reg::StandardAIFile, sim + QStringLiteral("orvo_ai.ini"));
  frmAI& w = ShownAndLoaded();
  ASSERT_FALSE(w.pages.Made(files::kPage));
  ASSERT_NE(w.web.web.Find(1), nullptr);
  EXPECT_EQ(w.pages.MadePages(), QStringList{files::kPage});
  EXPECT_TRUE(w.chk(11)->isChecked());
  EXPECT_FALSE(w.chk(12)->isChecked());
  EXPECT_TRUE(w.chk(13)->isChecked());
  EXPECT_FALSE(w.chk(14)->isChecked());
  EXPECT_EQ(w.txt(0)->text(), AIFilePath);
  EXPECT_EQ(w.txt(1)->text(), DriverFilePath);
  EXPECT_EQ(w.cbo(11)->count(), files::FileTypeTexts().size());
  EXPECT_FALSE(w.saving.AIFileChanged);
  EXPECT_FALSE(w.saving.DriverFileChanged);
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::StandardAIFile), sim + QStringLiteral("orvo_ai.ini"));
  // The user's tick still marks the change.
  w.chk(12)->setChecked(true);
  EXPECT_TRUE(w.saving.DriverFileChanged);
}

// A close stores the "Overwrite" options as the load ticked them, without
// making the page nobody opened.
TEST_F(PagesTest, TheCloseStoresTheTicksOfAProgramsPageNeverMade) {
  RegWrite(reg::SectionTavrin, reg::AIOverwrite, QStringLiteral("yes"));
  RegWrite(reg::SectionTavrin, reg::DriverOverwrite, QStringLiteral("1"));
  frmAI& w = ShownAndLoaded();
  dialogs_->AnswerYes();
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(w.pages.Made(files::kPage));
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::AIOverwrite), QStringLiteral("0"));
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::DriverOverwrite), QStringLiteral("1"));
}

}  // namespace
}  // namespace mainwindowtest
