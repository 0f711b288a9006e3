// The car manager's page: its controls, from resources/designs/cars.tsv, and
// its show from w.cars.
#include <QCursor>

#include "app/controls.h"
#include "app/errorreport.h"
#include "app/mainwindowstate.h"
#include "app/regions.h"
#include "app/resources.h"
#include "app/windowdesign.h"
#include "cars/carmanager.h"
#include "drivers/drivereditor.h"

namespace tavrin::cars {

void BuildCarsPage(MainWindowState& w) {
  BuildPage(w, QStringLiteral("cars"));
  w.chk(7)->setChecked(true);
  // These boxes only display text. Their scroll bars stay on, so the width left for the text does
  // not change with its length.
  for (int i : {11, 12, 13}) {
    w.txtMultiLine(i)->setReadOnly(true);
    w.txtMultiLine(i)->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  }
  w.txtMultiLine(11)->setToolTip(LoadResString(202));
  w.lst(1)->setToolTip(LoadResString(202));
  w.img(25)->setStretch(true);
}

// Each step goes to RunReporting on its own rather than all in one block, so an error is reported
// for the step it came from.
void ShowCarsPage(MainWindowState& w) {
  constexpr int kFolderPicture = 244, kCarFolderTip = 221, kIncreaseViewTip = 202, kAboutTip = 204;
  const auto step = [](auto&& f) { RunReporting(ErrorBoxForm::Information, f); };
  step([&] { DressPictureButton(w.pic(4), res::HelpBook, res::HelpTip); });
  step([&] { drivers::FillTeamList(w, 26); });
  step([&] { DressPictureButton(w.pic(5), res::HelpBook, res::HelpTip); });
  step([&] {
    const QCursor hand = LoadResCursor(res::HandCursor);
    // The two controls have different types; the casts give the list the one element type it
    // needs.
    for (QWidget* c : {static_cast<QWidget*>(w.txtMultiLine(11)), static_cast<QWidget*>(w.lst(1))}) {
      c->setCursor(hand);
      // This is string 202 again, which BuildCarsPage also sets on these two controls, so a new
      // tip id has to be changed in both places.
      c->setToolTip(LoadResString(kIncreaseViewTip));
    }
    for (int i : {698, 699, 712, 713}) {
      w.lbl(i)->setCursor(hand);
      w.lbl(i)->setToolTip(LoadResString(kAboutTip));
    }
  });
  step([&] { ShowCarManagerFolders(w); });
  step([&] { DressPictureButton(w.pic(6), kFolderPicture, kCarFolderTip); });
}

}  // namespace tavrin::cars
