#pragma once
// Work on the car folder that a crash or a kill stopped half way (a swap of
// the whole car folder, an install or a removal) is finished or undone at the
// next start, and again whenever the car folder changer opens.
#include <QString>

#include "cars/journal.h"

namespace tavrin::cars {

// Puts right whatever was left half done and tells the user once what was
// done (nothing is shown when there was nothing to do). Returns that text.
QString RecoverInterruptedWork();

// Why new car work must wait: a journal is still at its place after the
// repair (another copy's or another settings store's, or one that could not
// be put right yet); empty when none is.
QString ChangeWaiting(journal::Doing doing);

}  // namespace tavrin::cars
