/*
 * Holds the 19 default driver records and turns records of this kind into the text lines of a
 * driver file. A record names its person only by id; the registry supplies the names, home town
 * and photo when the lines are built. DriverRecordLines pairs each key with its value and pads to
 * the comment column, RenderDriverFile puts numbered headers and empty lines around the result,
 * and WriteTextLines takes it to disk. The table is constant and no rendered text is cached, so
 * each call builds its lines afresh.
 */
#include "defaultdriverfile.h"

#include <algorithm>

#include "inventedpeople.h"

namespace tavrin::defaults {

namespace {

// Records in slot order. Per record: person; team_number, team_order,
// car_number, nationality, helmet_color, bump_order; the seven ratings from
// aggression to smoothness, magic_grip, global_hype_scaling; the 13 chances;
// the ";" columns of first_name, last_name and home_town; odd lines.
// clang-format off
constexpr DriverRecordData kDefaultRecords[] = {
    {"pool-01", 5, 1, 5, 12, 1, 19,
     "1.030000", "1.030000", "1.010000", "1.002000", "1.020000", "1.050000", "1.000000", {}, "0.05",
     {35, 35, 35, 50, 50, 35, 35, 35, 35, 50, 50, 40, 35},
     45, 45, 49, {}},
    {"pool-02", 0, 1, 1, 1, 3, 17,
     "1.020000", "1.030000", "1.050000", "1.008000", "1.010000", "1.008000", "1.000000", {}, "0.06",
     {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15},
     49, 45, 49, {}},
    {"pool-03", 4, 3, 20, 12, 14, 8,
     "0.990000", "1.000000", "1.030000", "1.000000", "0.990000", "0.980000", "1.000000", {}, "0.95",
     {30, 30, 30, 35, 35, 30, 30, 30, 35, 30, 30, 30, 30},
     45, 45, 49, {}},
    {"pool-04", 1, 1, 13, 12, 14, 6,
     "1.000000", "1.000000", "0.970000", "1.000000", "1.000000", "0.980000", "1.000000", "1.070", "0.4",
     {40, 40, 40, 60, 60, 35, 40, 35, 50, 35, 50, 35, 35},
     49, 49, 49, {}},
    {"pool-05", 3, 2, 19, 20, 6, 12,
     "1.020000", "1.020000", "1.040000", "1.000000", "1.005000", "1.005000", "1.000000", "1.005", "0.2",
     {45, 45, 55, 65, 60, 45, 55, 55, 50, 50, 45, 45, 45},
     33, 33, 49, {{{"last_name", 0, "last_name"}, {"magic_grip", 33, " magic grip"}}}},
    {"pool-06", 6, 1, 7, 12, 14, 11,
     "1.020000", "1.020000", "1.020000", "1.010000", "1.000000", "1.020000", "1.000000", {}, "0.15",
     {35, 35, 35, 40, 55, 35, 35, 35, 35, 35, 35, 35, 35},
     45, 49, 49, {}},
    {"pool-07", 2, 3, 12, 3, 8, 2,
     "1.000000", "0.980000", "0.970000", "0.990000", "1.000000", "0.980000", "1.000000", "1.045", "1.0",
     {35, 35, 40, 60, 55, 35, 35, 35, 35, 40, 40, 35, 35},
     49, 45, 49, {}},
    {"pool-08", 5, 2, 6, 12, 1, 18,
     "1.020000", "1.030000", "1.030000", "1.002000", "1.015000", "1.040000", "1.000000", {}, "0.075",
     {35, 35, 35, 50, 55, 35, 35, 35, 35, 50, 50, 40, 35},
     45, 49, 49, {}},
    {"pool-09", 3, 3, 10, 26, 14, 3,
     "1.000000", "1.020000", "1.030000", "0.985000", "1.000000", "0.970000", "1.000000", "1.03", "0.85",
     {45, 45, 55, 65, 60, 45, 55, 55, 50, 50, 45, 45, 45},
     49, 45, 49, {{{"photo", 0, " photo file"}}}},
    {"pool-10", 4, 1, 18, 14, 14, 14,
     "1.030000", "1.020000", "1.000000", "1.000000", "1.000000", "1.040000", "1.000000", {}, "0.08",
     {30, 30, 30, 35, 35, 30, 30, 30, 35, 30, 30, 30, 30},
     49, 49, 49, {{{"chance_tire_problem", 49, {}}}}},
    {"pool-11", 2, 5, 11, 24, 14, 5,
     "0.990000", "1.030000", "1.040000", "1.010000", "1.000000", "0.980000", "1.000000", "1.02", "0.6",
     {35, 35, 40, 60, 55, 35, 35, 35, 35, 40, 40, 35, 35},
     45, 45, 49, {}},
    {"pool-12", 0, 2, 2, 20, 14, 15,
     "1.020000", "1.020000", "1.000000", "1.008000", "1.010000", "1.010000", "1.000000", {}, "0.075",
     {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15},
     45, 45, 49, {{{"chance_tire_problem", 49, {}}}}},
    {"pool-13", 1, 2, 8, 10, 8, 1,
     "0.980000", "0.980000", "0.960000", "1.000000", "1.000000", "0.9700000", "1.000000", "1.070", "1.0",
     {40, 40, 40, 60, 60, 35, 40, 35, 50, 35, 50, 35, 35},
     49, 45, 49, {{{"photo", 33, {}}}}},
    {"pool-14", 2, 1, 14, 2, 2, 10,
     "1.020000", "0.990000", "0.980000", "1.012500", "1.010000", "1.020000", "1.000000", {}, "0.125",
     {35, 35, 40, 60, 55, 35, 35, 35, 35, 40, 40, 35, 35},
     49, 45, 49, {}},
    {"pool-15", 4, 2, 3, 20, 14, 13,
     "1.015000", "1.020000", "1.000000", "1.000000", "1.010000", "1.041000", "1.000000", {}, "0.15",
     {30, 30, 30, 35, 35, 30, 30, 30, 35, 30, 30, 30, 30},
     45, 45, 49, {}},
    {"pool-16", 3, 1, 9, 26, 0, 16,
     "1.025000", "1.020000", "1.020000", "1.000000", "1.015000", "1.037000", "1.000000", {}, "0.08",
     {45, 45, 55, 65, 60, 45, 55, 55, 50, 50, 45, 45, 45},
     45, 49, 49, {}},
    {"pool-17", 2, 4, 17, 25, 13, 7,
     "0.980000", "1.010000", "1.000000", "1.000000", "1.000000", "1.000000", "1.000000", "1.03", "0.9",
     {35, 35, 40, 60, 55, 35, 35, 35, 35, 40, 40, 35, 35},
     45, 45, 49, {}},
    {"pool-18", 2, 2, 15, 16, 14, 9,
     "1.015000", "1.000000", "0.990000", "1.010000", "1.000000", "1.02000", "1.000000", {}, "0.45",
     {35, 35, 40, 60, 55, 35, 35, 35, 35, 40, 40, 35, 35},
     49, 45, 49, {}},
    {"pool-19", 4, 4, 16, 14, 14, 4,
     "1.010000", "1.000000", "0.990000", "0.985000", "1.015000", "0.970000", "1.000000", "1.02", "1.0",
     {30, 30, 30, 35, 35, 30, 30, 30, 35, 30, 30, 30, 30},
     49, 49, 49, {}},
};
// clang-format on

static_assert(std::size(kDefaultRecords) == 19);

QByteArray Bytes(std::string_view s) { return QByteArray(s.data(), qsizetype(s.size())); }

// A registry text (UTF-8) as the simulation's 8-bit files hold it: one byte
// per character, so "é" is one byte and columns count characters.
QByteArray Latin1(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())).toLatin1(); }

// The usual column of each key's ";" (the line's first character is column 1).
int UsualColumn(std::string_view key) {
  // These columns are only the fallback: a record's own name columns and its odd_lines both win
  // over them.
  if (key == "team_order" || key == "magic_grip" || key == "photo") return 49;
  if (key == "global_hype_scaling") return 37;
  return 45;
}

// The text after ";": a blank and the key, or " photo_file".
QByteArray UsualComment(std::string_view key) {
  // The blank belongs to the comment, so an odd comment must bring its own: " magic grip" gives ";
  // magic grip", while "last_name" gives ";last_name".
  return key == "photo" ? QByteArrayLiteral(" photo_file") : ' ' + Bytes(key);
}

}  // namespace

QList<DriverKeyLine> DriverRecordLines(const DriverRecordData& r) {
  const InventedPerson* person = FindInventedPerson(r.person);
  Q_ASSERT(person);
  // Q_ASSERT vanishes in release builds, so an unknown id then renders with a default
  // InventedPerson instead of dereferencing null.
  return DriverRecordLines(r, person ? *person : InventedPerson{});
}

// Works in two passes: first a list of keys, values and columns in file order, then the padding
// and comments. A new key therefore needs its entry in the right place of that list.
QList<DriverKeyLine> DriverRecordLines(const DriverRecordData& r, const InventedPerson& p) {
  struct Entry {
    std::string_view key;
    QByteArray value;
    int column;
  };
  // The list stops at quickness because magic_grip may come on either side of smoothness.
  QList<Entry> entries = {
      {"team_number", QByteArray::number(r.team_number), 0},
      {"team_order", QByteArray::number(r.team_order), 0},
      {"car_number", QByteArray::number(r.car_number), 0},
      {"first_name", Latin1(p.first_name), r.first_name_column},
      {"last_name", Latin1(p.last_name), r.last_name_column},
      {"home_town", Latin1(p.home_town), r.home_town_column},
      {"nationality", QByteArray::number(r.nationality), 0},
      {"helmet_color", QByteArray::number(r.helmet_color), 0},
      {"bump_order", QByteArray::number(r.bump_order), 0},
      {"aggression", Bytes(r.aggression), 0},
      {"alertness", Bytes(r.alertness), 0},
      {"experience", Bytes(r.experience), 0},
      {"hype", Bytes(r.hype), 0},
      {"qualifying", Bytes(r.qualifying), 0},
      {"quickness", Bytes(r.quickness), 0},
  };
  // An empty text means no line at all, not a line with an empty value. The flag picks one of the
  // two places, so the two conditions can't both hold and the key is written at most once.
  const bool magicGrip = !r.magic_grip.empty();
  if (magicGrip && r.magic_grip_before_smoothness) entries.append({"magic_grip", Bytes(r.magic_grip), 0});
  entries.append({"smoothness", Bytes(r.smoothness), 0});
  if (magicGrip && !r.magic_grip_before_smoothness) entries.append({"magic_grip", Bytes(r.magic_grip), 0});
  entries.append({"global_hype_scaling", Bytes(r.global_hype_scaling), 0});
  // Chances are whole percentages written with six zero decimals; the
  // number is an integer, so no locale can put a comma into it.
  for (size_t i = 0; i < kDriverChanceKeys.size(); ++i)
    entries.append({kDriverChanceKeys[i], QByteArray::number(r.chances[i]) + ".000000", 0});
  // The photo name comes from the person, not the record, and goes through Latin1 like the names,
  // so that its byte count equals its character count for the padding.
  entries.append({"photo", Latin1(p.photo), 0});

  QList<DriverKeyLine> lines;
  lines.reserve(entries.size());
  for (const Entry& e : entries) {
    // The column is settled in steps: the record's own, else the usual one, then an odd line over
    // both. In pool-05 last_name starts with 33 from the record and its odd line has column 0, so
    // 33 stays and only the comment changes.
    int column = e.column ? e.column : UsualColumn(e.key);
    QByteArray comment = UsualComment(e.key);
    // Unused slots have an empty key, which matches no entry. Column and comment are replaced
    // independently; if two odd lines named the same key, the later one would win where it sets a
    // value.
    for (const DriverLineStyle& odd : r.odd_lines) {
      if (odd.key != e.key) continue;
      if (odd.column) column = odd.column;
      if (!odd.comment.empty()) comment = Bytes(odd.comment);
    }
    const QByteArray key = Bytes(e.key);
    // Columns count from 1, so the ";" needs column - 1 characters before it. "car_number = 5" has
    // 14 characters; with column 45 it gets 30 blanks, and the ";" is character 45.
    QByteArray text = key + " = " + e.value;
    // At least one blank, even if a value ever outgrew its column.
    text += QByteArray(std::max<qsizetype>(1, column - 1 - text.size()), ' ');
    text += ';' + comment;
    lines.append({key, e.value, text});
  }
  return lines;
}

QByteArray DriverSectionHeader(int slot, HeaderForm form) {
  const QByteArray name = "driver_" + QByteArray::number(slot);
  return form == HeaderForm::Spaced ? "[ " + name + " ]" : '[' + name + ']';
}

// Numbers the drivers by their position in the span, so the order of the records alone decides who
// is driver_1; a record holds no slot of its own.
QList<QByteArray> RenderDriverFile(std::span<const DriverRecordData> records, const DriverFileForm& form) {
  QList<QByteArray> out;
  int slot = 0;
  for (const DriverRecordData& record : records) {
    // At this point slot still counts the records already written, so the first one gets no empty
    // line before it and each later one gets exactly one.
    if (slot > 0) out.append(QByteArray());
    out.append(DriverSectionHeader(++slot, form.headers));
    const InventedPerson* person = FindInventedPerson(record.person);
    Q_ASSERT(person);
    for (const DriverKeyLine& line : DriverRecordLines(record, person ? *person : InventedPerson{}))
      out.append(line.text);
  }
  // The test on slot keeps an empty span an empty list instead of a file of one empty line.
  if (form.emptyLineAfterLast && slot > 0) out.append(QByteArray());
  return out;
}

QList<QByteArray> RenderDriverFile(std::span<const DriverRecordData> records, HeaderForm headers) {
  return RenderDriverFile(records, DriverFileForm{headers, false});
}

// The span points into the constant table, so it stays valid for the whole run; a caller that
// wants changes copies the records, as the 1967 file does.
std::span<const DriverRecordData> DefaultDriverFileText() { return kDefaultRecords; }

// The 634 lines are 19 headers, 19 times 31 key lines, 8 magic_grip lines and 18 empty lines
// between records.
QList<QByteArray> NewDriverFileLines() { return RenderDriverFile(kDefaultRecords, HeaderForm::Spaced); }

void WriteDefaultDriverFile(const QString& path) { WriteTextLines(path, NewDriverFileLines()); }

}  // namespace tavrin::defaults
