#pragma once
// The car folder changer: the simulation's car folder is deleted, or moved
// away under a new name, and another folder takes its place. The swap brings
// the new folder in beside the old one first, so the simulation always has a
// car folder, and puts everything back when a step fails.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/filelists.h"
#include "app/skinneddialog.h"

namespace tavrin {
struct MainWindowState;
}

namespace tavrin::cars {

class frmCarFolder : public SkinnedDialog {
  Q_OBJECT
 public:
  explicit frmCarFolder(QWidget* parent = nullptr);

  static constexpr int kDesignWidth = 6750;
  static constexpr int kDesignHeight = 4200;

  // Background, buttons and both folder pairs on the simulation's folder or
  // on the folders stored at the last close.
  void Form_Load();
  void ShowCarFolderOptions();
  void ChangeCarFolder();
  void lbl_Click(int index);
  void img_Click(int index);

  ControlArray<QLabel> lbl{QStringLiteral("lbl")};
  ControlArray<DriveListBox> drv{QStringLiteral("drv")};
  ControlArray<DirListBox> dir{QStringLiteral("dir")};
  ControlArray<QCheckBox> chk{QStringLiteral("chk")};
  ControlArray<QRadioButton> opt{QStringLiteral("opt")};
  ControlArray<QLineEdit> txt{QStringLiteral("txt")};
  ControlArray<PictureControl> img{QStringLiteral("img")};

  // Every close (a change, No, the red button, the close box, Escape) stores both folders.
  void done(int result) override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Form_Unload();
  bool unloaded_ = false;
};

// Shows the changer modally, a fresh one each time.
void ShowCarFolderForm(MainWindowState& w);

inline const QString kCarFolderCaption = QStringLiteral("Tavrin: Car Folder Changer");

}  // namespace tavrin::cars
