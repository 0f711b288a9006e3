#pragma once
// The file viewer, the "Comparison Tree(s)" page fra(72): two panels, each a
// kind list, a source list, a caption box and a tree (panel 0: cbo(6), cbo(4),
// txt(4), trv(0); panel 1: cbo(7), cbo(5), txt(5), trv(1)), the layouts "1 tree"
// and "2 trees" and, with one tree, the plain-text view txt(6). A panel is
// addressed by its tree index and caption box index, (0, 4) or (1, 5).
//
// The page keeps its state in its controls: the layout is the option button
// that is on, text mode is txt(6) being shown, and a panel is in track mode
// while its source list is 2175 twips wide.
#include <QString>
#include <cstdint>

namespace tavrin {
struct MainWindowState;
}
namespace tavrin::routing {
class Router;
}

namespace tavrin::viewer {

inline const QString kAI = QStringLiteral("AI");
inline const QString kDriver = QStringLiteral("Driver");
inline const QString kTracks = QStringLiteral("Tracks");
inline const QString kCurrent = QStringLiteral("Current");
inline const QString kDefault = QStringLiteral("Default");
inline const QString kGame = QStringLiteral("Game");
inline const QString kStandard = QStringLiteral("Standard");
inline constexpr int kTrackListWidth = 2175;
inline constexpr int kSourceListWidth = 1200;

// The page (resources/designs/viewer.tsv, made on first need) and its cases on the window's router.
inline const QString kPage = QStringLiteral("viewer");
inline constexpr int kPageFrame = 72;  // fra(72)
void BuildViewerPage(MainWindowState& w);
void AddViewerRoutes(routing::Router& router, MainWindowState& w);

// The lists. Selecting an entry from code counts as a choice and reloads its panel.
void FillViewerKindLists(MainWindowState& w);
// Fills the page once made: its kind and source lists.
void ShowViewerPage(MainWindowState& w);
// "4" or "5" fills that source list; an empty text fills cbo(2), cbo(4) and cbo(5).
void FillValueSourceCombo(MainWindowState& w, const QString& comboIndex);

// The tree dispatch: the panel's kind and source choose the loader.
void ShowViewerTrees(MainWindowState& w, int16_t tree, int16_t caption);
// The trees asked for while the page was hidden, panel 0 first: the page's
// show event builds them.
void ShowWaitingTrees(MainWindowState& w);
void ShowGameAIFileTree(MainWindowState& w, int16_t tree, int16_t caption);
void ShowGameDriverFileTree(MainWindowState& w, int16_t tree, int16_t caption);
// "Show as INI File": panel 0's text or tree.
void ToggleViewerTextMode(MainWindowState& w);
bool TextViewShown(const MainWindowState& w);

// The loaders. Each clears the tree, shows the loading caption, adds the
// nodes and shows the finished caption; a newer load of the same tree ends it.
void LoadAIFileTree(MainWindowState& w, const QString& path, int16_t tree, int16_t caption);
void LoadDriverFileTree(MainWindowState& w, const QString& path, int16_t tree, int16_t caption);
void LoadWorkingDriverTree(MainWindowState& w, int16_t tree, int16_t caption);
void ShowDefaultAIFileTree(MainWindowState& w, int16_t tree, int16_t caption);
void ShowDefaultDriverFileTree(MainWindowState& w, int16_t tree, int16_t caption);
// index: the panel's source list, 4 or 5.
void LoadTrackFileTree(MainWindowState& w, int16_t index);

// The layouts.
void SetViewerOneTree(MainWindowState& w);
void SetViewerTwoTrees(MainWindowState& w);

// The text view of panel 0.
void ShowViewerText(MainWindowState& w);
void LoadFileText(MainWindowState& w, const QString& path);
void ShowGameAIFileText(MainWindowState& w);
void ShowGameDriverFileText(MainWindowState& w);
void ShowDefaultAIFileText(MainWindowState& w);
void ShowDefaultDriverFileText(MainWindowState& w);
void ShowTrackFileText(MainWindowState& w);

// What the reload of all pages adds: both panels again, and the text view when it shows.
void ReloadViewer(MainWindowState& w);

}  // namespace tavrin::viewer
