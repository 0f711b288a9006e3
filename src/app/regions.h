#pragma once
// Shaped picture controls: the region of a picture's pixels that differ from
// a transparent colour, applied as the control's mask so that it is drawn and
// clicked only inside its outline.
#include <QImage>
#include <QRegion>
#include <QSize>
#include <cstdint>

class QWidget;

namespace tavrin {

class PictureControl;

// The holder's size in pixels as last measured by MakeRegionFromPicture.
inline int32_t RegionPixelHeight = 0;
inline int32_t RegionPixelWidth = 0;

// Colour values are red in the low byte, then green, then blue. A pixel that
// the picture does not cover reads as kInvalidColour.
inline constexpr int32_t kInvalidColour = -1;  // 0xFFFFFFFF

// The region of the holder's picture without the transparent colour. A
// transparent colour below 1 means "the top-left pixel's colour", which is
// then handed back in the same variable. Coordinates are the holder's pixels.
QRegion MakeRegionFromPicture(const PictureControl& holder, int32_t& transparentColour);
// The same over a picture shown in a holder of the given size in twips.
QRegion MakeRegionFromPicture(const QImage& picture, QSize holderTwips, int32_t& transparentColour);

// Hands the region to the control: it is drawn and hit only inside it. An
// empty region leaves nothing visible (Qt would take it as "no mask").
void SetWindowRgn(QWidget* control, const QRegion& region);

// The property holding a shaped control's cut-away colour (a QRgb): its
// pixels of the picture are not drawn.
inline constexpr char kClearColour[] = "clearColour";

// A picture button of the window: the picture resource, shaped to it at its
// top-left pixel's colour (which is then not drawn), the hand cursor and the
// tooltip string; shown.
void DressPictureButton(PictureControl* button, int picture, int toolTip);

}  // namespace tavrin
