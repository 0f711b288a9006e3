#include "mainwindow/frmai.h"

#include "catalogue/catalogue.h"

#include "saving/endediting.h"
#include "saving/leaving.h"
#include "saving/pendingchanges.h"

#include <QCloseEvent>
#include <QTimer>

#include "app/errorreport.h"
#include "app/frmabout.h"
#include "app/mainwindowservices.h"
#include "app/resources.h"
#include "app/twips.h"
#include "app/windowdesign.h"
#include "files/currentfiles.h"
#include "files/filemanagement.h"
#include "routing/wiring.h"
#include "tavrin_version.h"
#include "web/mainmenu.h"
#include "web/webpages.h"

namespace tavrin {

using routing::Event;

frmAI::frmAI(QWidget* parent) : QWidget(parent, Qt::Window) {
  form = this;
  BuildDesign();
  // The designed pages before the parameter pages, so that the tab order runs
  // through the designed controls first.
  BuildWebPage(*this);
  BuildFileManagementPage(*this);
  // Pages of subsystems still to come: each takes its design file over when its folder lands.
  for (const char* design : {"drivers", "tracks", "cars"}) BuildPage(*this, QString::fromLatin1(design));
  BuildCatalogue();
  setFixedSize(size());

  tmrBeta = new QTimer(this);
  tmrBeta->setObjectName(QStringLiteral("tmrBeta"));
  tmrBeta->setInterval(kCreditsInterval);
  connect(tmrBeta, &QTimer::timeout, this, &frmAI::tmrBeta_Timer);
  // The start-up greeting timer: one tick, enabled only once the assistant is there.
  auto* greeting = new QTimer(this);
  greeting->setInterval(1000);
  greeting->setSingleShot(true);
  tmr.Set(0, greeting);
  connect(greeting, &QTimer::timeout, this, &frmAI::tmr0_Timer);

  WireEvents();
  AddRoutes();
  AddCatalogueRoutes();
  AddFileManagementRoutes(router_, *this);
  // A door installed already (a test's recorder) stays.
  if (!ServiceSlot<FileManagementService>::Installed()) InstallService<FileManagementService>(&FileManagementDoor());
  InstallSaving(*this);
}

frmAI::~frmAI() {
  // The hooks point at this window: nothing may reach it once it is gone.
  SetEndEditingHandler({});
  SetWorkingCopyKeptQuery({});
  SetClearPendingChangesHandler({});
  catalogue = nullptr;
}

QString frmAI::Caption(bool connected) {
  QString caption = QStringLiteral(" Vesk!'s  Tavrin  v%1.%2.%3").arg(version::Major).arg(version::Minor).arg(version::Revision);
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
  routing::WireLabels(lbl, router_, this);
  routing::WireDriveBoxes(drv, router_, this);
  routing::WireFolderBoxes(dir, router_, this);
}

// The cases that the window's load, close and main menu rely on; each
// subsystem adds its own through router().
void frmAI::AddRoutes() {
  auto& chkClick = router_(chk.name(), Event::Click);
  chkClick.On(11, [this] {
    if (chk(11)->isChecked()) AIFileChanged = true;
  });
  chkClick.On(12, [this] {
    if (chk(12)->isChecked()) DriverFileChanged = true;
  });
  chkClick.On(13, [this] {
    if (!StandardAIBoxLock) Service<FileManagementService>().SetAsStandard(*this, true);
  });
  chkClick.On(14, [this] {
    if (!StandardDriverBoxLock) Service<FileManagementService>().SetAsStandard(*this, false);
  });
  chkClick.On(22, [this] { Service<WebService>().FillAddOnCategories(*this); });
  // The two "Internet Help" boxes follow each other; an unchanged tick raises nothing.
  chkClick.On(23, [this] { chk(24)->setChecked(chk(23)->isChecked()); });
  chkClick.On(24, [this] { chk(23)->setChecked(chk(24)->isChecked()); });

  auto& cboClick = router_(cbo.name(), Event::Click);
  cboClick.On(22, [this] {
    cmd(7)->setEnabled(!CarNumberComboLock);
    DriverTeamChanged = !CarNumberComboLock;
  });
  cboClick.On(23, [this] {
    if (InternetConnected) Service<WebService>().ShowAddOnCategoryPage(*this, cbo(23)->currentText());
  });

  auto& cmdClick = router_(cmd.name(), Event::Click);
  cmdClick.On(190, [this] { SelectMainPage(*this, true); });
  cmdClick.On(191, [this] { SelectMainPage(*this, false); });
  cmdClick.On(201, [this] { ShowCarsetManagement(*this); });
  cmdClick.On(192, [this] { ShowStartPanel(*this); });
  cmdClick.On(188, [this] { Service<DriverEditorService>().BumpOrderMoveUp(*this); });
  cmdClick.On(189, [this] { Service<DriverEditorService>().BumpOrderMoveDown(*this); });

  auto& lblClick = router_(lbl.name(), Event::Click);
  for (int i : {698, 699, 712, 713})
    lblClick.On(i, [this] {
      frmAbout about(this);
      about.exec();
    });
  lblClick.On(706, [this] { Service<WebService>().OpenWebsite(*this); });
  lblClick.On(707, [this] { Service<WebService>().OpenUserFilesPage(*this); });

  auto& picClick = router_(pic.name(), Event::Click);
  for (int i : {1, 3, 4, 5}) picClick.On(i, [this](int index, int) { Service<WebService>().ShowHelp(*this, index); });
  picClick.On(6, [this] { Service<CarManagerService>().ShowCarFolderForm(*this); });

  router_(drv.name(), Event::Change).On(0, [this] { OnDriveChange(); });
  router_(dir.name(), Event::Change).On(0, [this] {
    driveFolders_[platform::drives::Current().DriveOf(dir(0)->path()).name] = dir(0)->path();
    Service<CarManagerService>().ShowCarPackage(*this);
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

void frmAI::tmrBeta_Timer() { TickCredits(*this); }

void frmAI::tmr0_Timer() {
  tmr(0)->stop();
  try {
    Service<AssistantService>().StartupGreeting(*this);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void frmAI::showEvent(QShowEvent* e) {
  Load();
  QWidget::showEvent(e);
}

void frmAI::closeEvent(QCloseEvent* e) {
  if (unloaded_) {
    e->accept();
    return;
  }
  // A close that arrives while the load yields waits until the load is done.
  if (loading_) {
    closeRequested_ = true;
    e->ignore();
    return;
  }
  if (!QueryUnload()) {
    e->ignore();
    return;
  }
  Unload();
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
