/*
 * Shows a borderless black start-up window, then hands over to the main window. Load fills it and
 * starts the timer, Tick counts, and the third tick runs Unload, which calls the function given to
 * the constructor and then closes the splash. That close also deletes the object.
 */
#include "app/frmsplash.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "app/errorreport.h"
#include "app/resources.h"
#include "app/twips.h"
#include "app/windowdesign.h"
#include "app/windowposition.h"
#include "tavrin_version.h"

namespace tavrin {

QString SplashProductText() {
  return QStringLiteral("Tavrin %1.%2.%3").arg(version::Major).arg(version::Minor).arg(version::Revision);
}

frmSplash::frmSplash(std::function<void()> showMainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), showMainWindow_(std::move(showMainWindow)) {
  setAttribute(Qt::WA_DeleteOnClose);
  KeepWindowPositionsTrue();  // frameless, as the boxes
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
  BuildWindow(this, {kDesignWidth, kDesignHeight, ReadDesign(QStringLiteral("splash")).controls},
              {Bind(img), Bind(lbl)});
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
  // Centre minus centre gives the top-left corner: on a 1920x1080 area at the origin, a 600x400
  // splash goes to 959 - 299 = 660, 539 - 199 = 340.
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

void frmSplash::Tick() {
  if (unloaded_) return;
  ++ticks_;
  // Counts 1 and 2 pass; 3 unloads, about three seconds after Load.
  if (ticks_ > 2) Unload();
}

void frmSplash::Unload() {
  // Ticks still arrive while the main window's load yields: stop the timer
  // first, or a fourth tick would start a second load.
  unloaded_ = true;
  tmr(0)->stop();
  try {
    // An empty function would throw std::bad_function_call, which the catch below does not take.
    if (showMainWindow_) showMainWindow_();
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
  // Set before close(), since closeEvent refuses while it is false.
  closing_ = true;
  close();
}

void frmSplash::closeEvent(QCloseEvent* event) {
  if (closing_)
    event->accept();
  else
    event->ignore();
}

}  // namespace tavrin
