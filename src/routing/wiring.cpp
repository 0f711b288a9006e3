#include "routing/wiring.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace tavrin::routing {

namespace {

constexpr const char* kPreviousTab = "tavrinPreviousTab";
constexpr const char* kTypedLength = "tavrinTypedLength";
constexpr const char* kTypedIndex = "tavrinTypedIndex";

// Label clicks: a release of the left button over the label.
class LabelClicks : public QObject {
 public:
  LabelClicks(Router& r, QString array, int index, QObject* parent)
      : QObject(parent), router_(r), array_(std::move(array)), index_(index) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(e);
      auto* w = static_cast<QWidget*>(o);
      if (me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint()))
        router_.Raise(array_, Event::Click, index_);
    }
    return false;
  }

 private:
  Router& router_;
  QString array_;
  int index_;
};

class TypeAheadFilter : public QObject {
 public:
  explicit TypeAheadFilter(QComboBox* box) : QObject(box), box_(box) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    const QString typed = ke->text();
    if (typed.size() != 1) return false;
    const QChar ch = typed.at(0);
    // Enter, Esc and Tab keep their window meaning; every other character is taken here.
    if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QChar(27) || ch == QLatin1Char('\t')) return false;
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (ch.unicode() < 32 && ch != QChar(8)) return false;
    Type(ch);
    return true;  // the character never goes into the box
  }

 private:
  QString TextBeforeSelection() const {
    if (QLineEdit* edit = box_->lineEdit()) {
      const QString text = edit->text();
      return edit->hasSelectedText() ? text.left(edit->selectionStart()) : text;
    }
    // A list-style box shows its whole text selected, apart from what was typed into it.
    if (box_->property(kTypedIndex).toInt() == box_->currentIndex() && box_->currentIndex() >= 0)
      return box_->currentText().left(box_->property(kTypedLength).toInt());
    return {};
  }

  void Type(QChar ch) {
    if (ch == QChar(8)) return;  // nothing to find for a backspace
    const QString wanted = TextBeforeSelection() + ch;
    for (int i = 0; i < box_->count(); ++i) {
      const QString item = box_->itemText(i);
      if (!item.startsWith(wanted, Qt::CaseInsensitive)) continue;
      box_->setCurrentIndex(i);  // raises the click handling when the choice moves
      if (QLineEdit* edit = box_->lineEdit()) {
        edit->setText(item);
        edit->setSelection(wanted.size(), item.size() - wanted.size());
      }
      box_->setProperty(kTypedIndex, i);
      box_->setProperty(kTypedLength, int(wanted.size()));
      return;
    }
  }

  QComboBox* box_;
};

}  // namespace

void WireButtons(const ControlArray<QPushButton>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.Connect(&QPushButton::clicked, context, [&r, name](int index, bool) { r.Raise(name, Event::Click, index); });
}

void WireCheckBoxes(const ControlArray<QCheckBox>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.Connect(&QCheckBox::toggled, context, [&r, name](int index, bool) { r.Raise(name, Event::Click, index); });
}

void WireOptionButtons(const ControlArray<QRadioButton>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.Connect(&QRadioButton::toggled, context, [&r, name](int index, bool on) {
    if (on) r.Raise(name, Event::Click, index);
  });
}

void WireComboBoxes(const ControlArray<QComboBox>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.Connect(&QComboBox::currentIndexChanged, context, [&r, name](int index, int entry) {
    if (entry >= 0) r.Raise(name, Event::Click, index);
  });
  for (int i : a.Indexes()) InstallTypeAhead(a(i));
}

void WireListBoxes(const ControlArray<QListWidget>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.Connect(&QListWidget::currentRowChanged, context, [&r, name](int index, int row) {
    if (row >= 0) r.Raise(name, Event::Click, index);
  });
}

void WireScrollBars(const ControlArray<QScrollBar>& a, Router& r, QObject* context) {
  const QString name = a.name();
  for (int i : a.Indexes()) a(i)->setTracking(false);
  a.Connect(&QScrollBar::valueChanged, context, [&r, name](int index, int) { r.Raise(name, Event::Change, index); });
  a.Connect(&QScrollBar::sliderMoved, context, [&r, name](int index, int) { r.Raise(name, Event::Scroll, index); });
}

void WireTextBoxes(const ControlArray<QLineEdit>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.Connect(&QLineEdit::textChanged, context, [&r, name](int index, const QString&) {
    r.Raise(name, Event::Change, index);
  });
}

void WireTabs(const ControlArray<QTabWidget>& a, Router& r, QObject* context) {
  const QString name = a.name();
  for (int i : a.Indexes()) a(i)->setProperty(kPreviousTab, a(i)->currentIndex());
  a.Connect(&QTabWidget::currentChanged, context, [&r, &a, name](int index, int tab) {
    QTabWidget* w = a.Find(index);
    if (!w) return;
    const int previous = w->property(kPreviousTab).toInt();
    w->setProperty(kPreviousTab, tab);
    if (tab >= 0) r.Raise(name, Event::Click, index, previous);
  });
}

void WirePictures(const ControlArray<PictureControl>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.Connect(&PictureControl::clicked, context, [&r, name](int index) { r.Raise(name, Event::Click, index); });
  a.Connect(&PictureControl::doubleClicked, context, [&r, name](int index) { r.Raise(name, Event::DblClick, index); });
}

void WireLabels(const ControlArray<QLabel>& a, Router& r, QObject* context) {
  for (int i : a.Indexes()) a(i)->installEventFilter(new LabelClicks(r, a.name(), i, context));
}

void WireDriveBoxes(const ControlArray<DriveListBox>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.Connect(&DriveListBox::driveChanged, context, [&r, name](int index, const platform::drives::Drive&) {
    r.Raise(name, Event::Change, index);
  });
}

void WireFolderBoxes(const ControlArray<DirListBox>& a, Router& r, QObject* context) {
  const QString name = a.name();
  a.Connect(&DirListBox::pathChanged, context, [&r, name](int index, const QString&) {
    r.Raise(name, Event::Change, index);
  });
}

void Press(Router& r, const ControlArray<QPushButton>& a, int index) {
  a(index);  // a missing button is run-time error 340, as for the user's array
  r.Raise(a.name(), Event::Click, index);
}

void InstallTypeAhead(QComboBox* box) {
  auto* filter = new TypeAheadFilter(box);
  box->installEventFilter(filter);
  if (box->lineEdit()) box->lineEdit()->installEventFilter(filter);
}

void AddItemsQuietly(QComboBox* box, const QStringList& items, bool clearFirst) {
  const QSignalBlocker block(box);
  const int chosen = clearFirst ? -1 : box->currentIndex();
  if (clearFirst) box->clear();
  box->addItems(items);
  box->setCurrentIndex(chosen);
}

}  // namespace tavrin::routing
