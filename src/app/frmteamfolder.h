#pragma once
// The car installer's team chooser: a small skinned dialog with the seven
// team names; accepting (its OK bar or Enter) needs a choice, closing
// (Escape) chooses nothing.
#include <QComboBox>
#include <QLabel>

#include "app/skinneddialog.h"

namespace tavrin {

class frmTeamFolder : public SkinnedDialog {
  Q_OBJECT
 public:
  explicit frmTeamFolder(QWidget* parent = nullptr);
  // The chosen team, or empty when the dialog was closed.
  QString Chosen() const { return chosen_; }

  ControlArray<QLabel> lbl{QStringLiteral("lbl")};
  ControlArray<QComboBox> cbo{QStringLiteral("cbo")};
  ControlArray<PictureControl> img{QStringLiteral("img")};
  ShapeControl* shp = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void img_Click();
  QString chosen_;
  bool painted_ = false;
};

}  // namespace tavrin
