#pragma once
// The door to the driver editor, which comes with its own issue: its lists,
// the bump order buttons, and its save prompts that leaving a file offers.
namespace tavrin {

struct MainWindowState;

class DriverEditorDoor {
 public:
  virtual ~DriverEditorDoor() = default;
  virtual void FillTeamLists(MainWindowState&) {}
  virtual void FillHelmetColorLists(MainWindowState&) {}
  virtual void FillNewDriverTeamList(MainWindowState&) {}
  virtual void FillNationalityList(MainWindowState&) {}
  virtual void BumpOrderMoveUp(MainWindowState&) {}
  virtual void BumpOrderMoveDown(MainWindowState&) {}
  // The driver pages' save prompts before the overwrite question.
  virtual void AskSaveDriverPages(MainWindowState&) {}
  // The individual driver page's prompt before another driver file is made.
  virtual void AskSaveDriverChanges(MainWindowState&, bool overwrite) {}
};

}  // namespace tavrin
