// The program's own start, from exec to the main window's first paint:
// src/main.cpp without the splash's deliberate three seconds (the splash
// draws the same two banner pictures the main menu shows, so they are drawn
// once either way). With `--describe DIR` it also writes the first page as
// the Qt-only program rebuilds it: DIR/page.tsv and the pictures as PNG. With
// `--every-tab FILE` it then shows every tab of every tab control, as a user
// who looks at everything once, waits for the pages' web panes to show their
// page or its failure, and writes the process's memory to FILE: resident and
// peak resident kB at the first paint and after the last tab.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

#include "app/controls.h"
#include "app/startup.h"
#include "demosimulation.h"
#include "firstpaint.h"
#include "mainwindow/frmai.h"
#include "platform/dialogs.h"
#include "web/mainmenu.h"
#include "web/webpane.h"

namespace {

QString OneLine(QString text) {
  return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

// One row per widget shown: kind, x, y, width, height, font, text, picture.
void Describe(QWidget& window, const QString& dir) {
  QDir().mkpath(dir);
  QFile file(dir + QStringLiteral("/page.tsv"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  QTextStream out(&file);
  out << "window\t0\t0\t" << window.width() << '\t' << window.height() << "\t\t\t\n";
  int pictures = 0;
  for (QWidget* c : window.findChildren<QWidget*>()) {
    if (!c->isVisibleTo(&window)) continue;
    const QRect place(c->mapTo(&window, QPoint(0, 0)), c->size());
    QString kind = QStringLiteral("widget"), text, picture;
    if (auto* b = qobject_cast<QAbstractButton*>(c)) {
      kind = QStringLiteral("button");
      text = b->text();
    } else if (auto* l = qobject_cast<QLabel*>(c)) {
      kind = QStringLiteral("label");
      text = l->text();
      if (!l->pixmap().isNull()) {
        picture = QStringLiteral("picture%1.png").arg(pictures++);
        l->pixmap().save(dir + QLatin1Char('/') + picture);
      }
    } else if (qobject_cast<QGroupBox*>(c)) {
      kind = QStringLiteral("box");
    }
    if (auto* picture_box = qobject_cast<tavrin::PictureControl*>(c); picture_box && !picture_box->picture().isNull()) {
      kind = QStringLiteral("label");
      picture = QStringLiteral("picture%1.png").arg(pictures++);
      picture_box->picture().save(dir + QLatin1Char('/') + picture);
    }
    out << kind << '\t' << place.x() << '\t' << place.y() << '\t' << place.width() << '\t' << place.height() << '\t'
        << c->font().toString() << '\t' << OneLine(text) << '\t' << picture << '\n';
  }
}

// "VmRSS kB VmHWM kB" of this process.
QString Memory() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return {};
  QString rss, peak;
  for (const QByteArray& line : status.readAll().split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() < 2) continue;
    if (f[0] == "VmRSS:") rss = QString::fromLatin1(f[1]);
    if (f[0] == "VmHWM:") peak = QString::fromLatin1(f[1]);
  }
  return rss + QLatin1Char(' ') + peak;
}

// Every tab of `tabs` and of the tab controls on its pages, each shown once.
void ShowEveryTab(QTabWidget* tabs) {
  for (int i = 0; i < tabs->count(); ++i) {
    if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i)) continue;
    tabs->setCurrentIndex(i);
    QCoreApplication::processEvents();
    for (QTabWidget* inner : tabs->currentWidget()->findChildren<QTabWidget*>()) {
      QWidget* p = inner->parentWidget();
      while (p && !qobject_cast<QTabWidget*>(p)) p = p->parentWidget();
      if (p == tabs && inner->isVisible()) ShowEveryTab(inner);
    }
  }
}

// Until no web pane is fetching; each gives up at its own time limit.
void WaitForWebPanes(QWidget& window) {
  const auto loading = [&window] {
    for (const auto* pane : window.findChildren<tavrin::web::WebPane*>())
      if (pane->loading()) return true;
    return false;
  };
  QElapsedTimer waited;
  waited.start();
  while (loading() && waited.elapsed() < 60000) {
    QEventLoop turn;
    QTimer::singleShot(20, &turn, &QEventLoop::quit);
    turn.exec();
  }
}

void EveryTab(tavrin::frmAI& w, const QString& file) {
  const QString atStart = Memory();
  w.WaitForCharacter();
  tavrin::web::SelectMainPage(w, false);
  ShowEveryTab(w.tabDrivers(0));
  WaitForWebPanes(w);
  QCoreApplication::processEvents();
  QFile out(file);
  if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    out.write((atStart + QLatin1Char(' ') + Memory() + QLatin1Char('\n')).toLatin1());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bench::SilentDialogs dialogs;
  platform::dialogs::Install(&dialogs);
  const QStringList args = app.arguments();
  const auto option = [&args](const char* name) {
    const int at = int(args.indexOf(QLatin1String(name)));
    return at > 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
  };
  const QString describe = option("--describe"), everyTab = option("--every-tab");

  if (tavrin::Main() != tavrin::StartupOutcome::ShowSplash) return 1;
  auto* window = new tavrin::frmAI;
  freshstart::AfterFirstPaint end(window, [window, describe, everyTab] {
    if (!describe.isEmpty()) Describe(*window, describe);
    if (!everyTab.isEmpty()) EveryTab(*window, everyTab);
  });
  window->Load();
  window->show();
  return app.exec();
}
