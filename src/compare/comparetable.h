#pragma once
// The compare tables as data: for every value label of the parameter groups
// and of the two driver pages, what Show Defaults, Show Standard and the
// release write; the [magic] switches' compare states; each group's section
// and buttons. Read once from resources/data/compare/*.tsv.
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

namespace tavrin::compare {

enum class StandardRule { None, AsRead, Pattern, Times, Divide, Rounded, Leading };
enum class CurrentRule { Position, Scaled, Pattern, Average };

struct CompareRow {
  QString group;    // group key, or DriverCharacter / DriverMechanical
  int label = 0;    // lbl index
  int slider = -1;  // hsc index, -1 for the average row
  QString section;  // empty: the group's
  QString key;
  QString defaults;            // the Show Defaults text
  bool showsDefaults = false;  // false: Show Defaults leaves the label
  bool relative = false;       // the relative difference follows the text
  StandardRule standard = StandardRule::None;
  double factor = 1;
  QString standardPattern;  // empty: plain number form
  QString standardSuffix;
  CurrentRule current = CurrentRule::Position;
  int divisor = 1;
  QString currentPattern;
  QString currentSuffix;
  int ratio = -1;  // the character page's ratio label, -1 for none
  int standardOrder = 0;
};

struct CompareGroup {
  QString group;
  QString section;        // "driver_N" for the driver pages
  int showDefaults = -1;  // cmd index; -1 on the driver pages (their own feature)
  int showStandard = -1;
};

struct SwitchCompare {
  int box;
  QString key;
  bool defaultsTicked;
  bool tickedWhenZero;
};

// All rows in writing order (the groups', then the driver pages').
std::span<const CompareRow> Rows();
// One group's rows in table order, the order Show Defaults and the release write them.
std::vector<const CompareRow*> RowsOf(const QString& group);
// One group's rows in the order Show Standard reads and writes them.
std::vector<const CompareRow*> StandardRowsOf(const QString& group);
std::span<const CompareGroup> CompareGroups();
const CompareGroup* FindGroup(const QString& group);
std::span<const SwitchCompare> SwitchCompares();

inline const QString kDriverCharacter = QStringLiteral("DriverCharacter");
inline const QString kDriverMechanical = QStringLiteral("DriverMechanical");

}  // namespace tavrin::compare
