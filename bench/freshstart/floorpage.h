#pragma once
// The first page as the Qt-only floor makes it: every widget the program's
// main window shows at its first paint, on its parent, in stacking order,
// with the texts, fonts, colours and pictures the program gives it. The start
// probe writes the table (`tavrin_start_probe --floor-table FILE` writes
// firstpage_table.h); the fresh-start bench refuses to run when the table
// differs from what the probe describes, so the floor cannot drift from the page.
#include <QPalette>
#include <QRgb>

namespace floorpage {

enum class Kind { Tabs, Page, Frame, Label, Button, Check, Option, Scroll, Picture, Combo, Edit, Widget };

enum Flag : unsigned {
  Disabled = 1,    // set disabled itself (not only through its parent)
  AutoFill = 2,    // fills its background
  HandCursor = 4,  // the program's hand pointer
  Flat = 8,        // a flat frame
  Stretch = 16,    // a picture drawn to the widget's size
  Vertical = 32,   // a vertical scroll bar
  WordWrap = 64,   // a label's text wraps
};

struct Part {
  int parent;  // the row it lies on; -1: the window
  Kind kind;
  int x, y, width, height;  // on its parent; a tab control places its Page itself
  // Tabs: the captions, one a line; Picture: its drawing's resource; Frame:
  // its title; the others: their text.
  const char* text;
  // Tabs: the current tab; Check, Option: checked; Scroll: its value; Label:
  // its alignment.
  int value;
  // Scroll: minimum, maximum, page step and single step; Picture: the
  // drawing's width and height.
  int low, high, pageStep, singleStep;
  unsigned flags;
};

struct Font {
  int part;
  const char* family;
  int pixelSize;  // -1: sized in points
  double pointSize;
  int weight;
  bool italic;
};

struct Colour {
  int part;
  QPalette::ColorRole role;
  QRgb rgb;
};

}  // namespace floorpage
