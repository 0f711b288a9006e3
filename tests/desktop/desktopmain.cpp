#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/workerprocess.h"
#include "platform/vb.h"
#include "programcopy.h"
#include "xserver.h"

int main(int argc, char** argv) {
  // Listing the rows needs no server; running them starts one of their own, on the xcb platform.
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  // libxkbcommon-x11, which Qt's xcb platform loads, copies the server's names
  // with strndup from buffers no NUL ends: legal, but AddressSanitizer's strict
  // string checks read the whole length. A sanitized run starts again without them.
  const std::string sanitizer = qEnvironmentVariable("ASAN_OPTIONS").toStdString();
  if (!listing && sanitizer.find("strict_string_checks=1") != std::string::npos &&
      sanitizer.find("strict_string_checks=0") == std::string::npos) {
    setenv("ASAN_OPTIONS", (sanitizer + ":strict_string_checks=0").c_str(), 1);
    execv("/proc/self/exe", argv);
  }
  // Started again by a row as a second copy of the program, on that row's server.
  if (desktoptest::IsOtherCopy(argc, argv)) return desktoptest::RunOtherCopy(argc, argv);
  // The rows that need a window manager start it themselves.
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
