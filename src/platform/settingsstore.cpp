#include "platform/settingsstore.h"

#include <signal.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <cerrno>
#include <functional>

#include "platform/files.h"
#include "platform/vb.h"

namespace platform::settingsstore {

namespace {

// One file per application in the user's configuration folder; one group per
// section.
QString GroupKey(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

QString StoreFile(const QString& app) { return QSettings(QSettings::IniFormat, QSettings::UserScope, app).fileName(); }

// Drafts are the store's name with this, the process id and a serial number.
const QString kDraftMark = QStringLiteral(".new");

// A name beside the store that no settings object has read yet (they keep what
// they read by name for the life of the process).
QString FreshName(const QString& store) {
  static quint64 serial = 0;
  return store + kDraftMark + QStringLiteral("%1.%2").arg(QCoreApplication::applicationPid()).arg(++serial);
}

// Whether a process of that id runs: its drafts may be in use.
bool Running(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

// A draft is scratch: written plainly, its content checked by the read-back.
void WriteDraft(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
    throw vb::Error(vb::ErrDiskFull);
}

QHash<QString, QString> Values(QSettings& s) {
  QHash<QString, QString> values;
  for (const QString& key : s.allKeys()) values.insert(key, s.value(key).toString());
  return values;
}

// The settings object renames its file over the old one even when its last
// flush failed (a full disk), leaving a cut store. So the change is made in a
// draft, the draft is read back whole under a name not read before, and only
// then does the file layer, which checks every byte, replace the store with
// one synced write. Any failure names the store: the drafts are gone by then.
void Change(const QString& app, const std::function<void(QSettings&)>& change) {
  const QString store = StoreFile(app);
  if (!QDir().mkpath(QFileInfo(store).absolutePath())) throw vb::Error(vb::ErrPathFileAccess).At(store);
  const QString draft = FreshName(store), readBack = FreshName(store);
  struct Cleanup {
    QStringList paths;
    ~Cleanup() {
      for (const QString& p : paths) QFile::remove(p);
    }
  } cleanup{{draft, readBack, draft + QStringLiteral(".lock"), readBack + QStringLiteral(".lock")}};

  try {
    const bool existed = files::FileExists(store);
    const QDateTime oldStamp = QFileInfo(store).lastModified();
    if (existed) WriteDraft(draft, files::ReadAll(store));
    QHash<QString, QString> expected;
    {
      QSettings s(draft, QSettings::IniFormat);
      change(s);
      s.sync();
      if (s.status() != QSettings::NoError) throw vb::Error(vb::ErrPathFileAccess);
      expected = Values(s);
    }
    files::MoveFile(draft, readBack);
    {
      QSettings check(readBack, QSettings::IniFormat);
      if (check.status() != QSettings::NoError || Values(check) != expected) throw vb::Error(vb::ErrDiskFull);
    }
    files::WriteAtomic(store, files::ReadAll(readBack));
    // Readers of the store notice a change by its size and time to the
    // millisecond: a new file of the same size must not carry the same time.
    if (existed && QFileInfo(store).lastModified() == oldStamp) {
      QFile f(store);
      if (f.open(QIODevice::ReadWrite)) f.setFileTime(oldStamp.addMSecs(1), QFileDevice::FileModificationTime);
    }
  } catch (const vb::Error& e) {
    throw vb::Error(e.number()).At(store);
  }
}

}  // namespace

QString Get(const QString& app, const QString& section, const QString& key) {
  QSettings s(QSettings::IniFormat, QSettings::UserScope, app);
  return s.value(GroupKey(section, key)).toString();
}

void Save(const QString& app, const QString& section, const QString& key, const QString& value) {
  Change(app, [&](QSettings& s) { s.setValue(GroupKey(section, key), value); });
}

void Save(const QString& app, const QList<Setting>& values) {
  Change(app, [&](QSettings& s) {
    for (const Setting& v : values) s.setValue(GroupKey(v.section, v.key), v.value);
  });
}

void RemoveStaleDrafts(const QString& app) {
  const QFileInfo store(StoreFile(app));
  const QString prefix = store.fileName() + kDraftMark;
  const QStringList names =
      QDir(store.absolutePath()).entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    // The process id stands between the mark and the next dot.
    bool ok = false;
    const qint64 pid = name.mid(prefix.size()).section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
    if (!ok || Running(pid)) continue;
    QFile::remove(store.absolutePath() + QLatin1Char('/') + name);
  }
}

void Delete(const QString& app, const QString& section, const QString& key) {
  Change(app, [&](QSettings& s) { s.remove(GroupKey(section, key)); });
}

void SetFolder(const QString& folder) { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder); }

}  // namespace platform::settingsstore
