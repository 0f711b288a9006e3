#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QWindow>
#include <QTimer>

#include "app/frmsplash.h"
#include "app/inifile.h"
#include "mainwindow_fixture.h"
#include "platform/ini.h"
#include "web/mainmenu.h"

namespace mainwindowtest {
namespace {

const QString kCaption = QStringLiteral(" Vesk!'s  Tavrin  v2.0.0");
const QString kConnected = QStringLiteral("          *** CONNECTED TO INTERNET! ***");

QString Stored(const QString& key) { return RegRead(reg::SectionTavrin, key); }

TEST_F(MainWindowTest, FirstLoadOnTheDemoSimulation) {
  frmAI& w = StartAndLoad();
  EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join(QLatin1Char('|')).toStdString();

  // The options written on a first load, and the boxes they tick.
  EXPECT_EQ(Stored(reg::AIOverwrite), QStringLiteral("1"));
  EXPECT_EQ(Stored(reg::DriverOverwrite), QStringLiteral("1"));
  EXPECT_EQ(Stored(reg::InternetHelp), QStringLiteral("1"));
  EXPECT_EQ(Stored(reg::AddOnsOnly), QStringLiteral("1"));
  EXPECT_EQ(Stored(reg::AutoLogon), QStringLiteral("0"));
  for (int i : {11, 12, 22, 23, 24}) EXPECT_TRUE(w.chk(i)->isChecked()) << i;
  EXPECT_FALSE(w.chk(25)->isChecked());
  EXPECT_FALSE(w.web.InternetConnected);
  EXPECT_EQ(w.windowTitle(), kCaption);

  // cbo(22): "1" to "99", none chosen, and filling it was no edit.
  ASSERT_EQ(w.cbo(22)->count(), 99);
  for (int n = 1; n <= 99; ++n) EXPECT_EQ(w.cbo(22)->itemText(n - 1), QString::number(n));
  // The driver page shows its first driver once the groups are loaded: his car number is chosen.
  EXPECT_EQ(w.cbo(22)->currentText(),
            GetIniValue(w.drivers.SelectedDriverSection, QStringLiteral("car_number"), DriverWorkingCopy));
  EXPECT_FALSE(w.cmd(7)->isEnabled());
  EXPECT_FALSE(w.drivers.DriverTeamChanged);

  // The working copies, their headers compacted; nothing pending.
  EXPECT_EQ(AIWorkingCopy, sim + QStringLiteral("orvo_ai.vesk"));
  EXPECT_EQ(DriverWorkingCopy, sim + QStringLiteral("driver.vesk"));
  const QByteArray aiCopy = testsupport::ReadBytes(AIWorkingCopy);
  EXPECT_TRUE(aiCopy.contains("[behavior]\r\n"));
  EXPECT_FALSE(aiCopy.contains("[ behavior ]"));
  EXPECT_TRUE(testsupport::ReadBytes(DriverWorkingCopy).startsWith("[driver_1]\r\n"));
  EXPECT_FALSE(w.saving.AIFileChanged);
  EXPECT_FALSE(w.saving.DriverFileChanged);
  EXPECT_TRUE(catalogue.changedBeforeLoad == false);
  EXPECT_TRUE(catalogue.aiCopyPresentAtLoad);

  // Every tab control on its first tab, tabDrivers(19) on its designed one.
  for (int i = 0; i <= 18; ++i) EXPECT_EQ(w.tabDrivers(i)->currentIndex(), 0) << "tabDrivers " << i;
  EXPECT_EQ(w.tabDrivers(19)->currentIndex(), 2);

  // The main menu page in front, the ticker running, the pictures dressed.
  EXPECT_TRUE(w.fra(83)->isVisibleTo(&w));
  EXPECT_TRUE(w.tmrBeta->isActive());
  EXPECT_EQ(w.tmrBeta->interval(), 2500);
  EXPECT_GE(w.profiles.PortraitScheme, 1);
  EXPECT_LE(w.profiles.PortraitScheme, 3);
  EXPECT_EQ(w.web.CreditNames.size(), 13);
  EXPECT_EQ(w.web.CreditIndex, 0);
  for (int i : {1, 3, 4, 5, 6}) {
    EXPECT_FALSE(w.pic(i)->isHidden()) << i;
    EXPECT_FALSE(w.pic(i)->mask().isEmpty()) << i;
  }
  EXPECT_EQ(w.pic(6)->toolTip(), QStringLiteral(" Click to Change Orvo Car Folders "));
  EXPECT_EQ(w.lbl(698)->toolTip(), QStringLiteral(" About Tavrin... "));
  for (int i : {642, 637, 636}) EXPECT_EQ(w.lbl(i)->text(), QString()) << i;
  EXPECT_FALSE(w.img(2)->picture().isNull());

  // The file management page: the simulation's own files cannot be deleted.
  EXPECT_EQ(w.txt(0)->text(), AIFilePath);
  EXPECT_EQ(w.txt(1)->text(), DriverFilePath);
  EXPECT_FALSE(w.cmd(176)->isEnabled());
  EXPECT_FALSE(w.cmd(175)->isEnabled());

  // The car manager's boxes on the simulation folder.
  EXPECT_EQ(w.drv(0)->drive().name, QStringLiteral("c:"));
  EXPECT_EQ(w.dir(0)->path() + QLatin1Char('/'), sim);

  // Without the assistant subsystem: no greeting timer, nothing said.
  EXPECT_FALSE(w.assistant.AssistantCharacter);
  EXPECT_FALSE(w.tmr(0)->isActive());
}

TEST_F(MainWindowTest, TheLoadCallsTheSubsystemsInItsOrder) {
  StartAndLoad().WaitForCharacter();
  const QStringList expected = {
      QStringLiteral("LoadAllGroups"),
      QStringLiteral("LoadCharacter(Orvo Character,merlin.acs)"),
  };
  EXPECT_EQ(Calls(), expected);
  // The viewer's lists, filled by the load itself.
  EXPECT_EQ(window->cbo(6)->count(), 3);
  EXPECT_EQ(window->cbo(5)->currentText(), QStringLiteral("Current"));
  // The driver editor's lists are filled by the load itself; the driver page
  // then shows the first driver with his team and helmet colour.
  EXPECT_EQ(window->cbo(21)->count(), 7);
  EXPECT_GE(window->cbo(21)->currentIndex(), 0);
  EXPECT_EQ(window->cbo(1)->count(), 16);
  EXPECT_GE(window->cbo(1)->currentIndex(), 0);
}

struct StoredOptions {
  const char* name;
  QString aiOverwrite, internetHelp, autoLogon;
  bool chk11, chk23, chk24, chk25, online;
};

class StoredOptionsTest : public MainWindowTest, public ::testing::WithParamInterface<StoredOptions> {};

// A stored text ticks its box only when it is exactly "1" and is never rewritten.
TEST_P(StoredOptionsTest, StoredTextsAreAppliedAndKept) {
  const StoredOptions& c = GetParam();
  RegWrite(reg::SectionTavrin, reg::AIOverwrite, c.aiOverwrite);
  RegWrite(reg::SectionTavrin, reg::InternetHelp, c.internetHelp);
  RegWrite(reg::SectionTavrin, reg::AutoLogon, c.autoLogon);
  WebsiteURL = QStringLiteral("https://example.invalid/vesk");
  frmAI& w = StartAndLoad();
  EXPECT_EQ(w.chk(11)->isChecked(), c.chk11);
  EXPECT_EQ(w.chk(23)->isChecked(), c.chk23);
  EXPECT_EQ(w.chk(24)->isChecked(), c.chk24);
  EXPECT_EQ(w.chk(25)->isChecked(), c.chk25);
  EXPECT_EQ(w.web.InternetConnected, c.online);
  EXPECT_EQ(Stored(reg::AIOverwrite), c.aiOverwrite);
  EXPECT_EQ(Stored(reg::InternetHelp), c.internetHelp);
  EXPECT_EQ(Stored(reg::AutoLogon), c.autoLogon);
  EXPECT_EQ(w.windowTitle(), c.online ? kCaption + kConnected : kCaption);
  // The stored "Show Add-ons Only" tick filled the short list, as the user's
  // would; online, the load fills it once more, which opens the first
  // category's page, and opens the user-files page.
  EXPECT_EQ(w.cbo(23)->count(), 8);
  EXPECT_EQ(w.cbo(23)->currentIndex(), 0);
  const QStringList addOnPages = w.web.web(0)->history();
  const QStringList userFilesPages = w.web.web(1)->history();
  EXPECT_EQ(addOnPages, c.online ? QStringList{WebsiteURL + QStringLiteral("/AddOnsCars.htm")} : QStringList());
  EXPECT_EQ(userFilesPages, c.online ? QStringList{WebsiteURL + QStringLiteral("/UserFiles.htm")} : QStringList());
  EXPECT_FALSE(w.saving.AIFileChanged);
}

INSTANTIATE_TEST_SUITE_P(
    Options, StoredOptionsTest,
    ::testing::Values(StoredOptions{"zeros", "0", "0", "0", false, false, false, false, false},
                      StoredOptions{"otherTexts", "yes", "True", "01", false, false, false, false, false},
                      StoredOptions{"ones", "1", "1", "1", true, true, true, true, true},
                      StoredOptions{"blankAround", " 1", "1 ", "1", false, false, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, AlternativeFilesCanBeDeletedAndStandardFilesAreTickedWithoutStoringAgain) {
  const QString ai = sim + QStringLiteral("ai_fast.ini");
  const QString driver = sim + QStringLiteral("driver_1967.ini");
  defaults::WriteDefaultAIFile(ai);
  testsupport::WriteBytes(driver, DriverFileFixture());
  RegWrite(reg::SectionTavrin, reg::AIIniFile, ai);
  RegWrite(reg::SectionTavrin, reg::DriverIniFile, driver);
  RegWrite(reg::SectionTavrin, reg::StandardAIFile, ai);
  RegWrite(reg::SectionTavrin, reg::StandardDriverFile, sim + QStringLiteral("driver.ini"));
  frmAI& w = StartAndLoad();
  EXPECT_TRUE(w.cmd(176)->isEnabled());
  EXPECT_TRUE(w.cmd(175)->isEnabled());
  EXPECT_TRUE(w.chk(13)->isChecked());
  EXPECT_FALSE(w.chk(14)->isChecked());
  // Ticking the boxes at the load stored nothing.
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::StandardAIFile), ai);
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::StandardDriverFile), sim + QStringLiteral("driver.ini"));
  EXPECT_TRUE(platform::files::FileExists(StandardAIWorkingCopy));
  EXPECT_TRUE(platform::files::FileExists(StandardDriverWorkingCopy));
  // The user's tick does store the standard.
  w.chk(14)->setChecked(true);
  EXPECT_EQ(RegRead(reg::SectionTavrin, reg::StandardDriverFile), DriverFilePath);
}

TEST_F(MainWindowTest, AnAssistantThatFailsToLoadIsReportedOnceAndTheLoadGoesOn) {
  assistant.present = true;
  assistant.fail = true;
  frmAI& w = StartAndLoad();
  w.WaitForCharacter();
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].icon, platform::dialogs::Icon::Information);
  EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(QStringLiteral("53\n")));
  EXPECT_FALSE(w.assistant.AssistantCharacter);
  EXPECT_FALSE(w.tmr(0)->isActive());
  // The later steps ran all the same.
  EXPECT_EQ(w.cbo(22)->count(), 99);
  EXPECT_FALSE(w.pic(6)->isHidden());
  EXPECT_EQ(w.dir(0)->path() + QLatin1Char('/'), sim);
}

TEST_F(MainWindowTest, TheAssistantIsLoadedHiddenWithItsFirstRequestsQueued) {
  assistant.present = true;
  frmAI& w = StartAndLoad();
  w.WaitForCharacter();
  ASSERT_TRUE(w.assistant.AssistantCharacter);
  EXPECT_FALSE(w.AssistantVisible());
  EXPECT_TRUE(w.tmr(0)->isActive());
  EXPECT_EQ(w.tmr(0)->interval(), 1000);
  EXPECT_EQ(w.assistant.AwaySeconds, 6);
  EXPECT_TRUE(w.assistant.AssistantIdle && w.assistant.FarewellDone && w.assistant.OverwriteQuestionDone);
  const QStringList spoken = Calls().filter(QStringLiteral("Speak:"));
  ASSERT_EQ(spoken.size(), 10);
  EXPECT_EQ(spoken[0],
            QStringLiteral("Speak:Do you wish to overwrite\\mrk=1\\ the Orvo Files with the changes you have made?"));
  EXPECT_EQ(
      spoken[1],
      QStringLiteral(
          "Speak:It's been fun.  Don't forget, you can always come back and experiment with the settings again."));
  for (int i = 2; i < 10; ++i) EXPECT_EQ(spoken[i], QStringLiteral("Speak:xxx"));
  EXPECT_EQ(w.assistant.OverwriteRequest, 1);
  EXPECT_EQ(w.assistant.FarewellRequest, 2);
  EXPECT_EQ(w.assistant.LessonRequest, 3);
  EXPECT_EQ(w.assistant.HelpRequest, 10);
  const auto& a = w.assistant;
  for (bool armed : {a.PressAIFileSave, a.PressAIFileCreate, a.TypeAIFileName, a.PressDriverFileSave,
                     a.PressDriverFileCreate, a.TypeDriverFileName, a.HelpRequested})
    EXPECT_FALSE(armed);
}

// The load only asks for the character: it comes once the window is painted,
// behind the painting, with its greeting timer and its requests.
TEST_F(MainWindowTest, TheCharacterComesOnceTheWindowIsPainted) {
  assistant.present = true;
  ASSERT_EQ(Main(), StartupOutcome::ShowSplash);
  MakeWindow();
  window->Load();
  EXPECT_FALSE(window->assistant.AssistantCharacter);
  EXPECT_FALSE(window->tmr(0)->isActive());
  EXPECT_EQ(Calls(), QStringList{QStringLiteral("LoadAllGroups")});
  window->show();
  for (int i = 0; i < 50 && !window->assistant.AssistantCharacter; ++i) QApplication::processEvents();
  ASSERT_TRUE(window->assistant.AssistantCharacter);
  EXPECT_TRUE(window->tmr(0)->isActive());
  EXPECT_EQ(Calls().filter(QStringLiteral("Speak:")).size(), 10);
  EXPECT_EQ(Calls().count(QStringLiteral("LoadCharacter(Orvo Character,merlin.acs)")), 1);
  // Asked once: waiting again loads nothing more.
  window->WaitForCharacter();
  EXPECT_EQ(Calls().count(QStringLiteral("LoadCharacter(Orvo Character,merlin.acs)")), 1);
}

// A close that comes before the character finds it there, as one after it does.
TEST_F(MainWindowTest, ACloseBeforeTheCharacterCameFindsItThere) {
  assistant.present = true;
  assistant.visibleAtLoad = true;
  frmAI& w = StartAndLoad();
  ASSERT_FALSE(w.assistant.AssistantCharacter);
  dialogs_->AnswerNo();
  EXPECT_FALSE(w.close());
  ASSERT_TRUE(w.assistant.AssistantCharacter);
  EXPECT_TRUE(w.tmr(0)->isActive());
  EXPECT_TRUE(Calls().last().startsWith(QStringLiteral("Speak:Are you sure you want to shut")));
}

struct SavedFolder {
  const char* name;
  QString saved;  // below the test folder; empty: nothing stored
  QString expectedDrive;
  QString expectedFolder;  // empty: the simulation folder
};

class CarManagerFolderTest : public MainWindowTest, public ::testing::WithParamInterface<SavedFolder> {};

TEST_P(CarManagerFolderTest, TheSavedFolderWinsOverTheSimulationFolder) {
  const SavedFolder& c = GetParam();
  if (!c.saved.isEmpty()) RegWrite(reg::SectionTavrin, reg::CarManagerDirectory, Path(c.saved));
  frmAI& w = StartAndLoad();
  EXPECT_TRUE(dialogs_->shown().isEmpty());
  EXPECT_EQ(w.drv(0)->drive().name, c.expectedDrive);
  const QString expected = c.expectedFolder.isEmpty() ? sim : Canon(c.expectedFolder) + QLatin1Char('/');
  EXPECT_EQ(w.dir(0)->path() + QLatin1Char('/'), expected);
}

INSTANTIATE_TEST_SUITE_P(Folders, CarManagerFolderTest,
                         ::testing::Values(SavedFolder{"none", {}, QStringLiteral("c:"), {}},
                                           SavedFolder{"sameDrive", QStringLiteral("c/Tallwater"), QStringLiteral("c:"),
                                                       QStringLiteral("c/Tallwater")},
                                           SavedFolder{"otherDrive", QStringLiteral("d/cars/addons"),
                                                       QStringLiteral("d:"), QStringLiteral("d/cars/addons")},
                                           SavedFolder{
                                               "gone", QStringLiteral("d/cars/sold"), QStringLiteral("c:"), {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ACloseDuringTheLoadWaitsUntilTheLoadHasFinished) {
  ASSERT_EQ(Main(), StartupOutcome::ShowSplash);
  MakeWindow();
  bool closedDuringLoad = true;
  catalogue.onLoadAllGroups = [&](MainWindowState&) { closedDuringLoad = window->close(); };
  dialogs_->AnswerNo();
  window->show();  // the load runs inside the showing
  EXPECT_FALSE(closedDuringLoad);
  EXPECT_TRUE(window->loaded());
  EXPECT_TRUE(dialogs_->shown().isEmpty());  // not asked in the middle of the load
  // The waiting close is then handled: the exit question, answered No.
  for (int i = 0; i < 20 && dialogs_->shown().isEmpty(); ++i) QApplication::processEvents();
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].text, QStringLiteral("Do you wish to exit this program?"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->cbo(22)->count(), 99);
}

// Drafts this machine's killed saves left beside the settings store, the AI
// file, its backup and working copy, the driver file, a circuit's track file
// and a driver's car file go at the start; in each of those folders a draft
// of a copy that still runs, another machine's draft and a user's file that
// is named like a draft of a dead process stay.
TEST_F(MainWindowTest, TheStartRemovesOnlyThisMachinesDraftsOfKilledSaves) {
  namespace files = platform::files;
  const qint64 dead = testsupport::DeadPid();
  const QByteArray elsewhere = files::MachineMark() == "0badcafe" ? "0badcaff" : "0badcafe";
  const auto draft = [](const QString& file, qint64 pid, quint64 n, const QByteArray& machine = files::MachineMark()) {
    const QFileInfo fi(file);
    return fi.path() + QLatin1Char('/') + QFile::decodeName(files::DraftName(QFile::encodeName(fi.fileName()), pid, n, machine));
  };
  const QString store = Path(QStringLiteral("settings/Brindlecove.ini"));
  const QString track = sim + QStringLiteral("Tracks/Monza/track.ini");
  const QString carFile = sim + QStringLiteral("cars/cars67/brabham/kre12a.3do");
  QDir().mkpath(QFileInfo(track).path());
  QDir().mkpath(QFileInfo(carFile).path());
  QDir().mkpath(QFileInfo(store).path());
  testsupport::WriteBytes(track, "[ track ]\r\nname=Monza\r\n");
  const struct {
    QString path;
    bool stays;
  } rows[] = {
      {draft(store, dead, 1), false},
      {draft(sim + QStringLiteral("orvo_ai.ini"), dead, 2), false},
      {draft(sim + QStringLiteral("orvo_ai.ini_backup"), dead, 3), false},
      {draft(sim + QStringLiteral("orvo_ai.vesk"), dead, 4), false},
      {draft(sim + QStringLiteral("driver.ini"), dead, 5), false},
      {draft(track, dead, 6), false},
      {draft(carFile, dead, 7), false},
      // the first process always runs
      {draft(sim + QStringLiteral("driver.ini"), 1, 8), true},
      {draft(track, 1, 9), true},
      {draft(carFile, 1, 10), true},
      {draft(sim + QStringLiteral("orvo_ai.ini"), dead, 11, elsewhere), true},
      {draft(track, dead, 12, elsewhere), true},
      {draft(carFile, dead, 13, elsewhere), true},
      {sim + QStringLiteral("driver.ini.tmp%1.1").arg(dead), true},
      {sim + QStringLiteral("notes.tmp%1.1").arg(dead), true},
      {QFileInfo(track).path() + QStringLiteral("/season.tmp%1.12").arg(dead), true},
      {QFileInfo(carFile).path() + QStringLiteral("/my notes.tmp%1.1").arg(dead), true},
  };
  for (const auto& r : rows) testsupport::WriteBytes(r.path, "half a file");
  StartAndLoad();
  for (const auto& r : rows) EXPECT_EQ(QFileInfo::exists(r.path), r.stays) << r.path.toStdString();
}

// A close from the window system (Alt+F4, the frame's close button) reaches
// the splash while the main window loads: the program runs on, and the
// splash's unload shows the main window as ever.
TEST_F(MainWindowTest, ClosingTheSplashLeavesTheProgramRunningWithTheMainWindow) {
  ASSERT_EQ(Main(), StartupOutcome::ShowSplash);
  QPointer<frmSplash> splash = new frmSplash([this] {
    MakeWindow();
    window->Load();
    window->show();
  });
  splash->Load();
  splash->show();
  const auto closeFromTheWindowSystem = [&splash] {
    if (!splash || !splash->windowHandle()) return;
    QCloseEvent close;
    QCoreApplication::sendEvent(splash->windowHandle(), &close);
  };
  bool mainWindowShown = false;
  QTimer::singleShot(0, closeFromTheWindowSystem);
  QTimer::singleShot(20, [&] {
    // The ticks that end the splash; the load runs inside the last, and a close arrives during it.
    catalogue.onLoadAllGroups = [&](MainWindowState&) { closeFromTheWindowSystem(); };
    for (int tick = 0; tick < 3 && splash; ++tick) splash->Tick();
    // Looked at once the load (which yields to timers) is over.
    QTimer::singleShot(100, [&] {
      mainWindowShown = window && window->isVisible() && window->loaded();
      QCoreApplication::exit(7);
    });
  });
  QTimer::singleShot(60'000, [] { QCoreApplication::exit(99); });  // a hang guard
  EXPECT_EQ(QCoreApplication::exec(), 7) << "the program ended";
  EXPECT_TRUE(mainWindowShown);
  EXPECT_TRUE(splash.isNull()) << "the splash went with its unload";
  delete splash.data();
}

}  // namespace
}  // namespace mainwindowtest
