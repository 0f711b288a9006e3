#pragma once
// What the window benchmarks share: a demo simulation on drive c: of a private
// drive list (default AI and driver files, optionally the eleven factory
// tracks) with a private settings store, and the offscreen benchmark main.
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "mainwindow/frmai.h"
#include "platform/dialogs.h"

namespace bench {

struct DemoSimulation {
  // extraTracks: that many more circuit folders, each with a track.ini of its
  // own short name (a large add-on collection).
  explicit DemoSimulation(bool withTracks = false, int extraTracks = 0);
  // Fresh shared values and INI cache, then start-up as the program runs it;
  // false when start-up did not reach the splash.
  bool Start();
  QTemporaryDir dir;
};

// Every box answered No, nothing shown.
struct SilentDialogs : platform::dialogs::Seam {
  void MessageBox(const QString&, const QString&, platform::dialogs::Icon) override {}
  void SkinnedMessage(const QString&, std::optional<platform::dialogs::SizeTwips>) override {}
  bool SkinnedYesNo(const platform::dialogs::YesNoRequest&) override { return false; }
  QString SelectFile(const QString&, const QString&, const QString&) override { return {}; }
};

// The main window loaded over a demo simulation, with silent boxes. Without
// `loadNow` the window's first show loads it, as in the program.
struct DemoWindow {
  explicit DemoWindow(bool loadNow = true);
  ~DemoWindow();
  DemoSimulation simulation;
  SilentDialogs dialogs;
  std::unique_ptr<tavrin::frmAI> window;
};

// Runs the benchmarks on an offscreen QApplication.
int RunOffscreen(int argc, char** argv);

}  // namespace bench
