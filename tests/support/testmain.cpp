#include <gtest/gtest.h>

#include <QApplication>

#include "app/workerprocess.h"
#include "platform/vb.h"

int main(int argc, char** argv) {
  // Offscreen, with the desktop a test program may describe ("offscreen:configfile=...").
  if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  platform::vb::SeedRandom(1967);
  tavrin::SetWorkerProgram(QStringLiteral(TAVRIN_WORKER_PROGRAM));
  return RUN_ALL_TESTS();
}
