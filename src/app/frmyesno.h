#pragma once
// The skinned yes/no box: the question in white on the granite texture, a
// green Yes bar and a red No bar whose tooltips name the two outcomes. A box
// discarded without an answer reads as No. Keys: Y and N answer, Escape is
// No, Enter the default (Yes, or No where Yes deletes or overwrites). While it is open the pointer is
// the arrow; a waiting pointer in force before comes back when it goes.
#include <QLabel>
#include <QString>
#include <cstdint>

#include "app/skinneddialog.h"

namespace tavrin {

class frmYesNo : public SkinnedDialog {
  Q_OBJECT
 public:
  explicit frmYesNo(QWidget* parent = nullptr);
  ~frmYesNo() override;
  // Laid out and placed before it shows.
  void setVisible(bool visible) override;

  static constexpr int kDesignWidth = 3930;
  static constexpr int kDesignHeight = 1410;

  // Stored values that take effect at load; set them before showing the box.
  void SetMessage(const QString& message) { message_ = platform::vb::Trim(message); }
  void SetYesTooltip(const QString& tip) { yesTooltip_ = tip; }
  void SetNoTooltip(const QString& tip) { noTooltip_ = tip; }
  void SetMyWidth(int16_t twips) { myWidth_ = twips; }
  void SetMyHeight(int16_t twips) { myHeight_ = twips; }
  void SetNoIsDefault(bool no) { noIsDefault_ = no; }

  // True exactly when Yes was clicked.
  bool Yes() const { return yes_; }

  void Load();
  bool IsLoaded() const { return loaded_; }
  void Layout();
  // Puts the waiting pointer back when it was showing at load.
  void Unload();

  ControlArray<QLabel> lbl{QStringLiteral("lbl")};
  ControlArray<PictureControl> img{QStringLiteral("img")};
  ShapeControl* shp = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Answer(bool yes);
  QString message_, yesTooltip_, noTooltip_;
  int16_t myWidth_ = 0, myHeight_ = 0;
  bool noIsDefault_ = false;
  bool yes_ = false;
  bool hourglassRemembered_ = false;
  bool loaded_ = false;
  bool unloaded_ = false;
  bool shown_ = false;
};

}  // namespace tavrin
