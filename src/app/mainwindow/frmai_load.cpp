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
#include "cars/carteams.h"
#include "cars/recovery.h"
#include "drivers/drivereditor.h"
#include "files/currentfiles.h"
#include "files/filemanagement.h"
#include "mainwindow/frmai.h"
#include "platform/files.h"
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

constexpr int kBannerUpright = 147;
constexpr int kBanner = 146;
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
    // The tick marks the change as the user's tick does.
    files::SetOverwrite(*this, key == reg::AIOverwrite ? FileKind::AI : FileKind::Driver, on);
  } else if (key == reg::InternetHelp) {
    // The main menu's tick writes the state that the driver page shows.
    if (on) chk(23)->setChecked(true);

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

namespace {

// Drafts a killed save left in the car folders: the installer's journal, the
// car folder swap's journal, the cars lock, and the team folders' driver car files
// (the start has swept the AI and driver files' folders already; a circuit's
// folder is swept when its working copy is first made).
void RemoveStaleDraftsOfTheCars() {
  namespace files = platform::files;
  const QString carFolder = cars::SimCarFolder();
  files::RemoveStaleDrafts(files::ResolveCaseInsensitive(SimFolder + QStringLiteral("cars")),
                           {QStringLiteral(".tavrin-journal"), QStringLiteral("*.tavrin-swap"),
                            QStringLiteral(".tavrin-lock")});
  for (const cars::TeamFolderRow& row : cars::TeamFolderTable())
    files::RemoveStaleDrafts(files::ResolveCaseInsensitive(carFolder + row.folder),
                             {QStringLiteral("*.3do"), QStringLiteral("*.mip")});
}

}  // namespace

void frmAI::Load() {
  if (loaded_ || loading_) return;
  loading_ = true;
  try {
    RemoveStaleDraftsOfTheCars();
    // The main menu page in front, the credits ticker running.
    web::ShowStartPanel(*this);
    // Banner pictures.
    img(22)->setPicture(LoadResPicture(kBannerUpright));
    img(21)->setPicture(LoadResPicture(kBanner));
    // The main menu's help button.
    DressPictureButton(3, res::HelpBook, res::HelpTip);
    // The portraits' colour scheme for the run: 1, 2 or 3.
    profiles.PortraitScheme = int16_t(platform::vb::Int(3 * platform::vb::Rnd() + 1));
    // The ticker's names.
    web.CreditNames = web::BetaTesterNames();
    web.CreditIndex = 0;
    // Hand pointers of the main menu buttons and the links.
    const QCursor hand = LoadResCursor(res::HandCursor);
    for (int i : {190, 191, 201}) cmd(i)->setCursor(hand);
    lbl(706)->setCursor(hand);
    // The working copies' names; nothing is copied yet.
    AIWorkingCopy = WorkingCopyName(AIFilePath);
    DriverWorkingCopy = WorkingCopyName(DriverFilePath);
    // The options, each key after the other.
    QList<RegValue> defaults;
    for (const reg::OptionDefault& option : reg::Options) ApplyOption(*option.key, option.whenEmpty, defaults);
    if (!defaults.isEmpty()) RegWrite(reg::SectionTavrin, defaults);
    // Icon and caption.
    setWindowIcon(LoadResIcon(res::ProgramIcon));
    setWindowTitle(Caption(web.InternetConnected));
    // Every tab control on its first tab, each change raising its tab handling.
    for (int i : kTabResetOrder) tabDrivers(i)->setCurrentIndex(0);
    // No page is loading.
    GroupLoading[grouploading::StartingGrid] = false;
    GroupLoading[grouploading::TrackAI] = false;
    fileManagement.FileTypesCreated = false;
    tracks.TrackListsLoading = false;
    GroupLoading[grouploading::MagicFlags] = false;
    // The circuits' lists; a circuit's working copy is made when its file is first used (shown or read),
    // so the first circuit's, which the load reads, is made now.
    viewer.ViewerComboLock = false;
    // Operations of other subsystems handle their own errors; one that escapes is reported and the load goes on.
    RunReporting([&] { tracks::FillTrackLists(*this, QString()); });
    // The chosen files into their working copies, every group loaded.
    files::OpenCurrentFiles(*this);
    // The splash closes itself as soon as this load returns.
    // The assistant, when there is one: its character once the window is painted.
    LoadAssistant();
    assistant.ExitQuestionSpoken = false;
    // The add-on categories, when online.
    if (web.InternetConnected) RunReporting([&] { web::FillAddOnCategories(*this); });
    // The user-files page, when online (a page made later goes there when shown).
    pages.IfMade(files::kPage, [this] { web::ShowUserFilesPane(*this); });
    // The car manager's folder, its boxes put there when its page is made.
    cars::ChooseCarManagerFolder(*this);
    pages.IfMade(cars::kPage,
                 [this] { RunReporting(ErrorBoxForm::Information, [this] { cars::ShowCarManagerFolders(*this); }); });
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
