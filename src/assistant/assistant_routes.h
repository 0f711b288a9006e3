#pragma once
// The main window's cases of the assistant: the summon buttons, and the
// presses of the request slots.
namespace tavrin {
struct MainWindowState;
namespace routing {
class Router;
}
}  // namespace tavrin

namespace tavrin::assistant {

void AddAssistantRoutes(routing::Router& router, MainWindowState& w);

}  // namespace tavrin::assistant
