/*
 * Shows the bundled help pages in a WebPane under a row of Back, Forward and Contents buttons.
 * ShowHelpFile keeps one window and turns it to the contents page before showing it. Closing only
 * hides that window, so the next call finds the same pane again.
 */
#include "web/helpwindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/resources.h"
#include "app/skinneddialog.h"
#include "web/webpane.h"

namespace tavrin::web {

namespace {

QPointer<HelpWindow>& Instance() {
  static QPointer<HelpWindow> window;
  return window;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("Tavrin Help"));
  setWindowIcon(LoadResIcon(res::ProgramIcon));
  // The help never keeps the program running once the main window has closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  back_ = new QToolButton(this);
  back_->setText(QStringLiteral("Back"));
  forward_ = new QToolButton(this);
  forward_->setText(QStringLiteral("Forward"));
  contents_ = new QToolButton(this);
  contents_->setText(QStringLiteral("Contents"));
  for (QToolButton* b : {back_, forward_, contents_}) bar->addWidget(b);
  bar->addStretch();
  layout->addLayout(bar);
  browser_ = new WebPane(this);
  // Only our own pages open here; a link elsewhere does nothing.
  browser_->setBundledOnly(true);
  // A filter that refuses every host is needed here, since an empty one would allow them all.
  browser_->setHostFilter([](const QString&) { return false; });
  layout->addWidget(browser_);
  // Run once by hand for the starting state, then again at each historyChanged, so a button is
  // enabled only while the pane can move that way.
  auto buttons = [this] {
    back_->setEnabled(browser_->CanGoBack());
    forward_->setEnabled(browser_->CanGoForward());
  };
  buttons();
  connect(browser_, &WebPane::historyChanged, this, buttons);
  connect(back_, &QToolButton::clicked, browser_, &WebPane::Back);
  connect(forward_, &QToolButton::clicked, browser_, &WebPane::Forward);
  connect(contents_, &QToolButton::clicked, this, &HelpWindow::ShowContents);
  resize(640, 560);
}

void HelpWindow::ShowContents() {
  // When the contents page is already showing there is no navigation, only the scroll back to its
  // top.
  if (browser_->address() != kHelpContentsAddress) browser_->Navigate(kHelpContentsAddress);
  browser_->verticalScrollBar()->setValue(0);
}

void ShowHelpFile() {
  QPointer<HelpWindow>& window = Instance();
  if (!window) window = new HelpWindow;
  window->ShowContents();
  // Opening, it comes over the main window; one already open stays where the user has it.
  if (!window->isVisible()) CentreOverMainWindow(*window);
  window->show();
  // For a window already open behind others, show changes nothing; these two calls bring it
  // forward.
  window->raise();
  window->activateWindow();
}

HelpWindow* CurrentHelpWindow() { return Instance().data(); }

// Keys get here only when the focused child leaves them unhandled.
void HelpWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace tavrin::web
