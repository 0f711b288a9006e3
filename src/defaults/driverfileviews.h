#pragma once
// The file viewer's two renderings of the default driver file, built without
// widgets. The text view fills the viewer's plain-text box in two steps
// (drivers 1 to 10, then 11 to 19 appended to whatever the box holds); the
// tree gives the viewer its nodes in the order they are added.
#include <QString>

#include "aifileviews.h"  // CaptionLook, TreeViewModel

namespace tavrin::defaults {

inline const QString DefaultDriverFileTextCaption = QStringLiteral(" ** default Orvo driver.ini file **");
// The default files' trees share one caption.
inline const QString& DefaultDriverFileTreeCaption = DefaultAIFileTreeCaption;

// The viewer's plain-text box and the caption box above its first panel.
struct ViewerTextPanel {
  QString text;
  bool visible = false;
  CaptionLook caption;
};

// Records first to last of the default driver file as the text view shows
// them: every line followed by CR LF and an empty line after each record,
// except that driver_19's last line ends with nothing.
QString DefaultDriverFileTextBlock(int first, int last);

// The whole text view: the loading caption, drivers 1 to 10 in place of the
// box's text, then AppendDefaultDriverFileText. The viewer resets the pointer.
void ShowDefaultDriverFileText(ViewerTextPanel& panel);

// Appends drivers 11 to 19 to the box's text as it stands, shows the box,
// gives the caption box the finished caption and sets the default pointer.
void AppendDefaultDriverFileText(ViewerTextPanel& panel);

// The tree: one root per driver ("driver_N", "last, first") and under it one
// node per key line, in file order. The caption is the finished one; the
// viewer shows LoadingCaption() and clears the tree before adding the nodes.
TreeViewModel BuildDefaultDriverFileTree();

// Node keys and texts, shared with the trees of driver files read from disk.
QString DriverTreeRootKey(int driver);
QString DriverTreeRootText(const QString& lastName, const QString& firstName);
QString DriverTreeNodeKey(const QString& key, int driver);
// "key  -  value"; the quickness node has one blank before the dash.
QString DriverTreeKeyText(const QString& key, const QString& value);

}  // namespace tavrin::defaults
