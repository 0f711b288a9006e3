#include "app/frmsplash.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/errorreport.h"
#include "app/resources.h"
#include "app/twips.h"
#include "app/windowdesign.h"
#include "tavrin_version.h"

namespace tavrin {

namespace {

constexpr int64_t kWhite = 0xFFFFFF;
constexpr int64_t kSilver = 0xC0C0C0;
constexpr int64_t kCyan = 0xFFFF00;  // colour values keep red in the low byte

constexpr ControlDesign kControls[] = {
    {.kind = ControlKind::Image, .array = "img", .index = 1, .width = 3420, .height = 5280, .flags = flags::Stretch},
    {.kind = ControlKind::Image, .array = "img", .index = 0, .left = 3420, .width = 5445, .height = 1605,
     .flags = flags::Stretch},
    {.kind = ControlKind::Label, .array = "lbl", .index = 0, .left = 3600, .top = 2340, .width = 1380, .height = 435,
     .text = "Tavrin", .flags = flags::Transparent | flags::NoWrap, .foreColor = kWhite, .fontName = "Verdana",
     .fontSize = 18},
    {.kind = ControlKind::Label, .array = "lbl", .index = 1, .left = 3600, .top = 2880, .width = 3225, .height = 210,
     .text = "Artificial Intelligence Editor for Orvo", .flags = flags::Transparent | flags::NoWrap,
     .foreColor = kSilver, .fontName = "Verdana", .fontSize = 9},
    {.kind = ControlKind::Label, .array = "lbl", .index = 2, .left = 3600, .top = 3240, .width = 3540, .height = 210,
     .text = "Provided by Vesk! (Brindlecove)", .flags = flags::Transparent | flags::NoWrap, .foreColor = kSilver,
     .fontName = "Verdana", .fontSize = 9},
    {.kind = ControlKind::Label, .array = "lbl", .index = 3, .left = 3600, .top = 3600, .width = 4260, .height = 210,
     .text = "Free to use with your own copy of Orvo.", .flags = flags::Transparent | flags::NoWrap,
     .foreColor = kSilver, .fontName = "Verdana", .fontSize = 9},
    {.kind = ControlKind::Label, .array = "lbl", .index = 4, .left = 3600, .top = 3960, .width = 3570, .height = 210,
     .text = "Thanks to every tester of the Vesk! editors.", .flags = flags::Transparent | flags::NoWrap,
     .foreColor = kCyan, .fontName = "Verdana", .fontSize = 9},
};

}  // namespace

QString SplashProductText() {
  return QStringLiteral("Tavrin %1.%2.%3").arg(version::Major).arg(version::Minor).arg(version::Revision);
}

frmSplash::frmSplash(std::function<void()> showMainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), showMainWindow_(std::move(showMainWindow)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
  BuildWindow(this, {kDesignWidth, kDesignHeight, kControls}, {Bind(img), Bind(lbl)});
  auto* timer = new QTimer(this);
  timer->setInterval(1000);
  tmr.Set(0, timer);
  connect(timer, &QTimer::timeout, this, &frmSplash::Tick);
}

void frmSplash::Load() {
  try {
    img(0)->setPicture(LoadResPicture(res::SplashBanner));
    img(1)->setPicture(LoadResPicture(res::SplashUpright));
    lbl(0)->setText(SplashProductText());
    // The labels size themselves to their text.
    for (int i : lbl.Indexes()) lbl(i)->adjustSize();
    ticks_ = 0;
    tmr(0)->start();
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void frmSplash::Tick() {
  if (unloaded_) return;
  ++ticks_;
  if (ticks_ > 2) Unload();
}

void frmSplash::Unload() {
  // Ticks still arrive while the main window's load yields: stop the timer
  // first, or a fourth tick would start a second load.
  unloaded_ = true;
  tmr(0)->stop();
  try {
    if (showMainWindow_) showMainWindow_();
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  close();
}

}  // namespace tavrin
