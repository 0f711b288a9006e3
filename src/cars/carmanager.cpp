#include "cars/carmanager.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "app/busywork.h"
#include "app/clsreg.h"
#include "app/controls.h"
#include "app/errorreport.h"
#include "app/filelists.h"
#include "app/globals.h"
#include "app/inifile.h"
#include "app/mainwindowstate.h"
#include "app/mousepointer.h"
#include "app/rasterpicture.h"
#include "app/regions.h"
#include "app/resources.h"
#include "app/twips.h"
#include "app/windowdesign.h"
#include "app/workerprocess.h"
#include "cars/carteams.h"
#include "cars/installer.h"
#include "drivers/driverfile.h"
#include "drivers/drivereditor.h"
#include "platform/dialogs.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/vb.h"

namespace tavrin::cars {

namespace files = platform::files;
namespace vb = platform::vb;

namespace {

constexpr int kNormalDescriptionWidth = 3360;
constexpr int kUnknownTeamPicture = 242;

QString PackageFolder(MainWindowState& w) { return QDir::cleanPath(w.dir(0)->path()); }
// The package's descriptor when the rule of package reads lets it be read, else
// empty (read as a missing file); `refusal` then says why when it is there.
QString Descriptor(MainWindowState& w, QString* refusal = nullptr) {
  const QString path = files::ResolveCaseInsensitive(PackageFolder(w) + QStringLiteral("/veskcar.vesk"));
  return ReadPackageFile(path, PackageFolder(w), PackageFile::Text, refusal) ? path : QString();
}

// The lines of a text file of the package (or team folder) run together, as
// the description boxes show them; nothing for a file the rule refuses.
QString JoinedText(const QString& path, const QString& folder) {
  QString out;
  if (const auto bytes = ReadPackageFile(path, folder, PackageFile::Text))
    for (const QByteArray& line : files::SplitLines(*bytes)) out += files::FromBytes(line);
  return out;
}

// A package picture is decoded only as the raster format its first bytes
// name (BMP, GIF, JPEG, PNG, ICO) and only up to `kMaxPicturePixels`: a
// drawing format would hold the window while it is drawn. The decoding is
// the worker's (app/workerprocess.h): a picture that costs more than its
// limits is not shown, and the window answers meanwhile.

constexpr RasterFormat kPictureFormats[] = {
    {"bmp", "BM"},
    {"gif", "GIF87a"},
    {"gif", "GIF89a"},
    {"jpeg", "\xFF\xD8\xFF"},
    {"png", "\x89PNG\r\n\x1A\n"},
    {"ico", QByteArrayView("\0\0\1\0", 4)},
};

// The worker run that decodes the item's picture, one for the picture box,
// and the "no picture" label for when it gives none.
WorkerRun* PictureWork(MainWindowState& w) {
  PictureControl* img = w.img(24);
  if (auto* work = img->findChild<WorkerRun*>(QString(), Qt::FindDirectChildrenOnly)) return work;
  auto* work = new WorkerRun(img);
  QLabel* none = w.lbl(708);
  QObject::connect(work, &WorkerRun::finished, img, [img, none](bool ok, const QByteArray& answer) {
    const QImage image = ok ? PictureFromAnswer(answer) : QImage();
    img->setPicture(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    if (image.isNull()) none->show();
  });
  return work;
}

// No picture for the item, and the label that says so.
void ShowNoItemPicture(MainWindowState& w) {
  PictureWork(w)->Stop();
  w.img(24)->setPicture(QPixmap());
  w.lbl(708)->show();
}

// Shows a picture file of the package (or team folder) as the item's picture
// once the worker has decoded it; the label instead when it is missing,
// refused by the rule or not a picture.
void ShowPictureFile(MainWindowState& w, const QString& path, const QString& folder) {
  const auto bytes = ReadPackageFile(path, folder, PackageFile::Picture);
  if (!bytes) return ShowNoItemPicture(w);
  w.img(24)->setPicture(QPixmap());
  // A format that does not tell its size first is held to the same bound while it is read.
  PictureWork(w)->Start(PictureRequest(*bytes, {.formats = kPictureFormats,
                                                .formatBy = FormatBy::FirstBytes,
                                                .maxPixels = kMaxPicturePixels,
                                                .allocationMiB = int(4 * kMaxPicturePixels / (1024 * 1024))}));
}

void ClearItemPicture(MainWindowState& w) {
  PictureWork(w)->Stop();
  w.img(24)->setPicture(QPixmap());
  w.lbl(708)->hide();
}

// The team folder of a team named in a package: the table's folder, else the
// name as it stands when that is one folder inside the car folder; else empty.
QString PackageTeamFolder(const QString& team) {
  const QString folder = TeamFolderOf(team);
  const QString path = SimCarFolder() + (folder.isEmpty() ? team : folder);
  if (!IsPlainName(folder.isEmpty() ? team : folder) || !LiesInside(path, SimCarFolder())) return {};
  return path;
}

// A team folder the car folder lacks is said in words (the car folder may not
// be the one meant); true when it is missing.
bool SaidTeamFolderMissing(const QString& folder) {
  if (files::FolderExists(folder)) return false;
  platform::dialogs::Current().SkinnedMessage(
      QStringLiteral("The team folder %1 is missing from the Orvo car folder %2, so its cars cannot be shown. If the "
                     "car folder was changed, the folder chosen may not hold the team folders itself (they may lie "
                     "in a folder inside it); the Car Folder Changer can change it again.")
          .arg(QFileInfo(folder).fileName(), QDir::toNativeSeparators(QDir::cleanPath(SimCarFolder()))),
      std::nullopt);
  return true;
}

QString RemoveModeTeamFolder(MainWindowState& w) {
  const QString shown = w.cbo(26)->currentText();
  const QString folder = TeamFolderOf(shown);
  const QString name = folder.isEmpty() ? shown : folder;
  return files::ResolveCaseInsensitive(SimCarFolder() + name);
}

// The mode that comes takes the keyboard from the one that goes (its button, pressed by a key or a click):
// on its first control, not on whatever Qt would move it to (the tab headers above).
void SwapModes(QWidget* going, QWidget* coming) {
  const bool had = going->isAncestorOf(QApplication::focusWidget());
  going->hide();
  going->lower();
  coming->show();
  coming->raise();
  if (had) FocusFirstControl(coming);
}

}  // namespace

bool IsListedModel(const QString& name, const QString& prefix, bool excludeGeneric) {
  if (!name.endsWith(QLatin1String(".3do"))) return false;
  const int n = name.size();
  const bool letter = n > 0 && name[0] >= QLatin1Char('a') && name[0] <= QLatin1Char('z');
  const auto numeric = [&](int from, int count) { return vb::IsNumeric(name.mid(from - 1, count)); };
  const bool own10 = n == 10 && letter && numeric(4, 2) && name[5] == QLatin1Char('a');
  const bool own9 = n == 9 && letter && numeric(4, 1) && name[4] == QLatin1Char('a');
  if (excludeGeneric) return own10 || own9;
  const bool prefixed = name.left(3) == prefix;
  if (n == 10) return own10;
  if (n == 9) return prefixed ? numeric(4, 2) : own9;
  if (n == 8) return prefixed && numeric(4, 1);
  return false;
}

// As the boxes would open: the drive change to the simulation folder's drive
// opens that drive's folder first, and a stored folder is tried only after
// the simulation folder opened.
void ChooseCarManagerFolder(MainWindowState& w) {
  w.cars.FolderChosen = true;
  if (!DirListBox::CanOpen(SimFolder)) {
    const QString drive = platform::drives::Current().DriveOf(SimFolder).folder;
    w.cars.Folder = DirListBox::CanOpen(drive) ? DirListBox::CleanPath(drive) : QString();
    return;
  }
  const QString saved = RegRead(reg::SectionTavrin, reg::CarManagerDirectory);
  w.cars.Folder = DirListBox::CleanPath(!saved.isEmpty() && DirListBox::CanOpen(saved) ? saved : SimFolder);
}

void ShowCarManagerFolders(MainWindowState& w) {
  // Chosen by the load: a page made before it waits for its choice.
  if (!w.cars.FolderChosen) return;
  const QString chosen = w.cars.Folder;
  w.drv(0)->setDrive(SimFolder);
  w.dir(0)->setPath(SimFolder);
  if (chosen.isEmpty() || chosen == DirListBox::CleanPath(SimFolder)) return;
  // A folder gone since leaves both boxes on the simulation folder.
  try {
    w.dir(0)->setPath(chosen);
    w.drv(0)->setDrive(chosen);
  } catch (const platform::vb::Error&) {
  }
}

void ShowCarPackage(MainWindowState& w) {
  QSignalBlocker block(w.cbo(24));
  w.cbo(24)->clear();
  w.txtMultiLine(11)->clear();
  w.txtMultiLine(13)->clear();
  w.lst(1)->clear();
  w.img(23)->setPicture(QPixmap());
  ClearItemPicture(w);
  QString refusal;
  const QString descriptor = Descriptor(w, &refusal);
  if (!refusal.isEmpty()) platform::dialogs::Current().SkinnedMessage(refusal, std::nullopt);
  if (descriptor.isEmpty()) return;
  const QString team = GetIniValue(QStringLiteral("header"), QStringLiteral("team"), descriptor).toLower();
  const int index = GetTeamIndex(team);
  if (index >= 0)
    drivers::ShowTeamPicture(static_cast<int16_t>(index), w.img(23), QString(), false);
  else if (HasResPicture(kUnknownTeamPicture))  // the program has no picture of its own for it yet
    w.img(23)->setPicture(LoadResPicture(kUnknownTeamPicture));
  QStringList captions;
  for (int n = 1;; ++n) {
    const QString caption = GetIniValue(QStringLiteral("files"), QStringLiteral("file%1desc").arg(n), descriptor);
    if (caption == NotFound) break;
    captions << caption;
  }
  w.cbo(24)->addItems(captions);
  block.unblock();
  if (!captions.isEmpty()) {
    w.cbo(24)->setCurrentIndex(-1);
    w.cbo(24)->setCurrentIndex(0);  // its click shows the item
  }
  ListDriversMatchedToCar(w, team);
}

void ListCarPackageContents(MainWindowState& w, bool showDescription, bool showModels) {
  w.lbl(708)->hide();
  if (showDescription) w.txtMultiLine(11)->clear();
  if (showModels) w.txtMultiLine(13)->clear();
  const QString descriptor = Descriptor(w);
  if (descriptor.isEmpty()) return;
  const QString team = GetIniValue(QStringLiteral("header"), QStringLiteral("team"), descriptor).toLower();
  const QString teamFolder = PackageTeamFolder(team);
  const int number = GetTeamIndex(team);
  const QString prefix = number >= 0 ? TeamFolderTable()[number].prefix : team.left(3);
  const QString package = PackageFolder(w);

  // A caption or description name that is not one plain name has no picture or description.
  const QString caption = w.cbo(24)->currentText();
  if (IsPlainName(caption))
    ShowPictureFile(w, files::ResolveCaseInsensitive(package + QLatin1Char('/') + caption + QStringLiteral("/vesk.bmp")),
                    package);
  else
    ShowNoItemPicture(w);
  const QString base = GetIniValue(QStringLiteral("files"), QString::number(w.cbo(24)->currentIndex() + 1), descriptor);
  const QString description =
      files::ResolveCaseInsensitive(package + QLatin1Char('/') + base + QStringLiteral(".vesk"));
  if (showDescription && base != NotFound && IsPlainName(base + QStringLiteral(".vesk")) &&
      files::FileExists(description)) {
    w.txtMultiLine(11)->setPlainText(JoinedText(description, package));
  }
  if (showModels && NamesNoTeam(team)) {
    // Not a team folder of that name: the package names none, which is said of the package.
    platform::dialogs::Current().SkinnedMessage(NoTeamText(descriptor), std::nullopt);
    return;
  }
  if (!showModels || teamFolder.isEmpty()) return;
  try {
    QString models;
    const bool exclude = w.chk(7)->isChecked();
    const QString folder = files::ResolveCaseInsensitive(teamFolder);
    if (SaidTeamFolderMissing(folder)) return;
    for (const QString& name : files::ListFiles(folder)) {
      const QString lower = name.toLower();
      if (IsListedModel(lower, prefix, exclude)) models += lower + QStringLiteral("\r\n");
    }
    w.txtMultiLine(13)->setPlainText(models);
  } catch (const vb::Error& e) {
    ErrorReport(e);
  }
}

void ArrangeCarManagerPanels(MainWindowState& w, bool enlarge) {
  auto* text = w.txtMultiLine(11);
  auto* list = w.lst(1);
  if (enlarge) {
    w.fra(95)->hide();
    w.fra(95)->lower();
    twips::Move(list, 5400, 1450, 3375, 840);
    list->setToolTip(LoadResString(202));
    list->hide();
    twips::Move(text, 0, 420, 8760, 1875);
    text->setToolTip(LoadResString(203));
  } else {
    twips::Move(text, 5400, 420, kNormalDescriptionWidth, 915);
    text->setToolTip(LoadResString(202));
    twips::Move(list, 5400, 1450, 3375, 840);
    list->setToolTip(LoadResString(202));
    list->show();
    w.fra(95)->show();
    w.fra(95)->raise();
  }
}

void ListDriversMatchedToCar(MainWindowState& w, const QString& team) {
  const QString teamFolder = files::ResolveCaseInsensitive(PackageTeamFolder(team));
  w.lst(1)->clear();
  const int index = GetTeamIndex(team);
  if (index < 0) return;
  for (int i = 1; i <= 19; ++i) {
    const QString section = QStringLiteral("driver_%1").arg(i);
    const auto number = vb::ParseNumber(GetIniValue(section, QStringLiteral("team_number"), DriverWorkingCopy));
    if (!number || *number != index) continue;
    const QString last = GetIniValue(section, QStringLiteral("last_name"), DriverWorkingCopy);
    const QString car = GetIniValue(section, QStringLiteral("car_number"), DriverWorkingCopy);
    QString entry = drivers::DriverName(section, DriverWorkingCopy) + QStringLiteral(" [") + car + QLatin1Char(']');
    const QString model = last.left(3) + car + QStringLiteral("a.3do");
    if (IsPlainName(model) && files::FileExists(files::ResolveCaseInsensitive(teamFolder + QLatin1Char('/') + model)))
      entry += QStringLiteral("   (matched to car)");
    w.lst(1)->addItem(entry);
  }
}

void EnterAddMode(MainWindowState& w) {
  ClearItemPicture(w);
  ShowCarPackage(w);
  SwapModes(w.fra(100), w.fra(94));
  w.txtMultiLine(12)->clear();
  QSignalBlocker block(w.cbo(25));
  w.cbo(25)->clear();
}

void InstallCarPackageItem(MainWindowState& w) {
  // "Add Files" with no item chosen does nothing.
  if (w.cbo(24)->currentIndex() < 0) return;
  // The page is busy until the package shows afresh; the installer's own messages show the normal pointer.
  const BusyWork busy(w.fra(99), kCarWorkWords);
  const QString package = PackageFolder(w);
  const QString descriptor = Descriptor(w);
  const auto kindOf = [&](const QString& caption) {
    return GetIniValue(QStringLiteral("files"), QString(caption).remove(QLatin1Char(' ')).toLower(), descriptor)
        .toLower();
  };
  const QString team = GetIniValue(QStringLiteral("header"), QStringLiteral("team"), descriptor).toLower();
  const QString caption = w.cbo(24)->currentText();
  const QString first = GetIniValue(QStringLiteral("files"), QStringLiteral("file1desc"), descriptor).toLower();
  const QString packageCarFolder =
      kindOf(first) == QLatin1String("car") && IsPlainName(first) ? package + QLatin1Char('/') + first : QString();
  InstallAddOnCar(kindOf(caption) == QLatin1String("accessory"), team, package + QLatin1Char('/') + caption, caption,
                  packageCarFolder, package);
  ShowCarPackage(w);
}

void EnterRemoveMode(MainWindowState& w) {
  w.txtMultiLine(12)->clear();
  ClearItemPicture(w);
  const QString team = GetIniValue(QStringLiteral("header"), QStringLiteral("team"), Descriptor(w));
  const int position = GetTeamIndexAlt(team);
  {
    QSignalBlocker block(w.cbo(26));
    w.cbo(26)->setCurrentIndex(position < 0 ? 0 : position);
  }
  ShowTeamAddOns(w);
  SwapModes(w.fra(94), w.fra(100));
}

void ShowTeamAddOns(MainWindowState& w) {
  w.cmd(199)->setEnabled(false);
  w.cbo(25)->setEnabled(false);
  const int position = w.cbo(26)->currentIndex();
  w.img(25)->setPicture(QPixmap());
  for (const auto& row : TeamFolderTable())
    if (row.listPosition == position) w.img(25)->setPicture(LoadResPicture(row.badge));
  w.txtMultiLine(12)->clear();
  ClearItemPicture(w);
  QStringList items;
  try {
    const QString folder = RemoveModeTeamFolder(w);
    const QStringList names = SaidTeamFolderMissing(folder) ? QStringList() : files::ListFiles(folder);
    if (names.contains(InstalledCarDescription, Qt::CaseInsensitive)) items << CompleteCarItem;
    for (const QString& name : names)
      if (name.startsWith(QLatin1String("veskacc_")) && name.size() >= 13) items << name.mid(8, name.size() - 13);
  } catch (const vb::Error& e) {
    ErrorReport(e);
  }
  {
    QSignalBlocker block(w.cbo(25));
    w.cbo(25)->clear();
    w.cbo(25)->addItems(items);
  }
  if (!items.isEmpty()) {
    w.cbo(25)->setCurrentIndex(-1);
    w.cbo(25)->setCurrentIndex(0);  // its click shows the item
    w.cmd(199)->setEnabled(true);
    w.cbo(25)->setEnabled(true);
  }
}

void ShowInstalledItem(MainWindowState& w) {
  ClearItemPicture(w);
  w.txtMultiLine(12)->clear();
  const QString folder = RemoveModeTeamFolder(w);
  const QString item = w.cbo(25)->currentText();
  QString description, picture;
  if (item == CompleteCarItem) {
    description = InstalledCarDescription;
    picture = InstalledCarPicture;
  } else {
    description = AccessoryDescription(item);
    picture = AccessoryPicture(item);
  }
  if (!IsPlainName(description) || !IsPlainName(picture)) return;
  ShowPictureFile(w, files::ResolveCaseInsensitive(folder + QLatin1Char('/') + picture), folder);
  const QString text = files::ResolveCaseInsensitive(folder + QLatin1Char('/') + description);
  if (files::FileExists(text)) w.txtMultiLine(12)->setPlainText(JoinedText(text, folder));
}

void RemoveAddOn(MainWindowState& w) {
  const bool car = w.cbo(25)->currentText() == CompleteCarItem;
  platform::dialogs::YesNoRequest ask(platform::dialogs::EnterAnswers::No);  // Yes deletes
  ask.myWidth = 4300;
  ask.myHeight = 1700;
  ask.message = LoadResString(car ? 213 : 216);
  ask.yesTooltip = LoadResString(car ? 211 : 214);
  ask.noTooltip = LoadResString(car ? 212 : 215);
  SetScreenPointer(ScreenPointer::Default);
  if (!platform::dialogs::Current().SkinnedYesNo(ask)) return;
  QString refusal, notRestored;
  try {
    const BusyWork busy(w.fra(99), kCarWorkWords);  // gone before any box below
    refusal = RemoveAddOnFiles(w.cbo(26)->currentText(), w.cbo(25)->currentText(), &notRestored);
  } catch (const vb::Error& e) {
    ErrorReport(e);
    return;
  }
  ShowTeamAddOns(w);
  const QString done =
      notRestored.isEmpty() ? LoadResString(car ? 208 : 209) : LoadResString(car ? 208 : 209) + "\n\n" + notRestored;
  platform::dialogs::Current().SkinnedMessage(refusal.isEmpty() ? done : refusal, std::nullopt);
}

}  // namespace tavrin::cars
