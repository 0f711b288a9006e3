// Written by tavrin_start_probe --floor-table: the main window's first page as the
// floor makes it (floorpage.h). Not edited by hand.
#pragma once
#include "floorpage.h"

namespace floorpage {

constexpr int kWindowWidth = 625, kWindowHeight = 380;
constexpr const char* kWindowTitle = " Vesk!'s  Tavrin  v2.0.0";
constexpr const char* kHandCursor = ":/pictures/drawn/hand-cursor.argb32";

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
    {11, Kind::Scroll, 192, 32, 73, 17, "", 12410, 5000, 20000, 1500, 1, 0},  // 12 hsc(282)
    {11, Kind::Label, 124, 32, 66, 17, "12.410", 34, 0, 0, 0, 0, 0},  // 13 lbl(592)
    {11, Kind::Label, 4, 32, 116, 17, "Outbrake Attempt", 34, 0, 0, 0, 0, 0},  // 14 caption(Outbrake Attempt)
    {11, Kind::Scroll, 192, 56, 73, 17, "", 74, 0, 100, 10, 1, 0},  // 15 hsc(283)
    {11, Kind::Label, 124, 56, 66, 17, "74", 34, 0, 0, 0, 0, 0},  // 16 lbl(593)
    {11, Kind::Label, 4, 56, 116, 17, "Blocker Speed", 34, 0, 0, 0, 0, 0},  // 17 caption(Blocker Speed)
    {11, Kind::Scroll, 192, 80, 73, 17, "", 85, 0, 100, 10, 1, 0},  // 18 hsc(284)
    {11, Kind::Label, 124, 80, 66, 17, "85", 34, 0, 0, 0, 0, 0},  // 19 lbl(594)
    {11, Kind::Label, 4, 80, 116, 17, "Squeezed Speed", 34, 0, 0, 0, 0, 0},  // 20 caption(Squeezed Speed)
    {11, Kind::Scroll, 192, 104, 73, 17, "", 400, 100, 1500, 140, 1, 0},  // 21 hsc(285)
    {11, Kind::Label, 124, 104, 66, 17, "400", 34, 0, 0, 0, 0, 0},  // 22 lbl(595)
    {11, Kind::Label, 4, 104, 116, 17, "Min. Pass Radius", 34, 0, 0, 0, 0, 0},  // 23 caption(Min. Pass Radius)
    {11, Kind::Scroll, 192, 128, 73, 17, "", 2700, 0, 10000, 1000, 1, 0},  // 24 hsc(286)
    {11, Kind::Label, 124, 128, 66, 17, "2.7000", 34, 0, 0, 0, 0, 0},  // 25 lbl(596)
    {11, Kind::Label, 4, 128, 116, 17, "Min. Lat. Rear Sep.", 34, 0, 0, 0, 0, 0},  // 26 caption(Min. Lat. Rear Sep.)
    {11, Kind::Scroll, 464, 32, 73, 17, "", 2700, 0, 10000, 1000, 1, 0},  // 27 hsc(287)
    {11, Kind::Label, 396, 32, 66, 17, "2.70000", 34, 0, 0, 0, 0, 0},  // 28 lbl(597)
    {11, Kind::Label, 269, 32, 123, 17, "Min. Lat. Front Sep.", 34, 0, 0, 0, 0, 0},  // 29 caption(Min. Lat. Front Sep.)
    {11, Kind::Scroll, 464, 56, 73, 17, "", 5025, 0, 20000, 2000, 1, 0},  // 30 hsc(288)
    {11, Kind::Label, 396, 56, 66, 17, "5.025000", 34, 0, 0, 0, 0, 0},  // 31 lbl(598)
    {11, Kind::Label, 269, 56, 123, 17, "Min. Rear Sep.", 34, 0, 0, 0, 0, 0},  // 32 caption(Min. Rear Sep.)
    {11, Kind::Scroll, 464, 80, 73, 17, "", 10, 0, 100, 10, 1, 0},  // 33 hsc(289)
    {11, Kind::Label, 396, 80, 66, 17, "10", 34, 0, 0, 0, 0, 0},  // 34 lbl(599)
    {11, Kind::Label, 269, 80, 123, 17, "Zone Override", 34, 0, 0, 0, 0, 0},  // 35 caption(Zone Override)
    {11, Kind::Scroll, 464, 104, 73, 17, "", 35, 0, 100, 10, 1, 0},  // 36 hsc(290)
    {11, Kind::Label, 396, 104, 66, 17, "35", 34, 0, 0, 0, 0, 0},  // 37 lbl(600)
    {11, Kind::Label, 269, 104, 123, 17, "Passee Sep.", 34, 0, 0, 0, 0, 0},  // 38 caption(Passee Sep.)
    {11, Kind::Scroll, 464, 128, 73, 17, "", 90, 0, 100, 10, 1, 0},  // 39 hsc(291)
    {11, Kind::Label, 396, 128, 66, 17, "90", 34, 0, 0, 0, 0, 0},  // 40 lbl(601)
    {11, Kind::Label, 269, 128, 123, 17, "Slow Lap", 34, 0, 0, 0, 0, 0},  // 41 caption(Slow Lap)
    {11, Kind::Button, 8, 200, 98, 25, "Show Defaults", 0, 0, 0, 0, 0, 0},  // 42 cmd(152)
    {11, Kind::Button, 111, 200, 103, 25, "Show Standard", 0, 0, 0, 0, 0, 0},  // 43 cmd(151)
    {11, Kind::Button, 219, 200, 99, 25, "Reset Defaults", 0, 0, 0, 0, 0, 0},  // 44 cmd(153)
    {11, Kind::Button, 496, 200, 81, 25, "Save", 0, 0, 0, 0, 0, 1},  // 45 cmd(154)
    {11, Kind::Button, 323, 200, 118, 25, "Reset All Defaults", 0, 0, 0, 0, 0, 0},  // 46 cmd(150)
    {-1, Kind::Frame, 0, 0, 625, 380, "", 0, 0, 0, 0, 0, 2},  // 47 fra(83)
    {47, Kind::Picture, 8, 16, 152, 235, ":/pictures/drawn/splash-upright.rgb32", 0, 228, 352, 0, 0, 16},  // 48 img(22)
    {47, Kind::Picture, 176, 16, 363, 107, ":/pictures/drawn/splash-banner.rgb32", 0, 363, 107, 0, 0, 0},  // 49 img(21)
    {47, Kind::Label, 176, 129, 240, 40, "Tavrin2", 33, 0, 0, 0, 0, 0},  // 50 lbl(657)
    {47, Kind::Button, 176, 180, 136, 28, "File Management", 0, 0, 0, 0, 0, 4},  // 51 cmd(190)
    {47, Kind::Button, 320, 180, 136, 28, "Edit AI Values", 0, 0, 0, 0, 0, 4},  // 52 cmd(191)
    {47, Kind::Button, 464, 180, 136, 28, "Carset Management", 0, 0, 0, 0, 0, 4},  // 53 cmd(201)
    {47, Kind::Check, 176, 224, 192, 19, "Internet Logon at StartUp", 0, 0, 0, 0, 0, 0},  // 54 chk(25)
    {47, Kind::Check, 376, 224, 120, 19, "Internet Help", 1, 0, 0, 0, 0, 0},  // 55 chk(23)
    {47, Kind::Picture, 568, 219, 32, 31, ":/pictures/drawn/help-book.rgb32", 0, 32, 31, 0, 0, 4},  // 56 pic(3)
    {47, Kind::Label, 176, 256, 200, 19, "Visit  the  Vesk!  Website", 33, 0, 0, 0, 0, 4},  // 57 lbl(706)
    {47, Kind::Label, 176, 296, 432, 19, "Thanks to all those on the Beta Testing Team:", 33, 0, 0, 0, 0, 0},  // 58 lbl(653)
    {47, Kind::Label, 176, 320, 432, 24, "", 33, 0, 0, 0, 0, 0},  // 59 lbl(656)
};

// Each list ends with a row of no part.
constexpr Font kFonts[] = {
    {50, "DejaVu Sans", 32, -1, 400, false},
    {59, "DejaVu Sans", 16, -1, 400, false},
    {-1, "", -1, -1, 0, false},
};

constexpr Colour kColours[] = {
    {13, QPalette::WindowText, 0xff800000},
    {13, QPalette::Text, 0xff800000},
    {13, QPalette::ButtonText, 0xff800000},
    {16, QPalette::WindowText, 0xff800000},
    {16, QPalette::Text, 0xff800000},
    {16, QPalette::ButtonText, 0xff800000},
    {19, QPalette::WindowText, 0xff800000},
    {19, QPalette::Text, 0xff800000},
    {19, QPalette::ButtonText, 0xff800000},
    {22, QPalette::WindowText, 0xff800000},
    {22, QPalette::Text, 0xff800000},
    {22, QPalette::ButtonText, 0xff800000},
    {25, QPalette::WindowText, 0xff800000},
    {25, QPalette::Text, 0xff800000},
    {25, QPalette::ButtonText, 0xff800000},
    {28, QPalette::WindowText, 0xff800000},
    {28, QPalette::Text, 0xff800000},
    {28, QPalette::ButtonText, 0xff800000},
    {31, QPalette::WindowText, 0xff800000},
    {31, QPalette::Text, 0xff800000},
    {31, QPalette::ButtonText, 0xff800000},
    {34, QPalette::WindowText, 0xff800000},
    {34, QPalette::Text, 0xff800000},
    {34, QPalette::ButtonText, 0xff800000},
    {37, QPalette::WindowText, 0xff800000},
    {37, QPalette::Text, 0xff800000},
    {37, QPalette::ButtonText, 0xff800000},
    {40, QPalette::WindowText, 0xff800000},
    {40, QPalette::Text, 0xff800000},
    {40, QPalette::ButtonText, 0xff800000},
    {47, QPalette::Window, 0xff202040},
    {47, QPalette::Base, 0xff202040},
    {47, QPalette::Button, 0xff202040},
    {50, QPalette::WindowText, 0xffffc040},
    {50, QPalette::Text, 0xffffc040},
    {50, QPalette::ButtonText, 0xffffc040},
    {54, QPalette::WindowText, 0xffffffff},
    {54, QPalette::Base, 0xffffffff},
    {54, QPalette::ButtonText, 0xffffffff},
    {55, QPalette::WindowText, 0xffffffff},
    {55, QPalette::Base, 0xffffffff},
    {55, QPalette::ButtonText, 0xffffffff},
    {57, QPalette::WindowText, 0xffffc040},
    {57, QPalette::Text, 0xffffc040},
    {57, QPalette::ButtonText, 0xffffc040},
    {58, QPalette::WindowText, 0xffffffff},
    {58, QPalette::Text, 0xffffffff},
    {58, QPalette::ButtonText, 0xffffffff},
    {59, QPalette::WindowText, 0xffffc040},
    {59, QPalette::Text, 0xffffc040},
    {59, QPalette::ButtonText, 0xffffc040},
    {-1, QPalette::Window, 0},
};

}  // namespace floorpage
