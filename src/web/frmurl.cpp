/*
 * Lets the user edit WebsiteURL in a modal dialog and saves an accepted address. ShowURLForm
 * creates the form or reuses the one held by Instance, then waits in exec. A click on a bar
 * reaches img_Click, which passes index 0 to AcceptWebsiteURL and then hides the form, so exec
 * returns.
 */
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

constexpr int kBlankAddressMessage = 217;

// The QPointer turns null when the form is destroyed, even by its parent, so ShowURLForm then
// builds a new one.
QPointer<frmURL>& Instance() {
  static QPointer<frmURL> form;
  return form;
}

}  // namespace

frmURL::frmURL(QWidget* parent) : SkinnedDialog(parent) {
  BuildWindow(this, {kDesignWidth, kDesignHeight, ReadDesign(QStringLiteral("url")).controls},
              {Bind(pic), Bind(lbl), Bind(txt), Bind(img)});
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
  // An error is reported here and goes no further: the remaining steps are skipped, but
  // ShowURLForm still shows the form.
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
  // Only a flag is set, because exec is still running on this form; ShowURLForm deletes it
  // afterwards.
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
    // Tested again because the form can be destroyed while exec runs.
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
    // Set before the store is touched, so if saving raises an error the new address still holds
    // for this run.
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
