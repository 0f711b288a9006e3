// A second running copy for the settings store's tests: makes `count`
// changes of the store in `folder`, value "<prefix><n>" = n, one after the
// other, and exits 0 when every one was made.
#include <QCoreApplication>
#include <cstdio>

#include "platform/settingsstore.h"
#include "platform/vb.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s folder prefix count\n", argv[0]);
    return 2;
  }
  platform::settingsstore::SetFolder(QString::fromLocal8Bit(argv[1]));
  const QString prefix = QString::fromLocal8Bit(argv[2]);
  const int count = QByteArray(argv[3]).toInt();
  for (int n = 0; n < count; ++n) {
    try {
      platform::settingsstore::Save(QStringLiteral("Brindlecove"), QStringLiteral("Race"), prefix + QString::number(n),
                                    QString::number(n));
    } catch (const platform::vb::Error& e) {
      std::fprintf(stderr, "change %d: %d %s\n", n, e.number(), qPrintable(e.description()));
      return 1;
    }
  }
  return 0;
}
