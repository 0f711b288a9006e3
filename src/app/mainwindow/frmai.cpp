#include "mainwindow/frmai.h"

#include <QCloseEvent>
#include <QTimer>
#include <QWindow>

#include "app/controls.h"
#include "app/errorreport.h"
#include "app/frmabout.h"
#include "app/resources.h"
#include "app/twips.h"
#include "app/windowdesign.h"
#include "assistant/assistant.h"
#include "assistant/assistant_routes.h"
#include "cars/carmanager.h"
#include "cars/drivercarfiles.h"
#include "catalogue/catalogue_routes.h"
#include "compare/compare_routes.h"
#include "drivers/drivereditor.h"
#include "files/filemanagement.h"
#include "profiles/profiles.h"
#include "routing/wiring.h"
#include "saving/saving_routes.h"
#include "seasons/seasons.h"
#include "tavrin_version.h"
#include "tracks/gridpage.h"
#include "tracks/trackai.h"
#include "tracks/trackspage.h"
#include "viewer/viewer.h"
#include "web/mainmenu.h"
#include "web/web_routes.h"
#include "web/webpages.h"

namespace tavrin {

using routing::Event;

frmAI::frmAI(QWidget* parent, Doors windowDoors) : QWidget(parent, Qt::Window) {
  // Before any control is made: each is polished by the style that marks its focus.
  InstallFocusMarks();
  form = this;
  doors = windowDoors;
  // Saving and file management reach the driver pages' prompts through this
  // door (a test may pass a recorder in).
  if (doors.drivers == &Doors::None<DriverEditorDoor>()) doors.drivers = &drivers::Door();
  // The commit makes the per-driver car files through this one.
  if (doors.cars == &Doors::None<CarManagerDoor>()) doors.cars = &cars::Door();
  // The driver pages reach the chart and the portraits through this one.
  if (doors.profiles == &Doors::None<ProfileDoor>()) doors.profiles = &profiles::Door();

  // The window, its twenty tab controls and each subsystem's page; the
  // designed pages before the parameter pages, so that the tab order runs
  // through the designed controls first.
  BuildDesign();
  web::BuildWebPage(*this);
  web::BuildWebPane(*this, 0);
  tavrin::assistant::BuildAssistantPage(*this);
  catalogue_ = catalogue::BuildCataloguePage(*this);
  setFixedSize(size());
  BuildTimers();
  // Pages of tabs nobody has opened yet are made when first shown or looked
  // up; their new controls are wired as the others are below.
  pages.SetAfterMake([this](const QString&) {
    WireEvents();
    routing::WireButtonHolds(cmd, router_, this);
  });
  pages.SetCover(fra(83));  // the main menu
  // Each page is built, wired, then filled by its show from its subsystem's state.
  pages.Add(
      tracks::kPage, tracks::kPage, {}, [this] { tracks::BuildTracksPage(*this); },
      [this] { tracks::ShowTracksPage(*this); });
  pages.Add(
      tracks::kGridPage, tracks::kGridPage, {}, [this] { tracks::BuildGridsPage(*this); },
      [this] { tracks::ShowGridsPage(*this); });
  pages.Add(
      cars::kPage, cars::kPage, {}, [this] { cars::BuildCarsPage(*this); }, [this] { cars::ShowCarsPage(*this); });
  pages.Add(
      seasons::kPage, seasons::kPage, {}, [this] { seasons::BuildSeasonsPage(*this); },
      [this] { seasons::ShowSeasonsPage(*this); });
  pages.Add(
      viewer::kPage, viewer::kPage, {}, [this] { viewer::BuildViewerPage(*this); },
      [this] { viewer::ShowViewerPage(*this); });
  pages.Add(
      profiles::kPage, profiles::kPage, {}, [this] { profiles::BuildProfilesPage(*this); },
      [this] { profiles::ShowProfilesPage(*this); });
  pages.Add(
      files::kPage, files::kPage, {{web.web.name(), 1}},
      [this] {
        files::BuildFileManagementPage(*this);
        web::BuildWebPane(*this, 1);
      },
      [this] {
        files::ShowFilesPage(*this);
        web::ShowUserFilesPane(*this);
      });
  // Added last, its watch on the Driver Profiles frame runs first: the
  // frame's show makes it before the season import panel, as at start.
  pages.Add(
      drivers::kPage, drivers::kPage, drivers::PageExtraControls(*this), [this] { drivers::BuildDriversPage(*this); },
      [this] { drivers::ShowDriversPage(*this); });

  // Every control array raises its events through the router; each subsystem adds its cases.
  // The load's steps these add run by their place (MainWindowState::StepPlace), not in this order.
  WireEvents();
  web::AddWebRoutes(router_, *this);
  catalogue::AddCatalogueRoutes(router_, *this);
  saving::AddSavingRoutes(router_, *this);
  files::AddFileManagementRoutes(router_, *this);
  drivers::AddDriversRoutes(router_, *this);
  profiles::AddProfilesRoutes(router_, *this);
  seasons::AddSeasonsRoutes(router_, *this);
  tracks::AddTracksRoutes(router_, *this);
  tracks::AddGridsRoutes(router_, *this);
  cars::AddCarsRoutes(router_, *this);
  compare::AddCompareRoutes(router_, *this);
  viewer::AddViewerRoutes(router_, *this);
  tavrin::assistant::AddAssistantRoutes(router_, *this);
  AddRoutes();
  // A close held back by a control's work runs when that work is done.
  router_.OnIdle([this] {
    if (!loading_) CloseIfRequested();
  });
}

frmAI::~frmAI() {
  // The character completes what it still holds as it goes: it goes first,
  // while the router and the catalogue its handlers reach are still there.
  assistant.ForgetRequests();
  assistant.AssistantCharacter.reset();
  catalogue = nullptr;
  // The focus leaves while the router is still there: the teardown's hiding
  // would otherwise raise a text box's LostFocus into a router already gone.
  if (QWidget* focus = focusWidget()) focus->clearFocus();
}

void frmAI::BuildTimers() {
  tmrBeta = new QTimer(this);
  tmrBeta->setObjectName(QStringLiteral("tmrBeta"));
  tmrBeta->setInterval(web::kCreditsInterval);
  connect(tmrBeta, &QTimer::timeout, this, &frmAI::tmrBeta_Timer);
  // The start-up greeting timer: one tick, enabled only once the assistant is there.
  auto* greeting = new QTimer(this);
  greeting->setInterval(1000);
  greeting->setSingleShot(true);
  tmr.Set(0, greeting);
  connect(greeting, &QTimer::timeout, this, &frmAI::tmr0_Timer);
}

QString frmAI::Caption(bool connected) {
  QString caption =
      QStringLiteral(" Vesk!'s  Tavrin  v%1.%2.%3").arg(version::Major).arg(version::Minor).arg(version::Revision);
  if (connected) caption += LoadResString(219);
  return caption;
}

void frmAI::WireEvents() {
  routing::WireButtons(cmd, router_, this);
  routing::WireCheckBoxes(chk, router_, this);
  routing::WireOptionButtons(opt, router_, this);
  routing::WireComboBoxes(cbo, router_, this);
  routing::WireListBoxes(lst, router_, this);
  routing::WireScrollBars(hsc, router_, this);
  routing::WireTextBoxes(txt, router_, this);
  routing::WireTabs(tabDrivers, router_, this);
  routing::WirePictures(pic, router_, this);
  routing::WirePictures(img, router_, this);
  routing::WireBars(pgb, router_, this);
  routing::WireLabels(lbl, router_, this);
  routing::WireDriveBoxes(drv, router_, this);
  routing::WireFolderBoxes(dir, router_, this);
  // The links and pictures that act when clicked are reached by the keyboard
  // too, after the designed stops of their page: the website and download
  // links, the pages' help pictures, the summon pictures and the car folder's.
  // Polished before it takes the focus, a link keeps the plain label's drawing
  // until it is first focused (a focusable label's text otherwise goes through
  // a text document from the start).
  for (int i : {706, 707})
    if (QLabel* link = lbl.FindMade(i)) {
      link->ensurePolished();
      link->setFocusPolicy(Qt::StrongFocus);
    }
  for (int i : {0, 1, 2, 3, 4, 5, 6})
    if (PictureControl* picture = pic.FindMade(i)) picture->setFocusPolicy(Qt::StrongFocus);
}

// The window's own cases: the about labels, and the car manager's drive and
// folder boxes (the window remembers the folder shown on each drive).
void frmAI::AddRoutes() {
  auto& lblClick = router_(lbl.name(), Event::Click);
  for (int i : {698, 699, 712, 713})
    lblClick.On(i, [this] {
      frmAbout about(this);
      about.exec();
    });

  router_(drv.name(), Event::Change).On(0, [this] { OnDriveChange(); });
  router_(dir.name(), Event::Change).On(0, [this] {
    cars.Folder = dir(0)->path();
    driveFolders_[platform::drives::Current().DriveOf(dir(0)->path()).name] = dir(0)->path();
    cars::ShowCarPackage(*this);
  });
}

// A drive change puts the folder box on that drive's current folder: the one
// it last showed there, else the drive's own folder.
void frmAI::OnDriveChange() {
  const platform::drives::Drive d = drv(0)->drive();
  const QString folder = driveFolders_.value(d.name, d.folder);
  if (platform::drives::Current().DriveOf(dir(0)->path()).name == d.name && dir(0)->path() == folder) return;
  dir(0)->setPath(folder);
}

void frmAI::tmrBeta_Timer() { web::TickCredits(*this); }

void frmAI::tmr0_Timer() { tavrin::assistant::tmr_Timer(*this, 0); }

void frmAI::showEvent(QShowEvent* e) {
  Load();
  QWidget::showEvent(e);
  if (QWindow* window = windowHandle(); window && characterDue_) window->installEventFilter(this);
}

// The first paint of the shown window after the load brings the character,
// behind the painting: the window's first exposure paints it at once, a later
// paint comes with an update request.
bool frmAI::event(QEvent* e) {
  const bool handled = QWidget::event(e);
  if (e->type() == QEvent::UpdateRequest) CharacterAfterPaint();
  return handled;
}

bool frmAI::eventFilter(QObject* o, QEvent* e) {
  if (o == windowHandle() && e->type() == QEvent::Expose) CharacterAfterPaint();
  return QWidget::eventFilter(o, e);
}

void frmAI::CharacterAfterPaint() {
  if (!characterDue_ || !loaded_ || loading_ || characterPosted_ || !windowHandle() || !windowHandle()->isExposed())
    return;
  characterPosted_ = true;
  QTimer::singleShot(0, this, [this] { WaitForCharacter(); });
}

void frmAI::closeEvent(QCloseEvent* e) {
  if (unloaded_) {
    e->accept();
    return;
  }
  // A close that arrives while the load, or a file operation, save or commit
  // a control started, yields waits until it is done; it then runs once.
  if (loading_ || router_.Running()) {
    closeRequested_ = true;
    e->ignore();
    return;
  }
  if (!QueryUnload()) {
    e->ignore();
    return;
  }
  if (!Unload()) {
    e->ignore();
    return;
  }
  e->accept();
}

void frmAI::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const QSize design(twips::ToPixels(kDesignWidth), twips::ToPixels(kDesignHeight));
  if (!isMinimized() && size() != design) resize(design);
}

void frmAI::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange && !isMinimized() && !isMaximized()) {
    const QSize design(twips::ToPixels(kDesignWidth), twips::ToPixels(kDesignHeight));
    if (size() != design) resize(design);
  }
}

}  // namespace tavrin
