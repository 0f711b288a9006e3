/*
 * Runs a modal picker in which drive, folder and file lists feed one another and the chosen file's
 * path ends up in lbl(0). A new drive moves the folder list, whose pathChanged moves the file
 * list; a chosen file sets the label and turns the accept bar green. The label is the sole store
 * of the candidate: Accept tests it and SelectFile returns it.
 */
#include "app/frmfile.h"

#include <QDir>
#include <QKeyEvent>
#include <QRegularExpression>

#include "app/errorreport.h"
#include "app/resources.h"
#include "app/twips.h"
#include "app/windowdesign.h"
#include "platform/vb.h"

namespace tavrin {

// If drive "c:" has the folder "/p/drive_c", then "C:\games\x" gives "/p/drive_c/games/x" and
// "c:\" gives "/p/drive_c". A path without a drive letter just gets forward slashes and is
// cleaned.
QString HostFolder(const QString& folder) {
  static const QRegularExpression drivePath(QStringLiteral("^([A-Za-z]):(?:[\\\\/](.*))?$"));
  const QRegularExpressionMatch m = drivePath.match(folder);
  if (!m.hasMatch()) return QDir::cleanPath(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')));
  const QString name = m.captured(1).toLower() + QLatin1Char(':');
  for (const platform::drives::Drive& d : platform::drives::Current().drives())
    if (d.name == name) {
      QString rest = m.captured(2);
      rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
      return rest.isEmpty() ? d.folder : QDir::cleanPath(JoinPath(d.folder, rest));
    }
  return folder;  // a drive this machine does not have: reported when opened
}

frmFile::frmFile(QWidget* parent)
    : SkinnedDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  BuildWindow(this, {kDesignWidth, kDesignHeight, ReadDesign(QStringLiteral("file")).controls},
              {Bind(pic), Bind(lbl), Bind(img), Bind("drv", drv), Bind("dir", dir), Bind("fle", fle)});
  setFixedSize(size());
  // Until the load moves them, the lists show the process's current folder.
  try {
    dir->setPath(QDir::currentPath());
  } catch (const platform::vb::Error&) {
  }
  // Set by hand, because the folder list is not connected to the file list until below.
  fle->setPath(dir->path());

  connect(drv, &DriveListBox::driveChanged, this, &frmFile::OnDriveChanged);
  connect(dir, &DirListBox::pathChanged, fle, &FileListBox::setPath);
  connect(fle, &FileListBox::fileSelected, this, &frmFile::OnFileChosen);
  connect(fle, &FileListBox::fileDoubleClicked, this, [this](const QString& name) {
    // The candidate must be set first, as Accept does nothing while the label is empty.
    OnFileChosen(name);
    Accept();
  });
  connect(img(0), &PictureControl::clicked, this, &frmFile::Accept);
  // Leaves fileSelected_ false, which is how SelectFile knows of the cancel.
  connect(img(1), &PictureControl::clicked, this, [this] { hide(); });
  SetAcceptCancelBars(fle, img(0), img(1));
}

void frmFile::Load() {
  if (loaded_) return;
  loaded_ = true;
  try {
    setWindowIcon(LoadResIcon(res::ProgramIcon));
    PaintBackground(*this, res::SmoothTile);
    twips::Move(img(0), 4000, 3960, twips::Rect(img(0)).width(), twips::Rect(img(0)).height());
    img(0)->setPicture(LoadResPicture(res::GreyBar));
    img(0)->unsetCursor();
    img(0)->setToolTip(LoadResString(108));
    twips::Move(img(1), 5080, 3960, twips::Rect(img(1)).width(), twips::Rect(img(1)).height());
    img(1)->setPicture(LoadResPicture(res::RedBar));
    img(1)->setCursor(LoadResCursor(res::HandCursor));
    img(1)->setToolTip(LoadResString(109));
    const QString start = HostFolder(path_);
    // The drive goes first: its driveChanged sends the folder list to the drive's own folder, and
    // the setPath below then goes on to the start folder. In the other order the start folder
    // would be lost.
    drv->setDrive(start);
    try {
      dir->setPath(start);
    } catch (const platform::vb::Error& e) {
      // Reported; the picker still gets its pattern and title, and opens at
      // the folder it showed before.
      ErrorReport(e);
    }
    fle->setPattern(pattern_);
    fle->setToolTip(LoadResString(110));
    setWindowTitle(topCaption_);
    fileSelected_ = false;
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  fle->setFocus();
}

void frmFile::OnDriveChanged(const platform::drives::Drive& drive) {
  try {
    dir->setPath(drive.folder);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);  // the drive list shows the new drive, the lists the old folder
  }
}

// The candidate keeps its full path, so moving to another folder afterwards does not change it.
void frmFile::OnFileChosen(const QString& name) { SetCandidate(JoinPath(dir->path(), name)); }

void frmFile::SetCandidate(const QString& path) {
  // A double click usually names a file that its first click has already set; the bar is then left
  // alone.
  if (lbl(0)->text() == path) return;
  lbl(0)->setText(path);
  OnLabelChanged();
}

// Uses the same test as Accept, so the bar is green exactly when accepting would work.
void frmFile::OnLabelChanged() {
  try {
    if (!platform::vb::Trim(lbl(0)->text()).isEmpty()) {
      img(0)->setPicture(LoadResPicture(res::GreenBar));
      img(0)->setCursor(LoadResCursor(res::HandCursor));
      img(0)->setToolTip(LoadResString(112));
    } else {
      img(0)->setPicture(LoadResPicture(res::GreyBar));
      img(0)->unsetCursor();
      img(0)->setToolTip(LoadResString(108));
    }
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void frmFile::Accept() {
  if (platform::vb::Trim(lbl(0)->text()).isEmpty()) return;  // nothing chosen yet: stay open
  fileSelected_ = true;
  // Hiding a dialog ends its exec(), but with no accepted result; the flag set above carries the
  // outcome instead.
  hide();
}

void frmFile::showEvent(QShowEvent* e) {
  Load();
  CentreOverMainWindow(*this);
  SkinnedDialog::showEvent(e);
}

void frmFile::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return Accept();
  SkinnedDialog::keyPressEvent(e);
}

// Load reads the three values once, at the first show, so they are set before exec(). The picker
// is only hidden by then, and its label can still be read.
QString SelectFile(const QString& startFolder, const QString& pattern, const QString& caption, QWidget* parent) {
  QString result;
  frmFile picker(parent);
  picker.SetPath(startFolder);
  picker.SetPattern(pattern);
  picker.SetTopCaption(caption);
  picker.exec();
  if (picker.FileSelected()) result = picker.lbl(0)->text();
  return result;
}

}  // namespace tavrin
