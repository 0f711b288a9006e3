#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#include "fuzzcheck.h"

namespace fuzz {

void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tavrin-fuzz";
  static char* argv[] = {name, nullptr};
  // Never destroyed: the targets keep widgets in statics that outlive main.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

QString ScratchFolder(const char* target) {
  static QTemporaryDir dir(QDir::tempPath() + QLatin1Char('/') + QLatin1String(target) + QStringLiteral("-XXXXXX"));
  FUZZ_CHECK(dir.isValid());
  return dir.path();
}

}  // namespace fuzz
