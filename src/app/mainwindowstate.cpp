#include "app/mainwindowstate.h"

namespace tavrin {

MainWindowState::MainWindowState() = default;
MainWindowState::~MainWindowState() = default;

bool MainWindowState::AssistantVisible() const {
  return assistant.AssistantCharacter && assistant.AssistantCharacter->Visible();
}

bool MainWindowState::Ticked(int index) const {
  const QCheckBox* box = chk.Find(index);
  return box && box->isChecked();
}

}  // namespace tavrin
