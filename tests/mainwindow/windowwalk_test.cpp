// Walks every page of every tab control and the program's dialogs as a user
// sees them, at the scale the run gives (QT_SCALE_FACTOR), and lists every
// control that is cut, covered, unreadable or outside its window.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "runscale.h"
#include "app/barcontrol.h"
#include "app/controls.h"
#include "app/frmabout.h"
#include "app/frmsplash.h"
#include "app/frmteamfolder.h"
#include "app/frmfile.h"
#include "app/frmmsgbox.h"
#include "app/frmyesno.h"
#include "app/qtdialogs.h"
#include "app/regions.h"
#include "app/resources.h"
#include "app/workingcopies.h"
#include "assistant/agent.h"
#include "assistant/assistant.h"
#include "assistant/characterwindow.h"
#include "cars/carmanager.h"
#include "cars/frmcarfolder.h"
#include "catalogue/cataloguetable.h"
#include "compare/compare.h"
#include "mainwindow_fixture.h"
#include "profiles/frmprofile.h"
#include "support/fixtures.h"
#include "support/input.h"
#include "web/frmbrowser.h"
#include "web/frmurl.h"
#include "web/helpwindow.h"
#include "web/mainmenu.h"
#include "windowcheck.h"

namespace mainwindowtest {
namespace {

// Controls drawn over each other on purpose, with the reason.
// The car manager's Install Files and Remove Mode buttons.
constexpr int kInstallFiles = 194;
constexpr int kRemoveMode = 198;
// The command menu's modes: the pages' own tutorial menus.
constexpr int kLastTutorialMode = 9;

// The driver page's Show Defaults of the character and of the chances.
constexpr int kDriverCharacterDefaults = 17;
constexpr int kDriverChancesDefaults = 18;

constexpr windowcheck::Overlay kOverlays[] = {
    {"tavrin::frmAI", "lbl(698)", "lbl(699)", "the product name and its shadow"},
    {"tavrin::frmAI", "lbl(712)", "lbl(713)", "the product name and its shadow"},
    {"tavrin::frmAI", "img(24)", "lbl(708)", "the car picture's place says when the car has no picture"},
    {"tavrin::frmAI", "fra(1)", "fra(21)", "the Properties view's kind frame stands on the driver page's top row"},
};

QString Report(const QStringList& faults) {
  return QStringLiteral("%1 faults:\n%2").arg(faults.size()).arg(faults.join(QLatin1Char('\n')));
}

class WindowWalkTest : public MainWindowTest {};

// Adds a shown window's faults to the list, each once.
void Collect(QStringList& faults, QWidget* window) {
  QApplication::processEvents();
  for (const QString& f : windowcheck::Faults(window, kOverlays))
    if (!faults.contains(f)) faults << f;
}

TEST_F(WindowWalkTest, EveryPageOfEveryTabControlShowsEveryControlWhole) {
  frmAI& w = StartAndLoad();
  w.show();
  web::SelectMainPage(w, false);
  QStringList faults;
  windowcheck::WalkTabs(w.tabDrivers(0), [&] {
    for (const QString& f : windowcheck::Faults(&w, kOverlays))
      if (!faults.contains(f)) faults << f;
  });
  EXPECT_TRUE(faults.isEmpty()) << Report(faults).toStdString();
}

// The controls the keyboard reaches from the window (Tab's chain) that the
// user does not see at their centre: under another page, or under the main menu.
QStringList CoveredFocusStops(QWidget& window, QList<QWidget*>* reached = nullptr) {
  QStringList covered;
  for (QWidget* c = window.nextInFocusChain(); c && c != &window; c = c->nextInFocusChain()) {
    if (!(c->focusPolicy() & Qt::TabFocus) || !c->isVisible() || !c->isEnabled() || c->window() != &window) continue;
    if (reached) reached->append(c);
    QWidget* at = window.childAt(c->mapTo(&window, c->rect().center()));
    if (at != c && !c->isAncestorOf(at))
      covered << QStringLiteral("%1 under %2").arg(c->objectName(), at ? at->objectName() : QStringLiteral("nothing"));
  }
  return covered;
}

// With each page shown, the main menu's and the work areas', every control
// of the focus chain stands in front: Tab and Space reach nothing unseen. The
// main menu comes back last over the pages made meanwhile.
TEST_F(WindowWalkTest, TheFocusChainReachesOnlyTheControlsOfThePageShown) {
  frmAI& w = StartAndLoad();
  w.show();
  QApplication::processEvents();
  const auto tabs = [&w](std::initializer_list<std::pair<int, int>> path) {
    web::SelectMainPage(w, false);
    for (const auto& [control, tab] : path) w.tabDrivers(control)->setCurrentIndex(tab);
  };
  const std::pair<const char*, std::function<void()>> pages[] = {
      {"the main menu", [&] { web::ShowStartPanel(w); }},
      {"File Management", [&] { web::SelectMainPage(w, true); }},
      {"the AI pages", [&] { web::SelectMainPage(w, false); }},
      {"the driver page", [&] { tabs({{0, 1}, {3, 1}}); }},
      {"the track page", [&] { tabs({{0, 3}, {19, 0}}); }},
      {"the main menu over the pages made", [&] { web::ShowStartPanel(w); }},
  };
  for (const auto& [name, show] : pages) {
    SCOPED_TRACE(name);
    show();
    QApplication::processEvents();
    QList<QWidget*> reached;
    const QStringList covered = CoveredFocusStops(w, &reached);
    EXPECT_TRUE(covered.isEmpty()) << covered.size() << " covered: " << covered.join(QStringLiteral(", ")).toStdString();
    EXPECT_GE(reached.size(), 3);
  }
  // On the main menu the keys go round its own controls only.
  QList<QWidget*> reached;
  CoveredFocusStops(w, &reached);
  // Its five controls in their order, then its help picture and the website link.
  QList<QWidget*> mainMenu{w.cmd(190), w.cmd(191), w.cmd(201), w.chk(25), w.chk(23), w.pic(3), w.lbl(706)};
  if (w.pic(2)->isVisible()) mainMenu.insert(mainMenu.indexOf(w.lbl(706)) + 1, w.pic(2));
  EXPECT_EQ(reached, mainMenu);
  w.activateWindow();
  w.cmd(190)->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 12; ++i) {
    testsupport::PressKeyInWindow(&w, Qt::Key_Tab);
    ASSERT_TRUE(w.fra(83)->isAncestorOf(w.focusWidget()))
        << i << ": " << (w.focusWidget() ? w.focusWidget()->objectName().toStdString() : "none");
  }
}

// What a control's focus changes of its picture: the pixels that differ, and
// of them the dark and the light ones.
struct FocusMark {
  int changed = 0, dark = 0, light = 0, outline = 0;
};
FocusMark MarkOf(QWidget* c, QWidget* elsewhere) {
  elsewhere->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(c->hasFocus());
  const QImage without = c->grab().toImage().convertToFormat(QImage::Format_RGB32);
  c->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(c->hasFocus());
  const QImage with = c->grab().toImage().convertToFormat(QImage::Format_RGB32);
  FocusMark m;
  m.outline = (with.width() + with.height()) * 2;
  if (with.size() != without.size()) return m;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x) {
      if (with.pixel(x, y) == without.pixel(x, y)) continue;
      ++m.changed;
      const int grey = qGray(with.pixel(x, y));
      m.dark += grey < 64;
      m.light += grey > 192;
    }
  return m;
}

// A ring round the control: at least half its outline in screen pixels, dark and light.
void ExpectRing(const FocusMark& m) {
  EXPECT_GE(m.changed, m.outline / 2) << m.changed << " of " << m.outline;
  EXPECT_GE(m.dark, m.outline / 8);
  EXPECT_GE(m.light, m.outline / 8);
}

// The focused control shows a mark that reads on the main menu's dark page,
// and on a skinned dialog's dark bar button: a ring of dark and light pixels
// that the control without the focus lacks, at every scale, however the
// focus came.
TEST_F(WindowWalkTest, TheMainMenusFocusedControlShowsAMark) {
  frmAI& w = StartAndLoad();
  w.show();
  QApplication::processEvents();
  for (QWidget* c : std::initializer_list<QWidget*>{w.cmd(190), w.cmd(191), w.cmd(201), w.chk(25), w.chk(23)}) {
    SCOPED_TRACE(c->objectName().toStdString());
    ExpectRing(MarkOf(c, &w));
  }
  QWidget box;
  auto* bar = new PictureControl(&box);
  QPixmap dark(120, 24);
  dark.fill(QColor(40, 30, 70));
  bar->setPicture(dark);
  bar->setAutoSize(true);
  bar->setCaption(QStringLiteral("Yes"));
  auto* other = new PictureControl(&box);
  other->setCaption(QStringLiteral("No"));
  other->move(0, 40);
  box.show();
  SCOPED_TRACE("a skinned bar button");
  ExpectRing(MarkOf(bar, other));
}

// On a scaled screen the artwork is drawn at the screen's pixel ratio (sharp),
// and lays out at the size the windows expect.
// Widths are kept by font, DPI and text: at every scale, a kept width is the
// one the control's font metrics give now, also after its font changed (a step
// smaller as fitting takes it, or another family, weight or size) and back.
TEST(TextWidthTest, KeptWidthsAreTheFontMetricsOfTheFontAsItIsNow) {
  QWidget window;
  auto* button = new QPushButton(&window);
  auto* label = new QLabel(&window);
  const QFont designed = window.font();
  QFont bold = designed;
  bold.setBold(true);
  QFont pixels = designed;
  pixels.setPixelSize(13);
  QFont spaced = designed;
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  QFont other = designed;
  other.setFamilies({QStringLiteral("Monospace")});
  QFont narrow = designed;
  narrow.setPointSizeF(designed.pointSizeF() * 3);  // a caption that cannot fit: fitting steps it down
  const QFont fonts[] = {designed, bold, pixels, spaced, other, narrow, designed};
  const QString texts[] = {QStringLiteral("Save"), QStringLiteral("Save "), QStringLiteral("Show Defaults"),
                           QStringLiteral("WWWWWWWWWW"), QStringLiteral("iiiiiiiiii"), QString()};
  for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(label)}) {
    for (const QFont& font : fonts) {
      w->setFont(font);
      if (w == button && font == narrow) {
        button->setText(QStringLiteral("Show Defaults"));
        button->resize(20, 20);
        FitCaption(button);  // each step smaller is a font measured afresh
      }
      for (const QString& text : texts)
        for (int again = 0; again < 2; ++again)
          EXPECT_EQ(TextWidth(w, text), w->fontMetrics().horizontalAdvance(text))
              << w->metaObject()->className() << " " << w->font().toString().toStdString() << " \""
              << text.toStdString() << "\"";
    }
  }
}

TEST_F(WindowWalkTest, ArtworkIsDrawnAtTheScreensPixelRatio) {
  const QPixmap badge = LoadResPicture(139);
  EXPECT_EQ(badge.devicePixelRatio(), qApp->devicePixelRatio());
  EXPECT_EQ(badge.deviceIndependentSize().toSize(), QSize(165, 140));
  PictureControl shown;
  shown.setAutoSize(true);
  shown.setPicture(badge);
  EXPECT_EQ(shown.size(), QSize(165, 140));
  EXPECT_EQ(shown.image().size(), QSize(165, 140)) << "one pixel of the image per pixel of the layout";

  // A shaped picture button: at a fractional scale its shape's edge takes in
  // part of a screen pixel of the picture's white surround, which is never drawn.
  QWidget page;
  PictureControl help(&page);
  DressPictureButton(&help, res::HelpBook, res::HelpTip);
  const QRgb surround = help.image().pixel(0, 0);
  const qreal ratio = qApp->devicePixelRatio();
  QImage drawn((QSizeF(help.size()) * ratio).toSize(), QImage::Format_ARGB32);
  drawn.setDevicePixelRatio(ratio);
  drawn.fill(Qt::transparent);
  help.render(&drawn, QPoint(), help.mask(), QWidget::DrawChildren);
  int specks = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      specks += qAlpha(drawn.pixel(x, y)) > 0 && (drawn.pixel(x, y) & RGB_MASK) == (surround & RGB_MASK);
  EXPECT_EQ(specks, 0);
}

// Shows the page a control lies on, through its tab controls' tabs.
void ShowPageOf(QWidget* control) {
  QList<QPair<QTabWidget*, QWidget*>> chain;
  for (QWidget* c = control; c && c->parentWidget(); c = c->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(c->parentWidget()->parentWidget()); tabs && tabs->indexOf(c) >= 0)
      chain.prepend({tabs, c});
  for (const auto& [tabs, page] : chain) testsupport::ClickTab(tabs, tabs->indexOf(page));
  QApplication::processEvents();
}

// The pages whose controls change with a choice: the viewer's layouts, the
// import panel's seasons, the car manager's modes, the driver page's views,
// and the driver details window.
TEST_F(WindowWalkTest, EveryStateOfThePagesThatChangeShowsEveryControlWhole) {
  frmAI& w = StartAndLoad();
  w.show();
  web::SelectMainPage(w, false);
  QStringList faults;
  auto check = [&](QWidget* d) {
    QApplication::processEvents();
    for (const QString& f : windowcheck::Faults(d, kOverlays))
      if (!faults.contains(f)) faults << f;
  };
  ShowPageOf(w.opt(6));
  for (int layout : {6, 7}) {
    w.opt(layout)->setChecked(true);
    for (int kind : {6, 7})
      for (int i = 0; i < w.cbo(kind)->count(); ++i) {
        w.cbo(kind)->setCurrentIndex(i);
        check(&w);
      }
  }
  ShowPageOf(w.cbo(20));
  for (int i = 0; i < w.cbo(20)->count(); i += 3) {
    w.cbo(20)->setCurrentIndex(i);
    check(&w);
  }
  ShowPageOf(w.cbo(25));
  cars::EnterRemoveMode(w);
  check(&w);
  cars::EnterAddMode(w);
  check(&w);
  ShowPageOf(w.opt(3));
  w.opt(3)->setChecked(true);
  w.opt(5)->setChecked(true);
  check(&w);
  w.opt(2)->setChecked(true);
  std::unique_ptr<profiles::frmProfile> details;
  profiles::SetProfileWindowOpener([&](std::unique_ptr<profiles::frmProfile> f) {
    details = std::move(f);
    details->show();
  });
  drivers::ShowDriverProfile(w, 2);
  profiles::SetProfileWindowOpener({});
  ASSERT_TRUE(details);
  check(details.get());
  EXPECT_TRUE(faults.isEmpty()) << Report(faults).toStdString();
}

// The two trees compare files whose values and paths are long: every node
// shows whole (the tree scrolls sideways) and the caption boxes show where
// their paths end, the whole path in their tips.
TEST_F(WindowWalkTest, TheComparisonTreesShowLongValuesAndPathsWhole) {
  const QString folder = Path(QStringLiteral("d/Saved AI files of the long comparison season/with a second folder"));
  QDir().mkpath(folder);
  const QString compared = folder + QStringLiteral("/orvo_ai_compared_against_the_factory_values.ini");
  defaults::WriteDefaultAIFile(compared);
  QByteArray bytes = testsupport::ReadBytes(compared);
  bytes.replace("\r\n", "000000000000000000\r\n");  // every value many digits long
  testsupport::WriteBytes(compared, bytes);
  frmAI& w = StartAndLoad();
  w.show();
  web::SelectMainPage(w, false);
  StandardAIFilePath = compared;
  StandardAIWorkingCopy.clear();
  ShowPageOf(w.opt(6));
  w.opt(7)->setChecked(true);
  w.cbo(5)->setCurrentIndex(w.cbo(5)->findText(QStringLiteral("Standard")));
  QApplication::processEvents();
  ASSERT_GT(w.trv(1)->topLevelItemCount(), 0);
  for (int tree : {0, 1}) w.trv(tree)->expandAll();
  QStringList faults;
  Collect(faults, &w);
  EXPECT_GT(w.trv(1)->horizontalScrollBar()->maximum(), 0) << "the long values scroll sideways";
  EXPECT_TRUE(w.txt(5)->toolTip().startsWith(folder + QStringLiteral("/orvo_ai_compared_against"))) << "the whole path";
  EXPECT_LE(w.txt(5)->inputMethodQuery(Qt::ImCursorRectangle).toRect().right(), w.txt(5)->width()) << "the caption box shows where its path ends";
  StandardAIFilePath.clear();
  StandardAIWorkingCopy.clear();
  EXPECT_TRUE(faults.isEmpty()) << Report(faults).toStdString();
}

// Where each label of a page stands, and whether it wraps.
QString Layout(const QWidget* page) {
  QStringList out;
  for (const QLabel* l : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    const QRect g = l->geometry();
    out << QStringLiteral("%1 %2,%3 %4x%5%6")
               .arg(l->objectName())
               .arg(g.x())
               .arg(g.y())
               .arg(g.width())
               .arg(g.height())
               .arg(l->wordWrap() ? QStringLiteral(" wraps") : QString());
  }
  return out.join(QLatin1Char('\n'));
}

// While a Show Defaults or Show Standard button is held, its group's labels
// show the compare texts: whole, readable and clear of their row's controls.
// The sliders stand at their ends, where the differences and the values are longest;
// the standard files are the ones the program writes.
TEST_F(WindowWalkTest, TheCompareLabelsShowWholeWhileTheirButtonsAreHeld) {
  frmAI& w = StartAndLoad();
  w.show();
  web::SelectMainPage(w, false);
  StandardAIWorkingCopy = Path(QStringLiteral("standard_ai.svesk"));
  ASSERT_TRUE(ClaimWorkingCopy(StandardAIWorkingCopy).ours);  // as the program holds its standard's copy
  defaults::WriteDefaultAIFile(StandardAIWorkingCopy);
  StandardDriverWorkingCopy = Path(QStringLiteral("standard_driver.svesk"));
  testsupport::WriteBytes(StandardDriverWorkingCopy, DriverFileFixture());
  struct Held {
    QString group;
    int button;
  };
  QList<Held> buttons;
  for (const compare::CompareGroup& g : compare::CompareGroups())
    for (int b : {g.showDefaults, g.showStandard})
      if (b >= 0) buttons.append({g.group, b});
  buttons.append({compare::kDriverCharacter, kDriverCharacterDefaults});
  buttons.append({compare::kDriverMechanical, kDriverChancesDefaults});
  QStringList faults;
  for (const Held& held : buttons) {
    QPushButton* button = w.cmd(held.button);
    if (held.group == compare::kDriverCharacter && w.tabDrivers(0)->currentIndex() == 0)
      dialogs_->AnswerNo();  // leaving the moved AI sliders unsaved for the driver page
    ShowPageOf(button);
    for (bool atMaximum : {true, false}) {
      for (const compare::CompareRow* r : compare::RowsOf(held.group))
        if (QScrollBar* s = r->slider >= 0 ? w.hsc.Find(r->slider) : nullptr)
          s->setValue(atMaximum ? s->maximum() : s->minimum());
      const QString before = Layout(button->parentWidget());
      testsupport::Press(button);
      QApplication::processEvents();
      for (const QString& f : windowcheck::Faults(&w, kOverlays))
        if (const QString line = QStringLiteral("%1 held: %2").arg(button->text(), f); !faults.contains(line))
          faults << line;
      testsupport::Release(button);
      EXPECT_EQ(Layout(button->parentWidget()), before) << "the release gives the page its layout back";
    }
  }
  StandardAIWorkingCopy.clear();
  StandardDriverWorkingCopy.clear();
  EXPECT_TRUE(faults.isEmpty()) << Report(faults).toStdString();
}

// The car manager's remove mode showing a package's car installed in its team's folder.
TEST_F(WindowWalkTest, TheCarManagerWithAnInstalledPackageShowsEveryControlWhole) {
  for (const char* team : {"brabham", "brm", "coventry", "eagle", "ferrari", "lotus", "murasama"}) {
    QDir().mkpath(sim + "cars/cars67/" + team);
    testsupport::WriteBytes(sim + "cars/cars67/" + team + "/" + team + ".dat", "dat");
  }
  const QString package = Path(QStringLiteral("d/cars/addons/Crimson 67"));
  QDir().mkpath(package + "/Complete Car");
  testsupport::WriteBytes(package + "/veskcar.vesk",
                          "[header]\r\nteam = Ferrari\r\n[files]\r\nfile1desc = Complete Car\r\n"
                          "completecar = car\r\n1 = veskferrari1\r\n");
  testsupport::WriteBytes(package + "/veskferrari1.vesk", "A crimson car of the season, for the walk.\r\n");
  testsupport::WriteBytes(package + "/Complete Car/fer12.3do", "model");
  frmAI& w = StartAndLoad();
  w.show();
  web::SelectMainPage(w, false);
  ShowPageOf(w.cbo(24));
  w.dir(0)->setPath(package);
  QStringList faults;
  Collect(faults, &w);
  testsupport::Click(w.cmd(kInstallFiles));
  testsupport::Click(w.cmd(kRemoveMode));
  ASSERT_EQ(w.cbo(25)->count(), 1) << "the package's car is installed";
  Collect(faults, &w);
  EXPECT_TRUE(faults.isEmpty()) << Report(faults).toStdString();
}

// The start's splash window and the car installer's team chooser.
TEST_F(WindowWalkTest, TheSplashAndTheTeamChooserShowEveryControlWhole) {
  frmAI& w = StartAndLoad();
  w.show();
  QStringList faults;
  frmSplash splash([] {});
  splash.setAttribute(Qt::WA_DeleteOnClose, false);
  splash.Load();
  splash.tmr(0)->stop();
  splash.show();
  Collect(faults, &splash);
  frmTeamFolder chooser(&w);
  chooser.show();
  Collect(faults, &chooser);
  EXPECT_TRUE(faults.isEmpty()) << Report(faults).toStdString();
}

// The character, its word balloon with a long sentence, and its command menu
// in each of the tutorial modes the pages set.
TEST_F(WindowWalkTest, TheAssistantsWindowsShowEveryControlWhole) {
  frmAI& w = StartAndLoad();
  w.WaitForCharacter();  // the window's own, before this test's is put in
  w.show();
  w.tmr(0)->stop();
  w.tmr(2)->stop();
  using assistant::AssistantAgent;
  auto owned = std::make_unique<AssistantAgent>(nullptr, AssistantAgent::Timing::Instant);
  AssistantAgent* agent = owned.get();
  w.assistant.AssistantCharacter = std::move(owned);
  assistant::ConnectCharacter(w);
  agent->SetAnchor(&w);
  agent->ShowCharacter();
  for (int i = 0; i < 200 && !agent->Idle(); ++i) QApplication::processEvents();
  QStringList faults;
  assistant::CharacterWindow* character = agent->Window();
  Collect(faults, character);
  assistant::Balloon* balloon = character->BalloonWindow();
  balloon->SetHtml(QStringLiteral("These are the values that the simulation gives every computer-driven car when "
                                  "it leaves the pits: hold <b>Show Defaults</b> to see them beside yours."));
  balloon->ShowBeside(character->geometry());
  Collect(faults, balloon);
  balloon->Withdraw();
  for (int mode = 0; mode <= kLastTutorialMode; ++mode) {
    assistant::BuildCommandMenu(w, mode);
    emit character->MenuWanted(character->geometry().center());
    QMenu* menu = character->OpenMenu();
    ASSERT_TRUE(menu) << "mode " << mode;
    Collect(faults, menu);
    menu->close();
  }
  EXPECT_TRUE(faults.isEmpty()) << Report(faults).toStdString();
}

// The range advice of the chance sliders in each of its colours (too low, lower
// than recommended, within, higher, too high): each reads against the page
// behind its label.
TEST_F(WindowWalkTest, TheRangeAdviceColoursReadAgainstTheirPage) {
  frmAI& w = StartAndLoad();
  w.show();
  web::SelectMainPage(w, false);
  QStringList faults;
  for (const catalogue::SliderRow& row : catalogue::Sliders()) {
    if (!row.rangeAdvice) continue;
    QScrollBar* slider = w.hsc(row.slider);
    ShowPageOf(slider);
    for (int position : {2, 5, 10, 18, 25}) {
      slider->setValue(position);
      QApplication::processEvents();
      QLabel* label = w.lbl(row.label);
      const QColor text = label->palette().color(QPalette::WindowText);
      const QColor page = windowcheck::BehindText(label);
      if (const double c = windowcheck::Contrast(text, page); c < windowcheck::kReadableContrast)
        faults << QStringLiteral("%1 at %2: %3 on %4 is %5:1")
                      .arg(QString::fromLatin1(row.key))
                      .arg(position)
                      .arg(text.name(), page.name())
                      .arg(c, 0, 'f', 2);
    }
  }
  EXPECT_TRUE(faults.isEmpty()) << Report(faults).toStdString();
}

// Texts in a colour of their own read against what they stand on: the about
// box's warning on its texture, the chart's names on the red fill with the
// pictures off, the main menu's check boxes (their boxes) on its navy.
TEST_F(WindowWalkTest, ColouredTextsReadAgainstWhatTheyStandOn) {
  frmAI& w = StartAndLoad();
  w.show();
  QStringList faults;
  const auto check = [&](const QString& what, const QColor& text, const QColor& behind) {
    if (const double c = windowcheck::Contrast(text, behind); c < windowcheck::kReadableContrast)
      faults << QStringLiteral("%1: %2 on %3 is %4:1").arg(what, text.name(), behind.name()).arg(c, 0, 'f', 2);
  };
  {
    frmAbout about(&w);
    about.Load();
    about.show();
    QApplication::processEvents();
    QLabel* warning = about.lbl(3);
    check(QStringLiteral("about box warning"), warning->palette().color(QPalette::WindowText),
          windowcheck::BehindText(warning));
  }
  web::SelectMainPage(w, false);
  ShowPageOf(w.pgb(0));
  // With the pictures on (the default) each name against the pixels under its letters.
  w.chk(1)->setChecked(true);
  QApplication::processEvents();
  int named = 0;
  for (int i : w.pgb.MadeIndexes()) {
    BarControl* bar = w.pgb(i);
    if (!bar->isVisible() || bar->caption().isEmpty()) continue;
    ++named;
    if (const double c = windowcheck::ContrastUnderText(bar, QPalette::WindowText); c < windowcheck::kReadableContrast)
      faults << QStringLiteral("chart name %1 on its picture: %2:1").arg(bar->caption()).arg(c, 0, 'f', 2);
  }
  EXPECT_GT(named, 0);
  w.chk(1)->setChecked(false);
  QApplication::processEvents();
  check(QStringLiteral("chart name on its bar"), w.pgb(0)->palette().color(QPalette::WindowText), w.pgb(0)->fillColor());
  for (int box : {23, 25}) {
    QCheckBox* c = w.chk(box);
    check(QStringLiteral("main menu %1 box").arg(c->objectName()), c->palette().color(QPalette::Base),
          c->parentWidget()->palette().color(QPalette::Window));
    check(QStringLiteral("main menu %1 mark").arg(c->objectName()), c->palette().color(QPalette::Text),
          c->palette().color(QPalette::Base));
  }
  EXPECT_TRUE(faults.isEmpty()) << Report(faults).toStdString();
}

// Each dialog and skinned window of the program, shown as it opens.
TEST_F(WindowWalkTest, EveryDialogShowsEveryControlWhole) {
  frmAI& w = StartAndLoad();
  w.show();
  QStringList faults;
  auto check = [&](QWidget* d) {
    d->show();
    QApplication::processEvents();
    faults << windowcheck::Faults(d, kOverlays);
    d->hide();
  };
  {
    frmYesNo question(&w);
    question.SetMyWidth(4300);
    question.SetMyHeight(1700);
    question.SetMessage(LoadResString(142) + QStringLiteral("\nAurelien Maesvelt with Beat Ferroux-Lindqvist?"));
    check(&question);
  }
  {
    frmMsgBox message(&w);
    message.SetMessage(LoadResString(113));
    check(&message);
  }
  {
    frmFile picker(&w);
    picker.SetPath(sim);
    picker.SetPattern(QStringLiteral("*.ini"));
    picker.SetTopCaption(QStringLiteral(" Please select the orvo_ai.ini file..."));
    check(&picker);
  }
  {
    frmAbout about(&w);
    about.Load();
    check(&about);
  }
  {
    web::frmURL address(&w);
    address.Form_Load();
    check(&address);
  }
  {
    cars::frmCarFolder changer(&w);
    changer.Form_Load();
    check(&changer);
  }
  web::ShowHelpFile();
  check(web::CurrentHelpWindow());
  web::frmBrowser* browser = web::OpenBrowser(QStringLiteral("https://vesk.example"), 1500, 1200, 9000, 6000, false,
                                              [](const QString&) { return false; });
  check(browser);
  browser->close();
  EXPECT_TRUE(faults.isEmpty()) << Report(faults).toStdString();
}

// ---- the installer's team chooser, the plain bars' keys, the Cars page's badge

// The dialog seam of the tests, except that the installer's question for a
// team opens the real chooser.
class RealTeamChooser : public testsupport::ScriptedDialogs {
 public:
  QString ChooseTeam() override { return real_.ChooseTeam(); }

 private:
  QtDialogs real_;
};

// A package whose "team =" is empty, then "Add Files": the chooser opens
// textured, with no error box and every control whole.
TEST_F(WindowWalkTest, TheTeamChooserOpensAsTheInstallerOpensIt) {
  const QString package = Path(QStringLiteral("d/cars/addons/Nameless 67"));
  QDir().mkpath(package + "/Complete Car");
  testsupport::WriteBytes(package + "/veskcar.vesk",
                          "[header]\r\nteam = \r\n[files]\r\nfile1desc = Complete Car\r\ncompletecar = car\r\n");
  frmAI& w = StartAndLoad();
  w.show();
  web::SelectMainPage(w, false);
  ShowPageOf(w.cbo(24));
  w.dir(0)->setPath(package);
  ASSERT_EQ(w.cbo(24)->count(), 1);
  dialogs_.reset();
  RealTeamChooser seam;
  QStringList faults;
  int colours = 0;
  bool opened = false;
  testsupport::WhenModal([&](QWidget* m) {
    auto* chooser = qobject_cast<frmTeamFolder*>(m);
    ASSERT_NE(chooser, nullptr);
    opened = true;
    Collect(faults, chooser);
    QSet<QRgb> seen;
    const QImage surface = chooser->surface().toImage();
    for (int y = 0; y < surface.height(); y += 3)
      for (int x = 0; x < surface.width(); x += 3) seen.insert(surface.pixel(x, y));
    colours = int(seen.size());
    testsupport::PressKeyInWindow(chooser, Qt::Key_Escape);
  });
  testsupport::Click(w.cmd(kInstallFiles));
  EXPECT_TRUE(opened);
  EXPECT_TRUE(seam.Texts().isEmpty()) << seam.Texts().join(QLatin1Char('\n')).toStdString();
  EXPECT_GT(colours, 8) << "the granite texture is painted";
  EXPECT_TRUE(faults.isEmpty()) << Report(faults).toStdString();
}

// The website address dialog and the car folder changer: Tab reaches both
// bars, Enter accepts from the text box, Escape cancels.
TEST_F(WindowWalkTest, TheAddressDialogAndTheCarFolderChangerAnswerTheKeys) {
  frmAI& w = StartAndLoad();
  w.show();
  auto tabReaches = [](QWidget* window, QWidget* from, QWidget* bar) {
    from->setFocus();
    for (int i = 0; i < 20 && window->focusWidget() != bar; ++i) testsupport::PressKeyInWindow(window, Qt::Key_Tab);
    return window->focusWidget() == bar;
  };
  {
    web::frmURL address(&w);
    address.Form_Load();
    address.show();
    QApplication::processEvents();
    EXPECT_TRUE(tabReaches(&address, address.txt(0), address.img(0)));
    EXPECT_TRUE(tabReaches(&address, address.txt(0), address.img(1)));
    address.txt(0)->setFocus();
    address.txt(0)->setText(QStringLiteral("https://vesk.example/new"));
    testsupport::PressKeyInWindow(&address, Qt::Key_Return);
    EXPECT_FALSE(address.isVisible()) << "Enter accepts";
    EXPECT_EQ(WebsiteURL, QStringLiteral("https://vesk.example/new"));
    address.show();
    address.txt(0)->setText(QStringLiteral("https://vesk.example/other"));
    testsupport::PressKeyInWindow(&address, Qt::Key_Escape);
    EXPECT_FALSE(address.isVisible()) << "Escape cancels";
    EXPECT_EQ(WebsiteURL, QStringLiteral("https://vesk.example/new"));
  }
  {
    cars::frmCarFolder changer(&w);
    changer.Form_Load();
    changer.show();
    QApplication::processEvents();
    EXPECT_TRUE(tabReaches(&changer, changer.txt(0), changer.img(0)));
    EXPECT_TRUE(tabReaches(&changer, changer.txt(0), changer.img(1)));
    changer.txt(0)->setFocus();
    testsupport::PressKeyInWindow(&changer, Qt::Key_Return);
    EXPECT_EQ(dialogs_->Texts(), QStringList{QStringLiteral("Please enter the new name for the Current Car Folder.")})
        << "Enter from the name box accepts, and the empty name is asked for";
    EXPECT_TRUE(changer.isVisible());
    testsupport::PressKeyInWindow(&changer, Qt::Key_Escape);
    EXPECT_FALSE(changer.isVisible()) << "Escape cancels";
  }
}

// The Cars page shows one product-name badge (the name over its shadow) and
// one help button, in the add mode and in the remove mode.
TEST_F(WindowWalkTest, TheCarsPageShowsOneBadgeAndOneHelpButtonInEachMode) {
  frmAI& w = StartAndLoad();
  w.show();
  web::SelectMainPage(w, false);
  ShowPageOf(w.cbo(24));
  auto shown = [&](const char* mode) {
    QApplication::processEvents();
    int names = 0, helps = 0;
    for (QLabel* l : w.fra(99)->findChildren<QLabel*>())
      if (l->isVisible() && l->text() == QStringLiteral("Tavrin2")) ++names;
    for (int i : {4, 5})
      if (w.pic(i)->isVisible()) ++helps;
    EXPECT_EQ(names, 2) << mode << ": the name and its shadow, once";
    EXPECT_EQ(helps, 1) << mode;
  };
  shown("add mode");
  testsupport::Click(w.cmd(kRemoveMode));
  shown("remove mode");
}

// ---- the keyboard alone: every stop shows its ring, every action is reached

// What shows the focus of a control: its picture with the focus against its
// picture without (the focus on the window), on the part that marks it (the
// current tab of a tab bar). A fault's text, or nothing when a ring of dark
// and light pixels, at least half its bounding outline, shows.
QString RingFault(QWidget* c, QWidget& window) {
  const QString name = c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
  window.setFocus();
  QApplication::processEvents();
  QImage without = c->grab().toImage().convertToFormat(QImage::Format_RGB32);
  c->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  if (!c->hasFocus()) return name + QStringLiteral(" takes no focus");
  QImage with = c->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (with.size() != without.size()) return name + QStringLiteral(" changes size");
  if (auto* bar = qobject_cast<QTabBar*>(c)) {
    const qreal ratio = with.devicePixelRatio();
    const QRect tab = bar->tabRect(bar->currentIndex());
    const QRect part(tab.topLeft() * ratio, tab.size() * ratio);
    with = with.copy(part);
    without = without.copy(part);
  }
  QRect changed;
  int count = 0, dark = 0, light = 0;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x) {
      if (with.pixel(x, y) == without.pixel(x, y)) continue;
      changed |= QRect(x, y, 1, 1);
      ++count;
      dark += qGray(with.pixel(x, y)) < 64;
      light += qGray(with.pixel(x, y)) > 192;
    }
  const int outline = (changed.width() + changed.height()) * 2;
  if (changed.width() < 6 || changed.height() < 6 || count < outline / 2 || dark < outline / 8 || light < outline / 8)
    return QStringLiteral("%1: no ring (%2 pixels changed in %3x%4, %5 dark, %6 light)")
        .arg(name)
        .arg(count)
        .arg(changed.width())
        .arg(changed.height())
        .arg(dark)
        .arg(light);
  return {};
}

// The focused control of the window, if it is shown in front and ringed; else the fault.
QString FocusFault(QWidget& window) {
  QWidget* c = window.focusWidget();
  if (!c) return QStringLiteral("no control has the focus");
  if (!c->isVisible()) return c->objectName() + QStringLiteral(" has the focus unseen");
  QWidget* at = window.childAt(c->mapTo(&window, c->rect().center()));
  if (at != c && !c->isAncestorOf(at))
    return c->objectName() + QStringLiteral(" has the focus under ") + (at ? at->objectName() : QString());
  return RingFault(c, window);
}

// Tab after Tab round the page shown (as many presses as it has stops), each
// control reached shown and ringed; from the page's first control, where a
// page change puts the focus.
void WalkByTab(QWidget& window, const QString& page, QStringList& faults) {
  QList<QWidget*> stops;
  CoveredFocusStops(window, &stops);
  if (stops.isEmpty()) return;
  for (int i = 0; i < stops.size(); ++i) {
    testsupport::PressKeyInWindow(&window, Qt::Key_Tab);
    QApplication::processEvents();
    if (const QString f = FocusFault(window); !f.isEmpty() && !faults.contains(page + QStringLiteral(": ") + f))
      faults << page + QStringLiteral(": ") + f;
  }
}

// Every page, the main menu's and every page of every tab control, with the
// file picker: after a page change the focus is on a control shown in front
// and ringed, and so after every Tab from there; every stop shows the ring,
// empty boxes and lists, link labels, help pictures and tab headers included.
TEST_F(WindowWalkTest, EveryFocusStopOfEveryPageShowsTheRing) {
  frmAI& w = StartAndLoad();
  w.show();
  w.activateWindow();
  QApplication::setActiveWindow(&w);
  QApplication::processEvents();
  QStringList faults;
  const auto afterChange = [&](const QString& page) {
    QApplication::processEvents();
    if (const QString f = FocusFault(w); !f.isEmpty()) faults << page + QStringLiteral(" (after the change): ") + f;
    WalkByTab(w, page, faults);
  };
  // From the main menu by the keyboard: its buttons with Space.
  for (const auto& [button, page] : {std::pair{190, "File Management"}, std::pair{201, "Carset Management"}}) {
    web::ShowStartPanel(w);
    QApplication::processEvents();
    w.cmd(button)->setFocus(Qt::TabFocusReason);
    testsupport::PressKeyInWindow(&w, Qt::Key_Space);
    afterChange(QString::fromLatin1(page));
  }
  web::ShowStartPanel(w);
  QApplication::processEvents();
  w.cmd(190)->setFocus(Qt::TabFocusReason);
  WalkByTab(w, QStringLiteral("the main menu"), faults);
  // Every page of the editing tabs, each shown as a click on its tab shows it.
  web::SelectMainPage(w, false);
  int pages = 0;
  windowcheck::WalkTabs(w.tabDrivers(0), [&] {
    ++pages;
    const QString page = QStringLiteral("page %1").arg(pages);
    if (QWidget* first = FocusFirstControl(w.tabDrivers(0)->currentWidget()))
      afterChange(page + QStringLiteral(" from ") + first->objectName());
  });
  EXPECT_GE(pages, 10);
  // The file picker: its list has the focus at opening, and shows it from then on.
  {
    frmFile picker(&w);
    picker.SetPath(sim);
    picker.SetPattern(QStringLiteral("*.ini"));
    picker.SetTopCaption(QStringLiteral(" Please select the orvo_ai.ini file..."));
    QStringList pickerFaults;
    QTimer::singleShot(0, &picker, [&] {
      QApplication::setActiveWindow(&picker);
      QApplication::processEvents();
      if (const QString f = FocusFault(picker); !f.isEmpty()) pickerFaults << QStringLiteral("the file picker at opening: ") + f;
      WalkByTab(picker, QStringLiteral("the file picker"), pickerFaults);
      picker.reject();
    });
    picker.exec();
    faults += pickerFaults;
  }
  EXPECT_TRUE(faults.isEmpty()) << Report(faults).toStdString();
}

// The keyboard alone reaches every action of the main menu, the Cars page and
// the file page: the website link, the help pictures and the car folder
// picture take the focus after the controls the lessons press and answer
// Space and Enter; the New AI File panel's name box answers Escape as Cancel
// and Enter as Save.
TEST_F(WindowWalkTest, TheKeyboardReachesTheLinksTheHelpTheChangerAndTheNamePanel) {
  frmAI& w = StartAndLoad();
  web::SetHostFilter(w, [](const QString&) { return false; });
  w.web.InternetConnected = true;
  w.web.InternetHelp = false;
  w.show();
  QApplication::setActiveWindow(&w);
  QApplication::processEvents();
  // Tabs from a control until the target has the focus; the number of presses, or -1.
  const auto tabTo = [&](QWidget* from, QWidget* target) {
    from->setFocus(Qt::TabFocusReason);
    for (int i = 1; i <= 60; ++i) {
      testsupport::PressKeyInWindow(&w, Qt::Key_Tab);
      if (w.focusWidget() == target) return i;
    }
    return -1;
  };
  const auto browsers = [] {
    int n = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) n += qobject_cast<web::frmBrowser*>(top) != nullptr;
    return n;
  };

  // The main menu: its five controls first, as the lessons know them, then the help and the website.
  web::ShowStartPanel(w);
  QApplication::processEvents();
  EXPECT_EQ(tabTo(w.cmd(190), w.chk(23)), 4);
  EXPECT_GT(tabTo(w.cmd(190), w.pic(3)), 4);
  EXPECT_GT(tabTo(w.cmd(190), w.lbl(706)), 4);
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    SCOPED_TRACE(int(key));
    const int before = browsers();
    ASSERT_GT(tabTo(w.cmd(190), w.lbl(706)), 0);
    testsupport::PressKeyInWindow(&w, key);
    QApplication::processEvents();
    EXPECT_EQ(browsers(), before + 1) << "the website opens";
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<web::frmBrowser*>(top)) top->deleteLater();
    QApplication::processEvents();

    if (web::CurrentHelpWindow()) web::CurrentHelpWindow()->hide();
    ASSERT_GT(tabTo(w.cmd(190), w.pic(3)), 0);
    testsupport::PressKeyInWindow(&w, key);
    QApplication::processEvents();
    ASSERT_TRUE(web::CurrentHelpWindow());
    EXPECT_TRUE(web::CurrentHelpWindow()->isVisible()) << "the help opens";
    web::CurrentHelpWindow()->hide();
    QApplication::setActiveWindow(&w);
  }

  // The Cars page: the folder picture opens the car folder changer.
  web::SelectMainPage(w, false);
  ShowPageOf(w.cbo(24));
  ASSERT_TRUE(w.pic(6)->isVisible());
  QWidget* first = FocusFirstControl(w.fra(95)->parentWidget());
  ASSERT_NE(first, nullptr);
  ASSERT_GT(tabTo(first, w.pic(6)), 0);
  QString opened;
  QTimer::singleShot(0, &w, [&] {
    if (auto* changer = qobject_cast<cars::frmCarFolder*>(QApplication::activeModalWidget())) {
      opened = changer->windowTitle();
      changer->reject();
    }
  });
  testsupport::PressKeyInWindow(&w, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(opened.isNull()) << "the changer opens";

  // The file page: Create File... by Space, a name, Escape leaves the panel; again, Enter saves.
  web::SelectMainPage(w, true);
  QApplication::processEvents();
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
    SCOPED_TRACE(int(key));
    w.cmd(169)->setFocus(Qt::TabFocusReason);
    testsupport::PressKeyInWindow(&w, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_TRUE(w.fra(11)->isVisible());
    ASSERT_EQ(w.focusWidget(), w.txt(3));
    for (QChar ch : QStringLiteral("bykeys")) QTest::keyClick(w.txt(3), ch.toLatin1());
    testsupport::PressKeyInWindow(&w, key);
    QApplication::processEvents();
    EXPECT_FALSE(w.fra(11)->isVisible());
    EXPECT_EQ(QFileInfo::exists(sim + QStringLiteral("ai_bykeys.ini")), key == Qt::Key_Return);
    ASSERT_TRUE(w.focusWidget());
    EXPECT_TRUE(w.focusWidget()->isVisible()) << "the focus stays where it shows";
  }
}

TEST(WalkRunScale, IsTheScaleTheRowIsNamedFor) { tavrin::ExpectTheScaleTheRunIsNamedFor(); }

}  // namespace
}  // namespace mainwindowtest
