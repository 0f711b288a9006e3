// The file viewer on the main window over a demo simulation with the factory
// tracks: each loader through the real tree and caption box, against the
// same nodes built into a plain list, and what rebuilding both panels adds
// to opening the files.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/globals.h"
#include "defaults/driverfileviews.h"
#include "demosimulation.h"
#include "files/currentfiles.h"
#include "mainwindow/frmai.h"
#include "platform/files.h"
#include "tracks/trackfolders.h"
#include "viewer/viewer.h"
#include "viewer/viewertrees.h"
#include "web/mainmenu.h"

namespace {

using namespace tavrin;

struct DemoWindow {
  bench::DemoSimulation simulation{true};
  std::unique_ptr<frmAI> window;
  // The trees are built while the viewer's page shows.
  DemoWindow() {
    simulation.Start();
    window = std::make_unique<frmAI>();
    window->show();
    web::SelectMainPage(*window, false);
    window->tabDrivers(0)->setCurrentIndex(2);
    window->tabDrivers(4)->setCurrentIndex(3);
  }
};

enum Loader { AIFile, DriverFile, WorkingDrivers, DefaultAI, DefaultDrivers, TrackFile };

void Widgets(frmAI& w, int loader) {
  switch (loader) {
    case AIFile:
      viewer::LoadAIFileTree(w, AIWorkingCopy, 0, 4);
      break;
    case DriverFile:
      viewer::LoadDriverFileTree(w, DriverWorkingCopy, 0, 4);
      break;
    case WorkingDrivers:
      viewer::LoadWorkingDriverTree(w, 0, 4);
      break;
    case DefaultAI:
      viewer::ShowDefaultAIFileTree(w, 0, 4);
      break;
    case DefaultDrivers:
      viewer::ShowDefaultDriverFileTree(w, 0, 4);
      break;
    case TrackFile:
      viewer::LoadTrackFileTree(w, 5);
      break;
  }
}

void Nodes(frmAI& w, int loader, viewer::NodeList& list) {
  switch (loader) {
    case AIFile:
      viewer::AddAIFileNodes(AIWorkingCopy, list);
      break;
    case DriverFile:
      viewer::AddDriverFileNodes(DriverWorkingCopy, list);
      break;
    case WorkingDrivers:
      viewer::AddWorkingDriverNodes(w.drivers.DriverNames, DriverWorkingCopy, list);
      break;
    case DefaultAI:
      list.nodes = defaults::BuildDefaultAIFileTree().nodes;
      break;
    case DefaultDrivers:
      list.nodes = defaults::BuildDefaultDriverFileTree().nodes;
      break;
    case TrackFile:
      // Panel 1's circuit, read as its tree reads it.
      viewer::AddTrackFileNodes(platform::files::ReadAll(tracks::TrackFileIn(tracks::SelectedFolder(w.cbo(5)))), list);
      break;
  }
}

// Panel 1 shows "Tracks" for the track loader.
void ShowTracksIn(frmAI& w) { w.cbo(7)->setCurrentIndex(w.cbo(7)->findText(viewer::kTracks)); }

void BM_TreeWidgets(benchmark::State& state) {
  DemoWindow demo;
  const int loader = int(state.range(0));
  if (loader == TrackFile) ShowTracksIn(*demo.window);
  for (auto _ : state) {
    Widgets(*demo.window, loader);
    benchmark::DoNotOptimize(demo.window->trv(loader == TrackFile ? 1 : 0)->topLevelItemCount());
  }
}

void BM_TreeNodes(benchmark::State& state) {
  DemoWindow demo;
  const int loader = int(state.range(0));
  if (loader == TrackFile) ShowTracksIn(*demo.window);
  for (auto _ : state) {
    viewer::NodeList list;
    Nodes(*demo.window, loader, list);
    benchmark::DoNotOptimize(list.nodes.size());
  }
}

void Loaders(benchmark::internal::Benchmark* b) {
  b->ArgName("loader");
  for (int l : {AIFile, DriverFile, WorkingDrivers, DefaultAI, DefaultDrivers, TrackFile}) b->Arg(l);
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_TreeWidgets)->Apply(Loaders);
BENCHMARK(BM_TreeNodes)->Apply(Loaders);

// Opening both files (working copies, every page, both viewer panels), and the panels alone.
void BM_OpenCurrentFiles(benchmark::State& state) {
  DemoWindow demo;
  for (auto _ : state) files::OpenCurrentFiles(*demo.window);
}
BENCHMARK(BM_OpenCurrentFiles)->Unit(benchmark::kMillisecond);

void BM_ViewerPanelsOnOpening(benchmark::State& state) {
  DemoWindow demo;
  for (auto _ : state) viewer::ReloadViewer(*demo.window);
}
BENCHMARK(BM_ViewerPanelsOnOpening)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
