#pragma once
// The skinned message box: a borderless box with the message in white on the
// granite texture, a thin white frame and a green bar as its OK button.
#include <QLabel>
#include <QString>

#include "app/skinneddialog.h"

namespace tavrin {

class frmMsgBox : public SkinnedDialog {
  Q_OBJECT
 public:
  explicit frmMsgBox(QWidget* parent = nullptr);
  // Laid out and placed before it shows.
  void setVisible(bool visible) override;

  static constexpr int kDesignWidth = 3930;
  static constexpr int kDesignHeight = 1755;

  // Stored trimmed of blanks; shown at load and at every layout pass.
  void SetMessage(const QString& message);
  const QString& Message() const { return message_; }

  // Gives the box its size in twips, keeping its position (loads it).
  void SetSizeTwips(int width, int height);

  // Runs once, at the first showing or sizing.
  void Load();
  bool IsLoaded() const { return loaded_; }
  // Places the label, the OK button and the frame for the current size.
  void Layout();

  ControlArray<QLabel> lbl{QStringLiteral("lbl")};
  ControlArray<PictureControl> img{QStringLiteral("img")};
  ShapeControl* shp = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QString message_;
  bool loaded_ = false;
  bool shown_ = false;
};

}  // namespace tavrin
