// The driver page's cases on the window's router and its steps in the
// program's reloads and in the leaving sequence.
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QToolButton>

#include "catalogue/catalogue.h"
#include "drivers/drivereditor.h"
#include "drivers/driverpage_internal.h"
#include "drivers/drivertables.h"
#include "files/filemanagement.h"
#include "routing/router.h"
#include "saving/leaving.h"

namespace tavrin::drivers {

using namespace internal;
using routing::Event;

namespace {

constexpr int kDriverTab = 1;  // the tab of tabDrivers(0) that shows the driver pages

void SliderMoved(MainWindowState& w, int index) {
  const DriverSliderRow* row = FindDriverSlider(index);
  if (!row) return;
  if (row->group == SliderGroup::Chances) {
    UpdateDriverChanceLabel(w, int16_t(index));
    ShowDriverChanceLabels(w);
  } else {
    UpdateDriverCharacterLabel(w, int16_t(index));
  }
  // A move is the shown driver's value; the page's show places what the state holds.
  w.drivers.Sliders[index].position = w.hsc(index)->value();
  if (!Loading(w)) Enable(w, SaveButtonOf(row->group), true);
}

// Raises LostFocus of a text box when it loses the focus.
class LostFocusFilter : public QObject {
 public:
  LostFocusFilter(routing::Router& router, QString array, int index, QObject* parent)
      : QObject(parent), router_(router), array_(std::move(array)), index_(index) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) router_.Raise(array_, Event::LostFocus, index_);
    return QObject::eventFilter(watched, event);
  }

 private:
  routing::Router& router_;
  QString array_;
  int index_;
};

// upd(0)'s two tool buttons, and the new-driver boxes' LostFocus.
void ConnectPageControls(routing::Router& router, MainWindowState& w) {
  for (const auto& [name, step] : {std::pair{"upd(0).up", 1}, std::pair{"upd(0).down", -1}})
    if (auto* b = w.fra(22)->findChild<QToolButton*>(QLatin1String(name)))
      QObject::connect(b, &QToolButton::clicked, w.fra(22),
                       [&router, step = step] { router.Raise(QStringLiteral("upd"), Event::Click, 0, step); });
  for (int i : {8, 9, 10}) w.txt(i)->installEventFilter(new LostFocusFilter(router, w.txt.name(), i, w.txt(i)));
}

void ShowBumpDriver(MainWindowState& w) {
  const QListWidgetItem* item = w.lst(0)->currentItem();
  if (item) ShowDriverIdentity(w, int16_t(item->data(Qt::UserRole).toInt()), item->text(), false, false);
}

}  // namespace

void AddDriversRoutes(routing::Router& router, MainWindowState& w) {
  MainWindowState* win = &w;
  for (Event e : {Event::Change, Event::Scroll})
    router(w.hsc.name(), e).OnRange(4, 23, [win](int i, int) { SliderMoved(*win, i); });

  // The Properties view's sliders.
  for (Event e : {Event::Change, Event::Scroll})
    router(w.hsc.name(), e).OnRange(53, 71, [win, e](int i, int) {
      ShowAllDriversLabels(*win, int16_t(i));
      // A load's own slider changes are no edit: the state keeps what the read gave.
      if (e == Event::Change && win->drivers.AllDriversLoading) return;
      win->drivers.PropertySliders[i].position = win->hsc(i)->value();
      Enable(*win, 22, true);
    });
  // upd(0), a pair of tool buttons: the event's second value is the step.
  router(QStringLiteral("upd"), Event::Click).On(0, [win](int, int step) { StepAllDrivers(*win, step); });
  // The page's own controls outside the arrays are reached once it is made.
  w.pages.WhenMade(kPage, [win, &router] { ConnectPageControls(router, *win); });

  auto& cmd = router(w.cmd.name(), Event::Click);
  cmd.On(22, [win] { SaveAllDriversProperty(*win, !win->drivers.MechanicalProperties); });
  cmd.On(183, [win] { OverwriteDriver(*win); });
  cmd.On(187, [win] { ReplaceDriverSlot(*win); });
  cmd.On(2, [win] { SaveDriverChances(*win); });
  cmd.On(4, [win] { SaveDriverCharacter(*win); });
  cmd.On(7, [win] { SaveDriverPanel(*win); });
  cmd.On(188, [win] { BumpOrderMoveUp(*win); });
  cmd.On(189, [win] { BumpOrderMoveDown(*win); });
  cmd.On(193, [win] { SetTeamForAllDrivers(*win); });
  cmd.On(1, [win] { ResetDriverChancesToGameDefault(*win); });
  cmd.On(3, [win] { ResetDriverCharacterToGameDefault(*win); });
  cmd.On(5, [win] { RestoreDriverTeamAndHelmet(*win); });
  cmd.On(6, [win] {
    RestoreDriverTeamAndHelmet(*win);
    ResetDriverCharacterToGameDefault(*win);
    ResetDriverChancesToGameDefault(*win);
  });

  auto& cbo = router(w.cbo.name(), Event::Click);
  cbo.On(0, [win] {
    if (DriversViewShown(*win)) {
      win->drivers.ChosenNumber = win->cbo(0)->currentData().toInt();
      win->drivers.ChosenName = win->cbo(0)->currentText();
      LoadDriverPage(*win);
    } else {
      ShowAllDriversProperty(*win);
    }
  });
  cbo.On(12, [win] { ShowTemplateDriver(*win); });
  cbo.On(15,
         [win] { ShowTeamPicture(int16_t(ChosenCode(win->cbo(15))), win->img(16), win->img(14)->toolTip(), true); });
  cbo.On(16, [win] {
    win->img(14)->setToolTip(GetCountry(int16_t(ChosenCode(win->cbo(16))), win->img(14), true, true));
    ShowTeamPicture(int16_t(ChosenCode(win->cbo(15))), win->img(16), win->img(14)->toolTip(), true);
  });
  cbo.On(1, [win] {
    NoteIdentityChoice(*win, 1);
    win->drivers.HelmetColorChanged = !win->drivers.HelmetComboLock;
    UpdateIdentitySave(*win);
  });
  cbo.On(21, [win] {
    NoteIdentityChoice(*win, 21);
    ShowTeamPicture(int16_t(win->drivers.Chosen.team), win->img(18), win->img(19)->toolTip(), true);
    win->drivers.DriverTeamChanged = !win->drivers.TeamComboLock;
    UpdateIdentitySave(*win);
  });
  cbo.On(22, [win] {
    NoteIdentityChoice(*win, 22);
    win->drivers.DriverTeamChanged = !win->drivers.CarNumberComboLock;
    UpdateIdentitySave(*win);
  });

  auto& opt = router(w.opt.name(), Event::Click);
  for (int i : {2, 3})
    opt.On(i, [win, i] {
      win->drivers.PropertiesView = i == 3;
      SwitchDriverView(*win);
    });
  for (int i : {4, 5})
    opt.On(i, [win, i] {
      AskSaveAllDriversChanges(*win, false);
      win->drivers.MechanicalProperties = i == 5;
      FillProfilePropertyList(*win, false);
    });
  for (int i : {18, 19}) opt.On(i, [win] { UpdateDriverTypePanel(*win); });
  router(w.chk.name(), Event::Click).On(21, [win] { ShowDriverTypeHint(*win); });
  // "Internet Help" here and on the main menu follow one value; an unchanged tick raises nothing.
  router(w.chk.name(), Event::Click).On(24, [win] {
    win->web.InternetHelp = win->chk(24)->isChecked();
    win->chk(23)->setChecked(win->web.InternetHelp);
  });
  router(w.chk.name(), Event::Click).OnShared(23, [win] {
    win->pages.IfMade(kPage, [win] { win->chk(24)->setChecked(win->chk(23)->isChecked()); });
  });
  router(w.chk.name(), Event::Click).On(18, [win] {
    const bool random = win->chk(18)->isChecked();
    win->cbo(14)->setEnabled(!random);
    if (random && win->cbo(14)->count() > 0) win->cbo(14)->setCurrentIndex(0);
  });
  for (int i : {8, 9, 10}) {
    router(w.txt.name(), Event::Change).On(i, [win] { UpdateNewDriverSave(*win); });
    router(w.txt.name(), Event::LostFocus).On(i, [win](int index, int) {
      QLineEdit* box = win->txt(index);
      box->setText(box->text().trimmed());
    });
  }

  router(w.chk.name(), Event::Click).On(19, [win] {
    if (win->chk(19)->isChecked()) {
      ShowBumpDriver(*win);
    } else if (ChosenDriverNumber(*win) > 0) {
      ShowDriverIdentityLabels(*win, int16_t(ChosenDriverNumber(*win)), ChosenDriverName(*win));
    }
  });
  router(w.lst.name(), Event::Click).On(0, [win] {
    UpdateBumpOrderButtons(*win);
    if (win->chk(19)->isChecked()) ShowBumpDriver(*win);
  });
  // Shared with the other pages' cases of tabDrivers(0): leaving the driver
  // tab offers the edits of the view shown.
  router(w.tabDrivers.name(), Event::Click).OnShared(0, [win](int, int previous) {
    if (previous == kDriverTab && win->tabDrivers(0)->currentIndex() != kDriverTab) AskSaveShownDriverView(*win, false);
  });

  // Marks cleared by saving or file management show on the page that stands.
  w.steps.afterPendingCleared.Add(MainWindowState::StepPlace::DriverPages, [](MainWindowState& s, FileSet files) {
    if (files.Has(FileKind::Driver)) s.pages.IfMade(kPage, [&s] { ShowSaveButtons(s); });
  });
  // The reloads after the driver working copy changed as a whole.
  w.steps.afterAllGroupsLoaded.Add(MainWindowState::StepPlace::DriverPages, [](MainWindowState& s) { ReloadDriverPages(s); });
  // Another AI file leaves the driver page as it stands: its labels show the driver file.
  w.steps.afterFileReopened.Add(MainWindowState::StepPlace::DriverPages, [](MainWindowState& s, FileSet files) {
    if (files.Has(FileKind::Driver)) ReloadDriverPages(s);
  });
}

namespace {
// Leaving the driver file, and the new-driver-file panel and file types
// (overwrite mode: a Yes commits before the copy is replaced): saving and
// file management sit below the driver pages and ask through this door.
class Prompts : public DriverEditorDoor {
 public:
  // Nothing pending (always so for a page never made): there is nothing to offer.
  void AskSaveDriverPages(MainWindowState& s) override {
    if (NothingPending(s)) return;
    AskSaveDriverChanges(s, false);
    AskSaveAllDriversChanges(s, true);
  }
  void AskSaveDriverChanges(MainWindowState& s, bool overwrite) override {
    if (!NothingPending(s)) AskSaveShownDriverView(s, overwrite);
  }
};
}  // namespace

DriverEditorDoor& Door() {
  static Prompts prompts;
  return prompts;
}

}  // namespace tavrin::drivers
