#pragma once
// The add-on car manager on page "Cars": the add mode (a package folder and
// its items) and the remove mode (what a team folder holds installed).
#include <QString>

namespace tavrin {
struct MainWindowState;
namespace routing {
class Router;
}
}  // namespace tavrin

namespace tavrin::cars {

// The car manager's page (its design's name), made on first need.
inline const QString kPage = QStringLiteral("cars");
void BuildCarsPage(MainWindowState& w);
// What the Cars page and the car folder changer say over their disabled controls while car work runs.
inline const QString kCarWorkWords = QStringLiteral("Working on the cars: please wait.");
// Fills the page, once made: its buttons, the team list, the pointers and the
// drive and folder boxes on the folder the load chose.
void ShowCarsPage(MainWindowState& w);
void AddCarsRoutes(routing::Router& router, MainWindowState& w);

// The load's choice of the car manager's folder (w.cars.Folder): the stored
// one when it opens, else the simulation folder, else that folder's drive.
void ChooseCarManagerFolder(MainWindowState& w);
// Puts the drive and folder boxes on the chosen folder as the user would: the
// simulation folder first, so that its drive remembers it.
void ShowCarManagerFolders(MainWindowState& w);

// Add mode.
void ShowCarPackage(MainWindowState& w);
void ListCarPackageContents(MainWindowState& w, bool showDescription, bool showModels);
void ArrangeCarManagerPanels(MainWindowState& w, bool enlarge);
void ListDriversMatchedToCar(MainWindowState& w, const QString& team);
void EnterAddMode(MainWindowState& w);
void InstallCarPackageItem(MainWindowState& w);

// Remove mode.
void EnterRemoveMode(MainWindowState& w);
void ShowTeamAddOns(MainWindowState& w);
void ShowInstalledItem(MainWindowState& w);
void RemoveAddOn(MainWindowState& w);

// Whether a model name (lower case) is listed for the team prefix, with or without "Excl. Generic".
bool IsListedModel(const QString& name, const QString& prefix, bool excludeGeneric);

}  // namespace tavrin::cars
