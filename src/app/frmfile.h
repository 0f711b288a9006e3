#pragma once
// The file picker: a drive list over the DriveList, a folder list and a file
// list filtered by one or more patterns ("driver.ini;driver_*.ini"), a label
// with the candidate path, and two bars: accept (grey until a file is chosen,
// then green) and cancel (red), with "OK" and "Cancel" drawn on them. Paths use "/".
#include <QLabel>
#include <QString>

#include "app/filelists.h"
#include "app/skinneddialog.h"

namespace tavrin {

class frmFile : public SkinnedDialog {
  Q_OBJECT
 public:
  explicit frmFile(QWidget* parent = nullptr);

  static constexpr int kDesignWidth = 6105;
  static constexpr int kDesignHeight = 4320;

  // Stored values that take effect at load; set all three before showing.
  void SetPath(const QString& folder) { path_ = folder; }
  void SetPattern(const QString& pattern) { pattern_ = pattern; }
  void SetTopCaption(const QString& caption) { topCaption_ = caption; }

  // True once the user accepted a file.
  bool FileSelected() const { return fileSelected_; }

  void Load();

  ControlArray<QLabel> lbl{QStringLiteral("lbl")};
  ControlArray<PictureControl> img{QStringLiteral("img")};
  DriveListBox* drv = nullptr;
  DirListBox* dir = nullptr;
  FileListBox* fle = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  // Enter accepts the chosen file (the folder list keeps Enter for opening a folder).
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void OnDriveChanged(const platform::drives::Drive& drive);
  void OnFileChosen(const QString& name);
  void OnLabelChanged();
  void Accept();
  void SetCandidate(const QString& path);

  QString path_, pattern_, topCaption_;
  bool fileSelected_ = false;
  bool loaded_ = false;
};

// A host folder for a start folder that may be written the old way: "c:\"
// or "c:\games\x" name a drive of the DriveList and a folder below it.
QString HostFolder(const QString& folder);

// Shows a fresh picker at the start folder; the accepted file's full path,
// or "" when the user cancelled or closed it.
QString SelectFile(const QString& startFolder, const QString& pattern, const QString& caption,
                   QWidget* parent = nullptr);

}  // namespace tavrin
