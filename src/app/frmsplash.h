#pragma once
// The splash window: shown when start-up has found the simulation, it closes
// itself on the third tick of its one-second timer and opens the main window.
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "app/controlarray.h"
#include "app/controls.h"

namespace tavrin {

class frmSplash : public QWidget {
  Q_OBJECT
 public:
  // showMainWindow runs inside the unload, so the splash stays on screen
  // until the main window has loaded.
  explicit frmSplash(std::function<void()> showMainWindow, QWidget* parent = nullptr);

  static constexpr int kDesignWidth = 8865;
  static constexpr int kDesignHeight = 5280;

  void Load();
  void Tick();  // one tick of tmr(0)
  int ticks() const { return ticks_; }
  bool unloaded() const { return unloaded_; }

  ControlArray<PictureControl> img{QStringLiteral("img")};
  ControlArray<QLabel> lbl{QStringLiteral("lbl")};
  ControlArray<QTimer> tmr{QStringLiteral("tmr")};

 protected:
  // The splash ends only through its own unload: a close from the window
  // system (its frame's button, Alt+F4) while the main window loads would
  // leave no window open and end the program.
  void closeEvent(QCloseEvent* event) override;

 private:
  void Unload();
  std::function<void()> showMainWindow_;
  int ticks_ = 0;
  bool unloaded_ = false;
  bool closing_ = false;  // the unload's own close
};

// The texts of the splash's labels.
QString SplashProductText();  // "Tavrin 2.0.0"

}  // namespace tavrin
