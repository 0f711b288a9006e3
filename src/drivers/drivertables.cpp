/*
 * Reads the driver editor's four lookup tables from Qt resources and hands them out as read-only
 * rows. Each table accessor fills a static list on its first call and returns that same list
 * afterwards, so the pointers the finders give out stay valid while the program runs. Teams,
 * nationalities and helmet colours are found by using the code as a row index, sliders by
 * searching for their number. The remaining functions turn a slider group into its caption or
 * button number, and a slider position into the text of its value.
 */
#include "drivers/drivertables.h"

#include "drivers/driverfile.h"
#include "platform/datatable.h"
#include "platform/vb.h"

namespace tavrin::drivers {

namespace {

using platform::datatable::Column;
using platform::datatable::Type;

QList<TeamRow> ReadTeams() {
  // The names here must match those asked of each row below. The braces in append fill TeamRow by
  // position, so their order has to follow the struct's fields, not this list.
  static constexpr Column kColumns[] = {
      {"number", Type::Int},          {"name", Type::Text}, {"list_position", Type::Int}, {"caption", Type::Text},
      {"driver_caption", Type::Text}, {"badge", Type::Int}, {"car_folder", Type::Text}};
  QList<TeamRow> rows;
  for (const auto& r : platform::datatable::Read(QStringLiteral(":/data/drivers/teams.tsv"), kColumns))
    rows.append({r.integer("number"), r.text("name"), r.integer("list_position"), r.text("caption"),
                 r.text("driver_caption"), r.integer("badge"), r.text("car_folder")});
  return rows;
}

QList<NationalityRow> ReadNationalities() {
  static constexpr Column kColumns[] = {{"code", Type::Int},          {"adjective", Type::Text},
                                        {"country", Type::Text},      {"list_text", Type::Text},
                                        {"list_position", Type::Int}, {"flag", Type::Int}};
  QList<NationalityRow> rows;
  for (const auto& r : platform::datatable::Read(QStringLiteral(":/data/drivers/nationalities.tsv"), kColumns))
    rows.append({r.integer("code"), r.text("adjective"), r.text("country"), r.text("list_text"),
                 r.integer("list_position"), r.integer("flag")});
  return rows;
}

QList<HelmetColorRow> ReadHelmetColors() {
  static constexpr Column kColumns[] = {{"number", Type::Int}, {"name", Type::Text}, {"list_position", Type::Int}};
  QList<HelmetColorRow> rows;
  for (const auto& r : platform::datatable::Read(QStringLiteral(":/data/drivers/helmetcolors.tsv"), kColumns))
    rows.append({r.integer("number"), r.text("name"), r.integer("list_position")});
  return rows;
}

QList<DriverSliderRow> ReadSliders() {
  // percent_label alone carries the extra true, and it is the one cell tested for being empty
  // below.
  static constexpr Column kColumns[] = {{"slider", Type::Int},
                                        {"key", Type::Text},
                                        {"caption", Type::Text},
                                        {"scale", Type::Int},
                                        {"minimum", Type::Int},
                                        {"maximum", Type::Int},
                                        {"default_position", Type::Int},
                                        {"group", Type::Text},
                                        {"name_label", Type::Int},
                                        {"value_label", Type::Int},
                                        {"percent_label", Type::Int, true},
                                        {"column", Type::Int},
                                        {"row", Type::Int}};
  const auto table = platform::datatable::Read(QStringLiteral(":/data/drivers/sliders.tsv"), kColumns);
  QList<DriverSliderRow> rows;
  for (const auto& r : table) {
    const QString group = r.text("group");
    // An unknown group stops the load with file and line in the message. Because the exception
    // leaves the static in DriverSliders uninitialised, the next call reads the table again.
    if (group != QLatin1String("chances") && group != QLatin1String("character"))
      throw platform::datatable::BadTable(
          QStringLiteral("%1:%2:group: \"chances\" or \"character\"").arg(table.file).arg(r.line()).toStdString());
    // An empty percent_label becomes -1, the same "no label" value that DriverSliderRow starts
    // with.
    rows.append({r.integer("slider"), r.text("key"), r.text("caption"), double(r.integer("scale")),
                 r.integer("minimum"), r.integer("maximum"), r.integer("default_position"),
                 group == QLatin1String("chances") ? SliderGroup::Chances : SliderGroup::Character,
                 r.integer("name_label"), r.integer("value_label"),
                 r.empty("percent_label") ? -1 : r.integer("percent_label"), r.integer("column"), r.integer("row")});
  }
  return rows;
}

template <class Row>
const Row* FindIn(const QList<Row>& rows, int number) {
  // Only the position counts; the code stored in the row is not compared, so a gap in a table
  // would shift every later code. With three rows, 0 to 2 are found, while -1 and 3 give nullptr.
  return number >= 0 && number < rows.size() ? &rows[number] : nullptr;
}

}  // namespace

const QList<TeamRow>& TeamTable() {
  static const QList<TeamRow> rows = ReadTeams();
  return rows;
}

const QList<NationalityRow>& NationalityTable() {
  static const QList<NationalityRow> rows = ReadNationalities();
  return rows;
}

const QList<HelmetColorRow>& HelmetColorTable() {
  static const QList<HelmetColorRow> rows = ReadHelmetColors();
  return rows;
}

const QList<DriverSliderRow>& DriverSliders() {
  static const QList<DriverSliderRow> rows = ReadSliders();
  return rows;
}

const DriverSliderRow* FindDriverSlider(int slider) {
  // Compares the stored slider number, so numbers need not start at 0 or follow row order. If a
  // number occurred twice, the first row would win.
  for (const DriverSliderRow& r : DriverSliders())
    if (r.slider == slider) return &r;
  return nullptr;
}

// The tables are checked to hold their codes in order, so a code is its row.
const TeamRow* FindTeam(int number) { return FindIn(TeamTable(), number); }
const NationalityRow* FindNationality(int code) { return FindIn(NationalityTable(), code); }
const HelmetColorRow* FindHelmetColor(int number) { return FindIn(HelmetColorTable(), number); }

QString GroupCaption(SliderGroup g) {
  return g == SliderGroup::Chances ? QStringLiteral("Ind. Drivers/Properties / Mechanical")
                                   : QStringLiteral("Ind. Drivers/Properties / Character/Abilities");
}

int SaveButtonOf(SliderGroup g) { return g == SliderGroup::Chances ? 2 : 4; }

QString DriverValueText(const DriverSliderRow& row, int position) {
  // A scale of 0 means the position is the value, and leaving here also avoids a division by zero.
  // Otherwise position 50 with scale 100 gives "0.500000".
  if (row.scale <= 0) return QString::number(position);
  return platform::vb::Format(double(position) / row.scale, QStringLiteral("0.000000"));
}

}  // namespace tavrin::drivers
