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

bool IsHelpPage(const QUrl& url) {
  return url.scheme() == QLatin1String("qrc") && url.path().startsWith(QLatin1String("/help/"));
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
  browser_ = new QTextBrowser(this);
  // Only our own pages open here; a link elsewhere does nothing.
  browser_->setOpenLinks(false);
  browser_->setOpenExternalLinks(false);
  layout->addWidget(browser_);
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
    const QUrl target = browser_->source().resolved(link);
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment())
      browser_->scrollToAnchor(link.fragment());
    else if (IsHelpPage(target))
      browser_->setSource(target);
  });
  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
  connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(contents_, &QToolButton::clicked, this, &HelpWindow::ShowContents);
  resize(640, 560);
}

void HelpWindow::ShowContents() {
  const QUrl contents(kHelpContentsAddress);
  if (browser_->source() != contents) browser_->setSource(contents);
  browser_->verticalScrollBar()->setValue(0);
}

void ShowHelpFile() {
  QPointer<HelpWindow>& window = Instance();
  if (!window) window = new HelpWindow;
  window->ShowContents();
  // Opening, it comes over the main window; one already open stays where the user has it.
  if (!window->isVisible()) CentreOverMainWindow(*window);
  window->show();
  window->raise();
  window->activateWindow();
}

HelpWindow* CurrentHelpWindow() { return Instance().data(); }

void HelpWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace tavrin::web
