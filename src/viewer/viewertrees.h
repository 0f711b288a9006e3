#pragma once
// The nodes of the viewer's trees, built without widgets: each loader reads
// its values and hands every node, in order, to a sink, which is the tree on
// screen or a plain list. A sink can end a load after any read, so a load that
// a newer load of the same tree replaced stops without touching anything.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "defaults/aifileviews.h"

namespace tavrin::viewer {

class NodeSink {
 public:
  virtual ~NodeSink() = default;
  // Adds a node as the last child of the node keyed parentKey, or at the top level for an empty parentKey.
  virtual void Add(const QString& parentKey, const QString& key, const QString& text) = 0;
  // False once the load is to stop adding nodes.
  virtual bool Wanted() const { return true; }
};

// Collects the nodes (tests and the bench).
class NodeList : public NodeSink {
 public:
  void Add(const QString& parentKey, const QString& key, const QString& text) override {
    nodes.append({parentKey, key, text});
  }
  QList<defaults::TreeNode> nodes;
};

// One key of the AI tree: the active key lines of the default AI file, in order.
struct AITreeEntry {
  QString section;
  QString key;
};
const QList<AITreeEntry>& AITreeEntries();  // 266 keys
QStringList AITreeSections();               // 15 sections, file order

// "key  -  value"; follow_line's cornering_dlat_accel_k2 has one blank before the dash.
QString AIFileKeyText(const QString& section, const QString& key, const QString& value);

// The 31 keys of each driver in a driver file tree: the record's keys but magic_grip and starting_grid_seed.
const QStringList& DriverTreeKeys();

// One leaf under each driver of the working driver tree (resources/data/viewer/workingtree.tsv).
struct WorkingTreeLeaf {
  QString group;   // "Char" or "Mech": the group node's key ending
  QString key;     // the key read
  QString label;   // text before the value
  QString suffix;  // the leaf's key ending
};
const QList<WorkingTreeLeaf>& WorkingTreeLeaves();
QString WorkingTreeGroupText(const QString& group);

// Each returns false when the sink stopped it. Values are read with GetIniValue, one at a time.
bool AddAIFileNodes(const QString& path, NodeSink& sink);
bool AddDriverFileNodes(const QString& path, NodeSink& sink);
// names: the nineteen display names, driver_1 first.
bool AddWorkingDriverNodes(const QStringList& names, const QString& workingCopy, NodeSink& sink);
// The names as the driver pages read them: first name, a blank, last name.
QStringList ReadDriverNames(const QString& workingCopy);

// A track file as its lines: a line starting with "[" (after blanks) is a
// section at the top level, every other non-empty line goes under the latest
// section, or at the top level before the first one. Node keys are line numbers.
void AddTrackFileNodes(const QByteArray& bytes, NodeSink& sink);

}  // namespace tavrin::viewer
