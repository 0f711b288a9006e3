#pragma once
// The dialog seam for tests: records everything shown and answers from a
// script. An unscripted question fails the test and answers No.
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/dialogs.h"

namespace testsupport {

struct Shown {
  enum Kind { Box, Message, YesNo, Picker, TeamChooser } kind;
  QString text;   // message, question or picker caption
  QString title;  // box title; picker start folder
  platform::dialogs::Icon icon = platform::dialogs::Icon::None;
  platform::dialogs::YesNoRequest yesNo;
  QString pattern;
  std::optional<platform::dialogs::SizeTwips> size;  // a skinned message's size
};

class ScriptedDialogs : public platform::dialogs::Seam {
 public:
  ScriptedDialogs();
  ~ScriptedDialogs() override;

  void AnswerYes() { answers_.append(true); }
  void AnswerNo() { answers_.append(false); }
  void PickFile(const QString& path) { picks_.append(path); }
  void ChooseTeamAnswer(const QString& team) { teams_.append(team); }

  const QList<Shown>& shown() const { return shown_; }
  QStringList Texts() const;
  void Clear() { shown_.clear(); }
  // Drops the answers scripted for questions a flow that stopped early never asked.
  void DropUnusedAnswers() { answers_.clear(); }

  void MessageBox(const QString& text, const QString& title, platform::dialogs::Icon icon) override;
  void SkinnedMessage(const QString& text, std::optional<platform::dialogs::SizeTwips> size) override;
  bool SkinnedYesNo(const platform::dialogs::YesNoRequest& request) override;
  QString SelectFile(const QString& startFolder, const QString& pattern, const QString& caption) override;
  QString ChooseTeam() override;

 private:
  QList<Shown> shown_;
  QList<bool> answers_;
  QStringList picks_;
  QStringList teams_;
};

}  // namespace testsupport
