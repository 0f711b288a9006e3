#include "web/frmbrowser.h"

#include <QKeyEvent>
#include <QVBoxLayout>
#include <cmath>

#include "app/errorreport.h"
#include "app/resources.h"
#include "tavrin_version.h"
#include "web/webpane.h"

namespace tavrin::web {

namespace {

int Pixels(double twipsValue) { return static_cast<int>(std::llround(twipsValue / 15.0)); }

}  // namespace

frmBrowser::frmBrowser(QWidget* parent) : QWidget(parent, Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  web_ = new WebPane(this);
  web_->setObjectName(QStringLiteral("web"));
  layout->addWidget(web_);
}

QString frmBrowser::Caption() {
  return QStringLiteral(" Vesk!'s  Tavrin  v%1.%2.%3  - Browser")
      .arg(version::Major)
      .arg(version::Minor)
      .arg(version::Revision);
}

void frmBrowser::Load() {
  setWindowIcon(LoadResIcon(res::ProgramIcon));
  setWindowTitle(Caption());
  web_->Navigate(url_);
}

frmBrowser* OpenBrowser(const QString& url, qint64 left, qint64 top, qint64 width, qint64 height,
                        const HostFilter& allowed) {
  auto* window = new frmBrowser;
  window->URL(url);
  window->web()->setHostFilter(allowed);
  try {
    window->Load();
  } catch (const platform::vb::Error& e) {
    // The window stays open where its load left it, neither moved nor maximised.
    window->show();
    ErrorReport(e);
    return window;
  }
  window->show();
  // The outer window: the frame the window system adds comes off the client size.
  const QSize frame = window->frameGeometry().size() - window->size();
  // Over the window it was opened from, at that window's size: never offset from it, never the whole screen.
  window->move(Pixels(static_cast<double>(left)), Pixels(static_cast<double>(top)));
  window->resize(std::max(1, Pixels(static_cast<double>(width)) - frame.width()),
                 std::max(1, Pixels(static_cast<double>(height)) - frame.height()));
  return window;
}

void frmBrowser::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace tavrin::web
