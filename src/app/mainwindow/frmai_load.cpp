// The main window's load: one fixed sequence, because later steps rely on
// earlier ones (the working copies are named before the files are opened;
// the option boxes are ticked before the opening clears the changes their
// ticks mark).
#include <QTimer>

#include "app/clsreg.h"
#include "app/controls.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/regions.h"
#include "app/resources.h"
#include "app/workingcopies.h"
#include "assistant/assistant.h"
#include "assistant/load.h"
#include "cars/carmanager.h"
#include "cars/recovery.h"
#include "drivers/drivereditor.h"
#include "files/currentfiles.h"
#include "files/filemanagement.h"
#include "mainwindow/frmai.h"
#include "profiles/profiles.h"
#include "seasons/seasons.h"
#include "tracks/gridpage.h"
#include "tracks/trackfolders.h"
#include "viewer/viewer.h"
#include "web/mainmenu.h"
#include "web/webpages.h"
#include "web/webpane.h"

namespace tavrin {

namespace {

// Operations of other subsystems handle their own errors; one that escapes
// is reported and the load goes on.
template <class F>
void Call(F&& f) {
  RunReporting(std::forward<F>(f));
}

constexpr int kHelpBook = 240;
constexpr int kFolderPicture = 244;
constexpr int kBannerUpright = 147;
constexpr int kBanner = 146;
constexpr int kTrackSurface = 163;
constexpr int kTrackSurfaceWet = 164;
constexpr int kArrowUp = 236;
constexpr int kArrowDown = 235;
constexpr int kArrowLeft = 243;
constexpr int kHelpTip = 193;
constexpr int kCarFolderTip = 221;
constexpr int kIncreaseViewTip = 202;
constexpr int kAboutTip = 204;
constexpr int kOverwriteQuestion = 188;

const QString kCharacterId = QStringLiteral("Orvo Character");
const QString kCharacterFile = QStringLiteral("merlin.acs");
const QString kFarewellText =
    QStringLiteral("It's been fun.  Don't forget, you can always come back and experiment with the settings again.");
const QString kPlaceholderSpeech = QStringLiteral("xxx");

// The order in which the load puts the tab controls on their first tab;
// tabDrivers(19) keeps its designed tab.
constexpr int kTabResetOrder[] = {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};

}  // namespace

void frmAI::DressPictureButton(int index, int picture, int toolTip) {
  tavrin::DressPictureButton(pic(index), picture, toolTip);
}

// A stored "1" ticks the box; any other stored text leaves it unticked and is
// kept; nothing stored applies the default and adds it to those to store.
void frmAI::ApplyOption(const QString& key, const char* whenEmpty, QList<RegValue>& defaults) {
  QString value = RegRead(reg::SectionTavrin, key);
  if (value.isEmpty()) {
    value = QString::fromLatin1(whenEmpty);
    defaults.append({key, value});
  }
  const bool on = value == QLatin1String("1");
  if (key == reg::AIOverwrite || key == reg::DriverOverwrite) {
    // The Programs page starts with the tick when it is made later; the tick
    // marks the change there as it would have on the box.
    const bool ai = key == reg::AIOverwrite;
    (ai ? fileManagement.OverwriteAITicked : fileManagement.OverwriteDriverTicked) = on;
    if (pages.Made(files::kPage)) {
      if (on) chk(ai ? 11 : 12)->setChecked(true);
    } else if (on) {
      (ai ? saving.AIFileChanged : saving.DriverFileChanged) = true;
    }
  } else if (key == reg::InternetHelp) {
    if (on) chk(23)->setChecked(true);
    OnPage(drivers::kPage, [this] { chk(24)->setChecked(chk(23)->isChecked()); });
  } else if (key == reg::AddOnsOnly) {
    if (on) chk(22)->setChecked(true);
  } else if (key == reg::AutoLogon) {
    web.InternetConnected = on;
    if (web.InternetConnected) chk(25)->setChecked(true);
  }
}

// The assistant's state is set by the load; its character, the slowest part,
// loads once the window is painted (WaitForCharacter).
void frmAI::LoadAssistant() {
  assistant.AwaySeconds = 6;
  assistant.AssistantIdle = true;
  assistant.FarewellDone = true;
  assistant.OverwriteQuestionDone = true;
  characterDue_ = true;
}

void frmAI::WaitForCharacter() {
  // Never inside the load itself: the character comes after it.
  if (!characterDue_ || loading_) return;
  characterDue_ = false;
  // A close arriving meanwhile (the error box waits for an answer) waits as it does during the load.
  loading_ = true;
  LoadCharacter();
  loading_ = false;
  CloseIfRequested();
}

// A character that fails to load is reported once and the window goes on
// with the assistant off.
void frmAI::LoadCharacter() {
  try {
    assistant.AssistantCharacter = tavrin::assistant::Load(*this, kCharacterId, kCharacterFile);
    if (!assistant.AssistantCharacter) return;
    // The character keeps to the screen that shows this window.
    if (auto* agent = tavrin::assistant::Agent(*this)) agent->SetAnchor(this);
    tavrin::assistant::ConnectCharacter(*this);
    // Every slot holds a request from the start, made while the character is hidden.
    Assistant& character = *assistant.AssistantCharacter;
    assistant.OverwriteRequest = character.Speak(LoadResString(kOverwriteQuestion));
    assistant.FarewellRequest = character.Speak(kFarewellText);
    for (int* slot : {&assistant.LessonRequest, &assistant.AIFileSaveRequest, &assistant.AIFileCreateRequest,
                      &assistant.AIFileNameRequest, &assistant.DriverFileSaveRequest,
                      &assistant.DriverFileCreateRequest, &assistant.DriverFileNameRequest, &assistant.HelpRequest})
      *slot = character.Speak(kPlaceholderSpeech);
    for (bool* armed : {&assistant.PressAIFileSave, &assistant.PressAIFileCreate, &assistant.TypeAIFileName,
                        &assistant.PressDriverFileSave, &assistant.PressDriverFileCreate, &assistant.TypeDriverFileName,
                        &assistant.HelpRequested})
      *armed = false;
    tmr(0)->start();
  } catch (const platform::vb::Error& e) {
    assistant.AssistantCharacter.reset();
    tmr(0)->stop();
    ShowErrorBox(e, ErrorBoxForm::Information);
  }
}

void frmAI::SetCarManagerFolders() {
  drv(0)->setDrive(SimFolder);
  dir(0)->setPath(SimFolder);
  const QString saved = RegRead(reg::SectionTavrin, reg::CarManagerDirectory);
  if (saved.isEmpty()) return;
  // A saved folder that is gone leaves both boxes on the simulation folder.
  try {
    dir(0)->setPath(saved);
    drv(0)->setDrive(saved);
  } catch (const platform::vb::Error&) {
  }
}

// The folder SetCarManagerFolders leaves the folder box on, found without
// making the page: the drive change to the simulation folder's drive opens
// that drive's folder first, and a stored folder is tried only after the
// simulation folder opened.
QString frmAI::CarManagerStartFolder() const {
  if (!DirListBox::CanOpen(SimFolder)) {
    const QString drive = platform::drives::Current().DriveOf(SimFolder).folder;
    return DirListBox::CanOpen(drive) ? DirListBox::CleanPath(drive) : QString();
  }
  const QString saved = RegRead(reg::SectionTavrin, reg::CarManagerDirectory);
  return DirListBox::CleanPath(!saved.isEmpty() && DirListBox::CanOpen(saved) ? saved : SimFolder);
}

// A step for a page made on first need runs when the page is made; its
// errors are reported as the load's own are, and the rest goes on.
void frmAI::OnPage(const QString& page, std::function<void()> step) {
  pages.WhenMade(page, [this, step = std::move(step)] {
    try {
      step();
    } catch (const platform::vb::Error& e) {
      ShowErrorBox(e, ErrorBoxForm::Information);
    }
  });
}

void frmAI::Load() {
  if (loaded_ || loading_) return;
  loading_ = true;
  try {
    // The main menu page in front, the credits ticker running.
    web::ShowStartPanel(*this);
    // Banner pictures.
    img(22)->setPicture(LoadResPicture(kBannerUpright));
    img(21)->setPicture(LoadResPicture(kBanner));
    // Help buttons of the main menu and the car manager.
    DressPictureButton(3, kHelpBook, kHelpTip);
    OnPage(cars::kPage, [this] { DressPictureButton(4, kHelpBook, kHelpTip); });
    // The portraits' colour scheme for the run: 1, 2 or 3.
    profiles.PortraitScheme = int16_t(platform::vb::Int(3 * platform::vb::Rnd() + 1));
    // The ticker's names.
    web.CreditNames = web::BetaTesterNames();
    web.CreditIndex = 0;
    // Hand pointers of the main menu buttons and the links.
    const QCursor hand = LoadResCursor(res::HandCursor);
    for (int i : {190, 191, 201}) cmd(i)->setCursor(hand);
    lbl(706)->setCursor(hand);
    OnPage(files::kPage, [this, hand] { lbl(707)->setCursor(hand); });
    // The working copies' names; nothing is copied yet.
    AIWorkingCopy = WorkingCopyName(AIFilePath);
    DriverWorkingCopy = WorkingCopyName(DriverFilePath);
    // The file management page.
    OnPage(files::kPage, [this] {
      txt(0)->setText(AIFilePath);
      cmd(176)->setEnabled(files::IsAlternativeAIFile());
      txt(1)->setText(DriverFilePath);
      cmd(175)->setEnabled(files::IsAlternativeDriverFile());
    });
    // The team lists of the driver page and of the car manager.
    OnPage(drivers::kPage, [this] { drivers::FillTeamList(*this, 21); });
    OnPage(cars::kPage, [this] { drivers::FillTeamList(*this, 26); });
    // The options, each key after the other.
    QList<RegValue> defaults;
    for (const reg::OptionDefault& option : reg::Options) ApplyOption(*option.key, option.whenEmpty, defaults);
    if (!defaults.isEmpty()) RegWrite(reg::SectionTavrin, defaults);
    // Icon and caption.
    setWindowIcon(LoadResIcon(res::ProgramIcon));
    setWindowTitle(Caption(web.InternetConnected));
    // Every tab control on its first tab, each change raising its tab handling.
    for (int i : kTabResetOrder) tabDrivers(i)->setCurrentIndex(0);
    // The Starting Grid page.
    OnPage(tracks::kGridPage, [this] {
      img(2)->setPicture(LoadResPicture(kTrackSurface));
      img(10)->setPicture(LoadResPicture(kTrackSurfaceWet));
      for (int i : {642, 637, 636}) lbl(i)->setText(QString());
    });
    // No page is loading yet, and the file-type templates are still to be written.
    GroupLoading[grouploading::StartingGrid] = false;
    GroupLoading[grouploading::TrackAI] = false;
    fileManagement.FileTypesCreated = false;
    tracks.TrackListsLoading = false;
    GroupLoading[grouploading::MagicFlags] = false;
    // The lists of the pages.
    OnPage(profiles::kPage, [this] { Call([&] { profiles::FillChartPropertyList(*this); }); });
    viewer.ViewerComboLock = false;
    OnPage(viewer::kPage, [this] {
      viewer::FillViewerKindLists(*this);
      viewer::FillValueSourceCombo(*this, QString());
    });
    OnPage(drivers::kPage, [this] { drivers::FillHelmetColorLists(*this); });
    OnPage(tracks::kGridPage, [this] { Call([&] { tracks::FillFormationList(*this); }); });
    // Each circuit's working copy is made when the circuit is first shown.
    tracks::StartTrackWorkingCopies();
    Call([&] { tracks::FillTrackLists(*this, QString()); });
    OnPage(files::kPage, [this] { Call([&] { files::FillFileTypeCombos(*this, true, false, false); }); });
    OnPage(drivers::kPage, [this] { files::FillFileTypeCombos(*this, false, true, true); });
    // The car numbers 1 to 99, none chosen; adding them is no edit. They are
    // there before the files are opened, so the first driver shown shows his.
    OnPage(drivers::kPage, [this] {
      drivers.CarNumberComboLock = true;
      QStringList numbers;
      for (int n = 1; n <= 99; ++n) numbers.append(QString::number(n));
      AddItemsQuietly(cbo(22), numbers, false);
      drivers.CarNumberComboLock = false;
    });
    // The chosen files into their working copies, every group loaded.
    files::OpenCurrentFiles(*this);
    // The new driver's team and nationality lists; the season import panel's years and drivers.
    OnPage(drivers::kPage, [this] {
      drivers::FillNewDriverTeamList(*this);
      drivers::FillNationalityList(*this);
    });
    OnPage(seasons::kPage, [this] {
      seasons::FillSeasonYears(*this);
      seasons::ShowSeasonDrivers(*this);
    });
    // Bump order buttons.
    OnPage(drivers::kPage, [this] {
      SetButtonIcon(cmd(188), LoadResPicture(kArrowUp));
      SetButtonIcon(cmd(189), LoadResPicture(kArrowDown));
    });
    // The splash closes itself as soon as this load returns.
    // The assistant, when there is one: its character once the window is painted.
    LoadAssistant();
    // Help buttons of the driver page and the car manager.
    OnPage(drivers::kPage, [this] { DressPictureButton(1, kHelpBook, kHelpTip); });
    OnPage(cars::kPage, [this] { DressPictureButton(5, kHelpBook, kHelpTip); });
    // The exit question is still to be said in this run.
    assistant.ExitQuestionSpoken = false;
    // The add-on categories of "Find Add-Ons", when online.
    if (web.InternetConnected) Call([&] { web::FillAddOnCategories(*this); });
    // Pointers and tooltips of the car manager.
    OnPage(cars::kPage, [this, hand] {
      for (QWidget* w : {static_cast<QWidget*>(txtMultiLine(11)), static_cast<QWidget*>(lst(1))}) {
        w->setCursor(hand);
        w->setToolTip(LoadResString(kIncreaseViewTip));
      }
      for (int i : {698, 699, 712, 713}) {
        lbl(i)->setCursor(hand);
        lbl(i)->setToolTip(LoadResString(kAboutTip));
      }
    });
    // The user-files page, when online.
    if (web.InternetConnected)
      OnPage(files::kPage, [this] { web.web(1)->Navigate(web::UserFilesPageURL(WebsiteURL)); });
    // The arrow of the user-files pane's Back button.
    OnPage(files::kPage, [this] { SetButtonIcon(cmd(197), LoadResPicture(kArrowLeft)); });
    // The car manager's drive and folder boxes.
    OnPage(cars::kPage, [this] { SetCarManagerFolders(); });
    // The car manager's car folder button.
    OnPage(cars::kPage, [this] { DressPictureButton(6, kFolderPicture, kCarFolderTip); });
    // A car folder swap, install or removal that a crash stopped is put right.
    cars::RecoverInterruptedWork();
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
  }
  loading_ = false;
  loaded_ = true;
  pages.WatchShows();
  // A window shown already may have painted while the load yielded: one more paint brings the character.
  if (characterDue_ && isVisible()) update();
  CloseIfRequested();
}

void frmAI::CloseIfRequested() {
  if (!closeRequested_) return;
  closeRequested_ = false;
  QTimer::singleShot(0, this, [this] { close(); });
}

}  // namespace tavrin
