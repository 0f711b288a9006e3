#pragma once
// The drive, folder and file lists of the file pickers. The drive list shows
// the DriveList (the Wine prefix's drives); the folder list shows the path
// from its drive's folder down to the current folder and the subfolders
// there; the file list shows the current folder's files that match a pattern.
// Code that sets a list's drive or path raises the same change as the user.
#include <QComboBox>
#include <QListWidget>

#include "platform/drives.h"

namespace tavrin {

class DriveListBox : public QComboBox {
  Q_OBJECT
 public:
  explicit DriveListBox(QWidget* parent = nullptr);
  // Fills the list from platform::drives::Current(), selecting nothing new.
  void Refill();
  platform::drives::Drive drive() const;
  // Selects the drive that holds the path; emits driveChanged when it moves.
  void setDrive(const QString& path);

 signals:
  void driveChanged(const platform::drives::Drive& drive);

 private:
  void OnIndexChanged(int index);
  QList<platform::drives::Drive> drives_;
};

class DirListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit DirListBox(QWidget* parent = nullptr);
  QString path() const { return path_; }
  // Opens a folder; an unreadable one raises run-time error 76 and leaves
  // the list as it was. Emits pathChanged when the folder changes.
  void setPath(const QString& folder);
  // The path the list shows for a folder it opens, and whether setPath opens
  // it: for code that needs the folder a list not yet made would show.
  static QString CleanPath(const QString& folder);
  static bool CanOpen(const QString& folder);

 signals:
  void pathChanged(const QString& path);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Open(QListWidgetItem* item);
  void Fill();
  QString path_;
};

class FileListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit FileListBox(QWidget* parent = nullptr);
  QString path() const { return path_; }
  void setPath(const QString& folder);
  // One or more patterns separated by ";", matched without regard to case.
  void setPattern(const QString& pattern);
  QString pattern() const { return pattern_; }
  QString fileName() const;  // the selected file, or ""

 signals:
  void fileSelected(const QString& name);  // by mouse or keyboard
  void fileDoubleClicked(const QString& name);

 protected:
  void focusInEvent(QFocusEvent* e) override;

 private:
  void Fill();
  QString path_;
  QString pattern_ = QStringLiteral("*.*");
};

// Joins a folder and a file name with one "/" between them.
QString JoinPath(const QString& folder, const QString& name);

}  // namespace tavrin
