#include "app/frmteamfolder.h"

#include <QKeyEvent>

#include "app/resources.h"
#include "app/windowdesign.h"
#include "platform/dialogs.h"

namespace tavrin {

namespace {

constexpr int64_t kWhite = 0xFFFFFF;

// The tile holder pic(0) that the background painter fills is part of the
// design, as in every skinned window.
constexpr ControlDesign kControls[] = {
    kTileHolderDesign,
    {.kind = ControlKind::Label,
     .array = "lbl",
     .index = 0,
     .left = 240,
     .top = 120,
     .width = 3255,
     .height = 660,
     .text = "Please select the team that these files are to be added to:",
     .flags = flags::Transparent,
     .foreColor = kWhite},
    {.kind = ControlKind::ComboBox, .array = "cbo", .index = 0, .left = 1080, .top = 840, .width = 1455, .height = 315},
    {.kind = ControlKind::Image,
     .array = "img",
     .index = 0,
     .left = 2430,
     .top = 1350,
     .width = 945,
     .height = 225,
     .flags = flags::Stretch},
    {.kind = ControlKind::Shape, .array = "shp", .width = 3600, .height = 1785, .foreColor = kWhite},
};

}  // namespace

frmTeamFolder::frmTeamFolder(QWidget* parent) : SkinnedDialog(parent, Qt::FramelessWindowHint) {
  setModal(true);
  BuildWindow(this, {3600, 1785, kControls}, {Bind(pic), Bind(lbl), Bind(cbo), Bind(img), Bind("shp", shp)});
  cbo(0)->addItems({QStringLiteral("Brabham"), QStringLiteral("BRM"), QStringLiteral("Cooper"),
                    QStringLiteral("Eagle"), QStringLiteral("Ferrari"), QStringLiteral("Honda"),
                    QStringLiteral("Lotus")});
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
  chosen_ = cbo(0)->currentText();
  accept();
}

}  // namespace tavrin
