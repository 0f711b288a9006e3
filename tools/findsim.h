#pragma once
// Where Tavrin would find the simulation without asking: the AI file recorded
// in its settings (when the file is still there), else the first default
// install folder on the Wine prefix's drives that holds it. Empty: none.
#include <QString>

namespace demosim {

QString FindInstalledSimulation();

}  // namespace demosim
