#pragma once
// The main window's own design: its twenty tab controls with the frames their
// tabs show (resources/data/mainwindow/tabcontrols.tsv and tabpages.tsv).
#include <QString>
#include <vector>

namespace tavrin {

struct TabPageDesign {
  QString caption;                           // "&" marks the access key, "&&" shows one ampersand
  std::vector<std::pair<int, bool>> frames;  // fra index, hidden
};

// A tab control fills the frame it lies on, less the margins (twips); the
// first one fills the window.
struct TabControlDesign {
  int index = 0;
  int onFrame = -1;  // -1: the window
  int designedTab = 0;
  int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
  std::vector<TabPageDesign> tabs;
};

// Reads both tables and checks the references between them (every tab of a
// known control, tabs numbered in order, each frame shown by one tab, each
// control on a frame a tab shows); a fault is a DesignError naming file and line.
std::vector<TabControlDesign> ReadTabControls();

}  // namespace tavrin
