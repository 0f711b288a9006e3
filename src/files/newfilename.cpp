#include "files/newfilename.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

#include "app/errorreport.h"
#include "app/globals.h"
#include "app/mousepointer.h"
#include "app/startup.h"
#include "app/workingcopies.h"
#include "platform/dialogs.h"
#include "platform/fileidentity.h"
#include "platform/files.h"
#include "saving/leaving.h"

namespace tavrin::files {

std::optional<QString> NewFileNameProblem(const QString& baseName) {
  bool onlyBlanksAndDots = true;
  for (QChar c : baseName) {
    if (c.unicode() < 32 || c.unicode() == 127 || QStringLiteral("\\/:*?\"<>|").contains(c))
      return ForbiddenFileNameMessage;
    if (c != QLatin1Char(' ') && c != QLatin1Char('.')) onlyBlanksAndDots = false;
  }
  if (onlyBlanksAndDots) return EmptyFileNameMessage;
  return std::nullopt;
}

QString PrefixedIniName(const QString& baseName, const QString& prefix) {
  const QString name = baseName + QStringLiteral(".ini");
  return name.startsWith(prefix) ? name : prefix + name;
}

namespace {

class NameKeys : public QObject {
 public:
  NameKeys(QLineEdit* name, QPushButton* save, QPushButton* cancel) : QObject(name), save_(save), cancel_(cancel) {
    setObjectName(kName);
  }
  static constexpr const char* kName = "nameKeys";

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    QPushButton* button = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? save_.data()
                          : key->key() == Qt::Key_Escape                              ? cancel_.data()
                                                                                      : nullptr;
    if (!button) return false;
    // As a click on it: a disabled Save (no name typed yet) does nothing.
    button->click();
    return true;
  }

 private:
  QPointer<QPushButton> save_, cancel_;
};

}  // namespace

void AnswerNameKeys(QLineEdit* name, QPushButton* save, QPushButton* cancel) {
  if (!name || name->findChild<NameKeys*>(QString::fromLatin1(NameKeys::kName), Qt::FindDirectChildrenOnly)) return;
  name->installEventFilter(new NameKeys(name, save, cancel));
}

DefaultPointerOnExit::~DefaultPointerOnExit() { SetScreenPointer(ScreenPointer::Default); }

QString ReplaceExistingFileQuestion(const QString& fileName) {
  return QStringLiteral("A file named \"") + fileName +
         QStringLiteral("\" already exists. Do you want to replace it with the default values?");
}

QString ReplaceLinkedFileQuestion(const QString& fileName, const QString& linkedFile, bool exists) {
  const QString shown = QDir::toNativeSeparators(linkedFile);
  return exists ? QStringLiteral("The name \"%1\" is a link to the file\n%2\n\nDo you want to replace that file with "
                                 "the default values?")
                      .arg(fileName, shown)
                : QStringLiteral("The name \"%1\" is a link to\n%2\nwhere there is no file yet.\n\nDo you want to make "
                                 "that file with the default values?")
                      .arg(fileName, shown);
}

bool WriteNewFile(MainWindowState& w, const QString& name, const NewFileKind& kind) {
  DefaultPointerOnExit pointerOnExit;
  const QString baseName = GetBaseName(name);
  if (const auto problem = NewFileNameProblem(baseName)) {
    platform::dialogs::Current().SkinnedMessage(*problem, std::nullopt);
    return false;
  }
  try {
    if (SimFolder.isEmpty()) throw platform::vb::Error(platform::vb::ErrPathNotFound);
    const QString prefix = QString::fromLatin1(kind.prefix);
    const QString path = platform::files::ResolveCaseInsensitive(SimFolder + PrefixedIniName(baseName, prefix));
    QString& chosen = kind.aiFile ? AIFilePath : DriverFilePath;
    QString& workingCopy = kind.aiFile ? AIWorkingCopy : DriverWorkingCopy;
    const QString newCopy = WorkingCopyName(path);

    // The new file's working copy is claimed, and a leftover there set aside,
    // before any byte is written: a file another running copy has open stays
    // its own, and edits of an earlier run that stand stay where they are,
    // said in one box.
    const bool hadIt = HoldsWorkingCopy(newCopy);
    if (!MakeWorkingCopiesCurrentOrSay({{path, newCopy, prefix}}, MakeCurrentAt::NewFile, false)) return false;
    // Every way out before the file is current gives back a claim taken here.
    bool made = false;
    const auto giveBack = qScopeGuard([&] {
      if (!made && !hadIt) ReleaseWorkingCopy(newCopy);
    });

    // A typed name that matches a file the user already has must not wipe it unasked.
    // A name that is a link would write the file at its end: the question names that file.
    const bool link = platform::files::IsLink(path);
    // Another user's link in a shared folder is never written through: no question offers it. The walk that
    // checks the links names the file the question is about.
    const std::optional<QString> end = link ? platform::files::FollowLinks(path) : path;
    if (!end)
      throw platform::vb::Error(platform::vb::ErrPermissionDenied,
                                QStringLiteral("This name is a link another user made in a folder every user may "
                                               "write, so Tavrin does not write through it. Type another name."))
          .At(path);
    if (platform::files::FileExists(path) || link) {
      platform::dialogs::YesNoRequest question(platform::dialogs::EnterAnswers::No);
      question.message = link ? ReplaceLinkedFileQuestion(QFileInfo(path).fileName(), *end,
                                                          platform::files::FileExists(path))
                              : ReplaceExistingFileQuestion(QFileInfo(path).fileName());
      question.yesTooltip = QStringLiteral("Replace the file with the default values");
      question.noTooltip = QStringLiteral("Keep the file and type another name");
      if (!platform::dialogs::Current().SkinnedYesNo(question)) return false;
    }

    SetScreenPointer(ScreenPointer::Hourglass);
    // Written by its name: the write checks the links again, and asks the guard about the link it follows.
    kind.writeDefaults(path);

    // The previous file is left while the paths still name it, so a commit
    // goes to it; only then does the new file become the chosen one. Edits
    // that could not be saved keep the previous file chosen.
    const FileKind fileKind = kind.aiFile ? FileKind::AI : FileKind::Driver;
    if (!saving::EndEditing(w, fileKind, Farewell::No)) return false;
    // Edits whose commit failed are kept as a file of their own, never deleted.
    // One that cannot be set aside stays where it is, for the next start.
    const bool stays =
        saving::WorkingCopyMustStay(w, fileKind) && KeepLeftoverWorkingCopy(chosen, workingCopy, prefix).blocks;
    if (!stays && platform::files::FileExists(workingCopy))
      kind.aiFile ? DeleteAIWorkingCopy() : DeleteDriverWorkingCopy();
    // The earlier file is no longer open here.
    if (!workingCopy.isEmpty() && workingCopy != newCopy) ReleaseWorkingCopy(workingCopy);
    chosen = path;
    workingCopy = newCopy;
    made = true;
    return true;
  } catch (const platform::vb::Error& e) {
    ErrorReport(e);
    return false;
  }
}

}  // namespace tavrin::files
