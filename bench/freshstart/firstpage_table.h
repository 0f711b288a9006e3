// Written by tavrin_start_probe --floor-table: the main window's first page as the
// floor makes it (floorpage.h). Not edited by hand.
#pragma once
#include "floorpage.h"

namespace floorpage {

// The window is fixed at this size, and the two top-level parts, rows 0 and 12, fill it exactly,
// so the three sizes change together.
constexpr int kWindowWidth = 625, kWindowHeight = 380;
constexpr const char* kWindowTitle = " Vesk!'s  Tavrin  v2.0.0";
// Read in place as 32 by 32 ARGB32 pixels, so the resource must hold 4096 uncompressed bytes.
constexpr const char* kHandCursor = ":/pictures/drawn/hand-cursor.argb32";

// The first number is the parent's row, -1 for the window. Widgets are made in row order, so a
// parent must stand above its children, and a later sibling covers an earlier one: row 12 hides
// the tabs of row 0. A Page row creates nothing; it takes the current page of its Tabs parent and
// ignores its own geometry. Tabs captions are split at \012, giving row 0 four tabs. For a
// Picture, the text is the resource and the pair 228, 352 in row 13 is the drawing's pixel size,
// apart from the widget's 152 by 235.
constexpr Part kParts[] = {
    {-1, Kind::Tabs, 0, 0, 625, 380, "&All Drivers\012&Individual Drivers / Properties\012Profiles && Comparisons\012Cars && Tracks", 0, 0, 0, 0, 0, 0},  // 0 tabDrivers(0)
    {0, Kind::Page, 0, 0, 621, 352, "", 0, 0, 0, 0, 0, 0},  // 1 
    {1, Kind::Frame, 0, 0, 621, 352, "", 0, 0, 0, 0, 0, 8},  // 2 fra(0)
    {2, Kind::Tabs, 1, 1, 619, 350, "Behaviour\012&Scaling\012&Errors / Competence\012&Reference\012Me&chanical\012&Physics", 0, 0, 0, 0, 0, 0},  // 3 tabDrivers(1)
    {3, Kind::Page, 0, 0, 615, 322, "", 0, 0, 0, 0, 0, 0},  // 4 
    {4, Kind::Frame, 0, 0, 615, 322, "", 0, 0, 0, 0, 0, 8},  // 5 fra(17)
    {5, Kind::Tabs, 1, 1, 613, 320, "General\012Driving Line\012Line Improvement\012Pits", 0, 0, 0, 0, 0, 0},  // 6 tabDrivers(8)
    {6, Kind::Page, 0, 0, 609, 292, "", 0, 0, 0, 0, 0, 0},  // 7 
    {7, Kind::Frame, 0, 0, 609, 292, "", 0, 0, 0, 0, 0, 8},  // 8 fra(32)
    {8, Kind::Tabs, 1, 1, 607, 290, "Driving Style\012Driving Style (cont.)\012Loss of Control\012Practice && Misc.", 0, 0, 0, 0, 0, 0},  // 9 tabDrivers(18)
    {9, Kind::Page, 0, 0, 603, 262, "", 0, 0, 0, 0, 0, 0},  // 10 
    {10, Kind::Frame, 0, 0, 603, 262, "", 0, 0, 0, 0, 0, 8},  // 11 fra(60)
    {-1, Kind::Frame, 0, 0, 625, 380, "", 0, 0, 0, 0, 0, 2},  // 12 fra(83)
    {12, Kind::Picture, 8, 16, 152, 235, ":/pictures/drawn/splash-upright.rgb32", 0, 228, 352, 0, 0, 16},  // 13 img(22)
    {12, Kind::Picture, 176, 16, 363, 107, ":/pictures/drawn/splash-banner.rgb32", 0, 363, 107, 0, 0, 0},  // 14 img(21)
    {12, Kind::Label, 176, 129, 240, 40, "Tavrin2", 33, 0, 0, 0, 0, 0},  // 15 lbl(657)
    {12, Kind::Button, 176, 180, 136, 28, "File Management", 0, 0, 0, 0, 0, 4},  // 16 cmd(190)
    {12, Kind::Button, 320, 180, 136, 28, "Edit AI Values", 0, 0, 0, 0, 0, 4},  // 17 cmd(191)
    {12, Kind::Button, 464, 180, 136, 28, "Carset Management", 0, 0, 0, 0, 0, 4},  // 18 cmd(201)
    {12, Kind::Check, 176, 224, 192, 19, "Internet Logon at StartUp", 0, 0, 0, 0, 0, 0},  // 19 chk(25)
    {12, Kind::Check, 376, 224, 120, 19, "Internet Help", 1, 0, 0, 0, 0, 0},  // 20 chk(23)
    {12, Kind::Picture, 568, 219, 32, 31, ":/pictures/drawn/help-book.rgb32", 0, 32, 31, 0, 0, 4},  // 21 pic(3)
    {12, Kind::Label, 176, 256, 200, 19, "Visit  the  Vesk!  Website", 33, 0, 0, 0, 0, 4},  // 22 lbl(706)
    {12, Kind::Label, 176, 296, 432, 19, "Thanks to all those on the Beta Testing Team:", 33, 0, 0, 0, 0, 0},  // 23 lbl(653)
    {12, Kind::Label, 176, 320, 432, 24, "", 33, 0, 0, 0, 0, 0},  // 24 lbl(656)
};

// Each list ends with a row of no part.
constexpr Font kFonts[] = {
    {15, "DejaVu Sans", 32, -1, 400, false},
    {24, "DejaVu Sans", 16, -1, 400, false},
    {-1, "", -1, -1, 0, false},
};

// Rows of one part stay together, because each run is gathered into one palette and set once: the
// three rows of part 12 cost one setPalette. Part 12 comes before its children, so their palettes
// start from what they inherit from it. Colours are alpha, red, green, blue: 0xff202040 is opaque
// with 32, 32, 64. The closing -1 stops both the run and the whole loop.
constexpr Colour kColours[] = {
    {12, QPalette::Window, 0xff202040},
    {12, QPalette::Base, 0xff202040},
    {12, QPalette::Button, 0xff202040},
    {15, QPalette::WindowText, 0xffffc040},
    {15, QPalette::Text, 0xffffc040},
    {15, QPalette::ButtonText, 0xffffc040},
    {19, QPalette::WindowText, 0xffffffff},
    {19, QPalette::Base, 0xffffffff},
    {19, QPalette::ButtonText, 0xffffffff},
    {20, QPalette::WindowText, 0xffffffff},
    {20, QPalette::Base, 0xffffffff},
    {20, QPalette::ButtonText, 0xffffffff},
    {22, QPalette::WindowText, 0xffffc040},
    {22, QPalette::Text, 0xffffc040},
    {22, QPalette::ButtonText, 0xffffc040},
    {23, QPalette::WindowText, 0xffffffff},
    {23, QPalette::Text, 0xffffffff},
    {23, QPalette::ButtonText, 0xffffffff},
    {24, QPalette::WindowText, 0xffffc040},
    {24, QPalette::Text, 0xffffc040},
    {24, QPalette::ButtonText, 0xffffc040},
    {-1, QPalette::Window, 0},
};

}  // namespace floorpage
