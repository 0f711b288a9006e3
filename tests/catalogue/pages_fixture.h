#pragma once
// The parameter pages built into plain frames on a host widget, with the
// catalogue wired straight to them and an AI working copy in a temporary folder.
#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/controlarray.h"
#include "catalogue/catalogue.h"
#include "support/fixtures.h"

namespace tavrin::catalogue {

struct KeyValue {
  std::string section, key, value;
};

class PagesTest : public testsupport::TempFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the working copy: the simulation's default file with the given
  // values replaced (an empty value drops the key's line).
  void WriteWorkingCopy(const std::vector<KeyValue>& changes = {});
  // The texts of the boxes and questions shown so far, then forgets them.
  QStringList TakeShown();

  ControlArray<QScrollBar> hsc{QStringLiteral("hsc")};
  ControlArray<QLabel> lbl{QStringLiteral("lbl")};
  ControlArray<QCheckBox> chk{QStringLiteral("chk")};
  ControlArray<QPushButton> cmd{QStringLiteral("cmd")};
  QHash<QString, bool> groupLoading;
  std::unique_ptr<QWidget> host;
  std::map<int, QWidget*> frames;
  std::unique_ptr<Catalogue> catalogue;
};

}  // namespace tavrin::catalogue
