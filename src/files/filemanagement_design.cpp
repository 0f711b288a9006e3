// The "Programs" page beyond the file frame: the two new-file panels, shown
// in the file frame's place, and the file-like panel below it; and the
// page's cases in the main window's handlers.
#include <QButtonGroup>
#include <QLineEdit>

#include "app/windowdesign.h"
#include "files/filemanagement.h"
#include "routing/router.h"

namespace tavrin::files {

namespace {

using K = ControlKind;
namespace f = flags;
using namespace filepage;

constexpr int kPage = 15;  // fra(15), the "Programs" tab

constexpr ControlDesign kPageControls[] = {
    // ---- new AI file, in the file frame's place
    {.kind = K::Frame, .array = "fra", .index = NewAIFilePanel, .left = 60, .top = 60, .width = 8760, .height = 1800,
     .text = "New AI File", .container = "fra", .containerIndex = kPage, .flags = f::Hidden},
    {.kind = K::Label, .left = 120, .top = 300, .width = 8400, .height = 495,
     .text = "Type a name for the new AI file and press Save. It is made from the simulation's default values "
             "and saved in the simulation folder as ai_<name>.ini.",
     .container = "fra", .containerIndex = NewAIFilePanel},
    {.kind = K::TextBox, .array = "txt", .index = 3, .left = 120, .top = 840, .width = 5880, .height = 315,
     .container = "fra", .containerIndex = NewAIFilePanel},
    {.kind = K::CommandButton, .array = "cmd", .index = 174, .left = 6120, .top = 825, .width = 1215, .height = 345,
     .text = "Save", .container = "fra", .containerIndex = NewAIFilePanel,
     .flags = f::Disabled},
    {.kind = K::CommandButton, .array = "cmd", .index = CancelNewAIFile, .left = 7440, .top = 825, .width = 1215,
     .height = 345, .text = "Cancel", .container = "fra", .containerIndex = NewAIFilePanel},

    // ---- new driver file
    {.kind = K::Frame, .array = "fra", .index = NewDriverFilePanel, .left = 60, .top = 60, .width = 8760,
     .height = 1800, .text = "New Driver File", .container = "fra", .containerIndex = kPage, .flags = f::Hidden},
    {.kind = K::Label, .left = 120, .top = 300, .width = 8400, .height = 495,
     .text = "Type a name for the new driver file and press Save. It is made from the simulation's default "
             "drivers and saved in the simulation folder as driver_<name>.ini.",
     .container = "fra", .containerIndex = NewDriverFilePanel},
    {.kind = K::TextBox, .array = "txt", .index = 2, .left = 120, .top = 840, .width = 5880, .height = 315,
     .container = "fra", .containerIndex = NewDriverFilePanel},
    {.kind = K::CommandButton, .array = "cmd", .index = 172, .left = 6120, .top = 825, .width = 1215, .height = 345,
     .text = "Save", .container = "fra", .containerIndex = NewDriverFilePanel,
     .flags = f::Disabled},
    {.kind = K::CommandButton, .array = "cmd", .index = CancelNewDriverFile, .left = 7440, .top = 825,
     .width = 1215, .height = 345, .text = "Cancel", .container = "fra", .containerIndex = NewDriverFilePanel},

    // ---- the file-like panel, below the file frame; it starts on "Current AI File" and "Like File"
    {.kind = K::Frame, .array = "fra", .index = FileLikePanel, .left = 60, .top = 3570, .width = 8760,
     .height = 1035, .container = "fra", .containerIndex = kPage},
    {.kind = K::OptionButton, .array = "opt", .index = 14, .left = 120, .top = 60, .width = 1620, .height = 285,
     .text = "Current AI File", .container = "fra", .containerIndex = FileLikePanel},
    {.kind = K::OptionButton, .array = "opt", .index = 15, .left = 1740, .top = 60, .width = 1980, .height = 285,
     .text = "Current Driver File", .container = "fra", .containerIndex = FileLikePanel},
    {.kind = K::OptionButton, .array = "opt", .index = 16, .left = 3780, .top = 60, .width = 1140, .height = 285,
     .text = "Like File", .container = "fra", .containerIndex = FileLikePanel},
    {.kind = K::OptionButton, .array = "opt", .index = 17, .left = 4980, .top = 60, .width = 1500, .height = 285,
     .text = "Like Filetype", .container = "fra", .containerIndex = FileLikePanel},
    {.kind = K::CheckBox, .array = "chk", .index = 16, .left = 6540, .top = 60, .width = 2160, .height = 285,
     .text = "Overwrite Filetype", .container = "fra", .containerIndex = FileLikePanel,
     .flags = f::Disabled},
    {.kind = K::TextBox, .array = "txt", .index = 7, .left = 120, .top = 390, .width = 3840, .height = 315,
     .container = "fra", .containerIndex = FileLikePanel},
    {.kind = K::CommandButton, .array = "cmd", .index = 181, .left = 4020, .top = 375, .width = 1215, .height = 345,
     .text = "Get File...", .container = "fra", .containerIndex = FileLikePanel},
    {.kind = K::ComboBox, .array = "cbo", .index = 11, .left = 5340, .top = 390, .width = 3300, .height = 315,
     .container = "fra", .containerIndex = FileLikePanel, .flags = f::Disabled},
    {.kind = K::Label, .array = "lbl", .index = 679, .left = 120, .top = 750, .width = 5880, .height = 255,
     .text = "Copy all values of another AI file into the current AI file.", .container = "fra",
     .containerIndex = FileLikePanel, .flags = f::NoWrap},
    {.kind = K::CommandButton, .array = "cmd", .index = 184, .left = 6120, .top = 690, .width = 1215, .height = 345,
     .text = "Save", .container = "fra", .containerIndex = FileLikePanel, .flags = f::Disabled},
    {.kind = K::CommandButton, .array = "cmd", .index = 192, .left = 7440, .top = 690, .width = 1215, .height = 345,
     .text = "Main Menu", .container = "fra", .containerIndex = FileLikePanel},
};

}  // namespace

void BuildFileManagementPage(MainWindowState& w) {
  for (const ControlDesign& row : kPageControls) {
    QGroupBox* parent = w.fra.Find(row.containerIndex);
    if (!parent) throw DesignError("fra(" + std::to_string(row.containerIndex) + ") missing for the Programs page");
    QWidget* made = MakeControl(row, parent);
    if (row.index == kNoIndex) continue;  // instruction texts
    const QString name = QString::fromUtf8(row.array);
    bool filed = false;
    auto file = [&](auto& array) {
      using T = std::remove_pointer_t<decltype(array.Find(0))>;
      if (filed || array.name() != name) return;
      T* t = qobject_cast<T*>(made);
      if (!t) return;
      if (array.Contains(row.index)) throw DesignError("duplicate control " + name.toStdString());
      array.Set(row.index, t);
      filed = true;
    };
    file(w.fra), file(w.cmd), file(w.chk), file(w.opt), file(w.cbo), file(w.txt), file(w.lbl);
    if (!filed) throw DesignError("control " + name.toStdString() + " does not fit an array");
  }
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
