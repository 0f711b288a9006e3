#include "support/fixtures.h"

#include <signal.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <csignal>

#include "app/globals.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/settingsstore.h"

namespace testsupport {

QString WithPath(const QString& text, const QString& path) {
  return text + QStringLiteral("\n\n") + QDir::toNativeSeparators(path);
}

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &old_);
  rlimit low = old_;
  low.rlim_cur = bytes;
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &low);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old_);
  std::signal(SIGXFSZ, oldHandler_);
}

void TempFolderTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  platform::settingsstore::SetFolder(dir_.path() + QStringLiteral("/settings"));
  tavrin::ResetGlobals();
  platform::ini::ClearCache();
  platform::files::SetFaultRule({});
  dialogs_ = std::make_unique<ScriptedDialogs>();
}

void TempFolderTest::TearDown() {
  dialogs_.reset();
  platform::files::SetFaultRule({});
  platform::ini::ClearCache();
}

QString TempFolderTest::Write(const QString& name, const QByteArray& bytes) const {
  WriteBytes(Path(name), bytes);
  return Path(name);
}

QByteArray TempFolderTest::Read(const QString& name) const { return ReadBytes(Path(name)); }

qint64 DeadPid() {
  qint64 pid = 4000000;
  while (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) --pid;
  return pid;
}

}  // namespace testsupport
