#pragma once
// The main window's controls and form-level state, apart from the window
// class itself, so that the subsystems' procedures (which live in their own
// folders and libraries) can take the window's state without depending on
// the window. frmAI owns one of these; nothing else makes one except tests.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/barcontrol.h"
#include "app/controlarray.h"
#include "app/controls.h"
#include "app/doors/doors.h"
#include "app/filekinds.h"
#include "app/filelists.h"
#include "app/lazypages.h"

namespace tavrin {

namespace web {
class WebPane;  // web/webpane.h
}
namespace catalogue {
class Catalogue;  // catalogue/catalogue.h
}

// Keys of the GroupLoading flags that the main window's load clears itself;
// the catalogue adds one key per parameter group and the driver page its own.
namespace grouploading {
inline const QString StartingGrid = QStringLiteral("StartingGrid");
inline const QString TrackAI = QStringLiteral("TrackAI");
inline const QString MagicFlags = QStringLiteral("MagicFlags");
inline const QString DriverPage = QStringLiteral("DriverPage");
}  // namespace grouploading

struct MainWindowState {
  MainWindowState();
  ~MainWindowState();
  MainWindowState(const MainWindowState&) = delete;
  MainWindowState& operator=(const MainWindowState&) = delete;

  // The window itself (for the dialogs' parent and the caption).
  QWidget* form = nullptr;

  // ---- control arrays
  ControlArray<QTabWidget> tabDrivers{QStringLiteral("tabDrivers")};
  ControlArray<QGroupBox> fra{QStringLiteral("fra")};
  ControlArray<QPushButton> cmd{QStringLiteral("cmd")};
  ControlArray<QCheckBox> chk{QStringLiteral("chk")};
  ControlArray<QRadioButton> opt{QStringLiteral("opt")};
  ControlArray<QComboBox> cbo{QStringLiteral("cbo")};
  ControlArray<QLineEdit> txt{QStringLiteral("txt")};
  // Multi-line text boxes share the array name txt; Qt has no one widget for both.
  ControlArray<QPlainTextEdit> txtMultiLine{QStringLiteral("txt")};
  ControlArray<QLabel> lbl{QStringLiteral("lbl")};
  ControlArray<PictureControl> img{QStringLiteral("img")};
  ControlArray<PictureControl> pic{QStringLiteral("pic")};
  ControlArray<QListWidget> lst{QStringLiteral("lst")};
  ControlArray<QScrollBar> hsc{QStringLiteral("hsc")};
  ControlArray<DriveListBox> drv{QStringLiteral("drv")};
  ControlArray<DirListBox> dir{QStringLiteral("dir")};
  ControlArray<QTreeWidget> trv{QStringLiteral("trv")};
  ControlArray<QTimer> tmr{QStringLiteral("tmr")};
  ControlArray<BarControl> pgb{QStringLiteral("pgb")};  // the comparison chart's bars
  QTimer* tmrBeta = nullptr;
  // The pages made on first need; every array above asks it on each lookup.
  LazyPages pages{fra};

  // ---- form-level state, grouped by the subsystem that owns it
  // The assistant (src/assistant): absent when its character failed to load.
  struct AssistantState {
    std::unique_ptr<Assistant> AssistantCharacter;
    int16_t AwaySeconds = 0;
    int16_t AwayTicks = 0;        // tmr(1)'s ticks since the assistant excused itself
    int16_t SliderDemoValue = 0;  // the value tmr(3) last gave the Oil Leak slider
    bool AssistantIdle = false;
    bool OverwriteQuestionDone = false;
    bool FarewellDone = false;
    bool ExitQuestionSpoken = false;
    // Set by bookmark 1; a spoken overwrite question that ends without it
    // has the leaving sequence put up the commit prompt itself.
    bool CommitPromptShown = false;
    // The request slots: a request kept to act when it starts or completes,
    // each press or typing slot with its arming flag.
    int FarewellRequest = 0;
    int AIFileCreateRequest = 0;
    int AIFileSaveRequest = 0;
    int DriverFileCreateRequest = 0;
    int DriverFileSaveRequest = 0;
    int LessonRequest = 0;
    int OverwriteRequest = 0;
    int HelpRequest = 0;
    int AIFileNameRequest = 0;
    int DriverFileNameRequest = 0;
    // The request being spoken (its start delivered, its completion not yet),
    // and the one at whose end the Driving Style labels show the current values again.
    int SpeakingRequest = 0;
    int DrivingStyleRequest = 0;
    bool PressAIFileCreate = false;
    bool PressAIFileSave = false;
    bool PressDriverFileCreate = false;
    bool PressDriverFileSave = false;
    bool HelpRequested = false;
    bool TypeAIFileName = false;
    bool TypeDriverFileName = false;
    QString DemoAIFileName;
    QString DemoDriverFileName;
    // Presses a main window button as code does (set by the assistant's routes).
    std::function<void(int)> PressButton;
    // Set by tests only, and only for this window: what the load calls in place
    // of the character's own loader, the date in place of the system's, and
    // values the draws take before the generator's own.
    std::function<std::unique_ptr<Assistant>(const QString& identifier, const QString& characterFile)> Loader;
    std::function<QDate()> Clock;
    std::deque<double> ScriptedDraws;
    // Empties the request slots: requests still queued, or completed unperformed
    // by a stop, then start and complete with nothing to act on.
    void ForgetRequests() {
      for (int* slot : {&FarewellRequest, &AIFileCreateRequest, &AIFileSaveRequest, &DriverFileCreateRequest,
                        &DriverFileSaveRequest, &LessonRequest, &OverwriteRequest, &HelpRequest, &AIFileNameRequest,
                        &DriverFileNameRequest, &SpeakingRequest, &DrivingStyleRequest})
        *slot = 0;
    }
  } assistant;

  // The main menu page and the web pages.
  struct WebState {
    QStringList CreditNames;  // 13 lines, 0 to 12
    int16_t CreditIndex = 0;
    bool InternetConnected = false;
    // "Internet Help": ticked on the main menu (chk(23)), shown again on the
    // driver page (chk(24)); the tick of either writes it.
    bool InternetHelp = false;
    // The two embedded browsers web(0) ("Find Add-Ons") and web(1) (the user-files frame).
    ControlArray<web::WebPane> web{QStringLiteral("web")};
    // The hosts this window's panes and browser windows may contact; empty allows all.
    std::function<bool(const QString& host)> AllowedHosts;
  } web;

  // Editing and committing the working copies.
  struct SavingState {
    bool AIFileChanged = false;
    bool DriverFileChanged = false;
    // Which working copies the next commit may write (set when editing ends).
    bool CommitAIFile = false;
    bool CommitDriverFile = false;
    // A commit of that working copy failed: the close keeps the copy.
    bool AICommitFailed = false;
    bool DriverCommitFailed = false;
  } saving;

  // File management.
  struct FileManagementState {
    bool FileTypesCreated = false;
    // Set while code ticks "Set as Standard", so that the tick does not store the standard again.
    bool StandardAIBoxLock = false;
    bool StandardDriverBoxLock = false;
    // "Overwrite orvo_ai.ini" and "Overwrite driver.ini" (chk(11), chk(12) on
    // the Programs page): read from the store by the load, changed by the
    // user's tick, read by the commit and stored by the close.
    bool OverwriteAI = false;
    bool OverwriteDriver = false;
  } fileManagement;

  // The car manager (src/cars): the folder its folder box stands on, chosen
  // by the load from the stored one and moved by the user; the close stores it.
  struct CarsState {
    bool FolderChosen = false;
    QString Folder;
  } cars;

  // The driver pages (src/drivers). The page's loading flag is GroupLoading[grouploading::DriverPage].
  struct DriversState {
    // Set while code fills or sets the car-number combo cbo(22): its clicks are no edit.
    bool CarNumberComboLock = false;
    bool DriverTeamChanged = false;
    // The 19 names as the driver file's last read gave them, in driver order:
    // the page's lists and labels show these.
    QStringList DriverNames;
    QString SelectedDriverSection;  // "driver_" and the shown driver's number
    QString SelectedDriverName;
    bool TeamComboLock = false;
    bool HelmetComboLock = false;
    bool HelmetColorChanged = false;
    bool BumpOrderChanged = false;
    // The Bump Order list: 19 driver numbers as text and their names, in list order.
    QStringList BumpPositions;
    QStringList BumpNames;
    // The shown driver's 20 slider values as their last read gave them, by
    // slider: read false where the read reported an error (the slider keeps
    // what it had), no position for a value that is no number.
    struct SliderValue {
      bool read = false;
      std::optional<int> position;
      bool enabled = false;
    };
    QHash<int, SliderValue> Sliders;
    // Out-of-range defaults accepted by the last read, per slider group.
    bool ChancesDefaultAccepted = false;
    bool CharacterDefaultAccepted = false;
    // The shown driver's identity panel as his last read left it (the driver
    // file's load or a choice of driver): his codes, none from the first that
    // is no whole number on, the texts it shows and his portrait from the image
    // folders (none when a built-in one has his name).
    struct Identity {
      QString section;
      std::optional<int16_t> nationality, team, helmet;
      QString homeTown, carNumber, teamOrder, fullName;
      std::optional<QImage> diskPortrait;
    };
    Identity Shown;
    // The identity panel's choices for the shown driver, as its combos hold
    // them: a team and helmet code (-1: none chosen) and a car number (empty:
    // none chosen). The identity save writes these.
    struct IdentityChoice {
      int team = -1;
      int helmet = -1;
      QString carNumber;
    };
    IdentityChoice Chosen;
    // The driver the page's list cbo(0) has chosen (his number and listed name):
    // the next read of the shown driver reads him.
    int ChosenNumber = 0;
    QString ChosenName;
    // The Properties view's 19 sliders hsc(53) to hsc(71) as their last read
    // and the user's moves left them, by slider.
    QHash<int, SliderValue> PropertySliders;
    // Which view the page shows (opt(3): one property of all drivers) and,
    // there, which kind of property (opt(5): mechanical).
    bool PropertiesView = false;
    bool MechanicalProperties = false;
    // Set while the page's show puts the state on a page just made or
    // reloaded: a choice its lists make then reads nothing and asks nothing.
    bool ShowingState = false;
    // A save prompt is running: the page reload it ends with asks nothing.
    bool Prompting = false;
    // The last load could not read the shown driver: the page's writers stay off.
    bool PageBroken = false;
    bool BumpSaving = false;
    QString ShownAllDriversProperty;  // the Properties view's property
    // Set while the Properties view sets up or loads its sliders: no edit.
    bool AllDriversLoading = false;
    // The load has read the driver file: a page made after it shows what the
    // load read (the names, the bump order, the first listed driver).
    bool FileLoaded = false;
    // Edits not yet written, as the Save buttons cmd(2) (chances), cmd(4)
    // (character), cmd(7) (identity and bump order) and cmd(22) (the
    // Properties view) show them; a page never made holds none.
    bool ChancesPending = false;
    bool CharacterPending = false;
    bool IdentityPending = false;
    bool PropertyPending = false;
    // The four read and cleared together; `identity` stands in for cmd(7)'s
    // mark where its edits count rather than the button.
    bool SavePending(bool identity) const { return ChancesPending || CharacterPending || identity || PropertyPending; }
    bool SavePending() const { return SavePending(IdentityPending); }
    void ClearSavePending() { ChancesPending = CharacterPending = IdentityPending = PropertyPending = false; }
  } drivers;

  // The track pages (src/tracks).
  struct TracksState {
    bool TrackListsLoading = false;
    // The circuit the Track AI page shows: its list text, its folder's position
    // and the folder itself, which saves and prompts write even when folders
    // come or go.
    QString CurrentTrackName;
    int16_t CurrentTrackIndex = 0;
    QString CurrentTrackFolder;
    // Says where no track files were found; hidden while the lists have entries.
    QLabel* NoTracksNote = nullptr;
    // Says why the circuit shown is not open here (NotOpenText); hidden while it is.
    QLabel* NotOpenNote = nullptr;
    // The circuits' folders whose working copy this window made from the track
    // file (or tried to: a failure is said once); each is made at its first need.
    QSet<QString> WorkingCopiesMade;
    // Of those, the ones not opened here (another running copy has one open, or
    // a file this user may not replace stands in the way), each with what its
    // pages say of it: tried again at each need.
    QHash<QString, QString> NotOpen;
    // The circuit shown is not open here (its working copy is not this copy's):
    // the page says why on itself (NotOpenText), shows no values and its Save
    // writes nothing.
    bool NotOpenHere = false;
    QString NotOpenText;
    // The circuits as the load listed them (both pages' lists show these).
    struct ListEntry {
      QString text;
      int16_t index = 0;  // the folder's position among the track folders
      QString folder;
    };
    QList<ListEntry> Entries;
    bool Listed = false;
    // The Track AI page's values as the last read and the user's edits left
    // them, by slider: no position where none was read (the slider stands as
    // made), and a tooltip only where a read gave one.
    struct SliderValue {
      std::optional<int> position;
      bool enabled = true;
      std::optional<QString> toolTip;
    };
    QHash<int, SliderValue> Sliders;
    bool TrackRead = false;   // a circuit was read onto the page
    bool SavePending = false;  // edits not saved yet (the page's Save button)
    bool ResetAll = false;     // the reset is to rewrite every circuit ("All" rather than "Current")
  } tracks;

  // The Starting Grid page: the circuit it shows (changed only by a grid read
  // without failure), which its saves and prompts write. Its loading flag is
  // GroupLoading[grouploading::StartingGrid].
  struct GridsState {
    QString CurrentGridTrackName;
    int16_t CurrentGridTrackIndex = 0;
    QString CurrentGridTrackFolder;
    // The circuit selected in the page's list, also when its grid could not be read.
    QString ListText;
    QString ListFolder;
    // The layout as the last read and the user's edits left it: none where the
    // page still stands as made.
    bool GridRead = false;  // a grid was read (or failed to be): the page shows that
    bool LayoutEnabled = true;
    // Why the circuit selected is not open here, said on the page (NotOpenNote); empty while it is.
    QString NotOpenText;
    QLabel* NotOpenNote = nullptr;
    std::optional<QString> Formation;
    std::optional<bool> Left;
    struct Distance {
      std::optional<int> position;
      std::optional<QString> label;
    };
    std::array<Distance, 4> Distances;  // in the order of tracks::kGridSliders
    // The preview's car pictures by car image, drawn by the read in the run's random sequence.
    QHash<int, int> CarPictures;
    bool SavePending = false;
  } grids;

  // The file viewer.
  struct ViewerState {
    // Set while code selects an entry of the viewer's source lists cbo(4) and cbo(5).
    bool ViewerComboLock = false;
    // One number per tree, raised by every load into it: a load that finds
    // the number moved after a read stops, so the newer load wins.
    std::array<quint64, 2> LoadSerial{};
    // The load has made working copies current: a page made after it shows them.
    bool FilesLoaded = false;
  } viewer;

  // Hold-to-compare (src/compare).
  struct CompareState {
    // The switches' states stored by a press, and whether this hold stored them.
    std::array<bool, 8> HeldMagicFlags{};
    bool MagicFlagsStored = false;
    bool SwitchSaveEnabled = false;  // the switches' Save button before the press
    // One open hold per group: its press's serial number.
    QHash<QString, quint64> Holds;
    quint64 LastHold = 0;
    int HeldButton = -1;  // cmd index of the button held, -1 for none
  } compare;

  // Driver profiles and the comparison chart (src/profiles).
  struct ProfilesState {
    int16_t PortraitScheme = 0;
    // A chart pass runs; one asked for meanwhile runs once more after it.
    bool ChartRunning = false;
    bool ChartAgain = false;
    // Each bar's value as read (scaled and rounded), which its caption shows
    // even when the bar had to stop at an end of its range.
    std::array<QString, 19> ChartValueTexts;
    // What the portrait lookup has reported in this run: each image folder
    // that could not be made and each portrait file that could not be read.
    QStringList ReportedImageFolders;
    QStringList ReportedPortraitFiles;
    // The driver names were read: a chart made after it shows them.
    bool NamesLoaded = false;
  } profiles;

  // Page loading flags shared by the pages: one key per parameter group, the
  // driver page, the Track AI page and the starting grid.
  QHash<QString, bool> GroupLoading;
  // The parameter pages, once the window has built them.
  catalogue::Catalogue* catalogue = nullptr;

  // The places of the steps below: they run in this order, whatever order the
  // subsystems add them in. The driver pages read the driver working copy
  // first, because the chart and the viewer show what they read (the names
  // are the chart's captions and the working tree's texts); the chart's
  // reports come before the viewer's.
  enum class StepPlace {
    DriverPages,  // the driver pages' reload
    Chart,        // the comparison chart
    Viewer,       // the viewer's trees and text
  };
  // Steps that several subsystems add to, run by place; those of one place
  // in the order they were added.
  template <class... Args>
  class StepList {
   public:
    using Step = std::function<void(Args...)>;
    void Add(StepPlace place, Step step) {
      const auto at = std::upper_bound(places_.begin(), places_.end(), place);
      steps_.insert(steps_.begin() + (at - places_.begin()), std::move(step));
      places_.insert(at, place);
    }
    auto begin() const { return steps_.begin(); }
    auto end() const { return steps_.end(); }
    size_t size() const { return steps_.size(); }

   private:
    std::vector<StepPlace> places_;
    std::vector<Step> steps_;
  };
  struct Steps {
    // After every parameter group was loaded from the AI working copy (the driver pages load theirs).
    StepList<MainWindowState&> afterAllGroupsLoaded;
    // After one file was reopened (another file of that kind became current).
    StepList<MainWindowState&, FileSet> afterFileReopened;
    // After the pending marks of a file's pages were cleared in the state: a
    // page that stands shows its Save buttons again.
    StepList<MainWindowState&, FileSet> afterPendingCleared;
  } steps;

  // Calls of lower libraries up into the subsystems above them.
  Doors doors;

  // True while the assistant is loaded and shown.
  bool AssistantVisible() const;
  // Whether check box chk(index) exists and is ticked.
  bool Ticked(int index) const;
  // Whether "Overwrite" is ticked for the AI or the driver file.
  bool OverwriteTicked(FileKind kind) const {
    return kind == FileKind::AI ? fileManagement.OverwriteAI : fileManagement.OverwriteDriver;
  }
};

}  // namespace tavrin
