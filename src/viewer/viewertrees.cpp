/*
 * Turns AI, driver and track files into tree nodes, handing each to a NodeSink with the parent
 * before its children. The node order comes from key tables built on first use, not from the AI or
 * driver file being read; a track file instead supplies its own order, line by line. The loaders
 * that look up INI values ask Wanted() after reading and before the next Add, so a load whose tree
 * has been claimed by a newer one adds nothing more. They then return false, and the caller leaves
 * out the finished caption.
 */
#include "viewer/viewertrees.h"

#include "app/inifile.h"
#include "defaults/defaultaifile.h"
#include "defaults/driverfileviews.h"
#include "drivers/driverfile.h"
#include "drivers/drivertables.h"
#include "platform/datatable.h"
#include "platform/files.h"
#include "platform/vb.h"

namespace tavrin::viewer {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString Latin1(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

QString Section(int driver) { return QStringLiteral("driver_") + QString::number(driver); }

}  // namespace

const QList<AITreeEntry>& AITreeEntries() {
  static const QList<AITreeEntry> entries = [] {
    QList<AITreeEntry> out;
    QString section;
    for (const defaults::AILine& line : defaults::DefaultAIFileText()) {
      // A header's name carries over to the key lines after it, until the next header.
      if (line.kind == defaults::AILineKind::Header) section = Latin1(line.name);
      if (line.kind == defaults::AILineKind::Key) out.append({section, Latin1(line.name)});
    }
    return out;
  }();
  return entries;
}

QStringList AITreeSections() {
  QStringList out;
  for (const QByteArray& name : defaults::AISectionNames()) out << QString::fromLatin1(name);
  return out;
}

QString AIFileKeyText(const QString& section, const QString& key, const QString& value) {
  if (section == QLatin1String("follow_line") && key == QLatin1String("cornering_dlat_accel_k2"))
    return key + QStringLiteral(" -  ") + value;
  return defaults::AITreeKeyText(key, value);
}

const QStringList& DriverTreeKeys() {
  static const QStringList keys = [] {
    QStringList out;
    for (const char* key : drivers::kDriverRecordKeys)
      if (qstrcmp(key, "magic_grip") != 0 && qstrcmp(key, "starting_grid_seed") != 0) out << QString::fromLatin1(key);
    return out;
  }();
  return keys;
}

// If the table is bad the exception leaves the static list unset, so the next call reads the table
// again.
const QList<WorkingTreeLeaf>& WorkingTreeLeaves() {
  static const QList<WorkingTreeLeaf> leaves = [] {
    using platform::datatable::Column;
    using platform::datatable::Type;
    static constexpr Column kColumns[] = {
        {"group", Type::Text}, {"key", Type::Text}, {"label", Type::Text}, {"suffix", Type::Text}};
    QList<WorkingTreeLeaf> out;
    for (const auto& r : platform::datatable::Read(QStringLiteral(":/data/viewer/workingtree.tsv"), kColumns)) {
      const QString group = r.text("group");
      // Checked here because WorkingTreeGroupText labels every group other than "Char" as
      // mechanical.
      if (group != QLatin1String("Char") && group != QLatin1String("Mech"))
        throw platform::datatable::BadTable(
            QStringLiteral("workingtree.tsv:%1:group: \"Char\" or \"Mech\"").arg(r.line()).toStdString());
      out.append({group, r.text("key"), r.text("label"), r.text("suffix")});
    }
    return out;
  }();
  return leaves;
}

QString WorkingTreeGroupText(const QString& group) {
  return group == QLatin1String("Char") ? QStringLiteral("Character / Abilities") : QStringLiteral("Mechanical");
}

bool AddAIFileNodes(const QString& path, NodeSink& sink) {
  QString section;
  for (const AITreeEntry& e : AITreeEntries()) {
    // Entries of one section must stand together: a section that came back later would be added
    // under the same key again, which TreeLoad rejects with an error.
    if (e.section != section) {
      section = e.section;
      sink.Add(QString(), section, defaults::AITreeSectionText(section));
    }
    const QString value = GetIniValue(e.section, e.key, path);
    if (!sink.Wanted()) return false;
    sink.Add(section, defaults::AITreeNodeKey(section, e.key), AIFileKeyText(section, e.key, value));
  }
  return true;
}

bool AddDriverFileNodes(const QString& path, NodeSink& sink) {
  for (int n = 1; n <= drivers::kDriverCount; ++n) {
    const QString section = Section(n);
    // Both names are read ahead of the root node, whose text is made from them.
    const QString last = GetIniValue(section, QStringLiteral("last_name"), path);
    const QString first = GetIniValue(section, QStringLiteral("first_name"), path);
    if (!sink.Wanted()) return false;
    const QString root = defaults::DriverTreeRootKey(n);
    sink.Add(QString(), root, defaults::DriverTreeRootText(last, first));
    for (const QString& key : DriverTreeKeys()) {
      const QString value = GetIniValue(section, key, path);
      if (!sink.Wanted()) return false;
      sink.Add(root, defaults::DriverTreeNodeKey(key, n), defaults::DriverTreeKeyText(key, value));
    }
  }
  return true;
}

QStringList ReadDriverNames(const QString& workingCopy) {
  QStringList names;
  for (int n = 1; n <= drivers::kDriverCount; ++n)
    names << drivers::DriverName(Section(n), workingCopy);
  return names;
}

bool AddWorkingDriverNodes(const QStringList& names, const QString& workingCopy, NodeSink& sink) {
  for (int n = 1; n <= drivers::kDriverCount; ++n) {
    // Keyed by number: two drivers of one name, or two missing sections, stay apart.
    const QString driver = Section(n);
    // Driver n is at position n - 1; value() gives an empty text if the list is shorter.
    sink.Add(QString(), driver, names.value(n - 1));
    // Starts empty for each driver, so each gets group nodes of its own.
    QString group;
    for (const WorkingTreeLeaf& leaf : WorkingTreeLeaves()) {
      const QString groupKey = driver + QLatin1Char('_') + leaf.group;
      if (leaf.group != group) {
        group = leaf.group;
        sink.Add(driver, groupKey, WorkingTreeGroupText(group));
      }
      const QString value = GetIniValue(driver, leaf.key, workingCopy);
      if (!sink.Wanted()) return false;
      // Leaf keys leave out the group: for driver 3 the group is "driver_3_Char" and a leaf
      // "driver_3" plus its suffix. Suffixes must therefore differ across both groups.
      sink.Add(groupKey, driver + leaf.suffix, leaf.label + value);
    }
  }
  return true;
}

// Works on bytes already in memory, so it has no Wanted() checks.
void AddTrackFileNodes(const QByteArray& bytes, NodeSink& sink) {
  QString section;  // the key of the latest section node
  int number = 0;
  for (const QByteArray& raw : platform::files::SplitLines(bytes)) {
    // Blank lines count too, so a key is the line's number in the file, and repeated lines keep
    // separate keys. With "[a]", a blank line and "x=1", node "3" goes under node "1".
    ++number;
    const QString line = platform::vb::Trim(QString::fromLatin1(raw));
    if (line.isEmpty()) continue;
    const QString key = QString::number(number);
    if (line.startsWith(QLatin1Char('['))) {
      section = key;
      sink.Add(QString(), key, line);
    } else {
      // Before the first section line the parent key is empty, which TreeLoad takes as a top-level
      // node.
      sink.Add(section, key, line);
    }
  }
}

}  // namespace tavrin::viewer
