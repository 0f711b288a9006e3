#pragma once
// The about box: title, version, version-information lines, rights line and
// legal notice on the smooth texture; OK (Enter and Esc) and "System Info...".
#include <QLabel>
#include <QPushButton>

#include "app/skinneddialog.h"

namespace tavrin {

class frmAbout : public SkinnedDialog {
  Q_OBJECT
 public:
  explicit frmAbout(QWidget* parent = nullptr);

  static constexpr int kDesignWidth = 5730;
  static constexpr int kDesignHeight = 3555;

  void Load();

  ControlArray<QLabel> lbl{QStringLiteral("lbl")};
  ControlArray<LineControl> Line1{QStringLiteral("Line1")};
  ControlArray<QPushButton> cmd{QStringLiteral("cmd")};

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void OnCommand(int index);
  bool loaded_ = false;
};

// Starts the system information tool. There is none on this platform, so it
// says so.
void StartSysInfo();

// The program's version information texts.
namespace versioninfo {
QString FileDescription();
QString Comments();
QString CompanyName();
QString Rights();
QString LegalNotice();
}  // namespace versioninfo

}  // namespace tavrin
