#pragma once
// The file viewer's two renderings of the default global AI file, built
// without widgets: the viewer puts the text in its text box and adds the
// nodes to its tree in the order given, with the caption looks around them.
#include <QColor>
#include <QList>
#include <QString>

namespace tavrin::defaults {

// A caption box's text and colours.
struct CaptionLook {
  QString text;
  QColor background;
  QColor foreground;
};

// Shown while a view is being built: red on white.
CaptionLook LoadingCaption();
// Shown when the view is complete: white on silver grey, the boxes' design colours.
CaptionLook CaptionAtRest(const QString& text);

inline const QString DefaultAIFileTextCaption = QStringLiteral(" ** default Orvo orvo_ai.ini file **");
inline const QString DefaultAIFileTreeCaption = QStringLiteral(" ** default Orvo values **");

struct TextViewModel {
  QString text;  // every line followed by CR LF, the last one too
  CaptionLook caption;
};

// The plain-text view: the same text on every call.
TextViewModel BuildDefaultAIFileText();

struct TreeNode {
  QString parentKey;  // empty for a section node (top level); else its section's key
  QString key;        // distinct within the tree
  QString text;
};

struct TreeViewModel {
  QList<TreeNode> nodes;  // in the order they are added: each section, then its keys
  CaptionLook caption;
};

// The tree view: one node per section and one per key line.
TreeViewModel BuildDefaultAIFileTree();

// Node key and texts shared with the tree of an AI file read from disk.
// Fuzzy-line keys repeat across sections, so in the eight such sections after
// follow_line the section's ordinal digit (2 to 9) follows the key.
QString AITreeNodeKey(const QString& section, const QString& key);
QString AITreeSectionText(const QString& section);
QString AITreeKeyText(const QString& key, const QString& valueText);

}  // namespace tavrin::defaults
