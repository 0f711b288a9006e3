// File management's cases on the main window: the "Programs" page and the
// "Set as Standard" boxes.
#include <QLineEdit>

#include <QSignalBlocker>

#include "files/filemanagement.h"
#include "routing/router.h"

namespace tavrin::files {

using namespace filepage;

void AddStandardFileRoutes(routing::Router& router, MainWindowState& w) {
  auto& chkClick = router(w.chk.name(), routing::Event::Click);
  // A tick set by code (with its lock on) records nothing.
  chkClick.On(13, [&w] {
    if (!w.fileManagement.StandardAIBoxLock) SetAsStandard(w, true);
  });
  chkClick.On(14, [&w] {
    if (!w.fileManagement.StandardDriverBoxLock) SetAsStandard(w, false);
  });
}

void SetOverwrite(MainWindowState& w, FileKind kind, bool on) {
  const bool ai = kind == FileKind::AI;
  (ai ? w.fileManagement.OverwriteAI : w.fileManagement.OverwriteDriver) = on;
  if (on) (ai ? w.saving.AIFileChanged : w.saving.DriverFileChanged) = true;
  w.pages.IfMade(kPage, [&w, ai, on] {
    const QSignalBlocker quiet(w.chk(ai ? 11 : 12));
    w.chk(ai ? 11 : 12)->setChecked(on);
  });
}

void AddFileManagementRoutes(routing::Router& router, MainWindowState& w) {
  using routing::Event;
  MainWindowState* s = &w;
  // A tick of "Overwrite" makes the next leaving commit that file.
  for (const auto& [box, kind] : {std::pair{11, FileKind::AI}, std::pair{12, FileKind::Driver}})
    router(w.chk.name(), Event::Click).On(box, [s, box = box, kind = kind] {
      SetOverwrite(*s, kind, s->chk(box)->isChecked());
    });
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
    const bool builtIn = s->opt(15)->isChecked() && DriverFileTypeTexts().contains(s->cbo(11)->currentText());
    if (builtIn) overwrite->setChecked(false);
    overwrite->setEnabled(!builtIn);
  });
}

}  // namespace tavrin::files
