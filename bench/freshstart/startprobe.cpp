// The program's own start, from exec to the main window's first paint:
// src/main.cpp without the splash's deliberate three seconds (the splash
// draws the same two banner pictures the main menu shows, so they are drawn
// once either way). With `--floor-table FILE` it also writes the first page
// as the Qt-only floor rebuilds it (floorpage.h). With
// `--every-tab FILE` it then shows every tab of every tab control, as a user
// who looks at everything once, waits for the pages' web panes to show their
// page or its failure, and writes the process's memory to FILE: resident and
// peak resident kB at the first paint and after the last tab. With `--page
// ordinary` (or `tall`) a web pane then shows that page of ordinarypage.h,
// served on 127.0.0.1 by a responder in a process of its own (its sockets and
// buffers are no part of the window's memory), with its pictures in, before
// the memory is taken; `--pages N` shows it N times over, one after another.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResource>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <sys/prctl.h>

#include <algorithm>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "app/controls.h"
#include "app/resources.h"
#include "app/startup.h"
#include "app/workerprocess.h"
#include "demosimulation.h"
#include "firstpaint.h"
#include "floorpage.h"
#include "httpresponder.h"
#include "ordinarypage.h"
#include "mainwindow/frmai.h"
#include "platform/dialogs.h"
#include "web/mainmenu.h"
#include "web/webpane.h"

namespace {

// The first page as the floor rebuilds it (floorpage.h): one row per widget
// shown, written as the C++ table firstpage_table.h.
class FloorTable {
 public:
  explicit FloorTable(QWidget& window) : window_(window) {
    for (const auto& [id, file] : tavrin::ShippedDrawings())
      drawings_.emplace_back(file, QResource(file).uncompressedData());
  }

  // False (and why on stderr) when the page holds what the floor cannot make the same.
  bool Write(const QString& file) {
    Walk(&window_, -1);
    QFile f(file);
    if (!ok_ || !f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QTextStream out(&f);
    out << "// Written by tavrin_start_probe --floor-table: the main window's first page as the\n"
           "// floor makes it (floorpage.h). Not edited by hand.\n"
           "#pragma once\n#include \"floorpage.h\"\n\nnamespace floorpage {\n\n"
        << "constexpr int kWindowWidth = " << window_.width() << ", kWindowHeight = " << window_.height() << ";\n"
        << "constexpr const char* kWindowTitle = " << Literal(window_.windowTitle()) << ";\n"
        << "constexpr const char* kHandCursor = " << Literal(tavrin::HandCursorDrawing()) << ";\n\n"
        << "constexpr Part kParts[] = {\n"
        << parts_ << "};\n\n// Each list ends with a row of no part.\nconstexpr Font kFonts[] = {\n"
        << fonts_ << "    {-1, \"\", -1, -1, 0, false},\n};\n\nconstexpr Colour kColours[] = {\n"
        << colours_ << "    {-1, QPalette::Window, 0},\n};\n\n}  // namespace floorpage\n";
    return true;
  }

 private:
  static QString Literal(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const char c : text.toUtf8()) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\')
        out += QLatin1String(c == '"' ? "\\\"" : "\\\\");
      else if (u < 0x20 || u >= 0x7f)
        out += QStringLiteral("\\%1").arg(u, 3, 8, QLatin1Char('0'));
      else
        out += QLatin1Char(c);
    }
    return out + QLatin1Char('"');
  }

  void Fail(QWidget* c, const char* why) {
    ok_ = false;
    std::fprintf(stderr, "floor table: %s (%s %s)\n", why, c->metaObject()->className(), qPrintable(c->objectName()));
  }

  // The shipped drawing whose pixels the picture shows; empty when none.
  QString Drawing(const QImage& shown) {
    const QImage image = shown.convertToFormat(QImage::Format_RGB32);
    const QByteArray pixels(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    for (const auto& [file, bytes] : drawings_)
      if (bytes == pixels) return file;
    return {};
  }

  struct Row {
    floorpage::Kind kind = floorpage::Kind::Widget;
    QString kindName = QStringLiteral("Widget"), text;
    int value = 0, low = 0, high = 0, pageStep = 0, singleStep = 0;
    unsigned flags = 0;
  };

  int Emit(QWidget* c, int parent, const Row& r) {
    unsigned flags = r.flags;
    if (c->testAttribute(Qt::WA_ForceDisabled)) flags |= floorpage::Disabled;
    if (c->autoFillBackground()) flags |= floorpage::AutoFill;
    if (c->testAttribute(Qt::WA_SetCursor)) {
      if (c->cursor().shape() == Qt::BitmapCursor)
        flags |= floorpage::HandCursor;
      else
        Fail(c, "a pointer other than the hand");
    }
    const int row = rows_++;
    const QRect g = c->geometry();
    parts_ += QStringLiteral("    {%1, Kind::%2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13},  // %14\n")
                  .arg(parent)
                  .arg(r.kindName)
                  .arg(g.x())
                  .arg(g.y())
                  .arg(g.width())
                  .arg(g.height())
                  .arg(Literal(r.text))
                  .arg(r.value)
                  .arg(r.low)
                  .arg(r.high)
                  .arg(r.pageStep)
                  .arg(r.singleStep)
                  .arg(flags)
                  .arg(QString::number(row) + QLatin1Char(' ') + c->objectName());
    QWidget* above = c->parentWidget();
    if (c->testAttribute(Qt::WA_SetFont) && c->font() != above->font()) {
      const QFont f = c->font();
      fonts_ += QStringLiteral("    {%1, %2, %3, %4, %5, %6},\n")
                    .arg(row)
                    .arg(Literal(f.family()))
                    .arg(f.pixelSize())
                    .arg(f.pointSizeF())
                    .arg(f.weight())
                    .arg(f.italic() ? QStringLiteral("true") : QStringLiteral("false"));
    }
    if (c->testAttribute(Qt::WA_SetPalette)) {
      static const std::pair<QPalette::ColorRole, const char*> roles[] = {{QPalette::WindowText, "WindowText"},
                                                                          {QPalette::Window, "Window"},
                                                                          {QPalette::Base, "Base"},
                                                                          {QPalette::Text, "Text"},
                                                                          {QPalette::Button, "Button"},
                                                                          {QPalette::ButtonText, "ButtonText"}};
      for (const auto& [role, name] : roles)
        if (c->palette().color(role) != above->palette().color(role))
          colours_ += QStringLiteral("    {%1, QPalette::%2, 0x%3},\n")
                          .arg(row)
                          .arg(QLatin1String(name))
                          .arg(c->palette().color(role).rgba(), 8, 16, QLatin1Char('0'));
    }
    return row;
  }

  void Walk(QWidget* on, int parent) {
    for (QObject* o : on->children()) {
      auto* c = qobject_cast<QWidget*>(o);
      if (!c || c->isWindow() || c->isHidden()) continue;
      Row r;
      const auto kind = [&r](floorpage::Kind k, const char* name) {
        r.kind = k;
        r.kindName = QLatin1String(name);
      };
      if (auto* tabs = qobject_cast<QTabWidget*>(c)) {
        kind(floorpage::Kind::Tabs, "Tabs");
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
        r.text = captions.join(QLatin1Char('\n'));
        r.value = tabs->currentIndex();
        const int row = Emit(c, parent, r);
        if (QWidget* page = tabs->currentWidget()) {
          Row p;
          p.kind = floorpage::Kind::Page;
          p.kindName = QStringLiteral("Page");
          Walk(page, Emit(page, row, p));
        }
        continue;
      }
      if (auto* box = qobject_cast<QGroupBox*>(c)) {
        kind(floorpage::Kind::Frame, "Frame");
        r.text = box->title();
        if (box->isFlat()) r.flags |= floorpage::Flat;
        Walk(c, Emit(c, parent, r));
        continue;
      }
      if (auto* l = qobject_cast<QLabel*>(c)) {
        kind(floorpage::Kind::Label, "Label");
        r.text = l->text();
        r.value = int(l->alignment());
        if (l->wordWrap()) r.flags |= floorpage::WordWrap;
        if (!l->pixmap().isNull()) Fail(c, "a label with a picture");
      } else if (auto* b = qobject_cast<QCheckBox*>(c)) {
        kind(floorpage::Kind::Check, "Check");
        r.text = b->text();
        r.value = b->isChecked();
      } else if (auto* o2 = qobject_cast<QRadioButton*>(c)) {
        kind(floorpage::Kind::Option, "Option");
        r.text = o2->text();
        r.value = o2->isChecked();
      } else if (auto* pb = qobject_cast<QPushButton*>(c)) {
        kind(floorpage::Kind::Button, "Button");
        r.text = pb->text();
      } else if (auto* s = qobject_cast<QScrollBar*>(c)) {
        kind(floorpage::Kind::Scroll, "Scroll");
        r.value = s->value();
        r.low = s->minimum();
        r.high = s->maximum();
        r.pageStep = s->pageStep();
        r.singleStep = s->singleStep();
        if (s->orientation() == Qt::Vertical) r.flags |= floorpage::Vertical;
      } else if (auto* cb = qobject_cast<QComboBox*>(c)) {
        kind(floorpage::Kind::Combo, "Combo");
        r.text = cb->currentText();
      } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
        kind(floorpage::Kind::Edit, "Edit");
        r.text = e->text();
      } else if (auto* pic = qobject_cast<tavrin::PictureControl*>(c)) {
        kind(floorpage::Kind::Picture, "Picture");
        if (!pic->picture().isNull()) {
          r.text = Drawing(pic->picture().toImage());
          r.low = pic->picture().width();
          r.high = pic->picture().height();
          if (r.text.isEmpty()) Fail(c, "a picture that is no shipped drawing");
          if (pic->picture().size() != pic->size()) r.flags |= floorpage::Stretch;
        }
        if (!pic->caption().isEmpty()) Fail(c, "a picture with a caption");
      } else {
        Walk(c, Emit(c, parent, r));
        continue;
      }
      Emit(c, parent, r);
      if (!c->findChildren<QWidget*>().isEmpty() && r.kind != floorpage::Kind::Combo)
        Fail(c, "a control with widgets of its own");
    }
  }

  QWidget& window_;
  std::vector<std::pair<QString, QByteArray>> drawings_;
  QString parts_, fonts_, colours_;
  int rows_ = 0;
  bool ok_ = true;
};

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

// Serves a page of ordinarypage.h from a child process started before
// anything of Qt is, which ends with the probe; its address, or none.
QString ServeElsewhere(const char* page) {
  int address[2];
  if (pipe(address) != 0) return {};
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(address[0]);
    int argc = 1;
    char name[] = "tavrin-page-server";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    webtest::HttpResponder http;
    const hostile::Page served = std::strcmp(page, "tall") == 0 ? ordinary::TallPictures() : ordinary::OrdinaryPage();
    http.Set(QStringLiteral("/page.html"), {.body = served.html});
    for (const auto& [file, bytes] : served.pictures)
      http.Set(QLatin1Char('/') + QString::fromLatin1(file), {.contentType = "image/png", .body = bytes});
    const QByteArray base = http.Base().toLatin1() + '\n';
    if (write(address[1], base.constData(), size_t(base.size())) != base.size()) _exit(1);
    close(address[1]);
    app.exec();
    _exit(0);
  }
  close(address[1]);
  QByteArray base;
  char c = 0;
  while (read(address[0], &c, 1) == 1 && c != '\n') base += c;
  close(address[0]);
  return QString::fromLatin1(base);
}

// The first web pane shows the page at `base` with its pictures in, `times` times over.
void ShowPage(QWidget& window, const QString& base, int times) {
  const auto panes = window.findChildren<tavrin::web::WebPane*>();
  if (panes.isEmpty() || base.isEmpty()) return;
  const QString address = base + QStringLiteral("/page.html");
  for (int i = 0; i < times; ++i) {
    QEventLoop loop;
    QObject::connect(panes.first(), &tavrin::web::WebPane::picturesDone, &loop, &QEventLoop::quit);
    // The guard goes with its page: a single shot left pending for a minute
    // a page would be the probe's own memory, counted as the window's.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(60000);
    panes.first()->Navigate(address);
    loop.exec();
  }
}

void EveryTab(tavrin::frmAI& w, const QString& file, const QString& served, int times) {
  const QString atStart = Memory();
  w.WaitForCharacter();
  tavrin::web::SelectMainPage(w, false);
  ShowEveryTab(w.tabDrivers(0));
  WaitForWebPanes(w);
  if (!served.isEmpty()) ShowPage(w, served, times);
  QCoreApplication::processEvents();
  QFile out(file);
  if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    out.write((atStart + QLatin1Char(' ') + Memory() + QLatin1Char('\n')).toLatin1());
}

}  // namespace

int main(int argc, char** argv) {
  // The page's server starts before the window's process holds anything to copy.
  QString served;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--page") == 0) served = ServeElsewhere(argv[i + 1]);
  QApplication app(argc, argv);
  // The probe is not beside the worker: its web panes need the build's.
  tavrin::SetWorkerProgram(QStringLiteral(TAVRIN_WORKER_PROGRAM));
  bench::SilentDialogs dialogs;
  platform::dialogs::Install(&dialogs);
  const QStringList args = app.arguments();
  const auto option = [&args](const char* name) {
    const int at = int(args.indexOf(QLatin1String(name)));
    return at > 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
  };
  const QString floorTable = option("--floor-table"), everyTab = option("--every-tab");
  const int times = std::max(1, option("--pages").toInt());

  if (tavrin::Main() != tavrin::StartupOutcome::ShowSplash) return 1;
  auto* window = new tavrin::frmAI;
  freshstart::AfterFirstPaint end(window, [window, floorTable, everyTab, served, times] {
    if (!floorTable.isEmpty() && !FloorTable(*window).Write(floorTable)) std::_Exit(3);
    if (!everyTab.isEmpty()) EveryTab(*window, everyTab, served, times);
  });
  window->Load();
  window->show();
  return app.exec();
}
