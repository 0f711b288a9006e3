// The default global AI file as written to disk, held against the shipped
// layout line by line, and read back the way the simulation reads it.
#include "defaults/defaultaifile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <set>

#include "app/inifile.h"
#include "expectedaifile.h"
#include "platform/files.h"
#include "platform/vb.h"
#include "support/fixtures.h"

namespace {

using tavrin::defaults::WriteDefaultAIFile;

// A key line or alternative taken apart: ";"-prefixed key, blanks after "=",
// value, column of the comment's ";" and the description.
struct ParsedKeyLine {
  // Keeps the leading ";" of an alternative, which is how callers tell it from the active key of
  // the same name.
  QString key;
  int gap = 0;
  QString value;
  // Counted from 1, like the columns in the expected table.
  int column = 0;
  QString comment;
};

// Returns nothing for a line of any other shape. A title such as "; text" fails because a key
// character must follow the ";" directly, and a value needs a decimal point with one to eight
// digits after it.
std::optional<ParsedKeyLine> ParseKeyLine(const QString& line) {
  static const QRegularExpression re(QStringLiteral("^(;?[a-z0-9_]+) =( +)(-?[0-9]+\\.[0-9]{1,8})( +); (\\S.*)$"));
  const auto m = re.match(line);
  if (!m.hasMatch()) return std::nullopt;
  return ParsedKeyLine{m.captured(1), int(m.capturedLength(2)), m.captured(3), int(m.capturedStart(5)) - 1,
                       m.captured(5)};
}

class DefaultAIFileTest : public testsupport::TempFolderTest {
 protected:
  // Every test in this fixture starts with a newly written orvo_ai.ini in its folder, held both as
  // raw bytes and as lines.
  void SetUp() override {
    TempFolderTest::SetUp();
    path_ = Path(QStringLiteral("orvo_ai.ini"));
    WriteDefaultAIFile(path_);
    bytes_ = Read(QStringLiteral("orvo_ai.ini"));
    // Splitting at the line feed leaves the carriage return on each line; endsWith gives true,
    // counted as 1, when there is one to cut. A line without it passes unnoticed here, so line
    // ends are checked on bytes_ instead.
    for (const QByteArray& l : bytes_.split('\n')) lines_.append(QString::fromLatin1(l).chopped(l.endsWith('\r')));
    if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();  // after the last CR LF
  }

  // Takes line numbers from 1. A number past the end gives an empty string, so a file that is too
  // short shows up as failed comparisons and not as an index error.
  QString Line(int number) const { return lines_.value(number - 1); }

  // Description per active key, as the file gives it.
  QHash<QString, QString> CommentsByKey(bool alternatives) const {
    // Names that stand in several sections share one entry and the last one read wins. Lines that
    // do not parse are left out, so a damaged line can show up as a missing key.
    QHash<QString, QString> out;
    for (const auto& row : expected::kKeyLines) {
      const bool isAlternative = row.key[0] == ';';
      if (isAlternative != alternatives) continue;
      if (const auto parsed = ParseKeyLine(Line(row.line))) out.insert(parsed->key, parsed->comment);
    }
    return out;
  }

  QString path_;
  // The file exactly as read from disk, for the checks that the split lines can no longer answer.
  QByteArray bytes_;
  QStringList lines_;
};

TEST_F(DefaultAIFileTest, Has326LinesEachEndedByCrLfAndNoEmptyLastLine) {
  EXPECT_EQ(bytes_.count("\r\n"), 326);
  // With all three counts equal, each CR belongs to a CR LF pair and so does each LF.
  EXPECT_EQ(bytes_.count('\r'), 326) << "no lone CR";
  EXPECT_EQ(bytes_.count('\n'), 326) << "no lone LF";
  EXPECT_TRUE(bytes_.endsWith("-- 1.475 * ONE_G\r\n"));
  EXPECT_FALSE(bytes_.endsWith("\r\n\r\n"));
  ASSERT_EQ(lines_.size(), 326);
  // Besides the line ends only printable ASCII is allowed, 32 to 126, so tabs and accented letters
  // fail. The assertion stops at the first bad byte instead of reporting each one.
  for (char c : bytes_) ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c < 127)) << "byte " << int(c);
}

TEST_F(DefaultAIFileTest, EveryLineStandsWhereTheShippedFilePutsIt) {
  ASSERT_EQ(lines_.size(), 326);
  // Collects the line numbers from both expected lists, so that a line named by neither is noticed
  // at the end.
  std::set<int> covered;
  for (const auto& row : expected::kOtherLines) {
    covered.insert(row.line);
    EXPECT_EQ(Line(row.line), QLatin1String(row.text)) << "line " << row.line;
  }
  QString section;
  QHash<int, QString> sectionOfLine;
  for (int n = 1; n <= 326; ++n) {
    // Cuts "[ " from the front and " ]" from the end, so "[ behavior ]" becomes "behavior". The
    // name then holds for each following line until the next header.
    if (Line(n).startsWith(QLatin1String("[ "))) section = Line(n).mid(2).chopped(2);
    sectionOfLine.insert(n, section);
  }
  for (const auto& row : expected::kKeyLines) {
    covered.insert(row.line);
    const auto parsed = ParseKeyLine(Line(row.line));
    // Has to stop the test, because the checks below read the parsed parts.
    ASSERT_TRUE(parsed) << "line " << row.line << ": " << Line(row.line).toStdString();
    EXPECT_EQ(parsed->key, QLatin1String(row.key)) << "line " << row.line;
    EXPECT_EQ(parsed->value, QLatin1String(row.value)) << "line " << row.line;
    EXPECT_EQ(parsed->column, row.column) << "line " << row.line;
    EXPECT_EQ(parsed->gap, row.line == 15 ? 2 : 1) << "line " << row.line;
    EXPECT_EQ(sectionOfLine.value(row.line), QLatin1String(row.section)) << "line " << row.line;
  }
  // A line missing from both lists would leave the set short, and its text would otherwise go
  // unchecked.
  EXPECT_EQ(covered.size(), 326u) << "the two lists together name every line once";
  // Spells out the odd line in full, with its two blanks after "=" and three before the ";". The
  // description comes from the file itself, so only the layout and the value are tested here.
  EXPECT_EQ(Line(15), QStringLiteral("dlong_speed_dropoff_coeff =  0.000000   ; ") +
                          CommentsByKey(false).value("dlong_speed_dropoff_coeff"));
}

TEST_F(DefaultAIFileTest, LineKindsAddUp) {
  int stars = 0, titles = 0, headers = 0, keys = 0, alternatives = 0, blanks = 0;
  // The order of the branches matters: a row of stars also begins with "; " and must be caught
  // before the titles, and titles must be caught before the alternatives, whose ";" is followed
  // directly by the key.
  for (const QString& l : lines_) {
    if (l.isEmpty())
      ++blanks;
    else if (l == QStringLiteral("; *************************************"))
      ++stars;
    else if (l.startsWith(QLatin1Char('[')))
      ++headers;
    else if (l.startsWith(QLatin1String("; ")))
      ++titles;
    else if (l.startsWith(QLatin1Char(';')))
      ++alternatives;
    else
      ++keys;
  }
  // The six counts add up to the whole file: 6 + 7 + 15 + 266 + 9 + 23 = 326.
  EXPECT_EQ(stars, 6);
  EXPECT_EQ(titles, 3 + 4);
  EXPECT_EQ(headers, 15);
  EXPECT_EQ(keys, 266);
  EXPECT_EQ(alternatives, 9);
  EXPECT_EQ(blanks, 23);
}

TEST_F(DefaultAIFileTest, ReaderFindsEveryKeyValueAndNoAlternative) {
  for (const auto& row : expected::kKeyLines) {
    if (row.key[0] == ';') continue;
    // Values are compared as text, so the number of decimals counts. The reader must also drop the
    // blanks and the description around the value.
    EXPECT_EQ(tavrin::GetIniValue(QLatin1String(row.section), QLatin1String(row.key), path_), QLatin1String(row.value))
        << row.section << "/" << row.key;
  }
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Written out by hand, apart from the expected table. "dlat_trans_time" appears with different
  // values to show that the section is respected, and "0.1" beside "0.10" shows that the value's
  // text is not normalized.
  const Case cases[] = {
      {"GP", "nominal_traction_circle", "0.0111540"},  // not the alternative above it
      {"physics", "alt_accel_k1", "0.070000"},
      {"basic_line_transition", "dlat_trans_time", "4.000000"},
      {"entering_pits", "dlat_trans_time", "0.000000"},
      {"entering_pit_stall", "dlat_trans_time", "108.000000"},
      {"leaving_pit_stall", "dlat_trans_time", "108.000000"},
      {"behavior", "dlong_speed_dropoff_coeff", "0.000000"},
      {"entering_pits", "switch_to_cornering_dlat_velocity", "0.1"},
      {"leaving_pits", "switch_to_cornering_dlat_velocity", "0.10"},
      {"magic", "improve_up_amt", "0.00500000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tavrin::GetIniValue(QLatin1String(c.section), QLatin1String(c.key), path_), QLatin1String(c.value))
        << c.section << "/" << c.key;
}

TEST_F(DefaultAIFileTest, DescriptionsFollowTheirRules) {
  EXPECT_EQ(Line(107),
            QStringLiteral("parameter_table_magic_number = 1234.000000  ; magic # for integrity check--DO NOT MODIFY"));
  const QHash<QString, QString> comments = CommentsByKey(false);
  // The 266 active key lines use only 170 different names, because the line sections repeat many
  // of them.
  EXPECT_EQ(comments.size(), 170) << "one description per key name";
  EXPECT_EQ(comments.value("mechanical_failure_chance"),
            QStringLiteral("chance in 10000 (!!) per ACTIVE AI car for induced problem/failure each interval"));
  EXPECT_EQ(comments.value("n_ai_cars"),
            QStringLiteral("overrides # of AI cars set in UI (use -1.0 to ignore this override)"));
  EXPECT_EQ(comments.value("nominal_max_accel"), QStringLiteral("accel. in meters/tick^2 (1G = 0.007562)"));
  for (const char* key :
       {"log_spreadsheet_tcircle", "log_spreadsheet_telemetry", "override_difficulty_hype", "signal_induced_problems"})
    EXPECT_TRUE(comments.value(key).endsWith(QLatin1String("(0.0 = no, 1.0 = yes)"))) << key;
  EXPECT_TRUE(comments.value("global_speed_override").endsWith(QLatin1String("(0.0 = stopped, 1.0 = normal)")));
  EXPECT_TRUE(comments.value("disable_random_modifiers").endsWith(QLatin1String("(0.0 = modifiers allowed)")));
  for (const char* key : {"max_practice_pit_wait", "min_practice_pit_wait", "start_practice_pit_wait"})
    EXPECT_TRUE(comments.value(key).contains(QLatin1String("SECONDS"))) << key;
  EXPECT_TRUE(comments.value("nominal_traction_circle").endsWith(QLatin1String("-- 1.475 * ONE_G")));
  EXPECT_TRUE(comments.value("base_race_start_hiatus").contains(QLatin1String("ticks")));
  for (const char* key : {"base_brake_lock_chance", "base_missed_gear_chance"})
    EXPECT_TRUE(comments.value(key).contains(QLatin1String("chance in 100"))) << key;

  // Counted so that the check on the prefix cannot pass simply because no such key was found.
  int unusedCount = 0;
  for (auto it = comments.begin(); it != comments.end(); ++it) {
    if (it.key().startsWith(QLatin1String("start_session_chance_"))) {
      ++unusedCount;
      EXPECT_TRUE(it.value().startsWith(QLatin1String("[unused for Orvo] "))) << it.key().toStdString();
    }
    if (it.key().startsWith(QLatin1String("cornering_"))) {
      EXPECT_EQ(it.value(), QStringLiteral("cornering param")) << it.key().toStdString();
    }
  }
  EXPECT_EQ(unusedCount, 7);

  // A key name carries one description wherever it stands.
  for (const auto& row : expected::kKeyLines) {
    if (row.key[0] == ';') continue;
    // The hash holds one description for each name, so comparing every line with it shows that all
    // the lines sharing a name agree.
    EXPECT_EQ(ParseKeyLine(Line(row.line))->comment, comments.value(row.key)) << "line " << row.line;
  }
  // Alternatives repeat their key's description, except two.
  const QHash<QString, QString> alternatives = CommentsByKey(true);
  // Alternatives are stored with their ";", so they must be looked up with it.
  EXPECT_EQ(alternatives.value(";braking_efficiency_coeff"), QStringLiteral("VALUE USED FOR LEARNING ALGORITHM"));
  EXPECT_TRUE(alternatives.value(";nominal_traction_circle").endsWith(QLatin1String("-- 1.45 * ONE_G")));
  for (auto it = alternatives.begin(); it != alternatives.end(); ++it) {
    if (it.key() == QLatin1String(";braking_efficiency_coeff") || it.key() == QLatin1String(";nominal_traction_circle"))
      continue;
    // Dropping the leading ";" gives the name of the active key whose description must match.
    EXPECT_EQ(it.value(), comments.value(it.key().mid(1))) << it.key().toStdString();
  }
}

TEST_F(DefaultAIFileTest, ARefusedWriteLeavesTheOldFileWhole) {
  const QString target = Write(QStringLiteral("ai_mine.ini"), "[ behavior ]\r\nmine = 1\r\n");
  // Makes every rename fail. The rule is set only once orvo_ai.ini and the target are in place, so
  // the refusal falls on the write under test.
  platform::files::SetFaultRule(
      [](platform::files::Op op, const QString&) { return op == platform::files::Op::Rename; });
  try {
    WriteDefaultAIFile(target);
    FAIL() << "the refused write was not raised";
  } catch (const platform::vb::Error& e) {
    // The refused rename must reach the caller as a permission error, not as a silent return.
    EXPECT_EQ(e.number(), platform::vb::ErrPermissionDenied);
  }
  EXPECT_EQ(testsupport::ReadBytes(target), QByteArray("[ behavior ]\r\nmine = 1\r\n"));
  // orvo_ai.ini is there from SetUp. Hidden files are listed as well, so a leftover temporary file
  // with a hidden name would also be seen.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({QStringLiteral("ai_mine.ini"), QStringLiteral("orvo_ai.ini")}))
      << "no temporary file left";
}

}  // namespace
