#pragma once
#include <functional>
#include <memory>
// The main window: the main menu page over twenty tab controls of editing
// pages. Its controls and form-level state are the MainWindowState it
// derives from; its events go through one router (routing/router.h), one
// handler per control array and event.
#include <QWidget>

#include "app/clsreg.h"
#include "app/mainwindowstate.h"
#include "catalogue/catalogue.h"
#include "routing/router.h"

namespace tavrin {

class frmAI : public QWidget, public MainWindowState {
  Q_OBJECT
 public:
  // The doors carry the calls of lower libraries up into the subsystems above
  // them; tests pass recorders.
  explicit frmAI(QWidget* parent = nullptr, Doors doors = {});
  ~frmAI() override;

  // The client size the window keeps, in twips.
  static constexpr int kDesignWidth = 9375;
  static constexpr int kDesignHeight = 5700;

  // Form_Load: runs once, before the window is first shown.
  void Load();
  // The load only asks for the assistant's character: it loads once the
  // window has been painted. This loads it now when it is still to come (a
  // close waits for it so, and tests that look at the character after Load).
  void WaitForCharacter();
  bool loaded() const { return loaded_; }
  bool loading() const { return loading_; }

  // The query before closing: false keeps the window open.
  bool QueryUnload();
  // The exit yes/no box: true when the user confirms.
  bool ConfirmExit();
  // Ends editing, writes the options back, says goodbye and removes the working
  // copies. False when an edit could not be saved: the window stays open with it.
  bool Unload();
  bool unloaded() const { return unloaded_; }

  // tmrBeta's and tmr(0)'s ticks, callable directly.
  void tmrBeta_Timer();
  void tmr0_Timer();

  routing::Router& router() { return router_; }

  // The caption the load gives the window.
  static QString Caption(bool connected);

 protected:
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void BuildDesign();  // frmai_design.cpp
  void BuildTimers();
  void WireEvents();
  void AddRoutes();
  void DressPictureButton(int index, int picture, int toolTip);
  void ApplyOption(const QString& key, const char* whenEmpty, QList<RegValue>& defaults);
  void LoadAssistant();
  void LoadCharacter();
  void CloseIfRequested();
  bool UnloadSteps();
  void CharacterAfterPaint();
  void OnDriveChange();

  routing::Router router_;
  std::unique_ptr<catalogue::Catalogue> catalogue_;
  bool loaded_ = false;
  bool loading_ = false;
  bool closeRequested_ = false;
  bool characterDue_ = false;     // asked for by the load, not loaded yet
  bool characterPosted_ = false;  // its load waits behind the first paint
  bool unloaded_ = false;
  // The folder the folder box last showed on each drive: a drive change goes
  // back to it, as a drive's current folder did.
  QHash<QString, QString> driveFolders_;
};

}  // namespace tavrin
