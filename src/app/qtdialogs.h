#pragma once
// The seam's real dialogs: the standard box is a plain Qt message box; the
// skinned message, the yes/no question and the file picker are the program's
// own frmMsgBox, frmYesNo and frmFile.
#include "platform/dialogs.h"

namespace tavrin {

class QtDialogs : public platform::dialogs::Seam {
 public:
  void MessageBox(const QString& text, const QString& title, platform::dialogs::Icon icon) override;
  void SkinnedMessage(const QString& text, std::optional<platform::dialogs::SizeTwips> size) override;
  bool SkinnedYesNo(const platform::dialogs::YesNoRequest& request) override;
  QString SelectFile(const QString& startFolder, const QString& pattern, const QString& caption) override;
  QString ChooseTeam() override;
};

}  // namespace tavrin
