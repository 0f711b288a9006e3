#include "app/mainwindowstate.h"

#include "app/mainwindowservices.h"

namespace tavrin {

MainWindowState::MainWindowState() = default;
MainWindowState::~MainWindowState() = default;

bool MainWindowState::AssistantVisible() const { return AssistantCharacter && AssistantCharacter->Visible(); }

bool MainWindowState::Ticked(int index) const {
  const QCheckBox* box = chk.Find(index);
  return box && box->isChecked();
}

}  // namespace tavrin
