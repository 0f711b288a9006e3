#pragma once
// A temporary folder, a private settings store and scripted dialogs for every
// test that touches files.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include <sys/resource.h>

#include "support/scripteddialogs.h"

namespace testsupport {

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString Path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
  QString Write(const QString& name, const QByteArray& bytes) const;
  QByteArray Read(const QString& name) const;

  QTemporaryDir dir_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
};

// Reads a file's bytes; empty when missing.
QByteArray ReadBytes(const QString& path);
// An error box's text followed by the file it concerns, as the program names it.
QString WithPath(const QString& text, const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);
// Paths as the file system's bytes, for names that are not UTF-8 (no text names them).
// Every file and link under the folder, relative to it, sorted by bytes (folders through what they hold).
QList<QByteArray> LeavesAsBytes(const QByteArray& folder);
// A file's bytes, or a link's text, at a path given as bytes; nullopt when nothing is there.
std::optional<QByteArray> BytesAt(const QByteArray& path);
// Makes the folders above the path as needed, then the file (or, with a link text, the link).
void PutAsBytes(const QByteArray& path, const QByteArray& bytes, bool link = false);
// Deletes the folder and everything in it (QDir's delete skips a name that is not UTF-8).
void RemoveTreeAsBytes(const QByteArray& folder);
// A process id that no process has now (the drafts of a killed run carry one).
qint64 DeadPid();
// Runs `body` in a child process, as the user and group given where this one
// runs as root (the child exits 126 where that fails), else as this user; the
// child's exit code is the answer, 128 + the signal that ended it otherwise.
int InChildAs(uid_t uid, gid_t gid, const std::function<int()>& body);

// A low file-size limit for this process while it lives, as a full disk shows
// itself to a writer (no root, no small file system needed): writes beyond it
// fail with EFBIG, SIGXFSZ ignored. Both are restored afterwards.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

}  // namespace testsupport
