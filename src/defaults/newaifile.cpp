#include "newaifile.h"

#include <QFileInfo>

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/mousepointer.h"
#include "app/workingcopies.h"
#include "defaultaifile.h"
#include "newfilename.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "saving/endediting.h"

namespace tavrin::defaults {

namespace {

// Restores the default pointer on every way out.
struct DefaultPointerOnExit {
  ~DefaultPointerOnExit() { SetScreenPointer(ScreenPointer::Default); }
};

}  // namespace

QString ReplaceExistingFileQuestion(const QString& fileName) {
  return QStringLiteral("A file named \"") + fileName +
         QStringLiteral("\" already exists. Do you want to replace it with the default values?");
}

bool WriteNewAIFile(const QString& name) {
  DefaultPointerOnExit pointerOnExit;
  const QString baseName = GetBaseName(name);
  if (const auto problem = NewFileNameProblem(baseName)) {
    dialogs::Current().SkinnedMessage(*problem, std::nullopt);
    return false;
  }
  try {
    if (SimFolder.isEmpty()) throw vb::Error(vb::ErrPathNotFound);
    const QString fileName = PrefixedIniName(baseName, QStringLiteral("ai_"));
    const QString path = files::ResolveCaseInsensitive(SimFolder + fileName);

    // A typed name that matches a file the user already has must not wipe it unasked.
    if (files::FileExists(path)) {
      dialogs::YesNoRequest question;
      question.message = ReplaceExistingFileQuestion(QFileInfo(path).fileName());
      question.yesTooltip = QStringLiteral("Replace the file with the default values");
      question.noTooltip = QStringLiteral("Keep the file and type another name");
      if (!dialogs::Current().SkinnedYesNo(question)) return false;
    }

    SetScreenPointer(ScreenPointer::Hourglass);
    WriteDefaultAIFile(path);

    // The previous file is left while the paths still name it, so a commit
    // goes to it; only then does the new file become the chosen one.
    EndEditing(true, false, false);
    // Edits whose commit failed are kept as a file of their own, never deleted.
    if (WorkingCopyMustStay(true)) KeepLeftoverWorkingCopy(AIFilePath, AIWorkingCopy, QStringLiteral("ai_"));
    if (files::FileExists(AIWorkingCopy)) DeleteAIWorkingCopy();
    AIFilePath = path;
    AIWorkingCopy = WorkingCopyName(path);
    return true;
  } catch (const vb::Error& e) {
    ErrorReport(e);
    return false;
  }
}

}  // namespace tavrin::defaults
