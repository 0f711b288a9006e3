#pragma once
// Builds the parameter pages (parameterpage.cpp) into the main window's frames: per slider the
// scroll bar, its value label and its caption label; the [magic] switch
// boxes; each group's Save, Reset Defaults, Show Defaults and Show Standard
// buttons and the pages' Reset All Defaults buttons. Every control is filed
// into the window's control arrays under its design index.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "app/controlarray.h"

namespace tavrin::catalogue {

// The frame fra(index) that holds a page; nullptr for one the window lacks.
using FrameLookup = std::function<QWidget*(int fraIndex)>;

// The frames the pages are built into, ascending.
std::vector<int> PageFrames();

// The geometry of the controls around a slider, twips.
inline constexpr int kSliderWidth = 1095;
inline constexpr int kSliderHeight = 255;
inline constexpr int kButtonTop = 3000;
inline constexpr int kButtonHeight = 375;

// Builds every page. A missing frame or an index already filed is a
// programming error (DesignError). Save buttons start disabled.
void BuildCataloguePages(const FrameLookup& frame, ControlArray<QScrollBar>& hsc, ControlArray<QLabel>& lbl,
                         ControlArray<QCheckBox>& chk, ControlArray<QPushButton>& cmd);

// The same one page at a time, for a window that makes each page on first
// need; its Save buttons come with it and show their groups' pending marks.
void BuildParameterPage(int fraIndex, const FrameLookup& frame, ControlArray<QScrollBar>& hsc,
                        ControlArray<QLabel>& lbl, ControlArray<QCheckBox>& chk, ControlArray<QPushButton>& cmd);
// The controls BuildParameterPage makes on fra(fraIndex) as (array, index):
// all of the page's but its Save buttons.
std::vector<std::pair<QString, int>> PageControls(int fraIndex);

}  // namespace tavrin::catalogue
