/*
 * Fills three list widgets from the drives and the disk and reports the user's moves as signals.
 * Picking a drive emits its record and opening a folder emits the new path, while the file list is
 * given its folder and pattern from outside. Refills run with signals blocked, so listeners hear
 * of a choice or a move but not of rows coming and going.
 */
#include "app/filelists.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSignalBlocker>

#include "app/errorreport.h"
#include "platform/vb.h"

namespace tavrin {

namespace {
// Holds a row's full path, because the row's text is indented and shows just the last part of it.
constexpr int kPathRole = Qt::UserRole;

// Makes paths comparable as plain strings: "/a\b/" becomes "/a/b", and an empty path becomes "/".
QString Clean(const QString& folder) {
  QString f = QDir::cleanPath(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')));
  return f.isEmpty() ? QStringLiteral("/") : f;
}
}  // namespace

// The root already ends in "/", so "/" and "x" give "/x" and not "//x".
QString JoinPath(const QString& folder, const QString& name) {
  if (folder.endsWith(QLatin1Char('/'))) return folder + name;
  return folder + QLatin1Char('/') + name;
}

// ---- DriveListBox

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::currentIndexChanged, this, &DriveListBox::OnIndexChanged);
  Refill();
}

// Row i of the combo stands for drives_[i], so both are rebuilt together. Adding a first row to an
// empty combo selects it; the block keeps that silent and the -1 undoes it.
void DriveListBox::Refill() {
  const QSignalBlocker block(this);
  clear();
  drives_ = platform::drives::Current().drives();
  for (const platform::drives::Drive& d : drives_) addItem(d.name);
  setCurrentIndex(-1);
}

platform::drives::Drive DriveListBox::drive() const {
  const int i = currentIndex();
  return i >= 0 && i < drives_.size() ? drives_[i] : platform::drives::Drive{};
}

void DriveListBox::setDrive(const QString& path) {
  const platform::drives::Drive d = platform::drives::Current().DriveOf(path);
  int index = -1;
  for (int i = 0; i < drives_.size(); ++i)
    if (drives_[i].name == d.name) index = i;
  if (index < 0) {  // the made-up "/" entry of a list without one
    // The record and the row are both appended, which keeps their indexes equal.
    drives_.append(d);
    const QSignalBlocker block(this);
    addItem(d.name);
    index = drives_.size() - 1;
  }
  setCurrentIndex(index);
}

void DriveListBox::OnIndexChanged(int index) {
  if (index >= 0 && index < drives_.size()) emit driveChanged(drives_[index]);
}

// ---- DirListBox

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::itemDoubleClicked, this, &DirListBox::Open);
}

void DirListBox::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentItem()) {
    Open(currentItem());
    // The key stops here; passed on, Enter could reach the dialog, which takes it as accepting a
    // file.
    return;
  }
  QListWidget::keyPressEvent(e);
}

// Runs from Qt's event handling, through which no exception may pass, so the error is shown here.
// A successful setPath refills the list and deletes the item, which must not be used afterwards.
void DirListBox::Open(QListWidgetItem* item) {
  if (!item) return;
  try {
    setPath(item->data(kPathRole).toString());
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

QString DirListBox::CleanPath(const QString& folder) { return Clean(folder); }

bool DirListBox::CanOpen(const QString& folder) {
  const QString p = Clean(folder);
  return QFileInfo(p).isDir() && QDir(p).isReadable();
}

// The check comes before any change, so a failure leaves path and rows as they were. Listeners are
// told last and find the new path and rows in place.
void DirListBox::setPath(const QString& folder) {
  const QString p = Clean(folder);
  if (!CanOpen(p)) throw platform::vb::Error(platform::vb::ErrPathNotFound).At(p);
  if (p == path_) return;
  path_ = p;
  Fill();
  emit pathChanged(path_);
}

void DirListBox::Fill() {
  const QSignalBlocker block(this);
  clear();
  const QString root = platform::drives::Current().DriveOf(path_).folder;
  // The chain from the drive's folder down to the current folder.
  QStringList chain;
  // Climbs from the current folder to the drive's folder. With root "/" and path "/a/b" the chain
  // is "/", "a", "b", indented by 0, 2 and 4 blanks, and the subfolders follow at 6. A path
  // outside the root ends the climb too.
  for (QString f = path_;; f = Clean(QFileInfo(f).path())) {
    chain.prepend(f);
    if (f == root || f == QLatin1String("/") || !f.startsWith(root)) break;
  }
  int depth = 0;
  for (const QString& f : chain) {
    const QString name = (f == chain.first()) ? f : QFileInfo(f).fileName();
    auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
    item->setData(kPathRole, f);
    ++depth;
  }
  // The last row is the current folder only until the subfolders are added below.
  setCurrentRow(count() - 1);
  const QStringList subs = QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& s : subs) {
    auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + s, this);
    item->setData(kPathRole, JoinPath(path_, s));
  }
}

// ---- FileListBox

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (item) emit fileSelected(item->text());
  });
  connect(this, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { emit fileDoubleClicked(item->text()); });
}

void FileListBox::focusInEvent(QFocusEvent* e) {
  // Item views make their first row current on focus; here a file is chosen
  // only by the user's click or key.
  const bool hadCurrent = currentItem() != nullptr;
  {
    const QSignalBlocker block(this);
    QListWidget::focusInEvent(e);
  }
  if (!hadCurrent && currentItem()) {
    const QSignalBlocker block(this);
    selectionModel()->clearCurrentIndex();
  }
}

// Reads the folder again even when it is unchanged; one that does not exist gives an empty list.
void FileListBox::setPath(const QString& folder) {
  path_ = Clean(folder);
  Fill();
}

void FileListBox::setPattern(const QString& pattern) {
  pattern_ = pattern;
  Fill();
}

QString FileListBox::fileName() const {
  const QListWidgetItem* item = currentItem();
  return item ? item->text() : QString();
}

void FileListBox::Fill() {
  const QSignalBlocker block(this);
  clear();
  if (path_.isEmpty()) return;
  QList<QRegularExpression> patterns;
  // With "driver.ini;driver_*.ini" a file is listed when its whole name fits either pattern. "*.*"
  // is widened to "*", since as a plain wildcard it would miss names without a dot.
  for (const QString& p : pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    QString glob = platform::vb::Trim(p);
    if (glob == QLatin1String("*.*")) glob = QStringLiteral("*");
    patterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(glob),
                                       QRegularExpression::CaseInsensitiveOption));
  }
  const QStringList files = QDir(path_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& f : files)
    for (const QRegularExpression& re : patterns)
      if (re.match(f).hasMatch()) {
        addItem(f);
        // A name that fits several patterns is listed once.
        break;
      }
  setCurrentRow(-1);
}

}  // namespace tavrin
