#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>

#include "app/workerprocess.h"
#include "platform/vb.h"
#include "xserver.h"

int main(int argc, char** argv) {
  // Listing the rows needs no server; running them starts one of their own, on the xcb platform.
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  if (listing || !desktoptest::StartXServer()) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  int result = 0;
  {
    QApplication app(argc, argv);
    platform::vb::SeedRandom(1967);
    tavrin::SetWorkerProgram(QStringLiteral(TAVRIN_WORKER_PROGRAM));
    result = RUN_ALL_TESTS();
  }
  desktoptest::StopXServer();
  return result;
}
