#pragma once
// The main menu page's and the web pages' cases on the main window.
namespace tavrin {
struct MainWindowState;
}
namespace tavrin::routing {
class Router;
}

namespace tavrin::web {

void AddWebRoutes(routing::Router& router, MainWindowState& w);

}  // namespace tavrin::web
