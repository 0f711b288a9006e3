// Every caption the window shows fits its control: buttons, check and option
// boxes, one-line labels and frame titles, on every page built so far.
#include <gtest/gtest.h>

#include "app/controls.h"
#include "mainwindow_fixture.h"
#include "support/input.h"
#include "web/mainmenu.h"

namespace mainwindowtest {
namespace {

// What does not fit, as "class object (needs N, has M)".
QStringList CutCaptions(QWidget* root) {
  QStringList cut;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    const CaptionFit fit = MeasureCaption(w);
    if (fit.needs > fit.has)
      cut << QStringLiteral("%1 %2 (needs %3, has %4)")
                 .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                 .arg(fit.needs)
                 .arg(fit.has);
  }
  return cut;
}

class CaptionsTest : public MainWindowTest {};

TEST_F(CaptionsTest, EveryCaptionOfTheWindowFitsItsControl) {
  frmAI& w = StartAndLoad();
  w.pages.NeedAll();  // the pages made on first need too
  // The Properties view's driver names are sized when the view shows: the
  // main menu, which hides the pages, is put away first.
  w.show();
  web::SelectMainPage(w, false);
  testsupport::ClickTab(w.tabDrivers(0), 1);
  testsupport::Click(w.opt(3));
  const QStringList cut = CutCaptions(&w);
  EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace mainwindowtest
