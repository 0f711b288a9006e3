/*
 * Builds a throwaway simulation in a temporary folder, runs the program's start-up over it and
 * runs the benchmarks offscreen. The DemoSimulation constructor writes the files and points the
 * drive list and settings store at them. Start then resets shared values before start-up reads
 * that folder, and DemoWindow adds the main window on top.
 */
#include "demosimulation.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/globals.h"
#include "app/startup.h"
#include "app/workerprocess.h"
#include "defaults/defaultaifile.h"
#include "defaults/defaultdriverfile.h"
#include "platform/drives.h"
#include "platform/ini.h"
#include "platform/settingsstore.h"
#include "tracks/factorytracks.h"

namespace bench {

DemoWindow::DemoWindow(bool loadNow) {
  // Installed before start-up, so a box raised there or while loading gets a silent answer.
  platform::dialogs::Install(&dialogs);
  simulation.Start();
  window = std::make_unique<tavrin::frmAI>();
  if (loadNow) window->Load();
}

DemoWindow::~DemoWindow() {
  // The window is destroyed while the silent dialogs are still installed, in case its teardown
  // raises a box.
  window.reset();
  platform::dialogs::Install(nullptr);
}

DemoSimulation::DemoSimulation(bool withTracks, int extraTracks) {
  const QString sim = dir.path() + QStringLiteral("/c/Tallwater/Orvo");
  QDir().mkpath(sim);
  tavrin::defaults::WriteDefaultAIFile(sim + QStringLiteral("/orvo_ai.ini"));
  tavrin::defaults::WriteDefaultDriverFile(sim + QStringLiteral("/driver.ini"));
  if (withTracks)
    for (int i = 0; i < tavrin::tracks::kFactoryTrackCount; ++i) {
      const auto& row = tavrin::tracks::Info(tavrin::tracks::FactoryTrack(i));
      const QString folder =
          sim + QStringLiteral("/Tracks/") + (row.folder.isEmpty() ? QStringLiteral("nurburgring") : row.folder);
      QDir().mkpath(folder);
      tavrin::tracks::WriteFactoryTrackFile(tavrin::tracks::FactoryTrack(i), folder, false);
    }
  const QByteArray addOn = tavrin::tracks::FactoryTrackFileBytes(tavrin::tracks::FactoryTrack(0));
  for (int i = 0; i < extraTracks; ++i) {
    const QString folder = sim + QStringLiteral("/Tracks/addon%1").arg(i, 4, 10, QLatin1Char('0'));
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/track.ini"));
    // The old name line keeps its value under another key: folder addon0007 gets track_name_short
    // = Add-On 7, then old_short_name with the factory name.
    if (file.open(QIODevice::WriteOnly))
      file.write(QByteArray(addOn).replace(
          "track_name_short", "track_name_short = Add-On " + QByteArray::number(i) + "\r\nold_short_name"));
  }
  // canonicalFilePath returns an empty string for a missing path, so the folders must exist by
  // now.
  platform::drives::SetCurrent(platform::drives::DriveList(
      {{QStringLiteral("c:"), QFileInfo(dir.path() + QStringLiteral("/c")).canonicalFilePath()}}));
  platform::settingsstore::SetFolder(dir.path() + QStringLiteral("/settings"));
}

bool DemoSimulation::Start() {
  tavrin::ResetGlobals();
  platform::ini::ClearCache();
  return tavrin::Main() == tavrin::StartupOutcome::ShowSplash;
}

int RunOffscreen(int argc, char** argv) {
  // Qt chooses its platform plugin when QApplication is constructed; a value already set wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tavrin::SetWorkerProgram(QStringLiteral(TAVRIN_WORKER_PROGRAM));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
