#include "web/frmurl.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

#include "app/clsreg.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/resources.h"
#include "app/windowdesign.h"
#include "platform/dialogs.h"
#include "web/webpane.h"

namespace tavrin::web {

namespace {

constexpr int64_t kWhite = 0xFFFFFF;
constexpr int kBlankAddressMessage = 217;

constexpr ControlDesign kControls[] = {
    kTileHolderDesign,
    {.kind = ControlKind::Label,
     .array = "lbl",
     .index = 0,
     .left = 240,
     .top = 180,
     .width = 5520,
     .height = 1500,
     .text = "The internet address shown below is the address currently held by Tavrin for the Vesk! website.  "
             "If you can no longer get to the website using Tavrin and you know the website has changed it's "
             "address, enter the new correct address in the box below and use the green button to save the new "
             "value.  If you want to cancel this, use the red button or close this form.",
     .flags = flags::Transparent,
     .foreColor = kWhite,
     .fontName = "MS Sans Serif",
     .fontSize = 8.25},
    {.kind = ControlKind::TextBox,
     .array = "txt",
     .index = 0,
     .left = 240,
     .top = 1800,
     .width = 5520,
     .height = 315,
     .tabIndex = 0},
    {.kind = ControlKind::Image,
     .array = "img",
     .index = 0,
     .left = 3600,
     .top = 2340,
     .width = 945,
     .height = 225,
     .flags = flags::AutoSize},
    {.kind = ControlKind::Image,
     .array = "img",
     .index = 1,
     .left = 4800,
     .top = 2340,
     .width = 945,
     .height = 225,
     .flags = flags::AutoSize},
};

QPointer<frmURL>& Instance() {
  static QPointer<frmURL> form;
  return form;
}

}  // namespace

frmURL::frmURL(QWidget* parent) : SkinnedDialog(parent) {
  BuildWindow(this, {kDesignWidth, kDesignHeight, kControls}, {Bind(pic), Bind(lbl), Bind(txt), Bind(img)});
  setWindowTitle(kURLCaption);
  for (int i : {0, 1}) connect(img(i), &PictureControl::clicked, this, [this, i] { img_Click(i); });
  SetAcceptCancelBars(txt(0), img(0), img(1));
}

void frmURL::keyPressEvent(QKeyEvent* e) {
  // Enter accepts wherever the focus is, but on a bar it clicks that bar; Escape cancels as the red bar does.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return img_Click(0);
  SkinnedDialog::keyPressEvent(e);
}

void frmURL::Form_Load() {
  try {
    PaintBackground(*this, res::GraniteTile);
    img(0)->setPicture(LoadResPicture(res::GreenBar));
    img(1)->setPicture(LoadResPicture(res::RedBar));
    for (int i : {0, 1}) {
      img(i)->setCursor(LoadResCursor(res::HandCursor));
      img(i)->setToolTip(QString());
    }
    setWindowIcon(LoadResIcon(res::ProgramIcon));
    txt(0)->setText(WebsiteURL);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void frmURL::img_Click(int index) {
  if (index == 0) AcceptWebsiteURL(*this);
  hide();  // stays loaded; ends the modal showing
}

void frmURL::closeEvent(QCloseEvent* e) {
  unloaded_ = true;
  SkinnedDialog::closeEvent(e);
}

void ShowURLForm(MainWindowState& w) {
  try {
    QPointer<frmURL>& form = Instance();
    if (!form) {
      form = new frmURL(w.form);
      form->Form_Load();
    }
    form->exec();
    if (form && form->unloaded()) delete form.data();
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void AcceptWebsiteURL(frmURL& form) {
  try {
    const QString a = platform::vb::Trim(form.txt(0)->text());
    if (a.isEmpty()) {
      platform::dialogs::Current().SkinnedMessage(LoadResString(kBlankAddressMessage), std::nullopt);
      return;
    }
    // Only a web address may become the address every page is opened under.
    if (!IsWebAddress(a)) {
      platform::dialogs::Current().SkinnedMessage(kNotAWebAddress, std::nullopt);
      return;
    }
    WebsiteURL = a;
    clsReg store;
    store.AppName(reg::App);
    store.Section(reg::SectionVesk);
    store.Key(reg::VeskURL);
    store.Setting(a);
    store.RegSave();
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

frmURL* CurrentURLForm() { return Instance().data(); }

}  // namespace tavrin::web
