#pragma once
// File management on the "Programs" page: choosing another AI or driver
// file, creating one from the defaults, the standard files, deleting an
// alternative file, and the file-like panel that gives a working copy the
// values of another file or of a file type.
//
// Opening one file reopens and reloads only that file: the other file's
// working copy, its changed flag, its Save buttons and its pages stay as
// they are, so a pending edit of the other file is never lost.
#include <QString>
#include <QStringList>
#include <functional>

#include "app/filekinds.h"
#include "app/mainwindowstate.h"
#include "defaults/filetypes.h"
#include "files/currentfiles.h"

namespace tavrin::routing {
class Router;
}

namespace tavrin::files {

// The "Programs" page's name among the pages made on first need.
inline const QString kPage = QStringLiteral("files");

// ---- the page's controls beyond the file frame fra(64)
namespace filepage {
inline constexpr int FileLikePanel = 10;   // fra: applying a file or a file type
inline constexpr int NewAIFilePanel = 11;  // fra
inline constexpr int NewDriverFilePanel = 12;
inline constexpr int CancelNewDriverFile = 171;  // cmd: leaves the panel without a file
inline constexpr int CancelNewAIFile = 173;
}  // namespace filepage

// The page's build and show are in filespage.cpp.
// Builds the "Programs" page on fra(15) from resources/designs/files.tsv (the
// file frame fra(64), the user-files frame, the new-file panels and the
// file-like panel), filing its controls into the window's arrays. Call after
// the main design and before the arrays are wired to the router.
void BuildFileManagementPage(MainWindowState& w);
// Fills the page, once made, from the window's state: the current files, the
// file type lists, the "Overwrite" ticks (which mark no change there) and the
// "Set as Standard" ticks.
void ShowFilesPage(MainWindowState& w);

// "Overwrite orvo_ai.ini" / "Overwrite driver.ini" (a stored option or the
// user's tick): the next leaving commits that file; a page that stands shows it.
void SetOverwrite(MainWindowState& w, FileKind kind, bool on);

// The page's cases: Get File, Create File, the panels' Save and Cancel,
// Delete File, the file-like panel's options, list, Get File and Save, the
// name boxes' Change, and "Set as Standard".
void AddFileManagementRoutes(routing::Router& router, MainWindowState& w);
// "Set as Standard" chk(13) and chk(14) ticked or unticked by the user.
void AddStandardFileRoutes(routing::Router& router, MainWindowState& w);

// ---- the lists
// " Fast, Aggressive, High Reliability" ... " Slow, Cautious, Low Reliability".
QStringList FileTypeTexts();
// The driver file types whose writers exist, in the list's order.
QStringList DriverFileTypeTexts();
void FillFileTypeCombos(MainWindowState& w, bool fileType, bool driverType, bool newDriver);

// ---- choosing
// Leaves the current AI file, then opens the given path or, when it is empty,
// the one the user picks. Returns the current AI file afterwards: unchanged
// when the picker was cancelled or the leaving commit failed.
QString GetNewAIFile(MainWindowState& w, const QString& path);
QString GetNewDriverFile(MainWindowState& w, const QString& path);

// ---- standard files: "Set as Standard" ticked or unticked by the user
void SetAsStandard(MainWindowState& w, bool aiFile);

// ---- new files
void ShowNewAIFilePanel(MainWindowState& w);
void ShowNewDriverFilePanel(MainWindowState& w);
void HideNewAIFilePanel(MainWindowState& w);
void HideNewDriverFilePanel(MainWindowState& w);
void AcceptNewAIFile(MainWindowState& w, const QString& name);
void AcceptNewDriverFile(MainWindowState& w, const QString& name);

// ---- deleting ("Delete File")
void DeleteAIFile(MainWindowState& w);
void DeleteDriverFile(MainWindowState& w);

// ---- the file-like panel
void SetFileLikeTarget(MainWindowState& w);
void SetFileLikeSource(MainWindowState& w);
void GetFileLikeFile(MainWindowState& w);
void ApplyFileLike(MainWindowState& w);
// Applies the entry chosen in cbo(comboIndex) to the target's working copy,
// or with "Overwrite Filetype" stores the AI working copy as that type's
// template. Returns whether the target's working copy was replaced; a
// failure has been reported and nothing is marked changed.
bool ApplyFileType(MainWindowState& w, int comboIndex);

// ---- the built-in file types, written with the hourglass and one box on failure
// The 1967 driver file over the driver working copy; returns whether it was written.
bool WriteDefault1967DriverFile();
// One AI template, or every missing one, in the simulation folder; return
// whether the template (all 27) exist afterwards.
bool WriteFileTypeTemplate(const QString& speed, const QString& caution, const QString& reliability);
bool CreateFileTypeTemplates();
QString FileTypeTemplatePath(const defaults::FileTypeCodes& codes);

// ---- messages
inline const QString SelectAIFileCaption = QStringLiteral(" Please select the orvo_ai.ini-type file...");
inline const QString SelectDriverFileCaption = QStringLiteral(" Please select the driver.ini-type file...");
inline const QString AIFilePattern = QStringLiteral("orvo_ai.ini;ai_*.ini");
inline const QString DriverFilePattern = QStringLiteral("driver.ini;driver_*.ini");
inline const QString AddedDriversMessage = QStringLiteral(
    "The following driver(s) (who did not actually take part in this race) have been included in the field to "
    "increase the number of drivers to 19 as required by Orvo:");
inline const QString NoLikeFileMessage =
    QStringLiteral("Please choose the file to copy with the Get File... button first.");
QString DeleteFileQuestion(const QString& fileName);
QString FileDeletedMessage(const QString& fileName, const QString& nowCurrent);

// Reloads the pages of one working copy, or of both: the parameter pages
// here, then the steps the other pages added to the window's
// steps.afterFileReopened, in their order.
void ReloadFilePages(MainWindowState& w, FileSet files);

}  // namespace tavrin::files
