/*
 * Switches between the main menu panel and the tabs behind it, and steps the credits on that
 * panel. Showing the panel starts the timer and leaving stops it, while the credits position stays
 * in the window state between the two. A platform::vb::Error raised during a switch goes to
 * ErrorReport.
 */
#include "web/mainmenu.h"

#include "app/errorreport.h"
#include "app/windowdesign.h"
#include "defaults/inventedpeople.h"

namespace tavrin::web {

namespace {

void SelectTab(MainWindowState& w, int tabControl, int tab) { w.tabDrivers(tabControl)->setCurrentIndex(tab); }

void LeaveStartPanel(MainWindowState& w) {
  QGroupBox* panel = w.fra(83);
  panel->lower();
  panel->hide();
  if (w.tmrBeta) w.tmrBeta->stop();
}

}  // namespace

QStringList BetaTesterNames() { return defaults::CreditNames(); }
QString ClosingCreditName() { return defaults::ClosingCreditName(); }

void BuildWebPage(MainWindowState& w) {
  BuildPage(w, QStringLiteral("web"));
  // The main menu page stands in front of the pages.
  w.fra(83)->raise();
}

void ShowStartPanel(MainWindowState& w) {
  try {
    QGroupBox* panel = w.fra(83);
    panel->raise();
    panel->show();
    if (w.tmrBeta) w.tmrBeta->start(kCreditsInterval);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void SelectMainPage(MainWindowState& w, bool fileManagement) {
  try {
    // Each selection raises the tab's click handling, as the user's would.
    if (fileManagement) {
      SelectTab(w, 0, 2);
      SelectTab(w, 4, 0);
    } else {
      for (int t : {0, 1, 8, 18}) SelectTab(w, t, 0);
    }
    // Comes last, so an error while selecting tabs leaves the panel up and its timer running.
    LeaveStartPanel(w);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void ShowCarsetManagement(MainWindowState& w) {
  try {
    SelectTab(w, 0, 3);
    SelectTab(w, 19, 2);
    LeaveStartPanel(w);
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
  }
}

void TickCredits(MainWindowState& w) {
  // The ticker never complains: a missing label only skips its line.
  const int i = w.web.CreditIndex;
  QString heading, name;
  if (i >= 0 && i <= 12) {
    heading = CreditsHeading;
    // A list shorter than thirteen gives an empty name here, not an out-of-range access.
    name = w.web.CreditNames.value(i);
    w.web.CreditIndex = int16_t(i + 1);
  } else if (i == 13 || i == 14) {
    heading = ClosingCreditHeading;
    name = ClosingCreditName();
    w.web.CreditIndex = int16_t(i + 1);
  } else {
    // Reached at 15, after the second closing tick, or at any index out of range. It shows name 0
    // itself and stores 1, so the next tick shows name 1 and a full round takes 15 ticks.
    heading = CreditsHeading;
    name = w.web.CreditNames.value(0);
    w.web.CreditIndex = 1;
  }
  if (QLabel* l = w.lbl.Find(653)) l->setText(heading);
  if (QLabel* l = w.lbl.Find(656)) l->setText(name);
}

}  // namespace tavrin::web
