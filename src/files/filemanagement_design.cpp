// The "Programs" page from its design file (resources/designs/files.tsv): the
// file frame with the "Set as Standard" boxes, the user-files frame in its
// place, the two new-file panels and the file-like panel.
#include <QButtonGroup>
#include <QLineEdit>

#include "app/windowdesign.h"
#include "files/filemanagement.h"

namespace tavrin::files {

using namespace filepage;

void BuildFileManagementPage(MainWindowState& w) {
  BuildPage(w, QStringLiteral("files"));
  // The panel's targets and sources are two choices: one group each.
  QGroupBox* panel = w.fra(FileLikePanel);
  for (auto [first, second] : {std::pair{14, 15}, std::pair{16, 17}}) {
    auto* group = new QButtonGroup(panel);
    group->addButton(w.opt(first));
    group->addButton(w.opt(second));
    w.opt(first)->setChecked(true);
  }
  // Only the picker fills the file box, so Save is enabled for a real file.
  w.txt(7)->setReadOnly(true);
  // Ticked before the boxes are wired: the load's ticks mark no change here.
  w.chk(11)->setChecked(w.fileManagement.OverwriteAITicked);
  w.chk(12)->setChecked(w.fileManagement.OverwriteDriverTicked);
}

}  // namespace tavrin::files
