// The floor for the program's start: built against Qt alone, it makes a
// window of the main window's size with the widgets and pictures of its first
// page (as the start probe described them: DIR/page.tsv and PNG files) and
// ends right after its first paint.
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "firstpaint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QFile file(dir + QStringLiteral("/page.tsv"));
  if (!file.open(QIODevice::ReadOnly)) return 1;
  QWidget window;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QList<QByteArray> f = line.split('\t');
    if (f.size() < 8) continue;
    const QString kind = QString::fromUtf8(f[0]);
    const QRect place(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
    const QString text = QString::fromUtf8(f[6]).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    if (kind == QLatin1String("window")) {
      window.resize(place.size());
      continue;
    }
    QWidget* c = nullptr;
    if (kind == QLatin1String("button")) {
      c = new QPushButton(text, &window);
    } else if (kind == QLatin1String("label")) {
      auto* l = new QLabel(text, &window);
      if (!f[7].isEmpty()) l->setPixmap(QPixmap(dir + QLatin1Char('/') + QString::fromUtf8(f[7])));
      c = l;
    } else if (kind == QLatin1String("box")) {
      c = new QGroupBox(&window);
    } else {
      c = new QWidget(&window);
    }
    QFont font;
    if (font.fromString(QString::fromUtf8(f[5]))) c->setFont(font);
    c->setGeometry(place);
  }
  freshstart::AfterFirstPaint end(&window, {});
  window.show();
  return app.exec();
}
