#pragma once
// What the window benchmarks share: a demo simulation on drive c: of a private
// drive list (default AI and driver files, optionally the eleven factory
// tracks) with a private settings store, and the offscreen benchmark main.
#include <QString>
#include <QTemporaryDir>

namespace bench {

struct DemoSimulation {
  explicit DemoSimulation(bool withTracks = false);
  // Fresh shared values and INI cache, then start-up as the program runs it;
  // false when start-up did not reach the splash.
  bool Start();
  QTemporaryDir dir;
};

// Runs the benchmarks on an offscreen QApplication.
int RunOffscreen(int argc, char** argv);

}  // namespace bench
