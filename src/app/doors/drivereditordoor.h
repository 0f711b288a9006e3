#pragma once
// The driver pages' save prompts, which saving's leaving sequence and file
// management (libraries below the driver pages) offer; the window fills it
// with the driver pages' own.
namespace tavrin {

struct MainWindowState;

class DriverEditorDoor {
 public:
  virtual ~DriverEditorDoor() = default;
  // The driver pages' save prompts before the overwrite question.
  virtual void AskSaveDriverPages(MainWindowState&) {}
  // The shown driver view's prompt before the driver working copy is replaced
  // (new driver file, "Like File", a driver file type); overwrite commits on Yes.
  virtual void AskSaveDriverChanges(MainWindowState&, bool overwrite) {}
};

}  // namespace tavrin
