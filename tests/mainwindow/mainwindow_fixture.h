#pragma once
// A demo simulation on drive c: of a private drive list, found by start-up
// the normal way, and recorders for the subsystems the main window calls.
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "app/clsreg.h"
#include "mainwindow/frmai.h"
#include "app/globals.h"
#include "app/mainwindowservices.h"
#include "app/startup.h"
#include "defaults/defaultaifile.h"
#include "files/currentfiles.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "saving/endediting.h"
#include "support/fixtures.h"
#include "web/webpages.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(QStringLiteral(" | ")).toStdString(); }

namespace mainwindowtest {

using namespace tavrin;

// Every call of the recorders, in order, as "Name" or "Name(args)".
inline QStringList& Calls() {
  static QStringList calls;
  return calls;
}

struct RecordingCatalogue : CatalogueService {
  void ClearValueLabels(MainWindowState&) override { Calls() << QStringLiteral("ClearValueLabels"); }
  void LoadAllGroups(MainWindowState& w) override {
    Calls() << QStringLiteral("LoadAllGroups");
    aiCopyPresentAtLoad = platform::files::FileExists(AIWorkingCopy);
    changedBeforeLoad = w.AIFileChanged || w.DriverFileChanged;
    if (onLoadAllGroups) onLoadAllGroups(w);
  }
  bool aiCopyPresentAtLoad = false;
  bool changedBeforeLoad = true;
  std::function<void(MainWindowState&)> onLoadAllGroups;
};

struct RecordingDrivers : DriverEditorService {
  void FillTeamLists(MainWindowState& w) override {
    Calls() << QStringLiteral("FillTeamLists");
    optionsTickedAtTeamLists = w.chk(11)->isChecked();
  }
  void FillHelmetColorLists(MainWindowState&) override { Calls() << QStringLiteral("FillHelmetColorLists"); }
  void FillNewDriverTeamList(MainWindowState&) override { Calls() << QStringLiteral("FillNewDriverTeamList"); }
  void FillNationalityList(MainWindowState&) override { Calls() << QStringLiteral("FillNationalityList"); }
  bool optionsTickedAtTeamLists = true;
};

struct RecordingTracks : TrackService {
  void FillFormationList(MainWindowState&) override { Calls() << QStringLiteral("FillFormationList"); }
};

struct RecordingViewer : ViewerService {
  void FillViewerKindLists(MainWindowState&) override { Calls() << QStringLiteral("FillViewerKindLists"); }
  void FillValueSourceCombo(MainWindowState&, const QString& i) override {
    Calls() << QStringLiteral("FillValueSourceCombo(%1)").arg(i);
  }
};

struct RecordingProfiles : ProfileService {
  void FillChartPropertyList(MainWindowState&) override { Calls() << QStringLiteral("FillChartPropertyList"); }
};

struct RecordingSeasons : SeasonService {
  void FillSeasonYears(MainWindowState&) override { Calls() << QStringLiteral("FillSeasonYears"); }
  void ShowSeasonDrivers(MainWindowState&) override { Calls() << QStringLiteral("ShowSeasonDrivers"); }
};

struct RecordingFiles : FileManagementService {
  void FillFileTypeCombos(MainWindowState&, bool a, bool b, bool c) override {
    Calls() << QStringLiteral("FillFileTypeCombos(%1,%2,%3)").arg(a).arg(b).arg(c);
  }
  void SetAsStandard(MainWindowState&, bool ai) override { Calls() << QStringLiteral("SetAsStandard(%1)").arg(ai); }
};

struct RecordingWeb : WebService {
  void Navigate(MainWindowState&, int index, const QString& url) override {
    Calls() << QStringLiteral("Navigate(%1,%2)").arg(index).arg(url);
  }
  void FillAddOnCategories(MainWindowState&) override { Calls() << QStringLiteral("FillAddOnCategories"); }
};

// A scripted assistant: visible when shown, records every request.
struct FakeAssistant : Assistant {
  bool Visible() const override { return visible; }
  int Speak(const QString& text) override {
    Calls() << QStringLiteral("Speak:") + text;
    return ++lastRequest;
  }
  void Play(const QString& name) override { Calls() << QStringLiteral("Play:") + name; }
  void Show() override { visible = true; }
  void Hide() override {
    Calls() << QStringLiteral("Hide");
    visible = false;
  }
  bool visible = false;
  int lastRequest = 0;
};

struct ScriptedAssistantService : AssistantService {
  std::unique_ptr<Assistant> Load(const QString& id, const QString& file) override {
    Calls() << QStringLiteral("LoadCharacter(%1,%2)").arg(id, file);
    if (fail) throw platform::vb::Error(53);
    if (!present) return nullptr;
    auto a = std::make_unique<FakeAssistant>();
    a->visible = visibleAtLoad;
    last = a.get();
    return a;
  }
  bool present = true;
  bool fail = false;
  bool visibleAtLoad = false;
  FakeAssistant* last = nullptr;
};

// A small driver file: 19 sections, as the simulation holds them.
inline QByteArray DriverFileFixture() {
  QByteArray out;
  for (int i = 1; i <= 19; ++i)
    out += QStringLiteral("[ driver_%1 ]\r\nteam_number = %2\r\nfirst_name = Test\r\nlast_name = Driver%1\r\n\r\n")
               .arg(i)
               .arg(i % 7)
               .toLatin1();
  return out;
}

class MainWindowTest : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Calls().clear();
    QDir().mkpath(Path(QStringLiteral("c/Tallwater/Orvo")));
    QDir().mkpath(Path(QStringLiteral("d/cars/addons")));
    platform::drives::SetCurrent(platform::drives::DriveList(
        {{QStringLiteral("c:"), Canon(QStringLiteral("c"))}, {QStringLiteral("d:"), Canon(QStringLiteral("d"))}}));
    sim = Canon(QStringLiteral("c/Tallwater/Orvo")) + QLatin1Char('/');
    defaults::WriteDefaultAIFile(sim + QStringLiteral("orvo_ai.ini"));
    testsupport::WriteBytes(sim + QStringLiteral("driver.ini"), DriverFileFixture());
    InstallService<CatalogueService>(&catalogue);
    InstallService<DriverEditorService>(&drivers);
    InstallService<TrackService>(&tracks);
    InstallService<ViewerService>(&viewer);
    InstallService<ProfileService>(&profiles);
    InstallService<SeasonService>(&seasons);
    InstallService<FileManagementService>(&fileManagement);
    InstallService<WebService>(&web);
    assistant.present = false;  // as long as the assistant subsystem is not there
    InstallService<AssistantService>(&assistant);
  }
  void TearDown() override {
    window.reset();
    InstallService<CatalogueService>(nullptr);
    InstallService<DriverEditorService>(nullptr);
    InstallService<TrackService>(nullptr);
    InstallService<ViewerService>(nullptr);
    InstallService<ProfileService>(nullptr);
    InstallService<SeasonService>(nullptr);
    InstallService<FileManagementService>(nullptr);
    InstallService<WebService>(nullptr);
    InstallService<AssistantService>(nullptr);
    SetEndEditingHandler({});
    platform::drives::ResetCurrent();
    TempFolderTest::TearDown();
  }

  QString Canon(const QString& name) const { return QFileInfo(Path(name)).canonicalFilePath(); }

  // Start-up as the program runs it, then the main window's load.
  frmAI& StartAndLoad() {
    EXPECT_EQ(Main(), StartupOutcome::ShowSplash);
    window = std::make_unique<frmAI>();
    window->Load();
    return *window;
  }

  QString sim;
  std::unique_ptr<frmAI> window;
  RecordingCatalogue catalogue;
  RecordingDrivers drivers;
  RecordingTracks tracks;
  RecordingViewer viewer;
  RecordingProfiles profiles;
  RecordingSeasons seasons;
  RecordingFiles fileManagement;
  RecordingWeb web;
  ScriptedAssistantService assistant;
};

}  // namespace mainwindowtest
