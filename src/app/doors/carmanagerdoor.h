#pragma once
// The commit's call up into the car manager, which sits above saving.
namespace tavrin {

struct MainWindowState;

class CarManagerDoor {
 public:
  virtual ~CarManagerDoor() = default;
  // The per-driver car files, after the simulation's own driver file was replaced.
  virtual void CreateDriverCarFiles(MainWindowState&) {}
};

}  // namespace tavrin
