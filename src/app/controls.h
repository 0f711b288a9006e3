#pragma once
// The few control kinds of the window designs that Qt has no widget for:
// picture boxes and images that act as buttons, the rectangle frame, and the
// separator line. Sizes are set in twips through app/twips.h.
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QPainter;

namespace tavrin {

// A picture box or image control: shows one picture, clickable. With
// auto-size it takes the size of its picture; with stretch it scales the
// picture to its own size; otherwise the picture sits at its top-left corner.
class PictureControl : public QWidget {
  Q_OBJECT
 public:
  explicit PictureControl(QWidget* parent = nullptr);

  void setPicture(const QPixmap& picture);
  const QPixmap& picture() const { return picture_; }
  // The picture's pixels as shown (cached).
  const QImage& image() const;

  void setAutoSize(bool on);
  bool autoSize() const { return autoSize_; }
  void setStretch(bool on);

  // A word drawn over the picture ("Yes" on a plain bar). A control with a
  // caption is a button: it takes focus in tab order and Space or Enter click it.
  // So does any picture given a tab focus policy (a help picture), and every
  // picture with the focus shows the focus mark.
  void setCaption(const QString& caption);
  const QString& caption() const { return caption_; }

 signals:
  void clicked();
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FitToPicture();
  QPixmap picture_;
  QString caption_;
  mutable QImage image_;
  bool autoSize_ = false;
  bool stretch_ = false;
  bool pressed_ = false;
};

// A rectangle outline; never takes the mouse.
class ShapeControl : public QWidget {
  Q_OBJECT
 public:
  explicit ShapeControl(QWidget* parent = nullptr);
  void setBorderColor(const QColor& c);
  void setBorderWidth(int pixels);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor color_ = Qt::black;
  int width_ = 1;
};

// A straight line between two points given in twips, relative to its parent;
// never takes the mouse.
class LineControl : public QWidget {
  Q_OBJECT
 public:
  explicit LineControl(QWidget* parent = nullptr);
  void setLine(int x1, int y1, int x2, int y2);  // twips
  void setLineColor(const QColor& c);
  void setLineWidth(int pixels);
  int x1() const { return x1_; }
  int y1() const { return y1_; }
  int x2() const { return x2_; }
  int y2() const { return y2_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void Place();
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  QColor color_ = Qt::black;
  int width_ = 1;
};

// Type-ahead: a typed character never goes into the box; the text before the
// selected part plus the character picks the first entry that begins with it
// (letter case ignored), selecting the rest of its text. The routing's wiring
// installs it on every combo of an array; call it for combos made elsewhere.
void InstallTypeAhead(QComboBox* box);

// Fills a combo as the old list boxes did: the entries are added without a
// choice being made or an event raised; the choice stays as it was (none
// after clear). Choose an entry afterwards with setCurrentIndex, which raises
// the box's click handling as the user's choice does.
void AddItemsQuietly(QComboBox* box, const QStringList& items, bool clearFirst);

// The focus mark: a dotted ring of black and white, one layout pixel wide
// (so as many screen pixels as the scale gives), that reads on any colour.
void DrawFocusMark(QPainter& p, const QRect& r);
// Gives every control of the program its focus mark while it has the focus,
// however the focus came (the platform's style shows it only after a Tab
// press, and on no scroll bar). Once per program: later calls do nothing.
void InstallFocusMarks();

// Gives the focus (as a Tab press does, so that it shows) to the first control
// of the page in its window's focus chain that the keyboard can reach: shown,
// enabled and taking Tab. Returns it, or nullptr when the page has none.
QWidget* FocusFirstControl(QWidget* page);

// A COLORREF-style colour value (red in the low byte) as a QColor.
QColor FromColorRef(quint32 value);
quint32 ToColorRef(QRgb rgb);

}  // namespace tavrin

class QAbstractButton;
class QPixmap;

namespace tavrin {

// The width a control's caption needs, and the width it has (0, 0 for a
// control without a one-line caption: a wrapping label, a list).
struct CaptionFit {
  int needs = 0;
  int has = 0;
};
CaptionFit MeasureCaption(const QWidget* w);

// The width of one line of text in a control's font, as its font metrics give
// it; widths are kept, so the same text in the same font is shaped once.
int TextWidth(const QWidget* w, const QString& text);

// Makes the caption fit by its font: the font shrinks in steps (half points,
// or pixels for a font sized in pixels) from the control's designed size,
// never below the readable size (8 points at the design's scale), and the
// designed size comes back when a later caption is shorter; a caption that
// still does not fit widens the control.
void FitCaption(QWidget* w);

// How far a container's border reaches in from its left and right edges
// (pixels): a frame's line, a group box's; 0 for anything else.
int BorderWidth(const QWidget* container);
// The visible control of its row nearest to a control on one side, or none.
QWidget* NearestBeside(const QWidget* w, bool left);
// How far a control may grow to one side (pixels) before it meets a visible
// neighbour of its row, less kFreeRoomGap, or the inside edge of its container.
inline constexpr int kFreeRoomGap = 2;
int FreeRoom(const QWidget* w, bool left);

// The fitting once a window's or page's controls all stand: a caption that
// does not fit first takes the free room beside its control (to the side its
// text grows to, not over a visible neighbour of its row nor past its
// container), then its font shrinks as FitCaption does.
void FitCaptions(const QList<QWidget*>& controls);

// Gives a button its picture; the caption, which the picture takes room from, is fitted again.
void SetButtonIcon(QAbstractButton* button, const QPixmap& picture);

}  // namespace tavrin
