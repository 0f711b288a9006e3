#pragma once
// The parameter pages on the main window: built into their frames and routed
// through the window's router. The Save buttons are routed by saving.
#include <memory>

#include "catalogue/catalogue.h"

namespace tavrin {
struct MainWindowState;
}
namespace tavrin::routing {
class Router;
}

namespace tavrin::catalogue {

// Registers the parameter pages with the window's pages made on first need
// (one for each frame, named PageName(frame)), builds their Save buttons now
// and returns the catalogue over them (the window keeps it; w.catalogue
// points at it).
std::unique_ptr<Catalogue> BuildCataloguePage(MainWindowState& w);

// The sliders' Change and Scroll, the switches, the resets.
void AddCatalogueRoutes(routing::Router& router, MainWindowState& w);

}  // namespace tavrin::catalogue
