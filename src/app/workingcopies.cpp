#include "app/workingcopies.h"

#include <QDateTime>

#include "app/errorreport.h"
#include "app/globals.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini.h"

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
    platform::files::DeleteFile(path);
  } catch (const platform::vb::Error& e) {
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

// In one pass over the bytes, with no copy of each line: the start copies
// both files and compares a leftover copy with each.
QByteArray WorkingCopyBytes(const QByteArray& source) {
  const char* const bytes = source.constData();
  const qsizetype n = source.size();
  QByteArray out;
  out.reserve(n + n / 8 + 2);
  const auto put = [&](qsizetype start, qsizetype end) {
    if (start < end && bytes[start] == '[') {
      for (qsizetype i = start; i < end; ++i)
        if (bytes[i] != ' ') out += bytes[i];
    } else {
      out.append(bytes + start, end - start);
    }
    out.append("\r\n", 2);
  };
  platform::files::ForEachLine(source, put);
  return out;
}

QString KeepLeftoverWorkingCopy(const QString& chosenFile, const QString& workingCopy, const QString& prefix) {
  if (!IsWorkingCopyName(workingCopy) || !platform::files::FileExists(workingCopy)) return {};
  try {
    const QByteArray leftover = platform::ini::ReadFile(workingCopy);
    if (platform::files::FileExists(chosenFile) && leftover == WorkingCopyBytes(platform::ini::ReadFile(chosenFile)))
      return {};
    const QString folder = workingCopy.left(workingCopy.lastIndexOf(QLatin1Char('/')) + 1);
    const QString stem =
        prefix + QStringLiteral("unsaved_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString kept = folder + stem + QStringLiteral(".ini");
    for (int n = 2; platform::files::FileExists(kept); ++n) kept = folder + stem + QStringLiteral("_%1.ini").arg(n);
    platform::files::MoveFile(workingCopy, kept);
    platform::dialogs::Current().MessageBox(
        QStringLiteral("Changes left from an earlier run of Tavrin were never written to\n%1\n\n"
                       "They have been kept in\n%2\n\nChoose that file to go on with them.")
            .arg(chosenFile, kept),
        AppTitle, platform::dialogs::Icon::Information);
    return kept;
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
    return {};
  }
}

bool CopyIniFile(const QString& source, const QString& target) {
  try {
    platform::files::WriteAtomic(target, WorkingCopyBytes(platform::ini::ReadFile(source)));
    return true;
  } catch (const platform::vb::Error& e) {
    ShowErrorBox(e, ErrorBoxForm::Information);
    return false;
  }
}

bool SaveIniFile(const QString& target, const QString& workingCopy, bool deleteWorkingCopy) {
  bool wasReadOnly = false;
  try {
    if (!platform::files::FileExists(target)) throw platform::vb::Error(platform::vb::ErrFileNotFound).At(target);
    const QByteArray content = platform::ini::ReadFile(workingCopy);
    wasReadOnly = platform::files::IsReadOnly(target);
    platform::files::ClearAttributes(target);
    const QString backup = BackupName(target);
    if (platform::files::FileExists(backup)) platform::files::ClearAttributes(backup);
    platform::files::CopyFile(target, backup);
    platform::files::WriteAtomic(target, content);
  } catch (const platform::vb::Error& e) {
    if (wasReadOnly) {
      try {
        platform::files::SetReadOnly(target, true);
      } catch (const platform::vb::Error&) {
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
