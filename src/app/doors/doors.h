#pragma once
// The main window's doors: its calls into subsystems that have not landed yet
// (and the calls of lower libraries up into them). Each is an interface with
// do-nothing defaults; the window's constructor fills the set, and a test
// passes its recorders in. A door goes when its subsystem lands: the window
// then calls the subsystem directly.
#include "app/doors/assistantdoor.h"
#include "app/doors/carmanagerdoor.h"
#include "app/doors/drivereditordoor.h"
#include "app/doors/profiledoor.h"
#include "app/doors/viewerdoor.h"

namespace tavrin {

// Not owned: each points at a door that outlives the window (the defaults are static).
struct Doors {
  AssistantDoor* assistant = &None<AssistantDoor>();
  DriverEditorDoor* drivers = &None<DriverEditorDoor>();
  ViewerDoor* viewer = &None<ViewerDoor>();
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
