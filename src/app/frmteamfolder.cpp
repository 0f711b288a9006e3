#include "app/frmteamfolder.h"

#include <QKeyEvent>

#include "app/resources.h"
#include "app/twips.h"
#include "platform/dialogs.h"

namespace tavrin {

frmTeamFolder::frmTeamFolder(QWidget* parent) : SkinnedDialog(parent, Qt::FramelessWindowHint) {
  setModal(true);
  resize(3600 / twips::kPerPixel, 1785 / twips::kPerPixel);
  auto* label = new QLabel(QStringLiteral("Please select the team that these files are to be added to:"), this);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  twips::Move(label, 240, 120, 3255, 660);
  lbl.Set(0, label);
  auto* list = new QComboBox(this);
  list->addItems({QStringLiteral("Brabham"), QStringLiteral("BRM"), QStringLiteral("Cooper"), QStringLiteral("Eagle"),
                  QStringLiteral("Ferrari"), QStringLiteral("Honda"), QStringLiteral("Lotus")});
  list->setCurrentIndex(-1);
  twips::Move(list, 1080, 840, 1455, 315);
  cbo.Set(0, list);
  auto* accept = new PictureControl(this);
  accept->setStretch(true);
  accept->setPicture(LoadResPicture(152));
  accept->setCursor(Qt::PointingHandCursor);
  twips::Move(accept, 2430, 1350, 945, 225);
  accept->setCaption(QStringLiteral("OK"));  // a plain bar: the word says what it does
  img.Set(0, accept);
  connect(accept, &PictureControl::clicked, this, [this] { img_Click(); });
}

void frmTeamFolder::showEvent(QShowEvent* e) {
  SkinnedDialog::showEvent(e);
  if (painted_) return;
  painted_ = true;
  PaintBackground(*this, 154);
}

void frmTeamFolder::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return img_Click();
  SkinnedDialog::keyPressEvent(e);  // Escape closes, choosing nothing
}

void frmTeamFolder::img_Click() {
  if (cbo(0)->currentText().isEmpty()) {
    platform::dialogs::Current().SkinnedMessage(QStringLiteral("Please select the team."),
                                                platform::dialogs::SizeTwips{3600, 1785});
    return;
  }
  chosen_ = cbo(0)->currentText();
  accept();
}

}  // namespace tavrin
