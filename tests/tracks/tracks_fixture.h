#pragma once
// The main window over a simulation whose "Tracks" folder each test makes:
// small fixture track files or the factory files.
#include <QDir>

#include "mainwindow/mainwindow_fixture.h"
#include "platform/ini.h"
#include "support/input.h"
#include "tracks/factorytracks.h"
#include "tracks/trackai.h"
#include "tracks/trackfolders.h"

namespace trackstest {

using namespace tavrin;
using namespace tavrin::tracks;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// A small track file: spaced headers, comments, the page's keys.
// withGrid: the twenty places of a 2 x 2 grid; without, stall_0 alone, a grid
// the Starting Grid page cannot read.
inline QByteArray SmallTrackFile(const QString& shortName, const QString& fuel = QStringLiteral("1.51"),
                                 bool withSeparation = true, bool withHype = false, bool withGrid = true) {
  QByteArray out = "[ track ]\r\ntrack_name = Test Circuit\r\ntrack_name_short = " + shortName.toLatin1() +
                   "\r\n\r\n[ ai_track ]\r\nbrabham_fuel_load_per_lap = " + fuel.toLatin1() +
                   "        ; Brabham AI fuel loading in liters per lap\r\n"
                   "brm_fuel_load_per_lap = 1.87\r\ncoventry_fuel_load_per_lap = 1.68\r\n"
                   "eagle_fuel_load_per_lap = 1.72\r\nferrari_fuel_load_per_lap = 1.75\r\n"
                   "lotus_fuel_load_per_lap = 1.67\r\nmurasama_fuel_load_per_lap = 1.89\r\n\r\n";
  if (withSeparation) out += "track_dlong_sep_coeff = 0.9         ; slightly closer racing here\r\n";
  if (withHype) out += "track_global_hype_scaling = 0.66\r\n";
  out +=
      "\r\n[ GP ]\r\ndlong_speed_adj_coeff = 1.041000            ; value modifies\r\n"
      "dlong_speed_maximum = 2.380000\r\n\r\n[ starting_grid_0 ]\r\nstall_0 = 3959.80 -3.88\r\n";
  if (withGrid) {
    for (int i = 1; i < 20; ++i) {
      const int row = i / 2;
      const char* dlat = row % 2 == 0 ? (i % 2 ? "1.29" : "-3.88") : (i % 2 ? "3.88" : "-1.29");
      out += "stall_" + QByteArray::number(i) + " = " + QByteArray::number(3959.80 - 8.84 * row, 'f', 2) + " " + dlat +
             "\r\n";
    }
  }
  return out;
}

class TracksWindowTest : public mainwindowtest::MainWindowTest {
 protected:
  QString Tracks() const { return sim + QStringLiteral("Tracks"); }
  QString Folder(const QString& name) const { return Tracks() + QLatin1Char('/') + name; }
  // A track folder holding a track.ini with these bytes (none for empty bytes).
  QString AddTrack(const QString& folder, const QByteArray& bytes,
                   const QString& fileName = QStringLiteral("track.ini")) {
    QDir().mkpath(Folder(folder));
    if (!bytes.isEmpty()) WriteBytes(Folder(folder) + QLatin1Char('/') + fileName, bytes);
    return Folder(folder);
  }
  // The eleven circuits' factory files in the folders the simulation uses.
  void AddFactoryTracks() {
    for (int i = 0; i < kFactoryTrackCount; ++i) {
      const FactoryTrack t = FactoryTrack(i);
      const QString folder = Info(t).folder.isEmpty() ? QStringLiteral("nurburgring") : Info(t).folder;
      AddTrack(folder, FactoryTrackFileBytes(t));
    }
  }
  QStringList ListTexts(int index = kTrackList) const {
    QStringList out;
    for (int i = 0; i < window->cbo(index)->count(); ++i) out << window->cbo(index)->itemText(i);
    return out;
  }
  QList<int> ListPositions(int index = kTrackList) const {
    QList<int> out;
    for (int i = 0; i < window->cbo(index)->count(); ++i) out << window->cbo(index)->itemData(i).toInt();
    return out;
  }
  QString Label(int slider) const { return window->lbl(slider + kLabelOffset)->text(); }
  QByteArray Bytes(const QString& folder, const QString& file) const {
    return ReadBytes(Folder(folder) + QLatin1Char('/') + file);
  }
  // Moves a slider as the user does and leaves it there.
  void MoveSlider(int slider, int position) { testsupport::DragTo(window->hsc(slider), position); }
  testsupport::ScriptedDialogs& Dialogs() { return *dialogs_; }
  // The window is not shown here: a tab's first show makes no page, so the
  // page is made as that show would make it.
  void ShowTrackPage() {
    testsupport::ClickTab(window->tabDrivers(0), 3);
    window->pages.Make(kPage);
  }
};

}  // namespace trackstest
