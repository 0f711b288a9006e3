#pragma once
// The skinned windows: a dialog that keeps what is drawn on it (the textured
// background is painted once into a surface that survives being covered) and
// carries the invisible tile holder pic(0) that PaintBackground uses.
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <functional>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <vector>

#include "app/controlarray.h"
#include "app/controls.h"
#include "app/windowdesign.h"

namespace tavrin {

class SkinnedDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SkinnedDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  ControlArray<PictureControl> pic{QStringLiteral("pic")};

  // The persistent drawing surface (the window's size; dark grey where
  // nothing has been drawn).
  QPixmap& Surface();
  const QPixmap& surface() const { return surface_; }
  // The window's outer size in twips (with border and title bar when shown).
  QSize OuterSizeTwips() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPixmap surface_;
};

// The design row of the invisible tile holder pic(0) of the skinned windows
// built from a table.
inline constexpr ControlDesign kTileHolderDesign{.kind = ControlKind::PictureBox,
                                                 .array = "pic",
                                                 .index = 0,
                                                 .width = 450,
                                                 .height = 405,
                                                 .flags = flags::Hidden | flags::AutoSize};

// Gives a dialog's accept and cancel bars their words and puts them after
// `before` in the Tab order, so that the keyboard reaches them.
void SetAcceptCancelBars(QWidget* before, PictureControl* accept, PictureControl* cancel);

// Where the background painter puts its tiles: for each row 0..R and column
// -120..C one tile of dw x th twips at x = j * (tw - 1) + 20 * k, y = i * th,
// k a fresh 1..15 from the shared random generator. Twips throughout.
std::vector<QRect> BackgroundTiles(QSize windowTwips, QSize tileTwips);

// The skinned dialogs' pictures drawn by code, by their resource numbers:
// the plain bars (151 to 153) and the background tiles (154, 155); a null
// image for any other number. LoadResPicture serves them with the artwork.
QImage SkinPicture(int id);

// Grows a box whose word-wrapped label would cut its text: first taller,
// then, at the screen's height, wider; never smaller than it is. `layout`
// places the label for the box's new size.
void GrowToFit(SkinnedDialog& box, QLabel* label, const std::function<void()>& layout);

// Puts a window centred over the program's main window (over its parent's
// window while there is none, else the screen's middle), inside the screen.
void CentreOverMainWindow(QWidget& window);

// Covers the window with its tile bitmap (154 or 155), jittered at random.
void PaintBackground(SkinnedDialog& window, int tileBitmap);

}  // namespace tavrin
