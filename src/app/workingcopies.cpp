#include "app/workingcopies.h"

#include <QDateTime>

#include "app/errorreport.h"
#include "app/globals.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace tavrin {

namespace {

const QString kWorkingSuffix = QStringLiteral(".vesk");
const QString kStandardSuffix = QStringLiteral(".svesk");

QString ReplaceIniSuffix(const QString& path, const QString& suffix) {
  if (path.isEmpty()) return {};
  if (path.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive)) return path.left(path.size() - 4) + suffix;
  return path + suffix;
}

void DeleteWorkingCopyFile(const QString& path) {
  if (!IsWorkingCopyName(path)) return;  // never delete a file that is not ours
  try {
    files::DeleteFile(path);
  } catch (const vb::Error& e) {
    ErrorReport(e);
  }
}

bool MakeStandardWorkingCopy(const QString& path, QString& workingCopy) {
  if (path.isEmpty()) return false;
  workingCopy = StandardWorkingCopyName(path);
  return CopyIniFile(path, workingCopy);
}

}  // namespace

QString WorkingCopyName(const QString& path) { return ReplaceIniSuffix(path, kWorkingSuffix); }

QString StandardWorkingCopyName(const QString& path) { return ReplaceIniSuffix(path, kStandardSuffix); }

bool IsWorkingCopyName(const QString& path) {
  const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  return name.endsWith(kWorkingSuffix) || name.endsWith(kStandardSuffix);
}

QByteArray WorkingCopyBytes(const QByteArray& source) {
  QList<QByteArray> lines = files::SplitLines(source);
  for (QByteArray& line : lines)
    if (line.startsWith('[')) line.replace(" ", "");
  return files::JoinLinesCrLf(lines);
}

QString KeepLeftoverWorkingCopy(const QString& chosenFile, const QString& workingCopy, const QString& prefix) {
  if (!IsWorkingCopyName(workingCopy) || !files::FileExists(workingCopy)) return {};
  try {
    const QByteArray leftover = files::ReadAll(workingCopy);
    if (files::FileExists(chosenFile) && leftover == WorkingCopyBytes(files::ReadAll(chosenFile))) return {};
    const QString folder = workingCopy.left(workingCopy.lastIndexOf(QLatin1Char('/')) + 1);
    const QString stem = prefix + QStringLiteral("unsaved_") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString kept = folder + stem + QStringLiteral(".ini");
    for (int n = 2; files::FileExists(kept); ++n) kept = folder + stem + QStringLiteral("_%1.ini").arg(n);
    files::MoveFile(workingCopy, kept);
    dialogs::Current().MessageBox(
        QStringLiteral("Changes left from an earlier run of Tavrin were never written to\n%1\n\n"
                       "They have been kept in\n%2\n\nChoose that file to go on with them.")
            .arg(chosenFile, kept),
        AppTitle, dialogs::Icon::Information);
    return kept;
  } catch (const vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
    return {};
  }
}

bool CopyIniFile(const QString& source, const QString& target) {
  try {
    files::WriteAtomic(target, WorkingCopyBytes(files::ReadAll(source)));
    return true;
  } catch (const vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
    return false;
  }
}

bool SaveIniFile(const QString& target, const QString& workingCopy, bool deleteWorkingCopy) {
  bool wasReadOnly = false;
  try {
    if (!files::FileExists(target)) throw vb::Error(vb::ErrFileNotFound);
    const QByteArray content = files::ReadAll(workingCopy);
    wasReadOnly = files::IsReadOnly(target);
    files::ClearAttributes(target);
    const QString backup = BackupName(target);
    if (files::FileExists(backup)) files::ClearAttributes(backup);
    files::CopyFile(target, backup);
    files::WriteAtomic(target, content);
  } catch (const vb::Error& e) {
    if (wasReadOnly) {
      try {
        files::SetReadOnly(target, true);
      } catch (const vb::Error&) {
      }
    }
    ShowErrorBox(e, ErrorBoxForm::Information);
    return false;
  }
  if (deleteWorkingCopy) DeleteWorkingCopyFile(workingCopy);
  return true;
}

void DeleteAIWorkingCopy() { DeleteWorkingCopyFile(AIWorkingCopy); }
void DeleteDriverWorkingCopy() { DeleteWorkingCopyFile(DriverWorkingCopy); }
void DeleteStandardAIWorkingCopy() { DeleteWorkingCopyFile(StandardAIWorkingCopy); }
void DeleteStandardDriverWorkingCopy() { DeleteWorkingCopyFile(StandardDriverWorkingCopy); }

bool MakeStandardAIWorkingCopy(const QString& path) { return MakeStandardWorkingCopy(path, StandardAIWorkingCopy); }

bool MakeStandardDriverWorkingCopy(const QString& path) {
  return MakeStandardWorkingCopy(path, StandardDriverWorkingCopy);
}

}  // namespace tavrin
