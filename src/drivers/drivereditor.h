#pragma once
// The driver editor on the main window's controls: the code tables' lists
// and pictures, the driver names and lists, the individual driver page (its
// load, identity panel, value displays and writers), the bump order and the
// driver pages' save prompts. Every procedure takes the window's state and
// reports its own errors; none throws.
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "app/mainwindowstate.h"

class QWidget;

namespace tavrin {
namespace routing {
class Router;
}
}  // namespace tavrin

namespace tavrin::drivers {

// ---- the page
// Builds the driver page's controls into the frames of the main design
// (cbo(0) and img(0) over the driver tabs, the General, Character and
// Mechanical tabs, the Driver Profiles tab). Made on first need.
inline const QString kPage = QStringLiteral("drivers");
void BuildDriversPage(MainWindowState& w);
// Fills the page once made: its lists, the help tick, the shown driver that a
// reload left waiting for the page, the new-driver lists and the buttons.
void ShowDriversPage(MainWindowState& w);
// The controls the page makes beyond its design's rows: the slider rows.
std::vector<std::pair<QString, int>> PageExtraControls(const MainWindowState& w);
// The page's cases on the window's router, and its steps in the reloads
// after a driver file was opened (all groups, or the driver file alone), in
// the leaving sequence and before the new-driver-file panel.
void AddDriversRoutes(routing::Router& router, MainWindowState& w);

// The driver pages' save prompts, for saving's leaving sequence and file
// management, which sit below the driver pages.
DriverEditorDoor& Door();

// ---- code tables
// Sets the picture to the flag of the code and returns the adjective or the
// country, padded with a blank on each side when asked.
QString GetCountry(int16_t code, QWidget* picture, bool adjective, bool padded);
QString GetHelmetColor(int16_t number);
void SelectHelmetColor(MainWindowState& w, int16_t number, int comboIndex);
void ShowTeamPicture(int16_t team, QWidget* picture, const QString& prefix, bool driverCaption);
// Fills a team list (cbo(21) of the driver page, cbo(26) of the car manager) with every team.
void FillTeamList(MainWindowState& w, int box);
void FillNewDriverTeamList(MainWindowState& w);
void FillNationalityList(MainWindowState& w);
void FillHelmetColorLists(MainWindowState& w);

// ---- names and lists
// Reads the 19 names from the working copy into the state, puts the bump
// order back and shows both on the page.
void LoadDriverNames(MainWindowState& w);
void RefillDriverNameLists(MainWindowState& w);

// ---- the individual driver page
bool DriversViewShown(const MainWindowState& w);
// The driver chosen in cbo(0), as its route left him in the state: his number
// (0 for none) and listed name. The Properties view lists properties there,
// so it has no driver chosen.
int ChosenDriverNumber(const MainWindowState& w);
QString ChosenDriverName(const MainWindowState& w);
void LoadDriverPage(MainWindowState& w);
void ShowDriverIdentity(MainWindowState& w, int16_t number, const QString& name, bool editMode, bool untick);
void SelectTeamQuietly(MainWindowState& w, int16_t listIndex);

// ---- displays
void UpdateDriverChanceLabel(MainWindowState& w, int16_t index);
void ShowDriverChanceLabels(MainWindowState& w);
void UpdateDriverCharacterLabel(MainWindowState& w, int16_t index);
// The slider's value text: "35" for a chance, "1.020000" for a character value.
QString DriverSliderText(const MainWindowState& w, int slider);

// ---- writers: each returns whether it wrote (a failure has said so)
bool SaveDriverChances(MainWindowState& w);
bool SaveDriverCharacter(MainWindowState& w);
bool SaveDriverIdentity(MainWindowState& w);
bool SetTeamForAllDrivers(MainWindowState& w);
// Renumbers one team in the driver working copy, written once.
bool RenumberTeamOrder(MainWindowState& w, int16_t team);

// ---- the Properties view (one property of all drivers) and the view switch
void SwitchDriverView(MainWindowState& w);
// cbo(0) with the driver names (Drivers view) or the captions of the kind
// chosen by opt(4)/opt(5), sorted; its first entry chosen, which loads it.
void FillProfilePropertyList(MainWindowState& w, bool driversView);
void SetupAllDriversSliders(MainWindowState& w);
void ShowAllDriversLabels(MainWindowState& w, int16_t index);
void ShowAllDriversProperty(MainWindowState& w);
// Writes the shown property of all drivers in one replacement of the file;
// false (cmd(22) enabled again) when it could not.
bool SaveAllDriversProperty(MainWindowState& w, bool character);
// upd(0): every slider one position up (+1) or down (-1); one at its limit stays.
void StepAllDrivers(MainWindowState& w, int step);
// The details window of driver index 0 to 18, through the profiles' door.
void ShowDriverProfile(MainWindowState& w, int16_t driver);
// The name labels of the Properties view sized to their names.
void FitPropertyNameLabels(MainWindowState& w);

// ---- the Driver Profiles page's panels
// The target driver's flag, badge, tooltip and portrait (cbo(12)).
void ShowTemplateDriver(MainWindowState& w);
// opt(18)/opt(19): which list the overwrite panel reads, and its hint.
void UpdateDriverTypePanel(MainWindowState& w);
void ShowDriverTypeHint(MainWindowState& w);
// cmd(183): after a confirmation, a Drivertype or a driver's ratings into the
// target driver or all drivers.
void OverwriteDriver(MainWindowState& w);
// cmd(187): after a confirmation, the new driver into the target's slot.
void ReplaceDriverSlot(MainWindowState& w);
void UpdateNewDriverSave(MainWindowState& w);

// ---- game-default resets: the shown driver's values set on the page as
// pending edits; a driver without game defaults gets a message, nothing else.
void ResetDriverChancesToGameDefault(MainWindowState& w);
void ResetDriverCharacterToGameDefault(MainWindowState& w);
void RestoreDriverTeamAndHelmet(MainWindowState& w);

// ---- bump order
void ResetBumpOrder(MainWindowState& w, bool untick);
void FillBumpOrderList(MainWindowState& w, int16_t select, bool untick);
void UpdateBumpOrderButtons(MainWindowState& w);
void BumpOrderMoveUp(MainWindowState& w);
void BumpOrderMoveDown(MainWindowState& w);
bool ApplyBumpOrder(MainWindowState& w);
// cmd(7): the bump order (the shown driver's edits settled first), then the identity.
void SaveDriverPanel(MainWindowState& w);

// ---- save prompts
void AskSaveDriverChanges(MainWindowState& w, bool overwrite);
void AskSaveAllDriversChanges(MainWindowState& w, bool overwrite);
// The prompt of the view shown (before a driver file is replaced or left).
void AskSaveShownDriverView(MainWindowState& w, bool overwrite);
// Offers the shown view's pending edits before a panel writes the file, so
// that the reload after the write asks nothing; false when edits remain.
bool SettlePageEdits(MainWindowState& w);
// The steps after the driver working copy changed as a whole.
void ReloadDriverPages(MainWindowState& w);

QString DetailsQuestion(const QString& driverName);
QString AllDriversQuestion(const QString& property);
QString CarNumberSwapMessage(const QString& newNumber, const QString& shownDriver, const QString& otherDriver,
                             const QString& oldNumber);

}  // namespace tavrin::drivers
