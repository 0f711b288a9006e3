/*
 * Renders the default driver records for the viewer, as one text in two halves and as a tree. Both
 * take their lines from DriverRecordLines, so they show the same keys and values as a new file.
 * The first half replaces the panel's text and the second continues it, so the order of the two
 * steps matters.
 */
#include "driverfileviews.h"

#include <algorithm>

#include "defaultdriverfile.h"

namespace tavrin::defaults {

namespace {

// Must equal the number of records: the text block leaves off the empty line only after this slot.
constexpr int kLastSlot = 19;

// The view's first half ends with the empty line after driver_10.
constexpr int kFirstHalfEnd = 10;

}  // namespace

QString DefaultDriverFileTextBlock(int first, int last) {
  const auto records = DefaultDriverFileText();
  QByteArray block;
  for (int slot = std::max(first, 1); slot <= std::min<int>(last, int(records.size())); ++slot) {
    block += DriverSectionHeader(slot, HeaderForm::Spaced);
    for (const DriverKeyLine& line : DriverRecordLines(records[slot - 1])) block += "\r\n" + line.text;
    // Line breaks go before each key line, so a record's last line still needs two here: its own
    // end and the empty line.
    if (slot < kLastSlot) block += "\r\n\r\n";
  }
  return QString::fromLatin1(block);
}

void ShowDefaultDriverFileText(ViewerTextPanel& panel) {
  panel.caption = LoadingCaption();
  // Assigned, not appended: showing the file again never doubles it.
  panel.text = DefaultDriverFileTextBlock(1, kFirstHalfEnd);
  panel.visible = true;
  AppendDefaultDriverFileText(panel);
}

void AppendDefaultDriverFileText(ViewerTextPanel& panel) {
  panel.text += DefaultDriverFileTextBlock(kFirstHalfEnd + 1, kLastSlot);
  panel.visible = true;
  panel.caption = CaptionAtRest(DefaultDriverFileTextCaption);
}

TreeViewModel BuildDefaultDriverFileTree() {
  TreeViewModel model;
  model.caption = CaptionAtRest(DefaultDriverFileTreeCaption);
  int slot = 0;
  for (const DriverRecordData& record : DefaultDriverFileText()) {
    ++slot;
    const QList<DriverKeyLine> lines = DriverRecordLines(record);
    QString first, last;
    // The names are read back from the rendered lines, so the root text matches the nodes beneath
    // it.
    for (const DriverKeyLine& line : lines) {
      if (line.key == "first_name") first = QString::fromLatin1(line.value);
      if (line.key == "last_name") last = QString::fromLatin1(line.value);
    }
    const QString root = DriverTreeRootKey(slot);
    // The root goes in first because its children name it as their parent.
    model.nodes.append({QString(), root, DriverTreeRootText(last, first)});
    for (const DriverKeyLine& line : lines) {
      const QString key = QString::fromLatin1(line.key);
      model.nodes.append({root, DriverTreeNodeKey(key, slot), DriverTreeKeyText(key, QString::fromLatin1(line.value))});
    }
  }
  return model;
}

QString DriverTreeRootKey(int driver) { return QStringLiteral("driver_") + QString::number(driver); }

QString DriverTreeRootText(const QString& lastName, const QString& firstName) {
  return lastName + QStringLiteral(", ") + firstName;
}

// The driver number keeps the repeated keys apart: photo becomes photo7 under driver_7.
QString DriverTreeNodeKey(const QString& key, int driver) { return key + QString::number(driver); }

QString DriverTreeKeyText(const QString& key, const QString& value) {
  return key + (key == QLatin1String("quickness") ? QStringLiteral(" -  ") : QStringLiteral("  -  ")) + value;
}

}  // namespace tavrin::defaults
