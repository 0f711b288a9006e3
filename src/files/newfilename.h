#pragma once
// The names users type for new files. The simulation opens these files under
// Wine, so a name must also be a valid file name there.
#include <QString>
#include <optional>

#include "app/mainwindowstate.h"

class QLineEdit;
class QPushButton;

namespace tavrin::files {

// Why a base name cannot name a new file: empty (or blanks and dots only), or
// holding \ / : * ? " < > | or a control character. Nothing when it can.
std::optional<QString> NewFileNameProblem(const QString& baseName);

inline const QString EmptyFileNameMessage = QStringLiteral("Please type a name for the new file.");
inline const QString ForbiddenFileNameMessage = QStringLiteral(
    "A file name cannot contain any of the characters \\ / : * ? \" < > | or a control character. "
    "Please type another name.");

// The file name for a typed name: the base name with ".ini" and, unless the
// result already begins with it (letter case counts), the prefix in front.
// "ai" gives "ai_ai.ini", since the test is made after ".ini" is added.
QString PrefixedIniName(const QString& baseName, const QString& prefix);

// A name panel answers the keys in its name box as its buttons do: Enter
// presses Save (nothing while Save is disabled), Escape presses Cancel.
// Installed once per box; later calls do nothing.
void AnswerNameKeys(QLineEdit* name, QPushButton* save, QPushButton* cancel);

// The two kinds of new file: the AI file and the driver file.
struct NewFileKind {
  const char* prefix;                          // "ai_" or "driver_"
  void (*writeDefaults)(const QString& path);  // raises platform::vb::Error
  bool aiFile;                                 // which current file it replaces
};

// Writes a new file of the kind from the defaults under the typed name in the
// simulation folder, leaves the current file (the leaving sequence runs while
// the paths still name it) and makes the new file the chosen one. Refuses bad
// names, asks before replacing a file, reports failures once.
bool WriteNewFile(MainWindowState& w, const QString& name, const NewFileKind& kind);

// Restores the default pointer on every way out.
struct DefaultPointerOnExit {
  ~DefaultPointerOnExit();
};

QString ReplaceExistingFileQuestion(const QString& fileName);
// The question when the name is a link: it names the file at the link's end,
// which the new file would replace (or make, when nothing is there).
QString ReplaceLinkedFileQuestion(const QString& fileName, const QString& linkedFile, bool exists);

}  // namespace tavrin::files
