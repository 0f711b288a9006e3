#pragma once
// The main window's controls and form-level state, apart from the window
// class itself, so that the subsystems' procedures (which live in their own
// folders and libraries) can take the window's state without depending on
// the window. frmAI owns one of these; nothing else makes one except tests.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <array>
#include <memory>

#include "app/controlarray.h"
#include "app/controls.h"
#include "app/filelists.h"

namespace tavrin {

class Assistant;  // app/mainwindowservices.h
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
  ControlArray<QTimer> tmr{QStringLiteral("tmr")};
  QTimer* tmrBeta = nullptr;

  // ---- form-level state
  int16_t PortraitScheme = 0;
  QStringList CreditNames;  // 13 lines, 0 to 12
  int16_t CreditIndex = 0;
  bool InternetConnected = false;
  QHash<QString, bool> GroupLoading;
  bool FileTypesCreated = false;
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
  } tracks;
  // The file viewer.
  struct ViewerState {
    // Set while code selects an entry of the viewer's source lists cbo(4) and cbo(5).
    bool ViewerComboLock = false;
  } viewer;
  // Set while code fills or sets the car-number combo cbo(22): its clicks are no edit.
  bool CarNumberComboLock = false;
  bool AIFileChanged = false;
  bool DriverFileChanged = false;
  // Which working copies the next commit may write (set when editing ends).
  bool CommitAIFile = false;
  bool CommitDriverFile = false;
  // A commit of that working copy failed: the close keeps the copy.
  bool AICommitFailed = false;
  bool DriverCommitFailed = false;
  // The parameter pages, once the window has built them.
  catalogue::Catalogue* catalogue = nullptr;
  bool DriverTeamChanged = false;
  // Set while code ticks "Set as Standard", so that the tick does not store the standard again.
  bool StandardAIBoxLock = false;
  bool StandardDriverBoxLock = false;
  QStringList DriverNames;

  // The assistant: absent until its subsystem exists or when it failed to load.
  std::unique_ptr<Assistant> AssistantCharacter;
  int16_t AwaySeconds = 0;
  bool AssistantIdle = false;
  bool OverwriteQuestionDone = false;
  bool FarewellDone = false;
  bool ExitQuestionSpoken = false;
  int OverwriteQuestionRequest = 0;
  int FarewellRequest = 0;
  int LessonRequest = 0;
  std::array<int, 7> FollowUpRequests{};
  std::array<bool, 7> FollowUpArmed{};

  // True while the assistant is loaded and shown.
  bool AssistantVisible() const;
  // Whether check box chk(index) exists and is ticked.
  bool Ticked(int index) const;
};

}  // namespace tavrin
