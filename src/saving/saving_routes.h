#pragma once
// The Save buttons of the parameter groups and the "Overwrite" boxes.
namespace tavrin {
struct MainWindowState;
}
namespace tavrin::routing {
class Router;
}

namespace tavrin::saving {

void AddSavingRoutes(routing::Router& router, MainWindowState& w);

}  // namespace tavrin::saving
