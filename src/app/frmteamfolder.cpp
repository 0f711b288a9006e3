/*
 * Offers a fixed list of teams in a modal box. The OK bar and Enter both end in img_Click, which
 * stores the choice and accepts, or asks for a team and leaves the box open. The background is
 * painted at the first show only.
 */
#include "app/frmteamfolder.h"

#include <QKeyEvent>

#include "app/resources.h"
#include "app/windowdesign.h"
#include "platform/dialogs.h"

namespace tavrin {

frmTeamFolder::frmTeamFolder(QWidget* parent) : SkinnedDialog(parent, Qt::FramelessWindowHint) {
  setModal(true);
  BuildWindow(this, {3600, 1785, ReadDesign(QStringLiteral("teamfolder")).controls},
              {Bind(pic), Bind(lbl), Bind(cbo), Bind(img), Bind("shp", shp)});
  cbo(0)->addItems({QStringLiteral("Brabham"), QStringLiteral("BRM"), QStringLiteral("Cooper"), QStringLiteral("Eagle"),
                    QStringLiteral("Ferrari"), QStringLiteral("Honda"), QStringLiteral("Lotus")});
  // Adding items to an empty combo box selects the first one; -1 undoes that, so the text stays
  // empty until a team is picked.
  cbo(0)->setCurrentIndex(-1);
  PictureControl* accept = img(0);
  accept->setPicture(LoadResPicture(152));
  accept->setCursor(Qt::PointingHandCursor);
  accept->setCaption(QStringLiteral("OK"));  // a plain bar: the word says what it does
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
  // Stored before accept(), so whatever the acceptance sets off already finds it in Chosen().
  chosen_ = cbo(0)->currentText();
  accept();
}

}  // namespace tavrin
