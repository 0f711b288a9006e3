/*
 * Turns speed, caution and reliability levels into rating texts and writes them to a driver
 * document in memory. The ranges come from three resource tables, loaded once and looked up by
 * level code. A Drivertype text or three random rolls choose the levels, and the parts then run in
 * the order speed, caution, reliability. All of them take numbers from the same draw function, so
 * changing the order of parts or rows changes the result for a given sequence of draws.
 */
#include "drivers/presets.h"

#include <QHash>
#include <QList>
#include <cmath>

#include "drivers/drivertables.h"
#include "platform/datatable.h"
#include "platform/vb.h"

namespace tavrin::drivers {

namespace {

using platform::datatable::Column;
using platform::datatable::Type;

// A row either carries a fixed text or describes a random value. When fixed is filled, a, b and
// scale are not used.
struct SpeedRow {
  QString key;
  QString fixed;  // empty: random
  int a = 0, b = 0;
  double scale = 0;
};
struct ReliabilityRow {
  QString key;
  int a = 0, b = 0;
};

// Speed and reliability hold a list of rows per level in file order, which is also the order of
// the draws. Caution holds one number per level, so a repeated level would keep its last row.
struct PresetTables {
  QHash<QString, QList<SpeedRow>> speed;
  QHash<QString, int> caution;
  QHash<QString, QList<ReliabilityRow>> reliability;
};

PresetTables ReadTables() {
  PresetTables t;
  static constexpr Column kSpeed[] = {{"level", Type::Text},  {"key", Type::Text},    {"fixed", Type::Number, true},
                                      {"a", Type::Int, true}, {"b", Type::Int, true}, {"scale", Type::Number, true}};
  // The fixed cell is kept as text, so it goes into the driver file just as the table spells it.
  // An empty scale is stored as 0.
  for (const auto& r : platform::datatable::Read(QStringLiteral(":/data/drivers/speedpresets.tsv"), kSpeed))
    t.speed[r.text("level")].append({r.text("key"), r.text("fixed"), r.integer("a"), r.integer("b"),
                                     r.empty("scale") ? 0.0 : r.text("scale").toDouble()});
  static constexpr Column kCaution[] = {{"level", Type::Text}, {"c", Type::Int}};
  for (const auto& r : platform::datatable::Read(QStringLiteral(":/data/drivers/cautionpresets.tsv"), kCaution))
    t.caution[r.text("level")] = r.integer("c");
  static constexpr Column kReliability[] = {
      {"level", Type::Text}, {"key", Type::Text}, {"a", Type::Int}, {"b", Type::Int}};
  for (const auto& r : platform::datatable::Read(QStringLiteral(":/data/drivers/reliabilitypresets.tsv"), kReliability))
    t.reliability[r.text("level")].append({r.text("key"), r.integer("a"), r.integer("b")});
  return t;
}

const PresetTables& Tables() {
  static const PresetTables tables = ReadTables();
  return tables;
}

// Rounds to n significant digits through the decimal text, as a printed value would be.
double Significant(double v, int digits) { return QString::number(v, 'g', digits).toDouble(); }

// These three arrays share their indexes with Roll, which returns 0 to 2. The named wrappers below
// also pick their level by index, so reordering an array changes what they apply.
const QString kLevels[3] = {QStringLiteral("f"), QStringLiteral("a"), QStringLiteral("s")};
const QString kCautionLevels[3] = {QStringLiteral("ag"), QStringLiteral("a"), QStringLiteral("c")};
const QString kReliabilityLevels[3] = {QStringLiteral("h"), QStringLiteral("a"), QStringLiteral("l")};

// One of three levels with the same chance.
int Roll(const Draw& draw) { return std::min(2, int(std::floor(double(draw()) * 3.0))); }

}  // namespace

// A float holds 24 significant bits, so converting 0.99999999 directly would give 1. Cutting first
// gives 16777215 / 16777216, which a float holds exactly.
float ProgramDraw() { return float(std::floor(platform::vb::Rnd() * 16777216.0) / 16777216.0); }

QString ReliabilityText(float r, int a, int b) {
  // The product and sum are kept in float, then rounded to 7 digits before the decimals are set. A
  // result near 12.345679 becomes 12.34568 and is written as "12.345680".
  const float v = r * float(a) + float(b);
  return platform::vb::Format(Significant(double(v), 7), QStringLiteral("0.000000"));
}

// Unlike the other two texts, this one has no fixed number of decimals: r 0.5, a 4, b 1 and scale
// 0.5 give "1.5".
QString SpeedText(float r, int a, int b, double scale) { return platform::vb::CStr((double(r) * a + b) * scale); }

QString CautionText(float r, int c) {
  // The draw moves the value by less than 0.02 above c / 100. With r 0.25 and c 90 it is 90.5 *
  // 0.01, written as "0.905000".
  return platform::vb::Format(Significant((2.0 * double(r) + c) * 0.01, 15), QStringLiteral("0.000000"));
}

void ApplySpeed(DriverDocument& doc, const QString& section, const QString& level, const Draw& draw) {
  // A fixed row takes no draw, so the number of draws depends on the level's rows. An unknown
  // level yields an empty list and the loop does nothing.
  for (const SpeedRow& row : Tables().speed.value(level))
    doc.Write(section, row.key, row.fixed.isEmpty() ? SpeedText(draw(), row.a, row.b, row.scale) : row.fixed);
}

void ApplyCaution(DriverDocument& doc, const QString& section, const QString& level, const Draw& draw) {
  // The lookup tells a missing level from a stored 0. Falling back to 0 would write an aggression
  // below 0.02 instead of leaving the key alone.
  const auto c = Tables().caution.constFind(level);
  if (c != Tables().caution.constEnd()) doc.Write(section, QStringLiteral("aggression"), CautionText(draw(), *c));
}

void ApplyReliability(DriverDocument& doc, const QString& section, const QString& level, const Draw& draw) {
  for (const ReliabilityRow& row : Tables().reliability.value(level))
    doc.Write(section, row.key, ReliabilityText(draw(), row.a, row.b));
}

void ApplyFastSpeed(DriverDocument& doc, const QString& section, const Draw& draw) {
  ApplySpeed(doc, section, kLevels[0], draw);
}
void ApplyAverageSpeed(DriverDocument& doc, const QString& section, const Draw& draw) {
  ApplySpeed(doc, section, kLevels[1], draw);
}
void ApplySlowSpeed(DriverDocument& doc, const QString& section, const Draw& draw) {
  ApplySpeed(doc, section, kLevels[2], draw);
}
void ApplyHighReliability(DriverDocument& doc, const QString& section, const Draw& draw) {
  ApplyReliability(doc, section, kReliabilityLevels[0], draw);
}
void ApplyAverageReliability(DriverDocument& doc, const QString& section, const Draw& draw) {
  ApplyReliability(doc, section, kReliabilityLevels[1], draw);
}
void ApplyLowReliability(DriverDocument& doc, const QString& section, const Draw& draw) {
  ApplyReliability(doc, section, kReliabilityLevels[2], draw);
}

bool ApplyDrivertype(DriverDocument& doc, const QString& section, const QString& description, const Draw& draw) {
  const auto codes = defaults::FileTypeFromDisplayText(description);
  // The text is checked before the first write, so a false result means the section is unchanged
  // and no draw was taken.
  if (!codes) return false;
  ApplySpeed(doc, section, codes->speed, draw);
  ApplyCaution(doc, section, codes->caution, draw);
  ApplyReliability(doc, section, codes->reliability, draw);
  return true;
}

void RandomiseDriver(DriverDocument& doc, const QString& section, const Draw& draw) {
  // The roll is evaluated as an argument, before ApplySpeed draws its values. A draw of 0.5 gives
  // floor(1.5) = 1, the level "a", and the first random speed row uses the draw after it.
  ApplySpeed(doc, section, kLevels[Roll(draw)], draw);
  ApplyCaution(doc, section, kCautionLevels[Roll(draw)], draw);
  ApplyReliability(doc, section, kReliabilityLevels[Roll(draw)], draw);
}

// Copies just the keys in kDriverRatings; names, team, smoothness and magic_grip stay the target's
// own.
void CopyDriverRatings(DriverDocument& doc, const QString& target, const QString& source) {
  for (const char* key : kDriverRatings) {
    const QString k = QString::fromLatin1(key);
    const QString value = doc.Read(source, k);
    // Read reports a missing key with this text. Without the test it would be stored as the
    // target's rating.
    if (value == QLatin1String("Not Found!")) continue;
    doc.Write(target, k, value);
  }
}

bool ApplyFileTypeToAllDrivers(DriverDocument& doc, const AllDriversSource& source, const Draw& draw) {
  if (source.drivertype) {
    if (!defaults::FileTypeFromDisplayText(*source.drivertype)) return false;
    // The levels are the same for everyone, but each driver takes new draws, so the random values
    // differ from driver to driver.
    for (int n = 1; n <= kDriverCount; ++n) ApplyDrivertype(doc, DriverSection(n), *source.drivertype, draw);
    return true;
  }
  if (source.driver < 1 || source.driver > kDriverCount) return false;
  const QString from = DriverSection(source.driver);
  // The source driver is in the loop too. It receives its own values, so the drivers after it
  // still copy the same ratings.
  for (int n = 1; n <= kDriverCount; ++n) CopyDriverRatings(doc, DriverSection(n), from);
  return true;
}

}  // namespace tavrin::drivers
