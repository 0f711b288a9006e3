#include <gtest/gtest.h>

#include <QApplication>

#include "platform/vb.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  platform::vb::SeedRandom(1967);
  return RUN_ALL_TESTS();
}
