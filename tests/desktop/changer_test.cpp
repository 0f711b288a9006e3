#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/busywork.h"
#include "app/controls.h"
#include "app/globals.h"
#include "app/qtdialogs.h"
#include "app/skinneddialog.h"
#include "cars/carmanager.h"
#include "cars/frmcarfolder.h"
#include "platform/dialogs.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "support/input.h"
#include "xserver.h"

namespace {

using platform::files::Op;

// The changer on a real screen with a window manager, over a small simulation:
// a car folder, a set of cars to bring in and a folder to keep the old one in.
class ChangerOnScreenTest : public desktoptest::WindowManagerTest {
 protected:
  void SetUp() override {
    WindowManagerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    tavrin::SimFolder = Path("sim/");
    for (const char* file : {"sim/cars/cars67/ferrari/ferrari.dat", "sim/cars/cars67/lotus/lotus.dat",
                             "addons/set67/ferrari/ferrari.dat", "addons/set67/ferrari/fer12.3do"}) {
      QDir().mkpath(QFileInfo(Path(file)).path());
      Write(file, "bytes of " + QByteArray(file));
    }
    QDir().mkpath(Path("keep"));
    platform::drives::SetCurrent(platform::drives::DriveList({{"c:", QFileInfo(dir_.path()).canonicalFilePath()}}));
    platform::dialogs::Install(&onScreen);
  }
  void TearDown() override {
    platform::files::SetFaultRule({});
    platform::dialogs::Install(nullptr);
    platform::drives::ResetCurrent();
    WindowManagerTest::TearDown();
  }
  tavrin::QtDialogs onScreen;
};

// Pixels that stand well apart from the picture's ground (its most common
// light): the words of a line.
int Ink(const QImage& picture) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  int counts[256] = {};
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) ++counts[grey.constScanLine(y)[x]];
  const int ground = int(std::max_element(std::begin(counts), std::end(counts)) - std::begin(counts));
  int ink = 0;
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) ink += std::abs(grey.constScanLine(y)[x] - ground) > 96;
  return ink;
}

// The change asked for as a user asks (the name typed, the green bar and the
// question's Yes clicked on the screen) and held at its first file step: what
// the X server shows where the busy line stands is the line as it draws
// itself, its words on it, at the run's scale (a second run of the program
// at scale 2); the work never turns the event loop meanwhile.
TEST_F(ChangerOnScreenTest, TheBusyLineReadsOnTheScreenWhileTheWorkRuns) {
  tavrin::cars::frmCarFolder form;
  form.Form_Load();
  form.move(60, 60);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry() != form.geometry(); }));  // framed and placed
  input.Click(form.lbl(5));  // the window manager gives a clicked window the keyboard
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.dir(0)->setPath(Path("keep"));
  form.dir(1)->setPath(Path("addons/set67"));
  testsupport::TypeInto(form.txt(0), QStringLiteral("old67"));
  QImage onScreen, drawn;
  QString words;
  platform::files::SetFaultRule([&](Op op, const QString& path) {
    auto* line = form.findChild<QLabel*>(QLatin1String(tavrin::kBusyLineName));
    if (!onScreen.isNull() || (op != Op::Rename && op != Op::Copy) || !path.contains("/cars/") || !line) return false;
    words = line->text();
    drawn = line->grab().toImage();
    onScreen = desktoptest::ScreenPicture(QRect(line->mapToGlobal(QPoint(0, 0)), line->size()));
    return false;
  });
  // The question, on the screen, answered Yes by a click on its bar (again while it stays: the window
  // manager may not have given it the pointer yet); any box after it the same way.
  int clicks = 0;
  QTimer answer;
  answer.setInterval(250);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<tavrin::SkinnedDialog*>(QApplication::activeModalWidget());
    if (!box || box == &form || !box->isVisible() || !box->isActiveWindow()) return;
    auto* yes = box->findChild<tavrin::PictureControl*>(QStringLiteral("img(0)"));
    if (!yes || ++clicks > 20) return box->reject();
    input.Click(yes);
  });
  answer.start();
  input.Click(form.img(0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !onScreen.isNull() || !form.isVisible(); }, 20000));
  answer.stop();
  ASSERT_GT(clicks, 0) << "no question came";
  ASSERT_FALSE(onScreen.isNull()) << "the work never reached a file step";
  EXPECT_EQ(words, tavrin::cars::kCarWorkWords);
  // The words as the line draws them, give or take the edges of their strokes.
  const int ink = Ink(drawn);
  EXPECT_GT(ink, 30) << "the line draws no words";
  EXPECT_EQ(onScreen.size(), drawn.size());
  EXPECT_GT(Ink(onScreen), ink * 3 / 4) << "the screen shows no words where the busy line stands";
  EXPECT_LT(Ink(onScreen), ink * 5 / 4);
  EXPECT_TRUE(QDir(Path("keep/old67")).exists()) << "the change did not go on";
}

}  // namespace
