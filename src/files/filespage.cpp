// The "Programs" page from its design file (resources/designs/files.tsv): the
// file frame with the "Set as Standard" boxes, the user-files frame in its
// place, the two new-file panels and the file-like panel.
#include <QButtonGroup>
#include <QLineEdit>
#include <QSignalBlocker>

#include "app/controls.h"
#include "app/errorreport.h"
#include "app/globals.h"
#include "app/mainwindowstate.h"
#include "app/resources.h"
#include "app/windowdesign.h"
#include "files/currentfiles.h"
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
}

void ShowFilesPage(MainWindowState& w) {
  constexpr int kArrowLeft = 243;
  // The load's ticks are no edit here: they were marked when the load read them.
  for (auto [box, ticked] :
       {std::pair{11, w.fileManagement.OverwriteAI}, std::pair{12, w.fileManagement.OverwriteDriver}}) {
    const QSignalBlocker quiet(w.chk(box));
    w.chk(box)->setChecked(ticked);
  }
  ShowStandardBox(w, FileKind::AI);
  ShowStandardBox(w, FileKind::Driver);
  RunReporting(ErrorBoxForm::Information, [&] { w.lbl(707)->setCursor(LoadResCursor(res::HandCursor)); });
  RunReporting(ErrorBoxForm::Information, [&] {
    w.txt(0)->setText(AIFilePath);
    w.cmd(176)->setEnabled(IsAlternativeAIFile());
    w.txt(1)->setText(DriverFilePath);
    w.cmd(175)->setEnabled(IsAlternativeDriverFile());
  });
  RunReporting(ErrorBoxForm::Plain, [&] { FillFileTypeCombos(w, true, false, false); });
  RunReporting(ErrorBoxForm::Information, [&] { SetButtonIcon(w.cmd(197), LoadResPicture(kArrowLeft)); });
}

}  // namespace tavrin::files
