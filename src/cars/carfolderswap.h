#pragma once
// Swapping the simulation's whole car folder for another folder without ever
// leaving the simulation without one: the new folder comes in beside the car
// folder under a temporary name, the old one goes, and a rename puts the new
// one in place. A failing step puts everything back.
#include <QString>
#include <QStringList>

#include "platform/vb.h"

namespace tavrin::cars {

struct CarFolderChange {
  QString carFolder;  // SimFolder + "cars/cars67"
  QString source;     // the folder that becomes the car folder
  bool move = false;  // moved in; else copied
  bool deleteCurrent = false;
  QString destinationFolder;  // where the current car folder goes (when not deleted)
  QString newName;            // its name there
  // Where the current car folder is kept; an existing folder whose name
  // differs only in letter case is that folder, as the simulation sees it.
  QString Destination() const;
};

// What is wrong with the change, as a message saying what to choose instead;
// empty when it can go ahead. Nothing is changed.
QString CheckCarFolderChange(const CarFolderChange& c);

// Whether the file systems have room for the change, which brings the new car
// set in beside the old one before the old one goes (and copies the old one
// whole before deleting it when it is kept on another file system): a message
// saying how much is needed and how much there is, empty when there is room.
// A folder to be copied that holds an entry which is neither a file, a folder
// nor a link (a pipe, a device) is refused first, naming the entry.
QString CheckCarFolderRoom(const CarFolderChange& c);

// The question asked before anything moves when the chosen folder holds no
// team folder (a car folder is made of them): it names what the folder holds,
// and a folder in it that does hold team folders (the one likely meant).
// Empty when the chosen folder holds a team folder.
QString NoTeamFoldersQuestion(const CarFolderChange& c);

// A step of the swap failed and what was done is undone. `notUndone` lists
// what could not be put back (empty when the car folder is as it was).
struct CarFolderSwapFailure {
  platform::vb::Error error;
  QStringList notUndone;
};

// Carries out a checked change: the chosen folder is brought in beside the
// car folder, the car folder is renamed aside, the new one renamed into place,
// and only then is the old one deleted or moved to its destination. A journal
// beside the car folder, written before each phase, lets
// RecoverCarFolderSwap finish or undo a swap that was stopped. an existing destination is deleted (never
// forced) only when overwrite is set. Throws CarFolderSwapFailure. Returns a
// note when the change is done but the deleted car folder could not be
// removed entirely, or a folder copied across file systems kept entries its
// copy does not hold as they are now (empty otherwise).
QString SwapCarFolder(const CarFolderChange& c, bool overwrite);

// Finishes (once the chosen folder was brought in whole) or undoes a swap that
// was stopped, and puts back a car folder that is missing while a folder set
// aside beside it is there. Returns what was done, empty when nothing was.
QString RecoverCarFolderSwap(const QString& carFolder);
// The swap's outcome has been shown: it is no longer kept for the next start.
void RepairToldOfCarFolderSwap();
// Where the swap's journal of the car folder lies (beside it).
QString CarFolderSwapJournal(const QString& carFolder);
// Whether that journal is this settings store's own (its record holds the journal's token).
bool CarFolderSwapRecordedHere(const QString& carFolder);

}  // namespace tavrin::cars
