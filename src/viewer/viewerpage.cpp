// The file viewer's page: its controls, from resources/designs/viewer.tsv,
// and its show, the lists and then the trees of the files the load read.
#include <QEvent>
#include <QSignalBlocker>
#include <functional>

#include "app/controls.h"
#include "app/errorreport.h"
#include "app/mainwindowstate.h"
#include "app/windowdesign.h"
#include "viewer/viewer.h"

namespace tavrin::viewer {

namespace {

// Runs its action each time the page it watches is shown.
class PageShowWatch final : public QObject {
 public:
  PageShowWatch(QWidget* page, std::function<void()> onShow) : QObject(page), onShow_(std::move(onShow)) {
    page->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show) onShow_();
    return false;
  }

 private:
  std::function<void()> onShow_;
};

}  // namespace

void BuildViewerPage(MainWindowState& w) {
  BuildPage(w, QStringLiteral("viewer"));
  new PageShowWatch(w.fra(kPageFrame), [&w] { ShowWaitingTrees(w); });
  for (int i : {4, 5}) w.txt(i)->setReadOnly(true);
  QPlainTextEdit* view = w.txtMultiLine(6);
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);  // both scroll bars
  QFont bold = view->font();
  bold.setBold(true);
  view->setFont(bold);
  for (int i : {0, 1}) w.trv(i)->setFocusPolicy(Qt::StrongFocus);
  const QSignalBlocker quiet(w.opt(7));
  w.opt(7)->setChecked(true);
}

void FillViewerKindLists(MainWindowState& w) {
  RunReporting(ErrorBoxForm::Plain, [&] {
    for (int i : {6, 7}) {
      QComboBox* list = w.cbo(i);
      AddItemsQuietly(list, {kAI, kDriver, kTracks}, true);
      list->setCurrentIndex(0);
    }
  });
}

void ShowViewerPage(MainWindowState& w) {
  RunReporting(ErrorBoxForm::Information, [&] {
    FillViewerKindLists(w);
    FillValueSourceCombo(w, QString());
  });
  if (w.viewer.FilesLoaded) ReloadViewer(w);
}

}  // namespace tavrin::viewer
