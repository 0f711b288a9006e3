#pragma once
// Connects control arrays to the router so that each array's handler runs
// for the user's action and equally when code sets the control (Qt's own
// signals differ: setChecked emits toggled, not clicked; a combo's first
// addItem selects and emits). Connect after the window is built and before
// any value is given to the controls. Calling a wiring again wires only the
// controls made since (a page made on first need).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <initializer_list>

#include "app/barcontrol.h"
#include "app/controlarray.h"
#include "app/controls.h"
#include "app/filelists.h"
#include "routing/router.h"

namespace tavrin::routing {

// Click: a button's click (code presses a button with Press).
void WireButtons(const ControlArray<QPushButton>& a, Router& r, QObject* context);
// Click: every change of the tick, by the user or by setChecked.
void WireCheckBoxes(const ControlArray<QCheckBox>& a, Router& r, QObject* context);
// Click: an option button becoming selected.
void WireOptionButtons(const ControlArray<QRadioButton>& a, Router& r, QObject* context);
// Click: a new entry chosen (not the loss of the choice by clear()); with
// type-ahead (InstallTypeAhead, app/controls.h) on every box.
void WireComboBoxes(const ControlArray<QComboBox>& a, Router& r, QObject* context);
// Opt-in for the combos at these indexes: the user's choice of the entry
// already shown (activated without an index change) raises Click once too.
void RaiseClickOnReselect(const ControlArray<QComboBox>& a, std::initializer_list<int> indexes, Router& r,
                          QObject* context);
// Click: a new row chosen.
void WireListBoxes(const ControlArray<QListWidget>& a, Router& r, QObject* context);
// Change on every new position (while dragging only at release), Scroll while dragging.
void WireScrollBars(const ControlArray<QScrollBar>& a, Router& r, QObject* context);
// Change on every new text, set by the user or by code.
void WireTextBoxes(const ControlArray<QLineEdit>& a, Router& r, QObject* context);
// Click on a new tab, with the tab shown before.
void WireTabs(const ControlArray<QTabWidget>& a, Router& r, QObject* context);
// Click and DblClick.
void WirePictures(const ControlArray<PictureControl>& a, Router& r, QObject* context);
// Click and DblClick of the chart's bars.
void WireBars(const ControlArray<BarControl>& a, Router& r, QObject* context);
// Click on a label (left button released over it).
void WireLabels(const ControlArray<QLabel>& a, Router& r, QObject* context);
// Change of the drive box and of the folder box.
void WireDriveBoxes(const ControlArray<DriveListBox>& a, Router& r, QObject* context);
void WireFolderBoxes(const ControlArray<DirListBox>& a, Router& r, QObject* context);

// MouseDown and MouseUp of the buttons whose index has a MouseDown case
// (the hold-to-compare buttons): any mouse button presses, a double click's
// second press counts as a press, a second button during a hold is no new
// press and the first release ends the hold. Those buttons take no other
// mouse input (no Click); the keyboard still clicks them, which does nothing.
// Call after the MouseDown cases are registered; a later call wires only
// buttons that have gained a case since.
void WireButtonHolds(const ControlArray<QPushButton>& a, Router& r, QObject* context);
// Ends a hold whose release will not come (a modal box took the mouse): the
// button comes up and its later release is ignored.
void EndHold(QPushButton* button);

// Code's press of a button: the same handling as a click, also on a
// disabled button (QAbstractButton::click does nothing there).
void Press(Router& r, const ControlArray<QPushButton>& a, int index);

}  // namespace tavrin::routing
