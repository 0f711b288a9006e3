#pragma once
// Each driver's own car model and texture in his team folder, made after the
// simulation's driver file was written: copies of the team's files for his
// car number, never replacing what is there.
#include <QString>

namespace tavrin {
class CarManagerDoor;
}

namespace tavrin::cars {

// Team model and texture base of a car number: team folder + prefix + number.
QString TeamCarFiles(int team, const QString& carNumber);
// A driver's own base: team folder + first three characters of the last name + number + "a".
QString DriverCarFiles(int team, const QString& lastName, const QString& carNumber);

// One pass over driver_1 to driver_19 of the simulation's driver file. A
// driver whose values cannot name his own files (team not 0 to 6, car number
// not one or two digits, a name prefix that is not a plain file name) is
// skipped. A failing copy ends the pass with the error report.
void CreateDriverCarFiles();

// The door through which the commit reaches the pass (saving sits below the car manager).
CarManagerDoor& Door();

}  // namespace tavrin::cars
