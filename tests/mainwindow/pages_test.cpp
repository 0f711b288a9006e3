// The pages of tabs nobody has opened are made when first needed: their tab's
// first show, or a lookup of one of their controls (made hidden then), and the
// load's steps for them wait and run on the page as they would have at load.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "app/inifile.h"
#include "app/windowdesign.h"
#include "assistant/assistant.h"
#include "cars/carmanager.h"
#include "catalogue/catalogue_routes.h"
#include "catalogue/cataloguetable.h"
#include "catalogue/catalogueview.h"
#include "drivers/drivereditor.h"
#include "files/filemanagement.h"
#include "mainwindow_fixture.h"
#include "platform/ini.h"
#include "profiles/profiles.h"
#include "seasons/seasons.h"
#include "tracks/gridpage.h"
#include "tracks/trackai.h"
#include "viewer/viewer.h"
#include "web/mainmenu.h"

namespace mainwindowtest {
namespace {

struct LazyPage {
  QString page;
  std::vector<std::pair<int, int>> tabs;  // (tab control, tab) from tabDrivers(0) down to the page
  const char* array;                      // a control of the page to look up
  int index;
  // The other pages the same tab shows, made before it (their controls come
  // first in the focus order, as when they were made at start).
  QStringList sharing = {};
};

const LazyPage kLazyPages[] = {
    {cars::kPage, {{0, 3}, {19, 2}}, "cmd", 194},
    {seasons::kPage, {{0, 2}, {4, 1}}, "cmd", seasons::kImportButton, {drivers::kPage}},
    {viewer::kPage, {{0, 2}, {4, 3}}, "cbo", 6},
    {profiles::kPage, {{0, 2}, {4, 2}}, "cbo", 3},
    {drivers::kPage, {{0, 1}, {3, 1}}, "hsc", 17},
    {files::kPage, {{0, 2}, {4, 0}}, "txt", 0},
    {tracks::kPage, {{0, 3}, {19, 0}}, "hsc", 317},
    {tracks::kGridPage, {{0, 3}, {19, 1}}, "hsc", 316},
    // Parameter pages: one four tabs deep, one three tabs deep, the switches.
    {catalogue::PageName(61), {{0, 0}, {1, 0}, {8, 0}, {18, 1}}, "hsc", 300},
    {catalogue::PageName(3), {{0, 0}, {1, 4}, {2, 0}}, "lbl", 0},
    {catalogue::PageName(31), {{0, 0}, {1, 3}, {9, 2}}, "chk", 2},
};

const LazyPage& Row(const QString& page) {
  return *std::find_if(std::begin(kLazyPages), std::end(kLazyPages), [&](const LazyPage& p) { return p.page == page; });
}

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
  // Its tabs chosen, the innermost first, while the main menu still stands
  // over the pages, then the menu put away.
  void ShowTab(frmAI& w, const LazyPage& p) {
    for (auto t = p.tabs.rbegin(); t != p.tabs.rend(); ++t) w.tabDrivers(t->first)->setCurrentIndex(t->second);
    w.fra(kMainMenu)->hide();
    QApplication::processEvents();
  }
  static constexpr int kMainMenu = 83;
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
    EXPECT_EQ(w.pages.MadePages(), p.sharing + QStringList{p.page});
    EXPECT_TRUE(LookUp(w, p)->isVisible());
    window.reset();
  }
}

// The program loads the window, then shows it with the main menu over the
// pages: that show makes nothing. A lookup under the menu makes its own page
// only; putting the menu away makes the page that then shows, and shows it.
TEST_F(PagesTest, TheWindowShownUnderTheMainMenuMakesThePageItCoversWhenTheMenuGoes) {
  frmAI& w = StartAndLoad();
  w.show();
  QApplication::processEvents();
  ASSERT_TRUE(w.fra(kMainMenu)->isVisible());
  EXPECT_EQ(w.pages.MadePages(), QStringList());
  const LazyPage& looked = Row(tracks::kPage);
  ASSERT_NE(LookUp(w, looked), nullptr);
  EXPECT_EQ(w.pages.MadePages(), QStringList{looked.page});
  w.fra(kMainMenu)->hide();
  QApplication::processEvents();
  const QString covered = catalogue::PageName(catalogue::Info(catalogue::Group::DrivingStyle).frame);
  EXPECT_EQ(w.pages.MadePages(), (QStringList{looked.page, covered}));
  ASSERT_FALSE(w.pages.Controls(covered).empty());
  const auto& [array, index] = w.pages.Controls(covered).front();
  EXPECT_TRUE(FindWindowControl(w, array, index)->isVisible());
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QLatin1Char('|')).toStdString();
}

// The assistant's request completion looks up a button only for a press it
// is armed for: the others leave the button's page unmade.
TEST_F(PagesTest, TheAssistantsUnarmedPressesMakeNoPage) {
  frmAI& w = StartAndLoad();
  auto& a = w.assistant;
  QList<int> pressed;
  a.PressButton = [&](int button) { pressed << button; };
  int request = 100;
  for (int* slot : {&a.AIFileCreateRequest, &a.AIFileSaveRequest, &a.DriverFileCreateRequest, &a.DriverFileSaveRequest}) {
    *slot = ++request;
    tavrin::assistant::Agent1_RequestComplete(w, request);
  }
  EXPECT_EQ(w.pages.MadePages(), QStringList());
  EXPECT_TRUE(pressed.isEmpty());
  // An armed press looks its button up, which makes the button's page.
  a.PressAIFileSave = true;
  tavrin::assistant::Agent1_RequestComplete(w, a.AIFileSaveRequest);
  EXPECT_EQ(w.pages.MadePages(), QStringList{files::kPage});
}

// The cover's and the tabs' watchers go with the page list, which the window
// destroys before its frames: a window destroyed with the cover up, after it
// was put away and brought back, or with a tab's page shown, reads nothing
// freed on its way out (the sanitized run catches any read).
TEST_F(PagesTest, AWindowIsDestroyedAfterItsCoverWasShownAndHidden) {
  const LazyPage& p = Row(tracks::kPage);
  for (int shownAgain = 0; shownAgain < 2; ++shownAgain) {
    SCOPED_TRACE(shownAgain);
    frmAI& w = ShownAndLoaded();
    ShowTab(w, p);
    ASSERT_TRUE(w.pages.Made(p.page));
    if (shownAgain) {
      w.fra(kMainMenu)->show();
      QApplication::processEvents();
    }
    window.reset();
  }
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QLatin1Char('|')).toStdString();
}

// Leaving commits the driver working copy: with the page never made nothing
// of it is needed, and the file written is the same.
TEST_F(PagesTest, TheDriverFileCommittedBeforeThePageWasShownHasTheSameBytes) {
  QByteArray committed[2];
  for (bool madeFirst : {true, false}) {
    SCOPED_TRACE(madeFirst);
    EXPECT_EQ(Main(), StartupOutcome::ShowSplash);
    MakeWindow();
    window->doors.drivers = &drivers::Door();
    if (madeFirst) window->pages.Make(drivers::kPage);
    window->show();
    QApplication::processEvents();
    // A tick of "Overwrite driver.ini" marks the driver file for the commit.
    window->chk(12)->setChecked(false);
    window->chk(12)->setChecked(true);
    dialogs_->AnswerYes();  // shut down
    dialogs_->AnswerYes();  // overwrite the simulation's files
    EXPECT_TRUE(window->close());
    EXPECT_EQ(window->pages.Made(drivers::kPage), madeFirst);
    const QString file = sim + QStringLiteral("driver.ini");
    EXPECT_TRUE(platform::files::FileExists(file + QStringLiteral("_backup")));
    committed[madeFirst] = testsupport::ReadBytes(file);
    window.reset();
    platform::files::DeleteFile(file + QStringLiteral("_backup"));
    testsupport::WriteBytes(file, DriverFileFixture());
  }
  EXPECT_EQ(committed[0], committed[1]);
  EXPECT_FALSE(committed[0].isEmpty());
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

// ---- the close stores and commits what the pages nobody opened would hold,
// without making them.

struct CloseCase {
  const char* name;
  const char* carFolder;    // stored for the car manager, below the test folder (none: nothing stored)
  const char* aiOverwrite;  // the stored "Overwrite orvo_ai.ini" (none: the default)
};

const CloseCase kCloseCases[] = {
    {"nothingStored", nullptr, nullptr},
    {"folderOnAnotherDrive", "d/cars/addons", "0"},
    {"folderWithATrailingSlash", "d/cars/addons/", "1"},
    {"folderGone", "d/cars/sold", "0"},
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ClosePagesTest : public PagesTest, public ::testing::WithParamInterface<CloseCase> {
 protected:
  // Every file of the settings store, each name followed by its bytes.
  QByteArray StoredSettings() const {
    QByteArray out;
    QDirIterator it(Path(QStringLiteral("settings")), QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) files << it.next();
    files.sort();
    for (const QString& f : files) out += f.toUtf8() + '\n' + testsupport::ReadBytes(f);
    return out;
  }
  // A fresh store holding the case's settings, the simulation's AI file as
  // installed and the user's own AI file (one value apart) as the current one.
  void Prepare(const CloseCase& c) {
    QDir(Path(QStringLiteral("settings"))).removeRecursively();
    platform::ini::ClearCache();
    defaults::WriteDefaultAIFile(SimAIFile());
    for (const QString& backup : QDir(sim).entryList({QStringLiteral("*_backup")}, QDir::Files))
      QFile::remove(sim + backup);
    defaults::WriteDefaultAIFile(OwnAIFile());
    ASSERT_TRUE(WriteIniValue(QStringLiteral("behavior"), QStringLiteral("min_dlat_sep_front"), QStringLiteral("3.1"),
                              OwnAIFile()));
    RegWrite(reg::SectionTavrin, reg::AIIniFile, OwnAIFile());
    if (c.carFolder) RegWrite(reg::SectionTavrin, reg::CarManagerDirectory, Path(QString::fromLatin1(c.carFolder)));
    if (c.aiOverwrite) RegWrite(reg::SectionTavrin, reg::AIOverwrite, QString::fromLatin1(c.aiOverwrite));
  }
  QString SimAIFile() const { return sim + QStringLiteral("orvo_ai.ini"); }
  QString OwnAIFile() const { return sim + QStringLiteral("own_ai.ini"); }
};

TEST_P(ClosePagesTest, TheCloseStoresAndCommitsTheSameWithoutMakingThePages) {
  const CloseCase& c = GetParam();
  QByteArray settings[2], simFile[2];
  for (const bool madeFirst : {true, false}) {
    SCOPED_TRACE(madeFirst ? "car manager and Programs made" : "never made");
    Prepare(c);
    frmAI& w = ShownAndLoaded();
    if (madeFirst) {
      w.pages.Make(cars::kPage);
      w.pages.Make(files::kPage);
    }
    // An edit to commit: "Overwrite" decides whether the simulation's file takes it too.
    w.saving.AIFileChanged = true;
    dialogs_->AnswerYes();  // shut down
    dialogs_->AnswerYes();  // overwrite the files
    EXPECT_TRUE(w.close());
    if (!madeFirst) EXPECT_EQ(w.pages.MadePages(), QStringList());
    settings[madeFirst] = StoredSettings();
    simFile[madeFirst] = testsupport::ReadBytes(SimAIFile());
    window.reset();
  }
  EXPECT_EQ(settings[false], settings[true]);
  EXPECT_EQ(simFile[false], simFile[true]);
  // The folder the car manager would have opened on; the simulation's file overwritten when ticked.
  const bool opens = c.carFolder && QString::fromLatin1(c.carFolder) != QLatin1String("d/cars/sold");
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::CarManagerDirectory),
            QDir::cleanPath(opens ? Path(QString::fromLatin1(c.carFolder)) : sim));
  const bool overwrite = !c.aiOverwrite || QByteArray(c.aiOverwrite) == "1";
  EXPECT_EQ(simFile[false] == testsupport::ReadBytes(OwnAIFile()), overwrite);
}

INSTANTIATE_TEST_SUITE_P(Stored, ClosePagesTest, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The folder the load chose for the car manager is stored, also when the
// simulation folder went since, with no box about the folder at the close.
TEST_F(PagesTest, TheCloseStoresTheFolderTheLoadChoseWhenTheSimulationFolderIsGone) {
  frmAI& w = ShownAndLoaded();
  ASSERT_TRUE(QDir(sim).removeRecursively());
  dialogs_->AnswerYes();
  EXPECT_TRUE(w.close());
  EXPECT_EQ(w.pages.MadePages(), QStringList());
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::CarManagerDirectory), QDir::cleanPath(sim));
  EXPECT_EQ(dialogs_->Texts(), QStringList{QStringLiteral("Do you wish to exit this program?")});
}

// Once the car manager is made, the folder the user moved it to is stored.
TEST_F(PagesTest, TheCloseStoresTheFolderTheCarManagerWasMovedTo) {
  frmAI& w = ShownAndLoaded();
  w.dir(0)->setPath(Path(QStringLiteral("d/cars/addons")));
  dialogs_->AnswerYes();
  EXPECT_TRUE(w.close());
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::CarManagerDirectory),
            QDir::cleanPath(Path(QStringLiteral("d/cars/addons"))));
}

// ---- the parameter pages: a page made late shows what the load gave it

struct ValueChange {
  const char* section;
  const char* key;
  const char* value;
};

struct LoadCase {
  const char* name;
  std::vector<ValueChange> changes;   // in the simulation's AI file before the start
  std::vector<bool> answers;          // to the load's questions, in order
  std::vector<ValueChange> reopened;  // then written and the AI file opened again (none: not reopened)
};

const LoadCase kLoadCases[] = {
    {"clean", {}, {}, {}},
    {"questionsAndReports",
     {{"behavior", "min_dlat_sep_back", "20.0"},            // out of range: Yes, the default
      {"physics", "nominal_drag_coeff", "20000"},           // out of range: No, disabled
      {"mechanical", "base_brake_wear", "worn"},            // corrupt
      {"mechanical", "base_fuel_consumption", "99999999"},  // overflows
      {"magic", "disable_random_modifiers", "1"},
      {"behavior", "min_dlat_sep_front", "3.1"}},
     {true, false},
     {}},
    // The label the opening empties stays empty over the corrupt value.
    {"reopenedWithACorruptValue",
     {{"mechanical", "base_brake_wear", "0.05"}},
     {},
     {{"mechanical", "base_brake_wear", "worn"}}},
};

QString Geometry(const QWidget* c) {
  const QRect r = c->geometry();
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Every control of the parameter pages as the user sees it and saving reads it; makes every page.
QStringList ParameterPagesState(frmAI& w) {
  QStringList state;
  for (const int f : catalogue::PageFrames()) {
    auto controls = catalogue::PageControls(f);
    for (const catalogue::GroupRow& g : catalogue::Groups())
      if (g.frame == f) controls.emplace_back(QStringLiteral("cmd"), g.save);
    for (const auto& [array, index] : controls) {
      QWidget* c = FindWindowControl(w, array, index);
      QString line = QStringLiteral("%1(%2) enabled %3 hidden %4 at %5 font %6")
                         .arg(array)
                         .arg(index)
                         .arg(c->isEnabled())
                         .arg(c->isHidden())
                         .arg(Geometry(c))
                         .arg(c->font().pointSizeF());
      if (auto* l = qobject_cast<QLabel*>(c))
        line += QStringLiteral(" text \"%1\" tip \"%2\" %3")
                    .arg(l->text(), l->toolTip(), l->palette().color(QPalette::WindowText).name());
      if (auto* b = qobject_cast<QScrollBar*>(c)) line += QStringLiteral(" value %1").arg(b->value());
      if (auto* x = qobject_cast<QCheckBox*>(c)) line += QStringLiteral(" ticked %1").arg(x->isChecked());
      state << line;
    }
  }
  return state;
}

class ParameterPagesTest : public PagesTest {
 protected:
  // Starts on the case's file; `eager` makes every page before the load, as the window did at start before.
  frmAI& Start(const LoadCase& c, bool eager) {
    const QString file = sim + QStringLiteral("orvo_ai.ini");
    defaults::WriteDefaultAIFile(file);
    Write(c.changes, file);
    EXPECT_EQ(Main(), StartupOutcome::ShowSplash);
    MakeWindow();
    if (eager) window->hsc.Indexes();
    for (bool yes : c.answers) yes ? dialogs_->AnswerYes() : dialogs_->AnswerNo();
    window->show();
    QApplication::processEvents();
    if (!c.reopened.empty()) {
      // The same change in the working copy: the opening takes it for no leftover edit.
      for (const QString& f : {AIFilePath, AIWorkingCopy}) Write(c.reopened, f);
      files::OpenCurrentAIFile(*window);
    }
    return *window;
  }
  static void Write(const std::vector<ValueChange>& changes, const QString& file) {
    for (const ValueChange& v : changes)
      ASSERT_TRUE(WriteIniValue(QString::fromLatin1(v.section), QString::fromLatin1(v.key),
                                QString::fromLatin1(v.value), file));
  }
  static bool AnyParameterPageMade(const frmAI& w) {
    for (const QString& page : w.pages.MadePages())
      if (page.startsWith(QStringLiteral("parameters"))) return true;
    return false;
  }
  QPushButton* Save(frmAI& w, catalogue::Group g) { return w.cmd(catalogue::Info(g).save); }
};

TEST_F(ParameterPagesTest, APageMadeAfterTheLoadShowsWhatTheLoadGaveIt) {
  for (const LoadCase& c : kLoadCases) {
    SCOPED_TRACE(c.name);
    QStringList dialogs[2], state[2];
    for (const bool eager : {true, false}) {
      frmAI& w = Start(c, eager);
      dialogs[eager] = dialogs_->Texts();
      dialogs_->Clear();
      if (!eager) EXPECT_FALSE(AnyParameterPageMade(w));
      state[eager] = ParameterPagesState(w);
      window.reset();
      // The next start finds no working copies left over.
      for (const QString& copy : {AIWorkingCopy, DriverWorkingCopy}) QFile::remove(copy);
    }
    EXPECT_EQ(dialogs[false], dialogs[true]);
    EXPECT_EQ(state[false], state[true]);
  }
}

TEST_F(ParameterPagesTest, TheLoadAsksAndReportsInOrderAndTheAnswersWaitOnThePage) {
  frmAI& w = Start(kLoadCases[1], false);
  const QStringList shown = dialogs_->Texts();
  ASSERT_EQ(shown.size(), 4) << shown.join(QStringLiteral("\n----\n")).toStdString();
  EXPECT_TRUE(shown[0].contains(QStringLiteral("min_dlat_sep_back")));
  EXPECT_TRUE(shown[1].contains(QStringLiteral("nominal_drag_coeff")));
  EXPECT_TRUE(shown[2].contains(QStringLiteral("base_brake_wear")));
  EXPECT_TRUE(shown[3].contains(QStringLiteral("Overflow")));
  // The accepted default is an edit to save; the No is none.
  EXPECT_TRUE(w.catalogue->SavePending(catalogue::Group::DrivingStyle));
  EXPECT_FALSE(w.catalogue->SavePending(catalogue::Group::Forces));
  EXPECT_FALSE(AnyParameterPageMade(w));

  // Code that reads a slider gets the loaded value.
  EXPECT_EQ(w.hsc(287)->value(), 3100);  // min_dlat_sep_front
  EXPECT_EQ(w.pages.MadePages(), QStringList{catalogue::PageName(60)});
  EXPECT_EQ(w.hsc(286)->value(), 2700);  // the default of min_dlat_sep_back
  EXPECT_TRUE(w.hsc(286)->isEnabled());
  EXPECT_TRUE(Save(w, catalogue::Group::DrivingStyle)->isEnabled());
  EXPECT_EQ(w.hsc(78)->value(), 2638);  // nominal_drag_coeff: the default, disabled
  EXPECT_FALSE(w.hsc(78)->isEnabled());
  EXPECT_FALSE(w.hsc(24)->isEnabled());
  EXPECT_FALSE(w.hsc(25)->isEnabled());
  EXPECT_TRUE(w.hsc(26)->isEnabled());
  EXPECT_FALSE(Save(w, catalogue::Group::Consumables)->isEnabled());
  EXPECT_FALSE(w.chk(2)->isChecked());  // disable_random_modifiers, ticked when 0
}

TEST_F(ParameterPagesTest, SavingBeforeAnyParameterPageShowsWritesTheSameFile) {
  const QString file = sim + QStringLiteral("orvo_ai.ini");
  QByteArray saved[2];
  for (const bool eager : {true, false}) {
    frmAI& w = Start(kLoadCases[1], eager);
    if (!eager) EXPECT_FALSE(AnyParameterPageMade(w));
    dialogs_->AnswerYes();  // shut down
    dialogs_->AnswerYes();  // save the page with the accepted default
    dialogs_->AnswerYes();  // overwrite the simulation's file
    EXPECT_TRUE(w.close());
    if (!eager) EXPECT_EQ(w.pages.MadePages(), QStringList());
    saved[eager] = testsupport::ReadBytes(file);
    window.reset();
  }
  EXPECT_EQ(saved[false], saved[true]);
  EXPECT_EQ(platform::vb::Val(GetIniValue(QStringLiteral("behavior"), QStringLiteral("min_dlat_sep_back"), file)), 2.7);
  EXPECT_EQ(GetIniValue(QStringLiteral("physics"), QStringLiteral("nominal_drag_coeff"), file),
            QStringLiteral("20000"));
}

}  // namespace
}  // namespace mainwindowtest
