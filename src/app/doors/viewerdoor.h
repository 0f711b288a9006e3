#pragma once
// The door to the file viewer, which comes with its own issue.
#include <QString>

namespace tavrin {

struct MainWindowState;

class ViewerDoor {
 public:
  virtual ~ViewerDoor() = default;
  virtual void FillViewerKindLists(MainWindowState&) {}
  virtual void FillValueSourceCombo(MainWindowState&, const QString& comboIndex) {}
};

}  // namespace tavrin
