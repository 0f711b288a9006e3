#pragma once
// Work on the car folder that a crash or a kill stopped half way (a swap of
// the whole car folder, an install or a removal) is finished or undone at the
// next start, and again whenever the car folder changer opens.
#include <QString>

namespace tavrin::cars {

// Puts right whatever was left half done and tells the user once what was
// done (nothing is shown when there was nothing to do). Returns that text.
QString RecoverInterruptedWork();

}  // namespace tavrin::cars
