#pragma once
// The Properties view of the driver page: one property of all 19 drivers on
// hsc(53) to hsc(71), its property table and the two layouts (data files
// under resources/data/drivers/).
#include <QList>
#include <QString>

namespace tavrin::drivers {

struct PropertyRow {
  QString caption;
  bool character = false;  // else mechanical
  QString key;
  int scale = 0;  // 0: the position is the value
  int minimum = 0, maximum = 0, defaultPosition = 0;
};
struct PropertyLayoutRow {
  bool character = false;
  int column = 0;  // 0: drivers 1 to 10, 1: drivers 11 to 19
  int sliderLeft = 0, sliderWidth = 0, labelLeft = 0;
};

// In list order. A bad data file raises platform::datatable::BadTable on first use.
const QList<PropertyRow>& PropertyTable();
const QList<PropertyLayoutRow>& PropertyLayouts();
const PropertyRow* FindProperty(const QString& caption);

// The text a position is saved as: the shortest decimal text of position /
// scale for a character property ("1.02", "1", "0.995"), the whole number
// for a chance.
QString PropertyFileText(const PropertyRow& property, int position);
// "n%" of the nearest whole number to the positions' mean.
QString AverageText(const QList<int>& positions);

}  // namespace tavrin::drivers
