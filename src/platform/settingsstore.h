#pragma once
// The per-user settings store: texts addressed by application, section and
// value name. A value never stored reads as the empty text. Every store is
// written through at once.
#include <QString>

namespace platform::settingsstore {

QString Get(const QString& app, const QString& section, const QString& key);
// Raise vb::Error (75) when the store cannot be written.
void Save(const QString& app, const QString& section, const QString& key, const QString& value);
void Delete(const QString& app, const QString& section, const QString& key);

// Tests point the store at a folder of their own.
void SetFolder(const QString& folder);

}  // namespace platform::settingsstore
