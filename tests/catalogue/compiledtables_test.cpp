// The catalogue's rows are compiled in when the program is built: here they
// are held to a fresh read of the data files, and the read's checks, which
// now stop the build, refuse the faults they are there for.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <tuple>

#include "catalogue/cataloguefiles.h"
#include "platform/datatable.h"

namespace tavrin::catalogue {
namespace {

const QString kFolder = QStringLiteral(TAVRIN_CATALOGUE_DATA);

// Makes C strings comparable by content, since the compiled rows and the freshly read ones hold
// different pointers. A null pointer stays distinct from an empty string.
std::optional<std::string> Text(const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; }

// Turns a row into a tuple so that one comparison covers its fields. A column added to the row has
// to be added here too, or a difference in it goes unnoticed.
auto Fields(const SliderRow& r) {
  return std::tuple(r.slider, int(r.group), Text(r.key), Text(r.section), Text(r.caption), r.scale, r.loadDefault,
                    r.reset, r.min, r.max, r.label, int(r.form), r.divisor, Text(r.pattern), r.rangeAdvice,
                    r.registration, r.resetOrder, r.left, r.top, Text(r.pageCaption), r.captionLabel,
                    Text(r.captionTooltip));
}
auto Fields(const GroupRow& r) {
  return std::tuple(int(r.group), Text(r.key), Text(r.caption), r.save, r.reset, r.showDefaults, r.showStandard,
                    r.frame);
}
auto Fields(const SwitchRow& r) {
  return std::tuple(r.box, Text(r.caption), Text(r.key), r.tickedWhenZero, r.resetTicked, r.left, r.top);
}
// The groups are held as a pointer and a count, so they are copied out to be compared by value and
// in order.
auto Fields(const ResetAllRow& r) {
  return std::tuple(r.button, Text(r.tooltip), r.frame, std::vector<Group>(r.groups, r.groups + r.count));
}

template <class Row>
void ExpectSameRows(std::span<const Row> compiled, const std::vector<Row>& read, const char* table) {
  // Stops this helper before the loop can index past the shorter table; the caller still goes on
  // to its next table.
  ASSERT_EQ(compiled.size(), read.size()) << table;
  for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(Fields(compiled[i]), Fields(read[i])) << table << " row " << i;
}

TEST(CompiledCatalogue, EveryRowAndLookUpIsWhatReadingTheFilesGives) {
  const CatalogueFiles read = ReadCatalogueFiles(kFolder);
  ExpectSameRows(Sliders(), read.sliders, "sliders");
  ExpectSameRows(Groups(), read.groups, "groups");
  ExpectSameRows(Switches(), read.switches, "switches");
  ExpectSameRows(ResetAllButtons(), read.resetAll, "resetall");

  // A group's sliders are a slice of the slider table, so the slice's start is checked as an
  // offset from the table's first row. Info must return the very row at the group's index, not a
  // copy, hence the comparison of addresses.
  for (int g = 0; g < kGroupCount; ++g) {
    const auto own = SlidersOf(Group(g));
    EXPECT_EQ(own.data() - Sliders().data(), read.firstSlider[size_t(g)]) << GroupName(Group(g));
    EXPECT_EQ(int(own.size()), read.sliderCount[size_t(g)]) << GroupName(Group(g));
    EXPECT_EQ(&Info(Group(g)), &Groups()[size_t(g)]);
  }
  // Runs from one below zero to one above 32767, so that numbers without a slider are covered as
  // well; for those the scan finds nothing and null is expected.
  for (int index = -1; index <= 32768; ++index) {
    const SliderRow* expected = nullptr;
    for (const SliderRow& r : Sliders())
      if (r.slider == index) expected = &r;
    ASSERT_EQ(FindSlider(index), expected) << index;
  }
  for (const GroupRow& g : read.groups) {
    EXPECT_EQ(GroupOfSaveButton(g.save), g.group);
  }
}

// Reads the files from a scratch copy in which the first `from` of `file` reads `to`.
std::string RefusalAfter(const char* file, const QByteArray& from, const QByteArray& to) {
  QTemporaryDir dir;
  for (const QString& name : QDir(kFolder).entryList({QStringLiteral("*.tsv")}))
    if (!QFile::copy(kFolder + QLatin1Char('/') + name, dir.filePath(name))) return "cannot copy " + name.toStdString();
  QFile f(dir.filePath(QLatin1String(file)));
  if (!f.open(QIODevice::ReadWrite)) return "cannot open the copy";
  QByteArray bytes = f.readAll();
  // Without this, a pattern that no longer occurs in the data would leave the copy unchanged and
  // hide why the case fails.
  if (!bytes.contains(from)) return "no " + from.toStdString();
  bytes.replace(bytes.indexOf(from), from.size(), to);
  // Reading left the position at the end of the file. Emptying it first makes the write replace
  // the old contents, whatever the length of the new ones.
  f.resize(0);
  f.write(bytes);
  // Closing flushes the bytes to disk before the reader opens the file by its path.
  f.close();
  try {
    ReadCatalogueFiles(dir.path());
  } catch (const platform::datatable::BadTable& e) {
    // Drops the scratch folder and the slash after it, as the folder's name differs on each run:
    // what remains starts at "groups.tsv:4:".
    return std::string(e.what()).replace(0, size_t(dir.path().size()) + 1, "");
  }
  return "read without a complaint";
}

TEST(CatalogueFiles, EachCheckRefusesItsFaultWithFileAndLine) {
  // A leading "\n" ties a pattern to the start of a row. Replacing a row's first field with "#"
  // turns the row into a comment, so the group count falls short and the refusal has no line
  // number to give.
  const struct {
    const char* file;
    QByteArray from, to;
    const char* refusal;  // after the folder
  } cases[] = {
      {"groups.tsv", "ApproachPitStallStraight\t", "ApproachPitStallStraightish\t",
       "groups.tsv:4: unknown group \"ApproachPitStallStraightish\""},
      {"groups.tsv", "\nApproachPitStallStraight\t", "\n#", "groups.tsv: expected one row per group"},
      {"sliders.tsv", "\n200\tApproachPitStallStraight", "\n199\tApproachPitStallStraight",
       "sliders.tsv:7: slider 199 listed twice"},
      {"sliders.tsv", "\t4500\t4500\t", "\t45000\t4500\t", "sliders.tsv:6: loadDefault out of range"},
      {"sliders.tsv", "\t427\tScaled\t", "\t427\tScaledd\t", "sliders.tsv:6: unknown form \"Scaledd\""},
      {"sliders.tsv", "\n200\tApproachPitStallStraight", "\n200\tApproachPitStallCornering",
       "sliders.tsv:8: group rows not together in load order"},
      {"resetall.tsv", "Consumables|ProblemsFailures|Suspension|Tires",
       "Consumables|ProblemsFailures|Suspension|Tires|Forces", "resetall.tsv:3: more than four groups"},
      {"switches.tsv", "\t1\t1\t1560", "\t1\t2\t1560", "switches.tsv:3:5: \"2\" is not 0 or 1 (resetTicked)"},
  };
  for (const auto& c : cases) EXPECT_EQ(RefusalAfter(c.file, c.from, c.to), c.refusal);
}

}  // namespace
}  // namespace tavrin::catalogue
