#pragma once
// One value of the per-user settings store, named by application, section and
// value name. Errors of the store reach the caller.
#include <QList>
#include <QString>

namespace tavrin {

// The stored settings: application, sections and value names.
namespace reg {
inline const QString App = QStringLiteral("Brindlecove");

inline const QString SectionTavrin = QStringLiteral("Tavrin");
inline const QString SectionVesk = QStringLiteral("Vesk");
inline const QString SectionVeskMerlin = QStringLiteral("VeskMerlin");

// Section "Tavrin"
inline const QString AIIniFile = QStringLiteral("AIIniFile");
inline const QString DriverIniFile = QStringLiteral("DriverIniFile");
inline const QString StandardAIFile = QStringLiteral("StandardAIFile");
inline const QString StandardDriverFile = QStringLiteral("StandardDriverFile");
inline const QString AIOverwrite = QStringLiteral("AIOverwrite");
inline const QString DriverOverwrite = QStringLiteral("DriverOverwrite");
inline const QString InternetHelp = QStringLiteral("InternetHelp");
inline const QString AddOnsOnly = QStringLiteral("AddOnsOnly");
inline const QString AutoLogon = QStringLiteral("AutoLogon");
inline const QString CarManagerDirectory = QStringLiteral("CarManagerDirectory");
inline const QString FirstTime = QStringLiteral("FirstTime");
inline const QString ShowMerlin = QStringLiteral("ShowMerlin");
inline const QString CarFolder = QStringLiteral("CarFolder");
inline const QString AddOnCarFolder = QStringLiteral("AddOnCarFolder");
// Section "Vesk"
inline const QString VeskURL = QStringLiteral("VeskURL");
// Section "VeskMerlin"
inline const QString RunMerlinPrograms = QStringLiteral("RunMerlinPrograms");

// The five options of the main window: read and defaulted in this order at
// load; a ticked box is stored as "1", any other state as "0".
struct OptionDefault {
  const QString* key;
  const char* whenEmpty;
};
inline const OptionDefault Options[] = {
    {&AIOverwrite, "1"}, {&DriverOverwrite, "1"}, {&InternetHelp, "1"}, {&AddOnsOnly, "1"}, {&AutoLogon, "0"},
};
}  // namespace reg

class clsReg {
 public:
  QString AppName() const { return appName_; }
  void AppName(const QString& v) { appName_ = v; }
  QString Section() const { return section_; }
  void Section(const QString& v) { section_ = v; }
  QString Key() const { return key_; }
  void Key(const QString& v) { key_ = v; }
  QString Setting() const { return setting_; }
  void Setting(const QString& v) { setting_ = v; }

  void RegGet();   // Setting = the stored text, empty when none
  void RegSave();  // stores Setting, replacing an existing value
  void RegDel();

 private:
  QString appName_, section_, key_, setting_;
};

// Shorthands for the usual calling order under "Brindlecove".
QString RegRead(const QString& section, const QString& key);
void RegWrite(const QString& section, const QString& key, const QString& value);
// Several values of one section stored with one change of the store: all or none.
struct RegValue {
  QString key, value;
};
void RegWrite(const QString& section, const QList<RegValue>& values);

}  // namespace tavrin
