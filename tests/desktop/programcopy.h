#pragma once
// A copy of the program as a user starts it twice on one desktop: its main
// window at a place given as a share of the screen's free area, and its
// character's entrance as at a start (shown where it stood, then to its
// greeting place). A row runs one copy in its own process and the other in a
// process of its own: the test program started again with --other-copy=.
#include <QRectF>
#include <QString>
#include <QWidget>

#include "assistant/agent.h"

namespace desktoptest {

class ProgramCopy {
 public:
  explicit ProgramCopy(const QRectF& share);
  QWidget& Main() { return main_; }
  tavrin::assistant::AssistantAgent& Agent() { return agent_; }
  // The main window on the screen (false where it never shows).
  bool Show();
  // The character's entrance; Rested once it is over.
  void Enter();
  bool Rested() const { return move_ && agent_.Completed(move_); }

 private:
  QWidget main_;
  tavrin::assistant::AssistantAgent agent_;
  int move_ = 0;
};

// The argument that starts the other copy with its main window at `share`.
QString OtherCopyArgument(const QRectF& share);
// Whether the program was started as the other copy (the argument given).
bool IsOtherCopy(int argc, char** argv);
// The other copy's whole run: it shows its main window and says "main <id>" and "character <id>", makes its
// entrance when told "go" on its standard input, says "rested" when that is over, and ends when its standard
// input closes.
int RunOtherCopy(int argc, char** argv);

}  // namespace desktoptest
