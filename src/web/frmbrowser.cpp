#include "web/frmbrowser.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "app/errorreport.h"
#include "app/resources.h"
#include "app/skinneddialog.h"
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

frmBrowser* OpenBrowser(const QString& url, qint64 left, qint64 top, qint64 width, qint64 height, bool maximise,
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
  // Placed before it is shown, over the window it was opened from at that window's size, on the screen:
  // the window manager's frame is not known until it has framed the window, so PlaceFrame corrects it then.
  const QRect over(QPoint(Pixels(static_cast<double>(left)), Pixels(static_cast<double>(top))),
                   QSize(std::max(1, Pixels(static_cast<double>(width))), std::max(1, Pixels(static_cast<double>(height)))));
  const QScreen* screen = QGuiApplication::screenAt(over.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  PlaceFrame(*window, screen ? OnScreen(over, screen->availableGeometry()) : over);
  // Maximised, it still comes back over the main window when the user restores it.
  if (maximise)
    window->showMaximized();
  else
    window->show();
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
