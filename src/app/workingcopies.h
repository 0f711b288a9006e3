#pragma once
// Working copies: a chosen file is never edited in place. It is copied beside
// itself, every page works on the copy, and a commit replaces the file by the
// copy after keeping the old content as "<file>_backup".
#include <QByteArray>
#include <QString>

namespace tavrin {

// "x.ini" (any letter case) gives "x.vesk"; any other name gets ".vesk"
// appended, so a working copy never replaces the file it was made from.
QString WorkingCopyName(const QString& path);
// The standard files' copies: "x.svesk", apart from the current files' copies
// even when the standard file is the chosen file.
QString StandardWorkingCopyName(const QString& path);
// True only for names the two functions above make.
bool IsWorkingCopyName(const QString& path);
inline QString BackupName(const QString& path) { return path + QStringLiteral("_backup"); }

// Copies an INI text file line by line, ending every line with CR LF and
// removing every blank from lines that start with "[". The target is replaced
// only when the whole copy is ready. Reports a failure once; returns success.
bool CopyIniFile(const QString& source, const QString& target);

// The bytes CopyIniFile makes of a file's bytes.
QByteArray WorkingCopyBytes(const QByteArray& source);

// A working copy left by an earlier run (the program was stopped, or a
// commit failed) may hold the only copy of edits: before the chosen file is
// copied over it, it is moved aside as "<prefix>unsaved_<date>_<time>.ini"
// beside it (an alternative file the user can choose) and the user is told.
// A leftover that holds nothing but the chosen file's content is simply
// replaced. Returns the path it was kept under, or empty.
QString KeepLeftoverWorkingCopy(const QString& chosenFile, const QString& workingCopy, const QString& prefix);

// Commits a working copy: clears the target's read-only attribute, keeps the
// old content as the backup, then puts the working copy in the target's place
// by a rename, so the target is always either the old or the new file. The
// working copy is deleted, when asked, only after success. Reports a failure
// once; returns success.
bool SaveIniFile(const QString& target, const QString& workingCopy, bool deleteWorkingCopy);

void DeleteAIWorkingCopy();
void DeleteDriverWorkingCopy();
void DeleteStandardAIWorkingCopy();
void DeleteStandardDriverWorkingCopy();

// Names and makes the standard file's working copy; false for an empty path
// (nothing changes) or when the copy failed.
bool MakeStandardAIWorkingCopy(const QString& path);
bool MakeStandardDriverWorkingCopy(const QString& path);

}  // namespace tavrin
