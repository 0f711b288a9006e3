#include "app/mainwindowstate.h"

#include "app/mainwindowservices.h"

namespace tavrin {

MainWindowState::MainWindowState() = default;
MainWindowState::~MainWindowState() = default;

bool MainWindowState::AssistantVisible() const { return AssistantCharacter && AssistantCharacter->Visible(); }

}  // namespace tavrin
