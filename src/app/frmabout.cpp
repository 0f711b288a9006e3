#include "app/frmabout.h"

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/resources.h"
#include "app/windowdesign.h"
#include "platform/dialogs.h"
#include "tavrin_version.h"

namespace tavrin {

namespace {

constexpr int64_t kLightGrey = 0xE0E0E0;
constexpr int64_t kRed = 0x0000C0;
constexpr int64_t kGrey = 0x808080;
constexpr int64_t kWhite = 0xFFFFFF;

constexpr ControlDesign kControls[] = {
    {.kind = ControlKind::PictureBox, .array = "pic", .index = 0, .width = 450, .height = 405,
     .flags = flags::Hidden | flags::AutoSize},
    {.kind = ControlKind::Label, .array = "lbl", .index = 0, .left = 255, .top = 240, .width = 3885, .height = 480,
     .text = "Application Title", .flags = flags::Transparent, .foreColor = kLightGrey,
     .fontName = "MS Sans Serif", .fontSize = 18},
    {.kind = ControlKind::Label, .array = "lbl", .index = 1, .left = 255, .top = 780, .width = 3885, .height = 225,
     .text = "Version", .flags = flags::Transparent, .foreColor = kLightGrey, .fontName = "MS Sans Serif",
     .fontSize = 8.25},
    {.kind = ControlKind::Label, .array = "lbl", .index = 2, .left = 255, .top = 1125, .width = 3885, .height = 810,
     .text = "App Description", .flags = flags::Transparent, .foreColor = kLightGrey, .fontName = "MS Sans Serif",
     .fontSize = 8.25},
    {.kind = ControlKind::Label, .array = "lbl", .index = 3, .left = 255, .top = 2280, .width = 3870, .height = 1185,
     .text = "Warning: ...", .flags = flags::Transparent, .foreColor = kRed, .fontName = "MS Sans Serif",
     .fontSize = 8.25},
    {.kind = ControlKind::Line, .array = "Line1", .index = 1, .left = 90, .top = 2085, .width = 5654, .height = 2085,
     .foreColor = kGrey},
    {.kind = ControlKind::Line, .array = "Line1", .index = 0, .left = 105, .top = 2100, .width = 5654, .height = 2100,
     .foreColor = kWhite, .borderWidth = 2},
    {.kind = ControlKind::CommandButton, .array = "cmd", .index = 0, .left = 4245, .top = 2625, .width = 1260,
     .height = 345, .text = "OK", .tabIndex = 0, .flags = flags::Default},
    {.kind = ControlKind::CommandButton, .array = "cmd", .index = 1, .left = 4260, .top = 3075, .width = 1245,
     .height = 345, .text = "&System Info...", .tabIndex = 1},
};

}  // namespace

namespace versioninfo {
QString FileDescription() { return QStringLiteral("Artificial Intelligence Editor for Orvo"); }
QString Comments() {
  return QStringLiteral("Tunes the computer-driven opponents of Orvo.");
}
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
  BuildWindow(this, {kDesignWidth, kDesignHeight, kControls}, {Bind(pic), Bind(lbl), Bind(Line1), Bind(cmd)});
  setFixedSize(size());
  setWindowTitle(QStringLiteral("About"));
  cmd.Connect(&QPushButton::clicked, this, [this](int index, bool) { OnCommand(index); });
}

void frmAbout::Load() {
  if (loaded_) return;
  loaded_ = true;
  try {
    setWindowTitle(QStringLiteral(" About ") + AppTitle);
    setWindowIcon(LoadResIcon(res::ProgramIcon));
    PaintBackground(*this, res::SmoothTile);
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

void frmAbout::OnCommand(int index) {
  if (index == 0)
    accept();
  else if (index == 1)
    StartSysInfo();
}

void frmAbout::showEvent(QShowEvent* e) {
  Load();
  SkinnedDialog::showEvent(e);
}

void StartSysInfo() {
  platform::dialogs::Current().MessageBox(QStringLiteral("System Information Is Unavailable At This Time"), AppTitle,
                                platform::dialogs::Icon::None);
}

}  // namespace tavrin
