#pragma once
// A vertical bar of the window designs: a whole-number minimum, maximum and
// value, the part up to the value filled (a plain colour or the picture), a
// caption painted along the bar, turned a quarter. A value outside the range
// or a minimum above the maximum is refused with run-time error 380, as the
// bars of the old run time refused them; the bar then keeps what it showed.
// Clicks and the picture are a picture control's.
#include <QColor>
#include <QString>

#include "app/controls.h"

namespace tavrin {

class BarControl : public PictureControl {
  Q_OBJECT
 public:
  explicit BarControl(QWidget* parent = nullptr);

  int minimum() const { return min_; }
  int maximum() const { return max_; }
  int value() const { return value_; }
  // Each raises platform::vb::Error 380 for a value outside the range (a new
  // minimum above the value or a new maximum below it moves the value along).
  void setMinimum(int m);
  void setMaximum(int m);
  void setValue(int v);

  const QString& caption() const { return caption_; }
  void setCaption(const QString& text);
  // The picture is kept while the switch is off; the plain fill shows then.
  void setPictureShown(bool on);
  bool pictureShown() const { return pictureShown_; }
  void setFillColor(const QColor& c);
  QColor fillColor() const { return fill_; }
  // The filled part in pixels from the bottom edge, inside the border.
  QRect filledRect() const;
  // The band behind the caption over the picture: white (black for light
  // words) just strong enough that the words keep 3:1 on any pixel under it.
  static QColor CaptionBand(const QColor& ink);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int min_ = 0, max_ = 100, value_ = 0;
  QString caption_;
  bool pictureShown_ = false;
  QColor fill_ = QColor(255, 0, 0);
};

}  // namespace tavrin
