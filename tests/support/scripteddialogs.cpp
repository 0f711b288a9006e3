/*
 * Replaces the program's dialogs during a test. Constructing the object installs it as the dialog
 * seam; from then on each call is appended to shown_, and questions, file pickers and team
 * choosers are then answered from a queue of their own, filled beforehand by the test. An empty
 * queue fails the test but still returns a harmless answer, so the code under test runs on.
 * Destroying the object uninstalls it and fails the test if scripted answers remain.
 */
#include "support/scripteddialogs.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {
// What an entry that is no question carries in its question field.
const platform::dialogs::YesNoRequest kNoQuestion(platform::dialogs::EnterAnswers::Yes);
}  // namespace

ScriptedDialogs::ScriptedDialogs() { platform::dialogs::Install(this); }

ScriptedDialogs::~ScriptedDialogs() {
  // Uninstalled first, so the seam does not keep pointing at an object that is going away. A
  // leftover answer means that an expected dialog never came up.
  platform::dialogs::Install(nullptr);
  EXPECT_TRUE(answers_.isEmpty()) << "scripted yes/no answers left unused";
  EXPECT_TRUE(picks_.isEmpty()) << "scripted file picks left unused";
  EXPECT_TRUE(teams_.isEmpty()) << "scripted team choices left unused";
}

QStringList ScriptedDialogs::Texts() const {
  QStringList out;
  for (const auto& s : shown_) out << s.text;
  return out;
}

void ScriptedDialogs::MessageBox(const QString& text, const QString& title, platform::dialogs::Icon icon) {
  shown_.append({Shown::Box, text, title, icon, kNoQuestion, {}, std::nullopt});
}

void ScriptedDialogs::SkinnedMessage(const QString& text, std::optional<platform::dialogs::SizeTwips> size) {
  shown_.append({Shown::Message, text, {}, platform::dialogs::Icon::None, kNoQuestion, {}, size});
}

bool ScriptedDialogs::SkinnedYesNo(const platform::dialogs::YesNoRequest& request) {
  shown_.append({Shown::YesNo, request.message, {}, platform::dialogs::Icon::None, request, {}, std::nullopt});
  if (answers_.isEmpty()) {
    ADD_FAILURE() << "unscripted question: " << request.message.toStdString();
    return false;
  }
  // Answers leave in the order they were scripted: AnswerYes() then AnswerNo() gives true to the
  // first question and false to the second.
  return answers_.takeFirst();
}

QString ScriptedDialogs::SelectFile(const QString& startFolder, const QString& pattern, const QString& caption) {
  shown_.append({Shown::Picker, caption, startFolder, platform::dialogs::Icon::None, kNoQuestion, pattern, std::nullopt});
  if (picks_.isEmpty()) {
    ADD_FAILURE() << "unscripted file picker: " << caption.toStdString();
    return {};
  }
  return picks_.takeFirst();
}

QString ScriptedDialogs::ChooseTeam() {
  shown_.append({Shown::TeamChooser, {}, {}, platform::dialogs::Icon::None, kNoQuestion, {}, {}});
  if (teams_.isEmpty()) {
    ADD_FAILURE() << "unscripted team chooser";
    return {};
  }
  return teams_.takeFirst();
}

}  // namespace testsupport
