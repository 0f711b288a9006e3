#pragma once
// The main window's doors: the calls of lower libraries up into subsystems
// they may not include (saving and file management into the driver pages,
// the driver pages into the profiles, the commit into the car manager). Each
// is an interface with do-nothing defaults; the window's constructor fills
// the set, and a test passes its recorders in.
#include "app/doors/assistantdoor.h"
#include "app/doors/carmanagerdoor.h"
#include "app/doors/drivereditordoor.h"
#include "app/doors/profiledoor.h"

namespace tavrin {

// Not owned: each points at a door that outlives the window (the defaults are static).
struct Doors {
  DriverEditorDoor* drivers = &None<DriverEditorDoor>();
  ProfileDoor* profiles = &None<ProfileDoor>();
  CarManagerDoor* cars = &None<CarManagerDoor>();

  // The do-nothing door of a kind.
  template <class T>
  static T& None() {
    static T none;
    return none;
  }
};

}  // namespace tavrin
