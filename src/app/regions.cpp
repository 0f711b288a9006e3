/*
 * Turns a picture into the region of its pixels that differ from one colour and masks a control
 * with it. DressPictureButton sets the picture first, since the region is read back from the
 * control, then applies the mask. Building a region also overwrites the shared RegionPixelWidth
 * and RegionPixelHeight.
 */
#include "app/regions.h"

#include <QWidget>
#include <cmath>

#include "app/controls.h"
#include "app/resources.h"
#include "app/twips.h"

namespace tavrin {

namespace {

int32_t PixelAt(const QImage& img, int x, int y) {
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return kInvalidColour;
  return static_cast<int32_t>(ToColorRef(img.pixel(x, y)));
}

}  // namespace

QRegion MakeRegionFromPicture(const QImage& picture, QSize holderTwips, int32_t& transparentColour) {
  QRegion result;
  RegionPixelHeight = static_cast<int32_t>(std::nearbyint(holderTwips.height() / double(twips::kPerPixel)));
  RegionPixelWidth = static_cast<int32_t>(std::nearbyint(holderTwips.width() / double(twips::kPerPixel)));
  // With a null picture this yields kInvalidColour, as does every later pixel, so the region stays
  // empty.
  if (transparentColour < 1) transparentColour = PixelAt(picture, 0, 0);
  const int32_t clear = transparentColour;
  const int w = RegionPixelWidth;
  for (int y = 0; y < RegionPixelHeight; ++y) {
    int x = 0;
    for (;;) {
      while (x < w && PixelAt(picture, x, y) == clear) ++x;
      if (x >= w) break;
      const int start = x;
      while (x < w && PixelAt(picture, x, y) != clear) ++x;
      // One rectangle per run: in a 5-pixel row whose pixels 0 and 4 are clear, start is 1, x
      // stops at 4 and the width is 3.
      result += QRect(start, y, x - start, 1);
    }
  }
  return result;
}

QRegion MakeRegionFromPicture(const PictureControl& holder, int32_t& transparentColour) {
  return MakeRegionFromPicture(holder.image(), twips::Rect(&holder).size(), transparentColour);
}

void SetWindowRgn(QWidget* control, const QRegion& region) {
  if (region.isEmpty())
    control->setMask(QRegion(-2, -2, 1, 1));  // outside the control: nothing shows
  else
    control->setMask(region);
}

void DressPictureButton(PictureControl* button, int picture, int toolTip) {
  button->setPicture(LoadResPicture(picture));
  int32_t transparent = 0;  // the top-left pixel's colour
  // Must precede the property below, because this call replaces the 0 in transparent with the
  // colour found.
  SetWindowRgn(button, MakeRegionFromPicture(*button, transparent));
  // Its surround is never drawn, also where the shape's edge takes in part of it.
  button->setProperty(kClearColour, uint(FromColorRef(static_cast<quint32>(transparent)).rgb()));
  button->setCursor(LoadResCursor(res::HandCursor));
  button->setToolTip(LoadResString(toolTip));
  button->setVisible(true);
}

}  // namespace tavrin
