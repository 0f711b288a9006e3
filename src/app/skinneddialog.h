#pragma once
// The skinned windows: a dialog that keeps what is drawn on it (the textured
// background is painted once into a surface that survives being covered) and
// carries the invisible tile holder pic(0) that PaintBackground uses.
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMargins>
#include <functional>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <vector>

#include "app/controlarray.h"
#include "app/controls.h"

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

// Puts a window's frame centred over the program's main window (over its
// parent's window while there is none, else the screen's middle), wholly
// inside the screen.
void CentreOverMainWindow(QWidget& window);

// The program's main window when it is shown, other than `besides`.
QWidget* ShownMainWindow(const QWidget* besides = nullptr);
// The frame the window manager puts round the window: its own once it is
// framed, else the main window's, else a guess larger than usual frames.
QMargins FrameMargins(const QWidget& window);
// The frame moved (and shrunk where it must be) to lie wholly on the screen.
QRect OnScreen(QRect frame, const QRect& screen);
// Gives the window the outer rectangle `frame` (global, frame included).
// Until the window manager has framed it the frame is a guess; it is put
// right once the frame is known, so no title bar is left off the screen:
// the whole rectangle, or (KeepSize) the window's own size round the
// rectangle's middle.
enum class FrameFit { WholeRectangle, KeepSize };
void PlaceFrame(QWidget& window, const QRect& frame, FrameFit fit = FrameFit::WholeRectangle);

// Covers the window with its tile bitmap (154 or 155), jittered at random.
void PaintBackground(SkinnedDialog& window, int tileBitmap);

}  // namespace tavrin
