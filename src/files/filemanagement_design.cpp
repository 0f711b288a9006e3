// The "Programs" page from its design file (resources/designs/files.tsv): the
// file frame with the "Set as Standard" boxes, the user-files frame in its
// place, the two new-file panels and the file-like panel; and the page's cases
// in the main window's handlers.
#include <QButtonGroup>
#include <QLineEdit>

#include "app/windowdesign.h"
#include "files/filemanagement.h"
#include "routing/router.h"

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
void AddFileManagementRoutes(routing::Router& router, MainWindowState& w) {
  using routing::Event;
  MainWindowState* s = &w;
  AddStandardFileRoutes(router, w);
  auto& click = router(w.cmd.name(), Event::Click);
  click.On(167, [s] { s->txt(0)->setText(GetNewAIFile(*s, QString())); });
  click.On(168, [s] { s->txt(1)->setText(GetNewDriverFile(*s, QString())); });
  click.On(169, [s] { ShowNewAIFilePanel(*s); });
  click.On(170, [s] { ShowNewDriverFilePanel(*s); });
  click.On(172, [s] { AcceptNewDriverFile(*s, s->txt(2)->text()); });
  click.On(174, [s] { AcceptNewAIFile(*s, s->txt(3)->text()); });
  click.On(CancelNewDriverFile, [s] { HideNewDriverFilePanel(*s); });
  click.On(CancelNewAIFile, [s] { HideNewAIFilePanel(*s); });
  click.On(175, [s] { DeleteDriverFile(*s); });
  click.On(176, [s] { DeleteAIFile(*s); });
  click.On(181, [s] { GetFileLikeFile(*s); });
  click.On(184, [s] { ApplyFileLike(*s); });

  auto& change = router(w.txt.name(), Event::Change);
  change.On(2, [s] { s->cmd(172)->setEnabled(!s->txt(2)->text().isEmpty()); });
  change.On(3, [s] { s->cmd(174)->setEnabled(!s->txt(3)->text().isEmpty()); });
  // "Like File": Save once a file has been picked.
  change.On(7, [s] {
    if (s->opt(16)->isChecked()) s->cmd(184)->setEnabled(!s->txt(7)->text().isEmpty());
  });

  auto& option = router(w.opt.name(), Event::Click);
  for (int i : {14, 15}) option.On(i, [s] { SetFileLikeTarget(*s); });
  for (int i : {16, 17}) option.On(i, [s] { SetFileLikeSource(*s); });

  // A built-in driver file is never overwritten by the working copy.
  router(w.cbo.name(), Event::Click).On(11, [s] {
    QCheckBox* overwrite = s->chk(16);
    const bool builtIn =
        s->opt(15)->isChecked() && DriverFileTypeTexts().contains(s->cbo(11)->currentText());
    if (builtIn) overwrite->setChecked(false);
    overwrite->setEnabled(!builtIn);
  });
}

}  // namespace tavrin::files
