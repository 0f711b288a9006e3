#include "app/frmyesno.h"

#include <QKeyEvent>

#include "app/errorreport.h"
#include "app/mousepointer.h"
#include "app/resources.h"
#include "app/twips.h"
#include "app/windowdesign.h"

namespace tavrin {

frmYesNo::frmYesNo(QWidget* parent) : SkinnedDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  BuildWindow(this, {kDesignWidth, kDesignHeight, ReadDesign(QStringLiteral("yesno")).controls},
              {Bind(pic), Bind(lbl), Bind(img), Bind("shp", shp)});
  connect(img(0), &PictureControl::clicked, this, [this] { Answer(true); });
  connect(img(1), &PictureControl::clicked, this, [this] { Answer(false); });
  img(0)->setCaption(QStringLiteral("Yes"));
  img(1)->setCaption(QStringLiteral("No"));
  setTabOrder(img(0), img(1));
}

frmYesNo::~frmYesNo() { Unload(); }

void frmYesNo::Load() {
  if (loaded_) return;
  loaded_ = true;
  try {
    lbl(0)->setText(message_);
    const QSize s = twips::Size(this);
    if (myHeight_ > 1155) {
      twips::SetSize(this, s.width(), myHeight_);
      Layout();
    }
    if (myWidth_ > 3930) {
      twips::SetSize(this, myWidth_, twips::Size(this).height());
      Layout();
    }
    // A question longer than the box makes it grow rather than lose its end.
    GrowToFit(*this, lbl(0), [this] { Layout(); });
    PaintBackground(*this, res::GraniteTile);
    img(0)->setPicture(LoadResPicture(res::GreenBar));
    img(0)->setCursor(LoadResCursor(res::HandCursor));
    img(0)->setToolTip(yesTooltip_);
    img(1)->setPicture(LoadResPicture(res::RedBar));
    img(1)->setCursor(LoadResCursor(res::HandCursor));
    img(1)->setToolTip(noTooltip_);
    hourglassRemembered_ = CurrentScreenPointer() == ScreenPointer::Hourglass;
    SetScreenPointer(ScreenPointer::Default);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void frmYesNo::Layout() {
  const QSize s = twips::Size(this);
  const int w = s.width(), h = s.height();
  // A step that cannot be done (a box too small for the label) is skipped.
  const QRect label = twips::Rect(lbl(0));
  if (w - 510 >= 0 && h - 855 >= 0) twips::Move(lbl(0), label.left(), label.top(), w - 510, h - 855);
  twips::Move(shp, 0, 0, w, h);
  const QRect yes = twips::Rect(img(0));
  twips::Move(img(0), w - 2250, h - 435, yes.width(), yes.height());
  const QRect no = twips::Rect(img(1));
  twips::Move(img(1), w - 1170, h - 435, no.width(), no.height());
}

void frmYesNo::Unload() {
  if (!loaded_ || unloaded_) return;
  unloaded_ = true;
  if (hourglassRemembered_) SetScreenPointer(ScreenPointer::Hourglass);
}

void frmYesNo::Answer(bool yes) {
  yes_ = yes;
  hide();  // ends the modal showing; the caller reads Yes() and discards the box
}

void frmYesNo::setVisible(bool visible) {
  // Laid out and placed over the main window before it shows (before the show is told to anyone): the
  // character makes way for the box where it will stand, not where it stood unplaced.
  if (visible && !shown_) {
    Load();
    shown_ = true;
    Layout();
    CentreOverMainWindow(*this);
    img(noIsDefault_ ? 1 : 0)->setFocus();
  }
  SkinnedDialog::setVisible(visible);
}

void frmYesNo::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Y:
      return Answer(true);
    case Qt::Key_N:
    case Qt::Key_Escape:
      return Answer(false);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return Answer(!noIsDefault_);
    default:
      SkinnedDialog::keyPressEvent(e);
  }
}

}  // namespace tavrin
