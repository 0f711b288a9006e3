// The character on the desktop: shaped by its figure where windows cannot be
// translucent, above the main window and hidden with it, its balloon clear of
// an open box, and a lesson's lines waiting while a box it raised is open.
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "app/frmfile.h"
#include "app/frmmsgbox.h"
#include "app/frmyesno.h"
#include "app/globals.h"
#include "assistant/animations.h"
#include "assistant/characterwindow.h"
#include "assistant/placement.h"
#include "lessonfixture.h"

namespace tavrin::assistant::testing {
namespace {

// Every pixel of the window's mask is a drawn pixel of the picture (at least
// `leastAlpha` opaque) and the other way round; something is cut away.
void ExpectShapedBy(const QWidget& window, const QImage& picture, int leastAlpha = 128) {
  const QRegion mask = window.mask();
  ASSERT_FALSE(mask.isEmpty());
  int inside = 0, wrong = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const bool drawn = qAlpha(picture.pixel(x, y)) >= leastAlpha;
      inside += drawn;
      wrong += drawn != mask.contains(QPoint(x, y));
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(inside, 0);
  EXPECT_LT(inside, picture.width() * picture.height());
}

TEST(CharacterSurface, ShapedByItsPicturesWithoutTranslucencyAndTranslucentWithIt) {
  for (Surface surface : {Surface::Translucent, Surface::Shaped}) {
    SCOPED_TRACE(int(surface));
    CharacterWindow c(surface);
    c.show();
    Balloon* b = c.BalloonWindow();
    b->SetHtml(QStringLiteral("Hello there, this is a line."));
    const bool shaped = surface == Surface::Shaped;
    // An alpha channel either way: a compositor started after the character still sees its see-through pixels.
    EXPECT_TRUE(c.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(b->testAttribute(Qt::WA_TranslucentBackground));
    if (!shaped) {
      // Cut to every drawn pixel, soft edges kept: a compositor's shadow follows the figure, not a box.
      ExpectShapedBy(c, c.Picture(), 1);
      ExpectShapedBy(*b, b->Picture(), 1);
      continue;
    }
    // The mask follows the figure through poses and the talking mouth, and
    // the balloon's through its outline.
    for (const char* pose : {"rest", "explain2", "pleased2"}) {
      c.SetPose(QString::fromLatin1(pose));
      ExpectShapedBy(c, c.Picture());
    }
    c.SetTalking(true);
    ExpectShapedBy(c, c.Picture());
    c.SetTalking(false);
    ExpectShapedBy(*b, b->Picture());
    b->SetThought(true);
    ExpectShapedBy(*b, b->Picture());
    // What a shaped window shows inside its mask is solid: no black box and no
    // half-transparent rim that the X server would show dark.
    for (QWidget* window : {static_cast<QWidget*>(&c), static_cast<QWidget*>(b)}) {
      const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
      for (const QRect& r : window->mask())
        for (int y = r.top(); y <= r.bottom(); ++y)
          for (int x = r.left(); x <= r.right(); ++x) ASSERT_EQ(qAlpha(shown.pixel(x, y)), 255);
    }
  }
}

// A pose as its parts draw it at `ratio` pixels a unit; `mouth` in place of
// the pose's own while it talks.
QImage PartsDrawn(const QString& pose, qreal ratio, const QString& mouth = QString()) {
  QImage image((QSizeF(kDrawingWidth, kDrawingHeight) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (QString part : CharacterArtwork().poses.value(pose)) {
    if (!mouth.isEmpty() && part.startsWith(QLatin1String("mouth_"))) part = mouth;
    QSvgRenderer(QStringLiteral(":/assistant/%1.svg").arg(part))
        .render(&p, QRectF(0, 0, kDrawingWidth, kDrawingHeight));
  }
  return image;
}

// Translucent, the window shows each frame as its parts draw it, pixel for
// pixel at the pixel ratio it is painted at (its frames are drawn once and
// kept): through poses, the talking mouth, a pose shown again and a second
// ratio for the same frame.
TEST(CharacterSurface, TranslucentShowsEachFrameAsItsPartsDrawItAtEveryPixelRatio) {
  CharacterWindow c(Surface::Translucent);
  c.show();
  struct Step {
    const char* pose;
    bool talking;
  };
  const Step steps[] = {{"rest", false},     {"explain2", false}, {"pleased2", false}, {"pleased2", true},
                        {"pleased2", false}, {"rest", false},     {"rest", true},      {"explain2", false}};
  for (const qreal ratio : {1.0, 2.0, 1.0}) {
    for (const Step& step : steps) {
      SCOPED_TRACE(QStringLiteral("%1%2 at %3")
                       .arg(QLatin1String(step.pose), step.talking ? QStringLiteral(" talking") : QString())
                       .arg(ratio)
                       .toStdString());
      c.SetPose(QString::fromLatin1(step.pose));
      c.SetTalking(step.talking);  // the mouth opens first
      QImage shown((QSizeF(c.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
      shown.setDevicePixelRatio(ratio);
      shown.fill(Qt::transparent);
      // Its paint as a grab takes it (the mask, which cuts away only undrawn pixels, left aside).
      c.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
      const QImage expected =
          PartsDrawn(QString::fromLatin1(step.pose), ratio, step.talking ? QStringLiteral("mouth_open") : QString());
      ASSERT_EQ(shown.size(), expected.size());
      EXPECT_EQ(shown, expected);
    }
  }
  c.SetTalking(false);
}

using OnTheDesktop = LessonWindowTest;

// Tool windows of the main window: above it whatever the user clicks, not
// above other programs, hidden while it is minimised.
TEST_F(OnTheDesktop, TheCharacterStaysAboveTheMainWindowAndHidesWithIt) {
  frmAI& w = Loaded();
  CharacterWindow* c = agent->Window();
  Balloon* b = c->BalloonWindow();
  agent->Speak(QStringLiteral("Look here."));
  Settle();
  ASSERT_TRUE(c->isVisible());
  ASSERT_TRUE(b->isVisible());
  for (QWidget* floating : {static_cast<QWidget*>(c), static_cast<QWidget*>(b)}) {
    EXPECT_EQ(floating->windowType(), Qt::Tool);
    EXPECT_FALSE(floating->windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_NE(floating->windowHandle(), nullptr);
    EXPECT_EQ(floating->windowHandle()->transientParent(), w.windowHandle());
  }

  // A click on the main window activates it; the character is still in front.
  QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(5, 5));
  QApplication::setActiveWindow(&w);
  QTest::qWait(1);
  EXPECT_TRUE(c->isVisible());
  EXPECT_EQ(c->windowHandle()->transientParent(), w.windowHandle());
  EXPECT_EQ(b->windowHandle()->transientParent(), w.windowHandle());

  w.showMinimized();
  QTest::qWait(1);
  EXPECT_FALSE(c->isVisible());
  EXPECT_FALSE(b->isVisible());
  // Shown again while the window is down, it waits for the window.
  agent->HideCharacter();
  agent->ShowCharacter();
  Settle();
  EXPECT_FALSE(c->isVisible());
  w.showNormal();
  QTest::qWait(1);
  EXPECT_TRUE(c->isVisible());
  EXPECT_TRUE(agent->Visible());
}

// The window manager iconifies the character and its balloon with the main
// window (they are transient for it) and leaves them marked so. A restore
// brings the main window back Normal and the character beside it where it
// stood, neither of them minimised: shown still marked, the character would
// be mapped iconic and take the whole group, main window included, down again.
TEST_F(OnTheDesktop, ARestoreBringsTheWindowBackWithTheCharacterBesideIt) {
  frmAI& w = Loaded();
  CharacterWindow* c = agent->Window();
  Balloon* b = c->BalloonWindow();
  agent->Speak(QStringLiteral("Look here."));
  Settle();
  ASSERT_TRUE(c->isVisible());
  const QPoint stood = c->pos();
  // A real window manager answers a while later; the offscreen platform at once.
  const auto soon = [](const std::function<bool()>& done) {
    for (int i = 0; i < 300 && !done(); ++i) QTest::qWait(10);
    return done();
  };
  const auto minimised = [](const QWidget* x) {
    return x->isMinimized() || (x->windowHandle() && (x->windowHandle()->windowStates() & Qt::WindowMinimized));
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (QWidget* floating : {static_cast<QWidget*>(c), static_cast<QWidget*>(b)})
      if (floating->isVisible()) floating->setWindowState(Qt::WindowMinimized);
    w.showMinimized();
    EXPECT_TRUE(soon([&] { return !c->isVisible() && !b->isVisible(); }));
    w.showNormal();
    w.activateWindow();
    EXPECT_TRUE(soon([&] { return c->isVisible(); }));
    QTest::qWait(300);  // the window stays up: nothing takes it down again
    EXPECT_EQ(w.windowState(), Qt::WindowNoState);
    EXPECT_FALSE(minimised(&w));
    ASSERT_TRUE(c->isVisible());
    EXPECT_EQ(c->pos(), stood);
    agent->Speak(QStringLiteral("Back again."));
    Settle();
    EXPECT_TRUE(soon([&] { return b->isVisible(); }));
    for (QWidget* floating : {static_cast<QWidget*>(c), static_cast<QWidget*>(b)}) EXPECT_FALSE(minimised(floating));
  }
}

// After a lesson the character stands on no control of the page shown: the
// first AI lesson ends beside the current file's path on the Programs page.
TEST_F(OnTheDesktop, AfterALessonTheCharacterCoversNoControl) {
  frmAI& w = Loaded();
  w.saving.AIFileChanged = false;
  Agent1_Command(w, QStringLiteral("AILesson1"));
  Settle();
  ASSERT_EQ(w.tabDrivers(4)->currentIndex(), 0);
  const QRect at = agent->Window()->frameGeometry();
  EXPECT_TRUE(w.screen()->availableGeometry().contains(at));
  for (const QRect& c : VisibleControls(&w)) EXPECT_FALSE(at.intersects(c)) << c.x() << "," << c.y();
  EXPECT_EQ(agent->Transcript().filter(QStringLiteral(" beside (free)")).size(), 1);
}

// The balloon goes to another side of the character when a box stands
// where it would be, waits hidden when no side is free, and never covers
// the box, also when the box opens after the balloon.
TEST_F(OnTheDesktop, TheBalloonNeverCoversAnOpenQuestion) {
  Loaded();
  CharacterWindow* c = agent->Window();
  Balloon* b = c->BalloonWindow();
  const QRect screen = c->screen()->availableGeometry();
  agent->MoveTo(screen.center().x() - 60, screen.center().y() - 40);
  Settle();
  const QRect character = c->frameGeometry();
  struct Case {
    const char* name;
    QRect box;    // global; empty: the whole screen
    bool before;  // the box opens before the balloon shows
  };
  const Case cases[] = {
      {"over the place above", QRect(character.left() - 40, character.top() - 110, 200, 100), true},
      {"opened over the balloon", QRect(), false},
      {"all over the screen", screen, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    agent->Stop();
    Settle();
    if (!k.before) {
      agent->Speak(QStringLiteral("Something to read while you decide."));
      Settle();
      ASSERT_TRUE(b->isVisible());
    }
    frmMsgBox box;
    box.SetMessage(QStringLiteral("A message."));
    const QRect at = k.box.isEmpty() ? b->frameGeometry().adjusted(-10, -10, 10, 10) : k.box;
    box.SetSizeTwips(at.width() * 15, at.height() * 15);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    box.setGeometry(at);
    QTest::qWait(1);
    ASSERT_EQ(OpenQuestionBox(), &box);
    if (k.before) {
      agent->Speak(QStringLiteral("Something to read while you decide."));
      Settle();
    }
    QTest::qWait(400);  // the balloon looks again now and then
    const bool room = k.box != screen;
    EXPECT_EQ(b->isVisible(), room);
    EXPECT_FALSE(b->isVisible() && b->frameGeometry().intersects(box.frameGeometry()));
    box.hide();
    QTest::qWait(400);
    EXPECT_TRUE(b->isVisible()) << "back once the box is answered";
  }
}

// A yes/no box the program really shows, answered after a while; what the
// character had done by then is kept.
class ShownQuestions : public testsupport::ScriptedDialogs {
 public:
  explicit ShownQuestions(AssistantAgent** agent) : agent_(agent) {}
  bool SkinnedYesNo(const platform::dialogs::YesNoRequest& request) override {
    frmYesNo box;
    box.SetMessage(request.message);
    QTimer::singleShot(500, &box, [&] {
      openWhile = OpenQuestionBox() == &box;
      doneWhileOpen = (*agent_)->Transcript();
      box.done(0);
    });
    box.exec();
    return ScriptedDialogs::SkinnedYesNo(request);
  }
  bool openWhile = false;
  QStringList doneWhileOpen;

 private:
  AssistantAgent** agent_;
};

TEST_F(OnTheDesktop, ALessonWaitsForTheAnswerToTheQuestionItRaised) {
  frmAI& w = Loaded();
  dialogs_.reset();
  auto* questions = new ShownQuestions(&agent);
  dialogs_.reset(questions);
  dialogs_->AnswerNo();
  Agent1_Command(w, QStringLiteral("AILesson3"));
  Settle();
  ASSERT_TRUE(questions->openWhile);
  // Leaving the page at bookmark 31 asked; the line that carried it may end,
  // but no later request starts until the answer.
  const QStringList& open = questions->doneWhileOpen;
  const qsizetype asked = open.indexOf(QStringLiteral("bookmark 31"));
  ASSERT_GE(asked, 0) << open.join(QLatin1Char('\n')).toStdString();
  for (qsizetype i = asked + 1; i < open.size(); ++i)
    EXPECT_FALSE(open[i].startsWith(QLatin1String("start "))) << open[i].toStdString();
  // Answered, the lesson goes on to its end.
  EXPECT_GT(Lines({QStringLiteral("start ")}).size(),
            open.filter(QRegularExpression(QStringLiteral("^start "))).size());
  w.saving.AIFileChanged = false;
  dialogs_->AnswerYes();  // shut down
  EXPECT_TRUE(w.close());
  window.reset();
}

// The program's own file picker, really shown and cancelled after a while;
// what the character had done while each was open is kept.
class ShownPickers : public testsupport::ScriptedDialogs {
 public:
  explicit ShownPickers(AssistantAgent** agent) : agent_(agent) {}
  QString SelectFile(const QString& startFolder, const QString& pattern, const QString& caption) override {
    frmFile picker;
    picker.SetPath(startFolder);
    picker.SetPattern(pattern);
    const qsizetype before = (*agent_)->Transcript().size();
    QTimer::singleShot(600, &picker, [&] {
      EXPECT_EQ(OpenFilePicker(), &picker);
      whileOpen.append((*agent_)->Transcript().mid(before));
      picker.done(0);
    });
    picker.exec();
    afterClose.append((*agent_)->Transcript().size());
    return {};
  }
  // A Standard file is wanted; the page's changes are not.
  bool SkinnedYesNo(const platform::dialogs::YesNoRequest& request) override {
    return request.message.startsWith(QLatin1String("No Standard file is recorded."));
  }
  QList<QStringList> whileOpen;  // for each picker, what the character did while it was open
  QList<qsizetype> afterClose;   // for each picker, the transcript's length when it closed

 private:
  AssistantAgent** agent_;
};

// The compare lesson without a Standard file opens the picker twice. While
// one is open the character says the line that asks for the choice and then
// waits: nothing it says or does after that acts on the page behind the
// picker, and the Show Standard demonstration comes once it is answered.
TEST_F(OnTheDesktop, ALessonWaitsWhileAFilePickerItOpenedIsOpen) {
  frmAI& w = Loaded();
  ASSERT_TRUE(StandardAIWorkingCopy.isEmpty());
  dialogs_.reset();
  auto* pickers = new ShownPickers(&agent);
  dialogs_.reset(pickers);
  RunLesson(w, QStringLiteral("RunAdvAILesson2"));
  Settle(30000);
  ASSERT_EQ(pickers->whileOpen.size(), 2) << agent->Transcript().join(QLatin1Char('\n')).toStdString();
  const QStringList asks = {QStringLiteral("Please select another file."),
                            QStringLiteral("...and now select the original file we had, please.")};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const QStringList& open = pickers->whileOpen[i];
    EXPECT_EQ(open.filter(QRegularExpression(QStringLiteral("^speak "))),
              QStringList{QStringLiteral("speak ") + asks[i]});
    for (const QString& line : open) {
      EXPECT_FALSE(line.startsWith(QLatin1String("move "))) << line.toStdString();
      EXPECT_FALSE(line.startsWith(QLatin1String("bookmark "))) << line.toStdString();
    }
  }
  // The demonstration, after the second picker is answered.
  const QStringList after = agent->Transcript().mid(pickers->afterClose[1]);
  EXPECT_TRUE(after.contains(QStringLiteral("bookmark 49"))) << after.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(after.filter(QStringLiteral("Please press and hold this button")).isEmpty());
  window.reset();
}

// Outside a lesson the character goes on speaking while a box is open (the
// question before shutting down is said while its box asks).
TEST_F(OnTheDesktop, OutsideALessonSpeechGoesOnWhileABoxIsOpen) {
  Loaded();
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tavrin"), QStringLiteral("Sure?"));
  box.setWindowModality(Qt::ApplicationModal);
  box.show();
  QTest::qWait(1);
  ASSERT_EQ(OpenQuestionBox(), &box);
  agent->Speak(QStringLiteral("Are you sure?"));
  Settle();
  EXPECT_TRUE(agent->Transcript().contains(QStringLiteral("say Are you sure?")));
  box.hide();
}

// Beside the program's browser, in layout pixels of a desktop of 1600 x 1000
// screen pixels at scale 1 and 2: a page that stands where the character rests
// sends it to the nearest place on the screen off the page and off the main
// window's controls; a page that leaves no such place (the browser maximised,
// or a strip narrower than the character beside it) keeps it below the browser.
// A desktop of 1600 x 1000 screen pixels in layout pixels at a scale, less its task bar.
QRect Desktop(int scale) { return QRect(0, 0, 1600 / scale, 1000 / scale - 40 / scale); }

struct RestCase {
  const char* label;
  int scale;
  // The browser's page as parts of the screen: left, top, width, height in
  // hundredths of its width and height (its title bar above it).
  QRect page;
  bool room;
};

class RestingBesideTheBrowser : public ::testing::TestWithParam<RestCase> {};

TEST_P(RestingBesideTheBrowser, OffTheBrowsersPageOrBelowIt) {
  const RestCase& c = GetParam();
  const QSize character(kDrawingWidth, kDrawingHeight);
  Stage stage;
  stage.screen = Desktop(c.scale);
  stage.window = QRect(0, 0, 625 + 8, 380 + 30);  // the main window's frame
  stage.controls = {QRect(20, 60, 200, 30), QRect(250, 60, 200, 30), QRect(20, 300, 590, 80)};
  const QRect& s = stage.screen;
  const int titleBar = 30;
  stage.pages = {QRect(s.left() + s.width() * c.page.left() / 100, s.top() + s.height() * c.page.top() / 100 + titleBar,
                       s.width() * c.page.width() / 100, s.height() * c.page.height() / 100 - titleBar)};
  // Where it rests unasked: two thirds across and down the screen.
  const QPoint wanted(s.width() * 2 / 3, s.height() * 2 / 3);
  const std::optional<QPoint> at = RestingPlace(wanted, character, stage);
  ASSERT_EQ(at.has_value(), c.room);
  if (!at) return;
  const QRect place(*at, character);
  EXPECT_TRUE(stage.screen.contains(place));
  EXPECT_FALSE(place.intersects(stage.pages.first()));
  for (const QRect& control : stage.controls) EXPECT_FALSE(place.intersects(control));
}

INSTANTIATE_TEST_SUITE_P(Pages, RestingBesideTheBrowser,
                         ::testing::Values(RestCase{"MaximisedScale1", 1, QRect(0, 0, 100, 100), false},
                                           RestCase{"MaximisedScale2", 2, QRect(0, 0, 100, 100), false},
                                           RestCase{"NarrowStripLeftScale2", 2, QRect(10, 0, 90, 100), false},
                                           RestCase{"RightHalfScale1", 1, QRect(50, 0, 50, 100), true},
                                           RestCase{"RightHalfScale2", 2, QRect(50, 0, 50, 100), true},
                                           RestCase{"LowerRightScale2", 2, QRect(40, 40, 60, 60), true}),
                         [](const auto& info) { return std::string(info.param.label); });

// A resting place keeps a margin off the main window's frame, inside or out,
// at scale 1 and 2: wanted where the character would hang over one of the
// frame's edges (over an empty margin of the page), it stands wholly off the
// window with room between, or wholly on it clear of the edge.
TEST(RestingPlaces, KeepAMarginOffTheMainWindowsFrame) {
  const QSize character(kDrawingWidth, kDrawingHeight);
  const struct {
    const char* edge;
    QPoint overhang;  // the wanted top left, from the window's top-right or top-left corner
    bool right;
  } rows[] = {{"40 px inside the right edge", {-40, 120}, true},
              {"32 px inside the right edge", {-(kDrawingWidth - 32), 60}, true},
              {"just outside the right edge", {2, 100}, true},
              {"over the left edge", {-60, 100}, false}};
  for (int scale : {1, 2})
    for (const auto& row : rows) {
      SCOPED_TRACE(row.edge);
      SCOPED_TRACE(scale);
      Stage stage;
      stage.screen = Desktop(scale);
      stage.window = QRect(row.right ? 20 : 300 / scale, 20, 633, 410);
      // Controls along the top row and the bottom; the middle and the margins are empty.
      stage.controls = {QRect(stage.window.left() + 20, 60, 590, 30), QRect(stage.window.left() + 20, 340, 590, 60)};
      const QPoint corner = row.right ? stage.window.topRight() : stage.window.topLeft();
      for (const std::optional<QPoint>& at : {std::optional<QPoint>(FreeSpot(corner + row.overhang, character, stage)),
                                              RestingPlace(corner + row.overhang, character, stage)}) {
        ASSERT_TRUE(at.has_value());
        const QRect place(*at, character);
        const QRect outer = stage.window.adjusted(-12, -12, 12, 12);
        const QRect inner = stage.window.adjusted(12, 12, -12, -12);
        EXPECT_TRUE(!place.intersects(outer) || inner.contains(place))
            << place.x() << "," << place.y() << " window " << stage.window.x() << "," << stage.window.y();
        EXPECT_TRUE(stage.screen.contains(place));
      }
    }
}

// Another program's window (another copy's main window) over the place the
// character goes to at its greeting and across the way there from the
// screen's corner, at scale 1 and 2: the free spot and the resting place
// stand off it in the room beside it, a walk from the corner is known to
// cross it and one down the free strip not; where other programs' windows
// leave no room but the main window's page, full of controls, it has no
// resting place.
TEST(RestingPlaces, OffOtherProgramsWindows) {
  const QSize character(kDrawingWidth, kDrawingHeight);
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    Stage stage;
    stage.screen = Desktop(scale);
    const QRect& s = stage.screen;
    stage.window = QRect(s.right() - 150, s.top(), 150, 120);
    const QRect other(s.left(), s.top() + s.height() / 5, s.width() * 3 / 4, s.height() * 7 / 10);
    stage.otherPrograms = {other};
    const QPoint wanted(s.width() * 2 / 3, s.height() * 2 / 3);
    const std::optional<QPoint> rest = RestingPlace(wanted, character, stage);
    ASSERT_TRUE(rest.has_value());
    for (const QPoint at : {FreeSpot(wanted, character, stage), *rest}) {
      EXPECT_FALSE(QRect(at, character).intersects(other)) << at.x() << "," << at.y();
      EXPECT_TRUE(stage.screen.contains(QRect(at, character)));
    }
    EXPECT_TRUE(PathMeetsPages(s.topLeft(), *rest, character, stage));
    const int strip = s.right() + 1 - character.width();
    EXPECT_FALSE(
        PathMeetsPages(QPoint(strip, s.bottom() + 1 - character.height()), QPoint(strip, rest->y()), character, stage));
    stage.controls = {stage.window};
    stage.otherPrograms.clear();
    for (const QRect& r : QRegion(s) - stage.window) stage.otherPrograms.append(r);
    EXPECT_FALSE(RestingPlace(wanted, character, stage).has_value());
  }
}

// What a place covers that the character never stands on: another window's
// page or another program's window, by a pixel or more; a control or the
// main window is no such thing, and a place that only touches one covers none.
TEST(RestingPlaces, CoversPagesOnlyOfPagesAndOtherProgramsWindows) {
  Stage stage;
  stage.screen = QRect(0, 0, 1600, 1000);
  stage.window = QRect(100, 100, 600, 400);
  stage.controls = {QRect(120, 120, 200, 40)};
  stage.pages = {QRect(800, 100, 400, 300)};
  stage.otherPrograms = {QRect(100, 600, 500, 300)};
  const QSize size(80, 100);
  const struct {
    const char* name;
    QPoint at;
    bool covers;
  } rows[] = {
      {"on the page", QPoint(900, 200), true},
      {"a pixel over the page's left edge", QPoint(800 - 79, 200), true},
      {"touching the page's left edge", QPoint(800 - 80, 200), false},
      {"on another program's window", QPoint(300, 700), true},
      {"a pixel over its top edge", QPoint(300, 600 - 99), true},
      {"touching its top edge", QPoint(300, 600 - 100), false},
      {"on a control of the main window", QPoint(130, 110), false},
      {"on the main window's empty room", QPoint(400, 300), false},
      {"on the bare desktop", QPoint(1400, 800), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CoversPages(QRect(row.at, size), stage), row.covers);
    // A walk that stands still meets what its one place covers.
    EXPECT_EQ(PathMeetsPages(row.at, row.at, size, stage), row.covers);
  }
}

// A balloon by the character, in layout pixels of a desktop of 1600 x 1000
// screen pixels at scale 1 and 2, beside the main window's page: on a side
// that covers no control where one is free; where every side covers one,
// apart on the nearest free place; with no free place left, the least
// covered; never on the control with the keyboard's focus (kept clear).
TEST(BalloonPlaces, OffTheControlsWhereThereIsRoomAndNeverOnTheFocusedOne) {
  const QSize character(kDrawingWidth, kDrawingHeight), balloon(240, 70);
  enum Room { SideFree, RoomApart, None };
  const struct {
    const char* name;
    Room room;
  } rows[] = {{"a side free", SideFree}, {"room apart only", RoomApart}, {"no room", None}};
  for (int scale : {1, 2})
    for (const auto& row : rows) {
      SCOPED_TRACE(::testing::Message() << row.name << " at scale " << scale);
      Stage stage{Desktop(scale), QRect(0, 0, 633, 410), {}, {}};
      // The character stands in the page's free room, a control right above it where its balloon goes first
      // (the one with the focus), others around it as the row says.
      const QRect at(QPoint(300, 200), character);
      const QRect focused(at.left() - 60, at.top() - 80, at.width() + 120, 70);
      stage.controls = {focused};
      const int l = at.left(), t = at.top(), r = at.right() + 1, b = at.bottom() + 1;
      if (row.room != SideFree)  // left, right and below it too, close by
        stage.controls << QRect(l - 300, t - 90, 290, at.height() + 180)
                       << QRect(r + 10, t - 90, 300, at.height() + 180)
                       << QRect(l - 300, b + 10, at.width() + 610, 120);
      if (row.room == None)  // and everything else on the screen
        stage.controls << stage.screen;
      const std::optional<QPoint> got = BalloonPlace(at, balloon, {focused}, stage);
      ASSERT_TRUE(got.has_value());
      const QRect place(*got, balloon);
      EXPECT_TRUE(stage.screen.contains(place));
      EXPECT_FALSE(place.intersects(focused)) << place.x() << "," << place.y();
      qint64 covered = 0;
      for (const QRect& c : stage.controls) covered += place.intersects(c);
      if (row.room == None) continue;
      EXPECT_EQ(covered, 0) << place.x() << "," << place.y();
      // On a free side it touches the character; apart, it keeps off it.
      EXPECT_EQ(place.adjusted(-12, -12, 12, 12).intersects(at), row.room == SideFree) << place.x() << "," << place.y();
    }
}

// What a window's controls are for every place of the character: each stop
// of the keyboard whatever its class (a text box, a web pane's text browser,
// a widget of our own that takes the focus) and the tab bar of a tab control,
// not the tab control holding the pages, an empty label or an empty widget.
TEST(WindowControls, EveryStopOfTheKeyboardAndNoPageOrEmptyRoom) {
  QWidget window;
  window.resize(600, 400);
  const auto at = [&window](QWidget* w, int x) {
    w->setParent(&window);
    w->setGeometry(x, 10, 50, 50);
    return w;
  };
  auto* focusable = new QWidget;
  focusable->setFocusPolicy(Qt::StrongFocus);
  auto* tabs = new QTabWidget;
  tabs->addTab(new QWidget, QStringLiteral("Cars"));
  const struct {
    const char* name;
    QWidget* widget;
    bool control;
  } rows[] = {{"plain text box", at(new QPlainTextEdit, 0), true},
              {"text browser", at(new QTextBrowser, 60), true},
              {"our own widget taking the focus", at(focusable, 120), true},
              {"empty label", at(new QLabel, 180), false},
              {"empty widget", at(new QWidget, 240), false},
              {"tab control", at(tabs, 300), false}};
  tabs->setGeometry(300, 100, 300, 300);
  window.show();
  const QList<QRect> controls = VisibleControls(&window);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const QRect r(row.widget->mapToGlobal(QPoint(0, 0)), row.widget->size());
    EXPECT_EQ(controls.contains(r), row.control);
  }
  // The tab control's stop is its tab bar, inside it.
  const QRect whole(tabs->mapToGlobal(QPoint(0, 0)), tabs->size());
  EXPECT_EQ(std::count_if(controls.begin(), controls.end(), [&](const QRect& c) { return whole.contains(c); }), 1);
}

}  // namespace
}  // namespace tavrin::assistant::testing
