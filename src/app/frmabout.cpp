/*
 * Builds a fixed-size box from the "about" design and fills it with texts and pictures when it is
 * first shown. The constructor makes the controls and connects the buttons; showEvent then calls
 * Load, which sets everything that needs resources or the program's title. The version texts are
 * plain functions, so they can be read without a window.
 */
#include "app/frmabout.h"

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/resources.h"
#include "app/windowdesign.h"
#include "platform/dialogs.h"
#include "tavrin_version.h"

namespace tavrin {

namespace versioninfo {
QString FileDescription() { return QStringLiteral("Artificial Intelligence Editor for Orvo"); }
QString Comments() { return QStringLiteral("Tunes the computer-driven opponents of Orvo."); }
QString CompanyName() { return QStringLiteral("Brindlecove"); }
QString Rights() { return QStringLiteral("Copyright (C) Brindlecove. All rights reserved."); }
QString LegalNotice() {
  return QStringLiteral(
      "Warning: this program is the work of Brindlecove and is protected by copyright. You may use it with "
      "your own copy of Orvo; copying, selling or passing it on, in whole or in part, without permission "
      "is not allowed.");
}
}  // namespace versioninfo

frmAbout::frmAbout(QWidget* parent)
    : SkinnedDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  BuildWindow(this, {kDesignWidth, kDesignHeight, ReadDesign(QStringLiteral("about")).controls},
              {Bind(pic), Bind(lbl), Bind(Line1), Bind(cmd)});
  setFixedSize(size());
  setWindowTitle(QStringLiteral("About"));
  cmd.Connect(&QPushButton::clicked, this, [this](int index, bool) { OnCommand(index); });
}

// The flag is set before the work, so a load that failed is not tried again at the next show. An
// error skips the steps after it; the picture comes last, when the texts already stand.
void frmAbout::Load() {
  if (loaded_) return;
  loaded_ = true;
  try {
    setWindowTitle(QStringLiteral(" About ") + AppTitle);
    setWindowIcon(LoadResIcon(res::ProgramIcon));
    PaintBackground(*this, res::SmoothTile);
    // Major 2, minor 1 and revision 7 would read "Version 2.1.7".
    lbl(1)->setText(QStringLiteral("Version %1.%2.%3").arg(version::Major).arg(version::Minor).arg(version::Revision));
    lbl(0)->setText(AppTitle);
    lbl(2)->setText(versioninfo::FileDescription() + QLatin1Char('\n') + versioninfo::Comments() + QLatin1Char('\n') +
                    versioninfo::CompanyName() + QLatin1Char('\n') + versioninfo::Rights());
    lbl(3)->setText(versioninfo::LegalNotice());
    pic(0)->setPicture(LoadResPicture(res::AboutPicture));
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

// Button 0 closes the box; button 1 leaves it open behind the message.
void frmAbout::OnCommand(int index) {
  if (index == 0)
    accept();
  else if (index == 1)
    StartSysInfo();
}

// Loads before the base class handles the event, so the box appears with its contents filled in.
void frmAbout::showEvent(QShowEvent* e) {
  Load();
  SkinnedDialog::showEvent(e);
}

void StartSysInfo() {
  platform::dialogs::Current().MessageBox(QStringLiteral("System Information Is Unavailable At This Time"), AppTitle,
                                          platform::dialogs::Icon::None);
}

}  // namespace tavrin
