#pragma once
// The per-user settings store: texts addressed by application, section and
// value name. A value never stored reads as the empty text. Every store is
// written through at once.
#include <QList>
#include <QString>

namespace platform::settingsstore {

QString Get(const QString& app, const QString& section, const QString& key);
// Raise vb::Error (75) when the store cannot be written.
void Save(const QString& app, const QString& section, const QString& key, const QString& value);
// Several values stored with one change of the store: all of them or none.
struct Setting {
  QString section, key, value;
};
void Save(const QString& app, const QList<Setting>& values);
void Delete(const QString& app, const QString& section, const QString& key);

// Removes the drafts a killed process left beside the store; those of a
// running process stay.
void RemoveStaleDrafts(const QString& app);

// Each change holds an advisory lock (flock) on this file beside the store,
// which goes when the change is done; a change that cannot get it within a
// few seconds raises vb::Error (70) naming the store and changes nothing.
// Tests shorten the wait.
QString LockFile(const QString& app);
void SetLockWaitForTests(int ms);

// Tests point the store at a folder of their own.
void SetFolder(const QString& folder);

}  // namespace platform::settingsstore
