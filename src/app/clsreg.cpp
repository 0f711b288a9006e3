/*
 * Passes reads, writes and deletions on to the settings store, either through a clsReg whose names
 * are set before the call or through free functions that fix the application to reg::App.
 */
#include "app/clsreg.h"

#include "platform/settingsstore.h"

namespace tavrin {

void clsReg::RegGet() { setting_ = platform::settingsstore::Get(appName_, section_, key_); }

void clsReg::RegSave() { platform::settingsstore::Save(appName_, section_, key_, setting_); }

void clsReg::RegDel() { platform::settingsstore::Delete(appName_, section_, key_); }

QString RegRead(const QString& section, const QString& key) {
  clsReg r;
  r.AppName(reg::App);
  r.Section(section);
  r.Key(key);
  r.RegGet();
  return r.Setting();
}

void RegWrite(const QString& section, const QString& key, const QString& value) {
  clsReg r;
  r.AppName(reg::App);
  r.Section(section);
  r.Key(key);
  r.Setting(value);
  r.RegSave();
}

void RegWrite(const QString& section, const QList<RegValue>& values) {
  QList<platform::settingsstore::Setting> settings;
  // An empty list still reaches Save, and a key given twice is passed on twice, in list order.
  for (const RegValue& v : values) settings.append({section, v.key, v.value});
  platform::settingsstore::Save(reg::App, settings);
}

}  // namespace tavrin
