#pragma once
// The Track AI page on fra(74) and its cases in the main window's handlers.

namespace tavrin {
struct MainWindowState;
}
namespace tavrin::routing {
class Router;
}

namespace tavrin::tracks {

// Builds the page's controls from its design file into the window's arrays.
void BuildTracksPage(MainWindowState& w);
// Fills the page once made from w.tracks: the list, the values as read and
// edited, the reset choice and the Save button.
void ShowTracksPage(MainWindowState& w);
// The page's cases; leaving the tab "Cars && Tracks" of tabDrivers(0) is a
// case shared with the other pages on that tab.
void AddTracksRoutes(routing::Router& router, MainWindowState& w);

}  // namespace tavrin::tracks
