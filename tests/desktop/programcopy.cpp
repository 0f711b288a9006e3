/*
 * Runs one copy of the program's main window and character, and the whole life of the copy in the
 * second process, which is driven by lines of text. RunOtherCopy rebuilds the share from the
 * argument OtherCopyArgument wrote, shows the window, prints both window ids and then stays in the
 * Qt event loop. There the standard input notifier starts the entrance on "go", and a timer polls
 * Rested until the move is over.
 */
#include "programcopy.h"

#include <unistd.h>

#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "assistant/characterwindow.h"
#include "assistant/placement.h"

namespace desktoptest {

namespace {

constexpr char kArgument[] = "--other-copy=";

// Standard output to a pipe is buffered in blocks, so without the flush the reader would wait for
// lines already said.
void Say(const QByteArray& line) {
  std::fputs((line + '\n').constData(), stdout);
  std::fflush(stdout);
}

}  // namespace

ProgramCopy::ProgramCopy(const QRectF& share) : agent_(nullptr) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  main_.setWindowTitle(QStringLiteral("Tavrin"));
  // A share of (0.5, 0, 0.5, 1) of a 1024x768 area at the origin gives a window at 512,0 of
  // 512x768.
  main_.setGeometry(QRectF(area.x() + share.x() * area.width(), area.y() + share.y() * area.height(),
                           share.width() * area.width(), share.height() * area.height())
                        .toRect());
  agent_.SetAnchor(&main_);
}

bool ProgramCopy::Show() {
  main_.show();
  return QTest::qWaitForWindowExposed(&main_);
}

void ProgramCopy::Enter() {
  agent_.ShowCharacter();
  // The id kept here is what Rested asks about; while it is 0 no entrance has begun.
  move_ = agent_.MoveTo(
      [this](bool) -> std::optional<QPoint> { return tavrin::assistant::GreetingPlace(&main_, agent_.Size()); },
      QString());
}

QString OtherCopyArgument(const QRectF& share) {
  return QString::fromLatin1(kArgument) +
         QStringLiteral("%1,%2,%3,%4").arg(share.x()).arg(share.y()).arg(share.width()).arg(share.height());
}

bool IsOtherCopy(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], kArgument, std::strlen(kArgument)) == 0) return true;
  return false;
}

int RunOtherCopy(int argc, char** argv) {
  QRectF share;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], kArgument, std::strlen(kArgument)) == 0) {
      const QStringList parts = QString::fromLatin1(argv[i] + std::strlen(kArgument)).split(QLatin1Char(','));
      if (parts.size() == 4)
        share = QRectF(parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble());
    }
  QApplication app(argc, argv);
  ProgramCopy copy(share);
  if (!copy.Show()) return 1;
  Say("main " + QByteArray::number(qulonglong(copy.Main().winId())));
  Say("character " + QByteArray::number(qulonglong(copy.Agent().Window()->winId())));
  QTimer rested;
  rested.setInterval(20);
  QObject::connect(&rested, &QTimer::timeout, [&] {
    if (!copy.Rested()) return;
    rested.stop();
    Say("rested");
  });
  // The entrance waits for the row's "go" (the row watches from then on); the copy ends with the row that
  // started it: when its standard input closes.
  QByteArray line;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char c = 0;
    // Takes one byte straight from the descriptor, so bytes still waiting there make the notifier
    // fire again.
    if (read(STDIN_FILENO, &c, 1) <= 0) return app.quit();
    if (c != '\n') return void(line += c);
    if (line == "go") {
      copy.Enter();
      rested.start();
    }
    line.clear();
  });
  return app.exec();
}

}  // namespace desktoptest
