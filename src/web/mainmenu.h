#pragma once
// The main menu page fra(83): it covers the editing pages, offers the three
// work areas and runs the credits ticker tmrBeta while it is shown.
#include <QString>
#include <QStringList>

#include "app/mainwindowstate.h"

namespace tavrin::web {

// The ticker's thirteen names (invented testers) and its closing credit, from the people registry.
QStringList BetaTesterNames();
QString ClosingCreditName();
inline const QString CreditsHeading = QStringLiteral("Thanks to all those on the Beta Testing Team:");
inline const QString ClosingCreditHeading = QStringLiteral("Artwork and Test Coordination:");
inline constexpr int kCreditsInterval = 2500;  // ms

// Builds the main menu page fra(83) in front of the editing pages and the
// "Find Add-Ons" page from resources/designs/web.tsv.
void BuildWebPage(MainWindowState& w);

// Brings the page to the front and starts the ticker where it stopped.
void ShowStartPanel(MainWindowState& w);
// Leaves the page for file management (true) or the first AI values page (false).
void SelectMainPage(MainWindowState& w, bool fileManagement);
// Leaves the page for the add-on car manager.
void ShowCarsetManagement(MainWindowState& w);
// One tick of tmrBeta: the 13 names, then the closing credit twice, then again.
void TickCredits(MainWindowState& w);

}  // namespace tavrin::web
