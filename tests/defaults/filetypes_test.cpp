// The 27 file-type templates: names, display texts, content per type, and
// how the set is created in the simulation folder.
#include "defaults/filetypes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHash>

#include "app/globals.h"
#include "defaults/defaultaifile.h"
#include "files/filemanagement.h"
#include "platform/files.h"
#include "support/fixtures.h"

namespace {

using namespace tavrin::defaults;

// Speed changes slowest, then caution, then reliability, so the index is 9 * speed + 3 * caution +
// reliability, each counted from 0. Average in all three is 9 + 3 + 1 = 13, veskft_a_a_a.ini.
const char* const kNames[27] = {"veskft_f_ag_h.ini", "veskft_f_ag_a.ini", "veskft_f_ag_l.ini", "veskft_f_a_h.ini",
                                "veskft_f_a_a.ini",  "veskft_f_a_l.ini",  "veskft_f_c_h.ini",  "veskft_f_c_a.ini",
                                "veskft_f_c_l.ini",  "veskft_a_ag_h.ini", "veskft_a_ag_a.ini", "veskft_a_ag_l.ini",
                                "veskft_a_a_h.ini",  "veskft_a_a_a.ini",  "veskft_a_a_l.ini",  "veskft_a_c_h.ini",
                                "veskft_a_c_a.ini",  "veskft_a_c_l.ini",  "veskft_s_ag_h.ini", "veskft_s_ag_a.ini",
                                "veskft_s_ag_l.ini", "veskft_s_a_h.ini",  "veskft_s_a_a.ini",  "veskft_s_a_l.ini",
                                "veskft_s_c_h.ini",  "veskft_s_c_a.ini",  "veskft_s_c_l.ini"};

// The ten typed lines: line number, the component that chooses ('s', 'c',
// 'r'), and the value text for each code.
struct TypedLine {
  // Counted from 1, so the line is found at index line - 1 in the lists of lines.
  int line;
  char component;
  QHash<QString, QString> valueByCode;
};
// The rows must stay in rising line order: the test of types that differ in one code compares
// them, in this order, with a list gathered from top to bottom.
const QList<TypedLine>& TypedLines() {
  static const QList<TypedLine> lines = {
      {9, 's', {{"s", "25.0000"}, {"a", "18.0000"}, {"f", "12.0000"}}},
      {48, 'c', {{"c", "2.000000"}, {"a", "1.000000"}, {"ag", "0.400000"}}},
      {49, 'c', {{"c", "2.000000"}, {"a", "1.000000"}, {"ag", "0.400000"}}},
      {50, 'c', {{"c", "0.400000"}, {"a", "1.000000"}, {"ag", "1.600000"}}},
      {57, 's', {{"s", "0.400000"}, {"a", "1.000000"}, {"f", "2.000000"}}},
      {58, 's', {{"s", "0.400000"}, {"a", "1.000000"}, {"f", "2.000000"}}},
      {59, 's', {{"s", "3.000000"}, {"a", "2.000000"}, {"f", "1.000000"}}},
      {65, 'r', {{"l", "20.000000"}, {"a", "10.000000"}, {"h", "4.000000"}}},
      {66, 'r', {{"l", "20.000000"}, {"a", "10.000000"}, {"h", "4.000000"}}},
      {130, 'r', {{"l", "15.000000"}, {"a", "5.000000"}, {"h", "2.000000"}}},
  };
  return lines;
}

// The code "a" occurs in all three components, so a code alone doesn't pick a value; the component
// must be chosen first. Anything but 's' and 'c' means reliability.
QString CodeFor(const FileTypeCodes& t, char component) {
  return component == 's' ? t.speed : component == 'c' ? t.caution : t.reliability;
}

// "key = value" + blanks + comment: the value replaced, the blanks kept.
QByteArray WithValue(const QByteArray& line, const QString& value) {
  // The value starts three characters after the blank before "=" and ends at the next blank. The
  // line must therefore hold " = " and a blank after its value. Since the blanks are copied
  // unchanged, a value one character shorter pulls the comment one column to the left.
  const qsizetype eq = line.indexOf(" = ");
  qsizetype end = eq + 3;
  while (line[end] != ' ') ++end;
  return line.left(eq + 3) + value.toLatin1() + line.mid(end);
}

TEST(FileTypeNames, AreTheTwentySevenInTestOrderWithTheirDisplayTexts) {
  const QList<FileTypeCodes> all = AllFileTypes();
  ASSERT_EQ(all.size(), 27);
  for (int i = 0; i < 27; ++i) {
    EXPECT_EQ(FileTypeTemplateName(all[i]), QLatin1String(kNames[i]));
    // Going from type to text and back must give the same type, which also shows that no two types
    // share a display text.
    EXPECT_EQ(FileTypeFromDisplayText(FileTypeDisplayText(all[i])), all[i]);
  }
  EXPECT_EQ(FileTypeDisplayText(all.first()), QStringLiteral(" Fast, Aggressive, High Reliability"));
  EXPECT_EQ(FileTypeDisplayText(all.last()), QStringLiteral(" Slow, Cautious, Low Reliability"));
  EXPECT_EQ(FileTypeDisplayText({"a", "a", "a"}),
            QStringLiteral(" Average Speed, Average Caution, Average Reliability"));
  // The leading blank belongs to the text, and the lookup doesn't trim or add it.
  EXPECT_FALSE(FileTypeFromDisplayText(QStringLiteral("Fast, Aggressive, High Reliability")));  // no leading blank
}

// The parameter is an index into AllFileTypes(), so each type runs as a test of its own.
class FileTypeTemplate : public ::testing::TestWithParam<int> {};

TEST_P(FileTypeTemplate, IsTheViewedDefaultFileWithCompactHeadersAndItsTenValues) {
  const FileTypeCodes type = AllFileTypes()[GetParam()];
  const QList<QByteArray> lines = FileTypeTemplateLines(type);
  const QList<QByteArray> viewed = ViewAIFileLines();
  ASSERT_EQ(lines.size(), 326);
  // The expected lines are built from the viewed default file with the values in the table above,
  // not from the template, so the two sides are worked out separately.
  QHash<int, QByteArray> expectedTyped;
  for (const TypedLine& t : TypedLines())
    expectedTyped.insert(t.line, WithValue(viewed[t.line - 1], t.valueByCode.value(CodeFor(type, t.component))));
  int headers = 0;
  for (int n = 1; n <= 326; ++n) {
    const QByteArray& line = lines[n - 1];
    const QByteArray& base = viewed[n - 1];
    if (base.startsWith("[ ")) {
      ++headers;
      // Two characters go at each end: "[ behavior ]" has 12, and the 8 from position 2 are
      // "behavior", giving "[behavior]".
      EXPECT_EQ(line, "[" + base.mid(2, base.size() - 4) + "]") << "line " << n;
    } else if (expectedTyped.contains(n)) {
      EXPECT_EQ(line, expectedTyped.value(n)) << "line " << n;
    } else {
      EXPECT_EQ(line, base) << "line " << n;
    }
  }
  // The count shows that the header branch really ran; if no line began with "[ ", the loop would
  // compare such lines as they stand.
  EXPECT_EQ(headers, 15);
  EXPECT_EQ(lines[4], "[behavior]");
  EXPECT_EQ(lines[320], "[GP]");

  // Where the ";" lands when a value is shorter or longer than the default.
  const int brakeColumn = int(lines[65 - 1].indexOf(';')) + 1;
  const int failureColumn = int(lines[130 - 1].indexOf(';')) + 1;
  // The average 10.000000 and the low 20.000000 have nine characters, the high 4.000000 has eight,
  // so its ";" moves from column 45 to 44.
  EXPECT_EQ(brakeColumn, type.reliability == "h" ? 44 : 45);
  EXPECT_EQ(int(lines[66 - 1].indexOf(';')) + 1, brakeColumn);
  // Here the average 5.000000 and the high 2.000000 have eight characters and the low 15.000000
  // has nine, so the low type's ";" moves right to 46.
  EXPECT_EQ(failureColumn, type.reliability == "l" ? 46 : 45);
}

// Test names may hold letters, digits and underscores but no dot, so the four characters of ".ini"
// are cut off.
INSTANTIATE_TEST_SUITE_P(All27, FileTypeTemplate, ::testing::Range(0, 27), [](const auto& info) {
  return FileTypeTemplateName(AllFileTypes()[info.param]).chopped(4).toStdString();
});

TEST(FileTypeTemplates, TypesThatDifferInOneCodeDifferOnlyInThatCodesLines) {
  const QList<FileTypeCodes> all = AllFileTypes();
  for (const FileTypeCodes& a : all)
    for (const FileTypeCodes& b : all) {
      // The comparisons add up as 0 or 1 each. Pairs that differ in two or three codes would mix
      // the lines of several components, and a type paired with itself has no difference, so both
      // are passed over.
      int changedComponents = (a.speed != b.speed) + (a.caution != b.caution) + (a.reliability != b.reliability);
      if (changedComponents != 1) continue;
      const char component = a.speed != b.speed ? 's' : a.caution != b.caution ? 'c' : 'r';
      QList<int> expected;
      for (const TypedLine& t : TypedLines())
        if (t.component == component) expected.append(t.line);
      const QList<QByteArray> la = FileTypeTemplateLines(a), lb = FileTypeTemplateLines(b);
      QList<int> differing;
      for (int n = 1; n <= 326; ++n)
        if (la[n - 1] != lb[n - 1]) differing.append(n);
      EXPECT_EQ(differing, expected) << FileTypeTemplateName(a).toStdString() << " / "
                                     << FileTypeTemplateName(b).toStdString();
    }
}

TEST(FileTypeTemplates, AverageTypeIsTheViewedDefaultFileWithCompactHeaders) {
  EXPECT_EQ(FileTypeTemplateLines({"a", "a", "a"}), RenderAIFile(HeaderForm::Compact, ViewValueTexts()));
}

class CreateTemplates : public testsupport::TempFolderTest {
 protected:
  // The base set-up comes first; then the program's simulation folder is pointed at the test's own
  // folder, the one FilesInFolder lists.
  void SetUp() override {
    TempFolderTest::SetUp();
    tavrin::SimFolder = dir_.path() + QLatin1Char('/');
  }
  // Hidden files are listed too, so a leftover temporary file with a leading dot would spoil the
  // counts.
  QStringList FilesInFolder() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
  static QByteArray Expected(const FileTypeCodes& t) {
    return platform::files::JoinLinesCrLf(FileTypeTemplateLines(t));
  }
};

TEST_F(CreateTemplates, WritesAllMissingTemplatesWhole) {
  EXPECT_TRUE(tavrin::files::CreateFileTypeTemplates());
  EXPECT_TRUE(dialogs_->shown().isEmpty());
  ASSERT_EQ(FilesInFolder().size(), 27);
  for (const FileTypeCodes& t : AllFileTypes()) EXPECT_EQ(Read(FileTypeTemplateName(t)), Expected(t));
}

// Three kinds of existing file are kept: an empty one, one with the user's own content and one
// whose name differs in case.
TEST_F(CreateTemplates, LeavesExistingTemplatesAloneWhateverTheyHold) {
  Write(QStringLiteral("veskft_f_ag_h.ini"), "");
  Write(QStringLiteral("veskft_s_c_l.ini"), "[behavior]\r\nmine = 1\r\n");
  Write(QStringLiteral("VESKFT_A_A_A.INI"), "written on Windows");
  EXPECT_TRUE(tavrin::files::CreateFileTypeTemplates());
  EXPECT_TRUE(dialogs_->shown().isEmpty());
  EXPECT_EQ(Read(QStringLiteral("veskft_f_ag_h.ini")), QByteArray());
  EXPECT_EQ(Read(QStringLiteral("veskft_s_c_l.ini")), QByteArray("[behavior]\r\nmine = 1\r\n"));
  EXPECT_EQ(Read(QStringLiteral("VESKFT_A_A_A.INI")), QByteArray("written on Windows"));
  EXPECT_FALSE(FilesInFolder().contains(QStringLiteral("veskft_a_a_a.ini")))
      << "no second file beside the one in capitals";
  // The three files already there and 24 new ones. Had the name in capitals not counted as
  // present, there would be 28.
  EXPECT_EQ(FilesInFolder().size(), 27);
}

TEST_F(CreateTemplates, WithAllPresentWritesNothing) {
  ASSERT_TRUE(tavrin::files::CreateFileTypeTemplates());
  int writes = 0;
  // Set after the first run, so just the second is counted. Returning true refuses the step, so an
  // attempt would show in the count as well as in the result.
  platform::files::SetFaultRule([&](platform::files::Op, const QString&) {
    ++writes;
    return true;
  });
  EXPECT_TRUE(tavrin::files::CreateFileTypeTemplates());
  EXPECT_EQ(writes, 0);
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(CreateTemplates, AFolderThatRefusesWritingGivesOneMessageAndNoTemplate) {
  struct Case {
    const char* name;
    platform::files::Op op;
  };
  for (const Case& c :
       {Case{"refused create", platform::files::Op::Write}, Case{"refused rename", platform::files::Op::Rename}}) {
    // Emptied for each case, so the count of one message belongs to this run alone, though 27
    // templates were due.
    dialogs_->Clear();
    // A refused rename strikes after the content has been written under a temporary name, so the
    // empty folder below shows that this file is removed again.
    platform::files::SetFaultRule([&](platform::files::Op op, const QString&) { return op == c.op; });
    EXPECT_FALSE(tavrin::files::CreateFileTypeTemplates()) << c.name;
    ASSERT_EQ(dialogs_->shown().size(), 1) << c.name;
    EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(QStringLiteral("70\nPermission denied\n\n"))) << c.name;
    EXPECT_EQ(dialogs_->shown()[0].title, tavrin::AppTitle + QStringLiteral("Error")) << c.name;
    EXPECT_TRUE(FilesInFolder().isEmpty()) << c.name << ": no template, no temporary file";
  }
}

TEST_F(CreateTemplates, OneRefusedTemplateLeavesTheOthersWholeAndIsTriedAgainLater) {
  // The rule goes by the path and ignores the kind of step, so this one template fails while the
  // run carries on with the other 26.
  platform::files::SetFaultRule(
      [](platform::files::Op op, const QString& path) { return path.endsWith(QLatin1String("veskft_s_a_l.ini")); });
  EXPECT_FALSE(tavrin::files::CreateFileTypeTemplates());
  EXPECT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(FilesInFolder().size(), 26);
  EXPECT_FALSE(FilesInFolder().contains(QStringLiteral("veskft_s_a_l.ini")));
  for (const FileTypeCodes& t : AllFileTypes())
    if (FileTypeTemplateName(t) != QLatin1String("veskft_s_a_l.ini")) {
      EXPECT_EQ(Read(FileTypeTemplateName(t)), Expected(t));
    }

  // An empty rule lifts the refusal. The 26 written templates count as present, so the second run
  // has one left to write.
  platform::files::SetFaultRule({});
  EXPECT_TRUE(tavrin::files::CreateFileTypeTemplates());
  EXPECT_EQ(Read(QStringLiteral("veskft_s_a_l.ini")), Expected({"s", "a", "l"}));
}

// The missing folder is reported once for the whole run, not once per template.
TEST_F(CreateTemplates, WithoutASimulationFolderWritesNothingAndSaysSoOnce) {
  tavrin::SimFolder.clear();
  EXPECT_FALSE(tavrin::files::CreateFileTypeTemplates());
  EXPECT_EQ(dialogs_->shown().size(), 1);
  EXPECT_TRUE(FilesInFolder().isEmpty());
}

// Writing a single template overwrites what is there, unlike CreateFileTypeTemplates, which leaves
// existing files alone.
TEST_F(CreateTemplates, WritingOneTemplateReplacesItAndRefusesUnknownCodes) {
  Write(QStringLiteral("veskft_f_c_a.ini"), "old");
  EXPECT_TRUE(tavrin::files::WriteFileTypeTemplate("f", "c", "a"));
  EXPECT_EQ(Read(QStringLiteral("veskft_f_c_a.ini")), Expected({"f", "c", "a"}));

  EXPECT_FALSE(tavrin::files::WriteFileTypeTemplate("F", "c", "a")) << "codes are compared exactly";
  EXPECT_FALSE(tavrin::files::WriteFileTypeTemplate("f", "x", "a"));
  // One message for each refused call. The folder still holds just the first template, so the bad
  // codes produced no file name of their own.
  EXPECT_EQ(dialogs_->shown().size(), 2);
  EXPECT_EQ(FilesInFolder(), QStringList({QStringLiteral("veskft_f_c_a.ini")}));
}

}  // namespace
