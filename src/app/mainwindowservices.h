#pragma once
// The main window's doors to subsystems that come with their own issues. Each
// subsystem is one small class whose members do nothing by default; its
// issue derives from it and installs the real one (tests install recorders).
// The main window calls them in the order its load and handlers need, and
// never learns whether the real subsystem is there.
#include <QString>
#include <memory>

#include "app/mainwindowstate.h"

namespace tavrin {

// The assistant character. Requests are queued; Speak returns the request's
// number, which the request events later compare.
class Assistant {
 public:
  virtual ~Assistant() = default;
  virtual bool Visible() const = 0;
  virtual int Speak(const QString& text) = 0;
  virtual void Play(const QString& animation) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Whether a request has been carried out (spoken, played); a character that
  // cannot tell counts every request as done, so nothing waits on it forever.
  virtual bool Completed(int request) const { return true; }
};

// The installed instance of a service, or its do-nothing default.
template <class T>
struct ServiceSlot {
  static T*& Installed() {
    static T* installed = nullptr;
    return installed;
  }
};
template <class T>
T& Service() {
  static T fallback;
  T* p = ServiceSlot<T>::Installed();
  return p ? *p : fallback;
}
// Not owned; nullptr restores the default.
template <class T>
void InstallService(T* service) {
  ServiceSlot<T>::Installed() = service;
}

// AI parameter catalogue: the slider groups.
class CatalogueService {
 public:
  virtual ~CatalogueService() = default;
  virtual void ClearValueLabels(MainWindowState&) {}
  virtual void LoadAllGroups(MainWindowState&) {}
};

// Driver editor: its lists, the driver names and the bump order buttons.
class DriverEditorService {
 public:
  virtual ~DriverEditorService() = default;
  virtual void FillTeamLists(MainWindowState&) {}
  virtual void FillHelmetColorLists(MainWindowState&) {}
  virtual void FillNewDriverTeamList(MainWindowState&) {}
  virtual void FillNationalityList(MainWindowState&) {}
  virtual void BumpOrderMoveUp(MainWindowState&) {}
  virtual void BumpOrderMoveDown(MainWindowState&) {}
};

// Starting grids (the track lists and the Track AI page are src/tracks).
class TrackService {
 public:
  virtual ~TrackService() = default;
  virtual void FillFormationList(MainWindowState&) {}
};

// File viewer.
class ViewerService {
 public:
  virtual ~ViewerService() = default;
  virtual void FillViewerKindLists(MainWindowState&) {}
  virtual void FillValueSourceCombo(MainWindowState&, const QString& comboIndex) {}
};

// Driver profiles and the comparison chart.
class ProfileService {
 public:
  virtual ~ProfileService() = default;
  virtual void FillChartPropertyList(MainWindowState&) {}
};

// Season rosters.
class SeasonService {
 public:
  virtual ~SeasonService() = default;
  virtual void FillSeasonYears(MainWindowState&) {}
  virtual void ShowSeasonDrivers(MainWindowState&) {}
};

// The assistant subsystem. Load returns nullptr while there is none (the
// program then runs without it and says nothing); a character that exists
// but cannot be loaded raises platform::vb::Error.
class AssistantService {
 public:
  virtual ~AssistantService() = default;
  virtual std::unique_ptr<Assistant> Load(const QString& identifier, const QString& characterFile) { return nullptr; }
  // The first tick of the start-up greeting timer tmr(0).
  virtual void StartupGreeting(MainWindowState&) {}
};

// Car folder and add-on car manager.
class CarManagerService {
 public:
  virtual ~CarManagerService() = default;
  // The package view of the folder dir(0) shows.
  virtual void ShowCarPackage(MainWindowState&) {}
  virtual void ShowCarFolderForm(MainWindowState&) {}
};

}  // namespace tavrin
