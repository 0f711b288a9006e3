#include "platform/settingsstore.h"

#include <QSettings>

#include "platform/vb.h"

namespace platform::settingsstore {

namespace {

// One file per application in the user's configuration folder; one group per
// section.
QString GroupKey(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

void Check(QSettings& s) {
  s.sync();
  if (s.status() != QSettings::NoError) throw vb::Error(vb::ErrPathFileAccess);
}

}  // namespace

QString Get(const QString& app, const QString& section, const QString& key) {
  QSettings s(QSettings::IniFormat, QSettings::UserScope, app);
  return s.value(GroupKey(section, key)).toString();
}

void Save(const QString& app, const QString& section, const QString& key, const QString& value) {
  QSettings s(QSettings::IniFormat, QSettings::UserScope, app);
  s.setValue(GroupKey(section, key), value);
  Check(s);
}

void Delete(const QString& app, const QString& section, const QString& key) {
  QSettings s(QSettings::IniFormat, QSettings::UserScope, app);
  s.remove(GroupKey(section, key));
  Check(s);
}

void SetFolder(const QString& folder) { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder); }

}  // namespace platform::settingsstore
