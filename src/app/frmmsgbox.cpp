#include "app/frmmsgbox.h"

#include <QKeyEvent>

#include "app/errorreport.h"
#include "app/resources.h"
#include "app/twips.h"
#include "app/windowdesign.h"
#include "platform/vb.h"

namespace tavrin {

frmMsgBox::frmMsgBox(QWidget* parent) : SkinnedDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  BuildWindow(this, {kDesignWidth, kDesignHeight, ReadDesign(QStringLiteral("msgbox")).controls},
              {Bind(pic), Bind(lbl), Bind(img), Bind("shp", shp)});
  connect(img(0), &PictureControl::clicked, this, [this] { accept(); });  // the box unloads itself
  img(0)->setCaption(QStringLiteral("OK"));
}

void frmMsgBox::SetMessage(const QString& message) { message_ = platform::vb::Trim(message); }

void frmMsgBox::SetSizeTwips(int width, int height) {
  Load();
  twips::SetSize(this, width, height);
  Layout();
}

void frmMsgBox::Load() {
  if (loaded_) return;
  loaded_ = true;
  try {
    lbl(0)->setText(message_);
    PaintBackground(*this, res::GraniteTile);
    img(0)->setPicture(LoadResPicture(res::GreenBar));
    img(0)->setCursor(LoadResCursor(res::HandCursor));
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void frmMsgBox::Layout() {
  const QSize s = twips::Size(this);
  const int w = s.width(), h = s.height();
  // Each step stands alone: one that cannot be done (a box too small for
  // the label) is skipped and the others still run.
  if (w - 555 >= 0 && h - 855 >= 0) twips::Move(lbl(0), 240, 240, w - 555, h - 855);
  const QRect ok = twips::Rect(img(0));
  twips::Move(img(0), w - 1170, h - 435, ok.width(), ok.height());
  twips::Move(shp, 0, 0, w, h);
  lbl(0)->setText(message_);
  PaintBackground(*this, res::GraniteTile);
}

void frmMsgBox::setVisible(bool visible) {
  // Laid out and placed over the main window before it shows, as the question box is.
  if (visible && !shown_) {
    Load();
    shown_ = true;
    // A message longer than the box makes it grow rather than lose its end.
    GrowToFit(*this, lbl(0), [this] { Layout(); });
    Layout();
    CentreOverMainWindow(*this);
    img(0)->setFocus();
  }
  SkinnedDialog::setVisible(visible);
}

void frmMsgBox::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      return accept();
    default:
      SkinnedDialog::keyPressEvent(e);
  }
}

}  // namespace tavrin
