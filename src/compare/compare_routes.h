#pragma once
// The compare buttons' press and release cases of the main window.
namespace tavrin {
struct MainWindowState;
}
namespace tavrin::routing {
class Router;
}

namespace tavrin::compare {

// Press of every Show Defaults and Show Standard button of the parameter
// groups and of the driver pages' Show Standard; release of either runs the
// group's ShowCurrent. Then wires the buttons' own mouse route.
void AddCompareRoutes(routing::Router& router, MainWindowState& w);

}  // namespace tavrin::compare
