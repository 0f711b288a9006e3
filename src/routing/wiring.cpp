/*
 * Turns Qt signals and filtered events of the window's control arrays into Router::Raise calls
 * that carry the array's name, the event and the control's index. The signal wirings visit the
 * controls not yet marked and connect them, dropping emissions that choose nothing, such as an
 * index of -1. Labels, held buttons and reselected combo entries go through event filters. State
 * between events sits in dynamic properties on the widgets or in a shared flag. The router is held
 * by reference, so it must outlive the connections and filters made here.
 */
#include "routing/wiring.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>

namespace tavrin::routing {

namespace {

constexpr const char* kPreviousTab = "tavrinPreviousTab";
constexpr const char* kHeld = "tavrinHoldDown";
// Kept apart from kWired, since WireButtons marks the same buttons, and a button without a
// MouseDown case must stay unmarked for a later call.
constexpr const char* kHoldWired = "tavrinHoldWired";
// Set on a control once its array's wiring reached it: the window wires again
// after it makes a page, and only that page's controls are new.
constexpr const char* kWired = "tavrinWired";

// Label clicks: a release of the left button over the label.
class LabelClicks : public QObject {
 public:
  LabelClicks(Router& r, QString array, int index, QObject* parent)
      : QObject(parent), router_(r), array_(std::move(array)), index_(index) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = static_cast<QWidget*>(o);
    // Qt sends the release to the label that took the press even when the pointer has left it, so
    // the position is tested: on a label 100 wide, a release at x = 120 raises nothing.
    if (e->type() == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint()))
        router_.Raise(array_, Event::Click, index_);
    } else if (e->type() == QEvent::KeyPress && (w->focusPolicy() & Qt::TabFocus)) {
      // A label that takes the focus (a link) answers Space and Enter as a button does.
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        router_.Raise(array_, Event::Click, index_);
        return true;
      }
    }
    return false;
  }

 private:
  Router& router_;
  QString array_;
  int index_;
};

}  // namespace

void WireButtons(const ControlArray<QPushButton>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.ForEachUnmarked(kWired, [&](int i, QPushButton* b) {
    a.ConnectOne(i, b, &QPushButton::clicked, context, [&r, name](int index, bool) { r.Raise(name, Event::Click, index); });
  });
}

namespace {

// Routes press and release of the compare buttons itself: QAbstractButton's
// pressed/released ignore the right button.
class HoldFilter : public QObject {
 public:
  HoldFilter(Router& r, QString array, int index, QObject* parent)
      : QObject(parent), router_(r), array_(std::move(array)), index_(index) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button) return false;
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      // Qt sends this in place of the second press of a quick pair; without it that hold would be
      // lost.
      case QEvent::MouseButtonDblClick: {
        if (button->property(kHeld).toBool()) return true;  // a second button during the hold
        // Set before the raise: a MouseDown case that opens a modal box may call EndHold while it
        // runs, and a write after the raise would start the hold again.
        button->setProperty(kHeld, true);
        button->setDown(true);
        router_.Raise(array_, Event::MouseDown, index_);
        return true;
      }
      case QEvent::MouseButtonRelease:
        // Left press, right press, left release, right release: the first release ends the hold
        // with one MouseUp, and the last finds no hold and is swallowed, as is one after EndHold.
        if (!button->property(kHeld).toBool()) return true;
        button->setProperty(kHeld, false);
        button->setDown(false);
        router_.Raise(array_, Event::MouseUp, index_);
        return true;
      // QAbstractButton would lift the button once the pointer leaves it; with moves swallowed it
      // stays down until the hold ends.
      case QEvent::MouseMove:
        return true;
      default:
        return false;
    }
  }

 private:
  Router& router_;
  QString array_;
  int index_;
};

}  // namespace

void WireButtonHolds(const ControlArray<QPushButton>& a, Router& r, QObject* context) {
  for (int i : a.MadeIndexes()) {
    if (!r(a.name(), Event::MouseDown).Handles(i) || a(i)->property(kHoldWired).toBool()) continue;
    a(i)->setProperty(kHoldWired, true);
    a(i)->installEventFilter(new HoldFilter(r, a.name(), i, context));
  }
}

// Clears the same two states as a release but raises no MouseUp, so whatever the MouseUp case
// would undo is left to the caller. A null button is ignored.
void EndHold(QPushButton* button) {
  if (!button) return;
  button->setProperty(kHeld, false);
  button->setDown(false);
}

void WireCheckBoxes(const ControlArray<QCheckBox>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.ForEachUnmarked(kWired, [&](int i, QCheckBox* b) {
    a.ConnectOne(i, b, &QCheckBox::toggled, context, [&r, name](int index, bool) { r.Raise(name, Event::Click, index); });
  });
}

void WireOptionButtons(const ControlArray<QRadioButton>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.ForEachUnmarked(kWired, [&](int i, QRadioButton* b) {
    // Choosing button 3 of a group while 1 is selected toggles both; the test lets only 3 raise
    // Click.
    a.ConnectOne(i, b, &QRadioButton::toggled, context, [&r, name](int index, bool on) {
      if (on) r.Raise(name, Event::Click, index);
    });
  });
}

void WireComboBoxes(const ControlArray<QComboBox>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.ForEachUnmarked(kWired, [&](int i, QComboBox* box) {
    a.ConnectOne(i, box, &QComboBox::currentIndexChanged, context, [&r, name](int index, int entry) {
      if (entry >= 0) r.Raise(name, Event::Click, index);
    });
    InstallTypeAhead(box);
  });
}

namespace {

// Marks the start of a user's choice (a press on the box or in its list): an
// index change after it belongs to that choice.
class ChoiceStart : public QObject {
 public:
  ChoiceStart(std::shared_ptr<bool> changed, QObject* parent) : QObject(parent), changed_(std::move(changed)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress) *changed_ = false;
    return false;
  }

 private:
  std::shared_ptr<bool> changed_;
};

}  // namespace

// Works beside WireComboBoxes, which raises Click for a changed entry. No mark is kept here: a
// second call for the same box would connect again and raise Click twice for one reselection.
void RaiseClickOnReselect(const ControlArray<QComboBox>& a, std::initializer_list<int> indexes, Router& r,
                          QObject* context) {
  const QString name = a.name();
  for (int index : indexes) {
    QComboBox* box = a(index);
    // A choice of another entry changes the index (raising Click there) before
    // activated arrives; only a choice that changed nothing raises it here.
    auto changed = std::make_shared<bool>(false);
    auto* start = new ChoiceStart(changed, box);
    box->installEventFilter(start);
    // With the list open, key presses reach the view and mouse presses its viewport, so a filter
    // on the box alone would miss them.
    box->view()->installEventFilter(start);
    box->view()->viewport()->installEventFilter(start);
    QObject::connect(box, &QComboBox::currentIndexChanged, context, [changed](int) { *changed = true; });
    // With entry 2 shown, a press sets the flag to false; choosing 2 again leaves it so and raises
    // Click here, while choosing 3 sets it to true first and nothing is raised. Setting it to true
    // afterwards keeps a second activated without a new press from raising again.
    QObject::connect(box, &QComboBox::activated, context, [&r, name, index, changed](int entry) {
      if (!*changed && entry >= 0) r.Raise(name, Event::Click, index);
      *changed = true;
    });
  }
}

void WireListBoxes(const ControlArray<QListWidget>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.ForEachUnmarked(kWired, [&](int i, QListWidget* list) {
    a.ConnectOne(i, list, &QListWidget::currentRowChanged, context, [&r, name](int index, int row) {
      if (row >= 0) r.Raise(name, Event::Click, index);
    });
  });
}

void WireScrollBars(const ControlArray<QScrollBar>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.ForEachUnmarked(kWired, [&](int i, QScrollBar* bar) {
    // Dragging from 10 to 30 now emits sliderMoved on the way and valueChanged once, at release.
    // Until then value() still gives 10, so a Scroll case has to read sliderPosition().
    bar->setTracking(false);
    a.ConnectOne(i, bar, &QScrollBar::valueChanged, context,
                 [&r, name](int index, int) { r.Raise(name, Event::Change, index); });
    a.ConnectOne(i, bar, &QScrollBar::sliderMoved, context,
                 [&r, name](int index, int) { r.Raise(name, Event::Scroll, index); });
  });
}

void WireTextBoxes(const ControlArray<QLineEdit>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.ForEachUnmarked(kWired, [&](int i, QLineEdit* box) {
    a.ConnectOne(i, box, &QLineEdit::textChanged, context,
                 [&r, name](int index, const QString&) { r.Raise(name, Event::Change, index); });
  });
}

void WireTabs(const ControlArray<QTabWidget>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.ForEachUnmarked(kWired, [&](int i, QTabWidget* tabs) {
    tabs->setProperty(kPreviousTab, tabs->currentIndex());
    // The array is captured by reference, unlike its name, so it must live as long as the
    // connection.
    a.ConnectOne(i, tabs, &QTabWidget::currentChanged, context, [&r, &a, name](int index, int tab) {
      QTabWidget* w = a.Find(index);
      if (!w) return;
      const int previous = w->property(kPreviousTab).toInt();
      // Stored before the raise, so that a case which switches tabs itself passes on the right
      // one: going from 0 to 2 raises with 0, and a case that then selects 1 raises with 2.
      w->setProperty(kPreviousTab, tab);
      if (tab >= 0) r.Raise(name, Event::Click, index, previous);
    });
  });
}

void WirePictures(const ControlArray<PictureControl>& a, Router& r, QObject* context) {
  const QString name = a.name();
  // Both signals are connected in this one pass, because the mark would hide the control from a
  // second.
  a.ForEachUnmarked(kWired, [&](int i, PictureControl* p) {
    a.ConnectOne(i, p, &PictureControl::clicked, context, [&r, name](int index) { r.Raise(name, Event::Click, index); });
    a.ConnectOne(i, p, &PictureControl::doubleClicked, context,
                 [&r, name](int index) { r.Raise(name, Event::DblClick, index); });
  });
}

void WireBars(const ControlArray<BarControl>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.ForEachUnmarked(kWired, [&](int i, BarControl* b) {
    a.ConnectOne(i, b, &BarControl::clicked, context, [&r, name](int index) { r.Raise(name, Event::Click, index); });
    a.ConnectOne(i, b, &BarControl::doubleClicked, context,
                 [&r, name](int index) { r.Raise(name, Event::DblClick, index); });
  });
}

void WireLabels(const ControlArray<QLabel>& a, Router& r, QObject* context) {
  a.ForEachUnmarked(kWired, [&](int i, QLabel* l) { l->installEventFilter(new LabelClicks(r, a.name(), i, context)); });
}

void WireDriveBoxes(const ControlArray<DriveListBox>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.ForEachUnmarked(kWired, [&](int i, DriveListBox* box) {
    a.ConnectOne(i, box, &DriveListBox::driveChanged, context,
                 [&r, name](int index, const platform::drives::Drive&) { r.Raise(name, Event::Change, index); });
  });
}

void WireFolderBoxes(const ControlArray<DirListBox>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.ForEachUnmarked(kWired, [&](int i, DirListBox* box) {
    a.ConnectOne(i, box, &DirListBox::pathChanged, context,
                 [&r, name](int index, const QString&) { r.Raise(name, Event::Change, index); });
    a.ConnectOne(i, box, &QListWidget::itemClicked, context,
                 [&r, name](int index, QListWidgetItem*) { r.Raise(name, Event::Click, index); });
  });
}

void Press(Router& r, const ControlArray<QPushButton>& a, int index) {
  a(index);  // a missing button is run-time error 340, as for the user's array
  // Raised without the widget's clicked signal, so a slot connected to that signal directly does
  // not run.
  r.Raise(a.name(), Event::Click, index);
}

}  // namespace tavrin::routing
