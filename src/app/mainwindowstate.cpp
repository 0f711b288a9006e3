/*
 * Hooks the window's control arrays, the web panes included, to the lazily made pages, and answers
 * state queries where a missing character or check box counts as false.
 */
#include "app/mainwindowstate.h"

namespace tavrin {

MainWindowState::MainWindowState() {
  auto hook = [this](auto&... arrays) { (arrays.SetHook(&pages), ...); };
  hook(tabDrivers, fra, cmd, chk, opt, cbo, txt, txtMultiLine, lbl, img, pic, lst, hsc, drv, dir, trv, tmr, pgb, web.web);
}
MainWindowState::~MainWindowState() = default;

bool MainWindowState::AssistantVisible() const {
  return assistant.AssistantCharacter && assistant.AssistantCharacter->Visible();
}

bool MainWindowState::Ticked(int index) const {
  const QCheckBox* box = chk.Find(index);
  return box && box->isChecked();
}

}  // namespace tavrin
