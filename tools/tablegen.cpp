// Compiles data tables into the program: reads a table's files with the
// reader the tests use, refuses a bad row as reading at run time would have,
// and writes the rows as constant arrays for the library to include.
//
//   tavrin-tablegen catalogue <folder of groups.tsv, sliders.tsv, ...> <out.inc>
//   tavrin-tablegen people <people.tsv> <out.inc>
#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "catalogue/cataloguefiles.h"
#include "defaults/peoplefile.h"

namespace {

using namespace tavrin;

// A C++ string literal of the bytes; octal escapes stop after three digits,
// so a digit after one stays a digit.
QByteArray Literal(std::string_view s) {
  QByteArray out = "\"";
  for (const char ch : s) {
    // Bytes of 0x80 and above are negative where char is signed. The cast keeps them in 0 to 255,
    // so 0xC3 becomes \303 and a newline becomes \012.
    const auto c = static_cast<unsigned char>(ch);
    // A question mark is escaped as well, so two in a row can't begin a trigraph.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?')
      out += char(c);
    else
      out += '\\' + QByteArray::number(c, 8).rightJustified(3, '0');
  }
  return out + '"';
}
// A null pointer comes out as the bare word nullptr, which keeps an absent text distinct from an
// empty one in the compiled table.
QByteArray Literal(const char* s) { return s ? Literal(std::string_view(s)) : QByteArray("nullptr"); }
QByteArray Number(int n) { return QByteArray::number(n); }
QByteArray Flag(bool b) { return b ? "true" : "false"; }

// One row's fields as a designated initializer: a field the emitter missed or
// put out of order does not compile.
struct Fields {
  // Holds the opening brace from the start, so a size above 1 means a field is already in and a
  // comma is due. Array adds the closing brace.
  QByteArray text = "{";
  Fields& operator()(const char* name, const QByteArray& value) {
    text += (text.size() > 1 ? ", ." : ".") + QByteArray(name) + " = " + value;
    return *this;
  }
};

// Calls write once per row with a fresh Fields, in the order of rows, so a row's position in the
// vector is its index in the emitted array. kRowOfSlider relies on that.
template <class Row, class Write>
QByteArray Array(const char* type, const char* name, const std::vector<Row>& rows, Write write) {
  QByteArray out = "constexpr std::array<" + QByteArray(type) + ", " + Number(int(rows.size())) + "> " + name + " = {{\n";
  for (const Row& r : rows) {
    Fields f;
    write(f, r);
    out += "    " + f.text + "},\n";
  }
  return out + "}};\n";
}

// The values go into a braced int16_t list, where a constant outside -32768 to 32767 is a
// narrowing error, so it stops the build instead of wrapping.
QByteArray Numbers(const char* name, const auto& values) {
  QByteArray out = "constexpr std::array<int16_t, " + Number(int(std::size(values))) + "> " + name + " = {";
  for (const auto v : values) out += Number(v) + ",";
  return out + "};\n";
}

// The name is pasted in as an enumerator, so GroupName has to give the exact spelling used in
// Group.
QByteArray GroupValue(catalogue::Group g) { return "Group::" + QByteArray(catalogue::GroupName(g)); }

QByteArray Catalogue(const QString& folder) {
  using namespace catalogue;
  const CatalogueFiles t = ReadCatalogueFiles(folder);
  QByteArray out = "// Written by tavrin-tablegen from resources/data/catalogue/*.tsv when the program is built.\n";
  out += Array("GroupRow", "kGroups", t.groups, [](Fields& f, const GroupRow& r) {
    f("group", GroupValue(r.group))("key", Literal(r.key))("caption", Literal(r.caption))("save", Number(r.save))(
        "reset", Number(r.reset))("showDefaults", Number(r.showDefaults))("showStandard", Number(r.showStandard))(
        "frame", Number(r.frame));
  });
  out += Array("SliderRow", "kSliders", t.sliders, [](Fields& f, const SliderRow& r) {
    f("slider", Number(r.slider))("group", GroupValue(r.group))("key", Literal(r.key))("section", Literal(r.section))(
        "caption", Literal(r.caption))("scale", Number(r.scale))("loadDefault", Number(r.loadDefault))(
        "reset", Number(r.reset))("min", Number(r.min))("max", Number(r.max))("label", Number(r.label))(
        "form", "Form::" + QByteArray(FormName(r.form)))("divisor", Number(r.divisor))("pattern", Literal(r.pattern))(
        "rangeAdvice", Flag(r.rangeAdvice))("registration", Number(r.registration))(
        "resetOrder", Number(r.resetOrder))("left", Number(r.left))("top", Number(r.top))(
        "pageCaption", Literal(r.pageCaption))("captionLabel", Number(r.captionLabel))(
        "captionTooltip", Literal(r.captionTooltip));
  });
  out += Array("SwitchRow", "kSwitches", t.switches, [](Fields& f, const SwitchRow& r) {
    f("box", Number(r.box))("caption", Literal(r.caption))("key", Literal(r.key))(
        "tickedWhenZero", Flag(r.tickedWhenZero))("resetTicked", Flag(r.resetTicked))("left", Number(r.left))(
        "top", Number(r.top));
  });
  out += Array("ResetAllRow", "kResetAll", t.resetAll, [](Fields& f, const ResetAllRow& r) {
    QByteArray groups = "{";
    // Writes just the first count entries, so a count of 2 gives two enumerators between the
    // braces. The count field tells readers where to stop.
    for (int i = 0; i < r.count; ++i) groups += (i ? ", " : "") + GroupValue(r.groups[i]);
    f("button", Number(r.button))("tooltip", Literal(r.tooltip))("frame", Number(r.frame))("groups", groups + "}")(
        "count", Number(r.count));
  });
  out += Numbers("kFirstSlider", t.firstSlider);
  out += Numbers("kSliderCount", t.sliderCount);
  // The row of each slider index, -1 where there is none.
  int last = -1;
  // Starting from -1 makes the table empty when there are no sliders.
  for (const SliderRow& r : t.sliders) last = std::max(last, int(r.slider));
  std::vector<int16_t> rowOf(size_t(last + 1), -1);
  // Sliders 0, 2 and 5 in rows 0, 1 and 2 give 0, -1, 1, -1, -1, 2. Indexes may have gaps and come
  // in any order, but must not be negative.
  for (size_t i = 0; i < t.sliders.size(); ++i) rowOf[size_t(t.sliders[i].slider)] = int16_t(i);
  out += Numbers("kRowOfSlider", rowOf);
  return out;
}

QByteArray People(const QString& path) {
  using namespace defaults;
  const PeopleFile t = ReadPeopleFile(path);
  // Shared by both arrays below, so a driver's row has the same fields as a person's.
  const auto write = [](Fields& f, const InventedPerson& p) {
    f("id", Literal(p.id))("first_name", Literal(p.first_name))("last_name", Literal(p.last_name))(
        "home_town", Literal(p.home_town))("photo", Literal(p.photo))("role", Literal(p.role))(
        "nickname", Literal(p.nickname));
  };
  QByteArray out = "// Written by tavrin-tablegen from resources/data/people/people.tsv when the program is built.\n";
  out += Array("InventedPerson", "kPeople", t.all, write);
  out += Array("InventedPerson", "kDrivers", t.drivers, write);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // argc counts the program name, so 4 means a mode, an input and an output. argv[2] and argv[3]
  // are read only after this check.
  const QByteArray what = argc == 4 ? argv[1] : "";
  if (what != "catalogue" && what != "people") {
    std::fprintf(stderr, "usage: tavrin-tablegen catalogue|people <input> <out.inc>\n");
    return 2;
  }
  // The whole text is built before the output is opened, so a reader that throws leaves an earlier
  // output file as it was.
  QByteArray text;
  try {
    const QString input = QString::fromLocal8Bit(argv[2]);
    text = what == "catalogue" ? Catalogue(input) : People(input);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavrin-tablegen: %s\n", e.what());
    return 1;
  }
  QSaveFile out(QString::fromLocal8Bit(argv[3]));
  // QSaveFile writes to a temporary file and puts it in place on commit. A failed open, short
  // write or failed commit therefore ends in exit code 1 with the old file kept.
  if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
    std::fprintf(stderr, "tavrin-tablegen: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
