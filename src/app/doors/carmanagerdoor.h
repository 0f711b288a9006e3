#pragma once
// The door to the car folder and the add-on car manager, which come with their own issues.
namespace tavrin {

struct MainWindowState;

class CarManagerDoor {
 public:
  virtual ~CarManagerDoor() = default;
  virtual void ShowCarFolderForm(MainWindowState&) {}
  // The per-driver car files, after the simulation's own driver file was replaced.
  virtual void CreateDriverCarFiles(MainWindowState&) {}
};

}  // namespace tavrin
