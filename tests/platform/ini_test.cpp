#include "platform/ini.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <utime.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QProcess>

#include "platform/files.h"
#include "platform/vb.h"
#include "support/fixtures.h"

namespace {

using testsupport::TempFolderTest;

// A file the way the simulation writes them: inner blanks in headers,
// comments after values, one key in several sections, no final line end.
const QByteArray kSimFile =
    "; global AI values\r\n"
    "[ behavior ]\r\n"
    "avoid_time_coeff = 1.500000        ; how long to avoid\r\n"
    "aggression=0.75\r\n"
    "empty =\r\n"
    "spaced    =    12.5   \r\n"
    "tabbed = \t12.5\t\t\r\n"
    "tab_aligned =\t\t0.9\r\n"
    "tab_inside = 1\t; a\t comment \t\r\n"
    "quoted = \t\"Odile\"\t\r\n"
    "commented = ;abc\r\n"
    "; ignored = 1\r\n"
    "no equals sign here\r\n"
    "\r\n"
    "[physics]\r\n"
    "avoid_time_coeff = 2.000000\r\n"
    "Mixed_Case = 7\r\n"
    "avoid_time_coeff = 3.0 ; a second line for the same key is never read\r\n"
    "\r\n"
    "[ follow_line ]\r\n"
    "avoid_time_coeff = 4.0";

struct ReadCase {
  const char* section;
  const char* key;
  std::optional<QByteArray> raw;
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, FindsTheRawValue) {
  const auto doc = platform::ini::Document::Parse(kSimFile);
  const auto& c = GetParam();
  EXPECT_EQ(doc.Read(c.section, c.key), c.raw) << c.section << "/" << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    SimulationFile, IniReadTest,
    ::testing::Values(
        ReadCase{"behavior", "avoid_time_coeff", QByteArray("1.500000        ; how long to avoid")},
        ReadCase{" behavior ", "avoid_time_coeff", QByteArray("1.500000        ; how long to avoid")},
        ReadCase{"BEHAVIOR", "Aggression", QByteArray("0.75")},
        ReadCase{"physics", "avoid_time_coeff", QByteArray("2.000000")},  // keys belong to their section
        ReadCase{"follow_line", "avoid_time_coeff", QByteArray("4.0")},   // last line without line end
        ReadCase{"physics", "mixed_case", QByteArray("7")}, ReadCase{"behavior", "empty", QByteArray("")},
        ReadCase{"behavior", "spaced", QByteArray("12.5")},
        // Blanks and tabs go at both ends, as the platform's profile function
        // (and so the simulation) reads them; inside they stay, quotes too.
        ReadCase{"behavior", "tabbed", QByteArray("12.5")}, ReadCase{"behavior", "tab_aligned", QByteArray("0.9")},
        ReadCase{"behavior", "tab_inside", QByteArray("1\t; a\t comment")},
        ReadCase{"behavior", "quoted", QByteArray("\"Odile\"")}, ReadCase{"behavior", "commented", QByteArray(";abc")},
        ReadCase{"behavior", "ignored", std::nullopt},  // a comment line is no key
        ReadCase{"behavior", "no equals sign here", std::nullopt}, ReadCase{"behavior", "Mixed_Case", std::nullopt},
        ReadCase{"missing", "aggression", std::nullopt}, ReadCase{"", "aggression", std::nullopt}));

TEST(IniDocument, LineEndsOfEveryKindAndLongValues) {
  for (const QByteArray& eol : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
    const auto doc = platform::ini::Document::Parse("[a]" + eol + "k=1" + eol + "[b]" + eol + "k=2" + eol);
    EXPECT_EQ(doc.Read("a", "k"), QByteArray("1"));
    EXPECT_EQ(doc.Read("b", "k"), QByteArray("2"));
  }
  const QByteArray longValue(300, 'x');
  EXPECT_EQ(platform::ini::Document::Parse("[a]\nk=" + longValue).Read("a", "k"), QByteArray(249, 'x'));
  // The first of two sections with one name is the one that counts.
  EXPECT_EQ(platform::ini::Document::Parse("[a]\nk=1\n[a]\nk=2\nj=3\n").Read("a", "j"), std::nullopt);
  // Keys before any section belong to none.
  EXPECT_EQ(platform::ini::Document::Parse("k=1\n[a]\n").Read("a", "k"), std::nullopt);
}

// The file read the plain way, line by line: the first header of the name,
// then the first key line of the name up to the next header.
std::optional<QByteArray> ReadLineByLine(const QByteArray& file, const QByteArray& section, const QByteArray& key) {
  const auto folded = [](const QByteArray& s) { return platform::ini::TrimSpace(s).toLower(); };
  bool inSection = false, sectionSeen = false;
  for (const QByteArray& line : platform::files::SplitLines(file)) {
    const QByteArray t = platform::ini::TrimSpace(line);
    if (t.startsWith('[') && t.contains(']')) {
      if (inSection) return std::nullopt;
      inSection = !sectionSeen && folded(t.mid(1, t.indexOf(']') - 1)) == folded(section);
      sectionSeen = sectionSeen || inSection;
    } else if (inSection && !t.startsWith(';') && t.contains('=') && folded(t.left(t.indexOf('='))) == folded(key)) {
      return platform::ini::TrimSpace(t.mid(t.indexOf('=') + 1)).left(platform::ini::kMaxValueLength);
    }
  }
  return std::nullopt;
}

// Every name a tricky file holds, asked as written, in other letter cases and
// with blanks around it, and in every section of the file, is found where the
// plain reading finds it: repeated sections and keys, one key in many
// sections, keys before any section, names with blanks inside, empty names,
// comments, brackets and "=" in values, and files large enough that the
// index grows several times.
TEST(IniDocument, ReadsWhatAPlainReadingOfTheLinesFinds) {
  QByteArray many = "[many]\r\n";
  for (int i = 0; i < 300; ++i) many += "Key" + QByteArray::number(i) + " = " + QByteArray::number(i * 7) + "\r\n";
  many += "[Many]\r\nkey1=shadowed\r\n[other]\r\nKEY1=other\r\n";
  const QByteArray files[] = {kSimFile,
                              many,
                              "k=1\n[a]\nk=2\n[b]\n[a]\nk=3\nj=4\n",
                              "[a]\r\n=empty\r\n two words = x = y \r\n;k=1\r\n [ a ] = no header\r\n[]\r\nk=5",
                              "[ s p ]\rK=1\rk=2\r\t[\tt\t]\tjunk\rk\t=\t[v]\r[u\r\nk=6\n",
                              "[x]\n\n\n;[y]\n[y\nk=1\n[Y]\nK=2\n"};
  for (const QByteArray& file : files) {
    const auto doc = platform::ini::Document::Parse(file);
    QList<QByteArray> sections{"", "missing"}, keys{"", "missing", "k"};
    for (const QByteArray& line : platform::files::SplitLines(file)) {
      const QByteArray t = platform::ini::TrimSpace(line);
      if (t.startsWith('[') && t.contains(']')) sections.append(t.mid(1, t.indexOf(']') - 1));
      if (t.contains('=')) keys.append(t.left(t.indexOf('=')));
    }
    for (const QByteArray& section : sections)
      for (const QByteArray& key : keys)
        for (const auto& [s, k] : {std::pair(section, key), std::pair(" " + section.toUpper() + "\t", "\t" + key.toUpper())})
          ASSERT_EQ(doc.Read(s, k), ReadLineByLine(file, s, k)) << file.left(30).constData() << " [" << s.constData()
                                                                 << "] " << k.constData();
  }
}

struct WriteCase {
  const char* name;
  QByteArray before;
  const char* section;
  const char* key;
  const char* value;
  QByteArray after;
};

class IniWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteTest, ChangesOnlyWhatItMust) {
  const auto& c = GetParam();
  const auto out = platform::ini::Document::Parse(c.before).Write(c.section, c.key, c.value);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, c.after);
  EXPECT_EQ(platform::ini::Document::Parse(*out).Read(c.section, c.key), QByteArray(c.value));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, IniWriteTest,
    ::testing::Values(
        WriteCase{"ReplaceKeepsOtherBytes", "[ a ]\r\nk = 1   ; c\r\nj=2\n", " a ", "k", "5", "[ a ]\r\nk=5\r\nj=2\n"},
        WriteCase{"ReplaceInTheRightSection", "[a]\r\nk=1\r\n[b]\r\nk=1\r\n", "b", "K", "9",
                  "[a]\r\nk=1\r\n[b]\r\nK=9\r\n"},
        WriteCase{"ReplaceLastLineWithoutEnd", "[a]\nk=1", "a", "k", "2", "[a]\nk=2\r\n"},
        WriteCase{"InsertAfterLastNonBlankLine", "[a]\r\nk=1\r\n\r\n[b]\r\n", "a", "j", "2",
                  "[a]\r\nk=1\r\nj=2\r\n\r\n[b]\r\n"},
        WriteCase{"InsertIntoEmptySection", "[a]\r\n\r\n[b]\r\n", "a", "j", "2", "[a]\r\nj=2\r\n\r\n[b]\r\n"},
        WriteCase{"InsertAtEndWithoutLineEnd", "[a]\nk=1", "a", "j", "2", "[a]\nk=1\r\nj=2\r\n"},
        WriteCase{"NewSectionAppendedAsPassed", "[a]\r\nk=1", " behavior ", "j", "0.5",
                  "[a]\r\nk=1\r\n[ behavior ]\r\nj=0.5\r\n"},
        WriteCase{"NewSectionInEmptyFile", "", " s ", "j", "", "[ s ]\r\nj=\r\n"},
        WriteCase{"SectionPassedWithTabsFindsItsOwn", "[x]\r\nk=0\r\n", "\tx ", "k", "1", "[x]\r\nk=1\r\n"},
        WriteCase{"CrOnlyFileKeepsItsLines", "[a]\rk=1\rj=2\r", "a", "j", "3", "[a]\rk=1\rj=3\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The in-memory editor gives after every write the bytes that a write to the
// file and a parse of the result would: replacements, inserts behind blank
// lines, new sections, files without a final line end or with CR or LF only,
// repeated sections, keys before any section, refused names.
TEST(IniEditor, EveryWriteGivesTheBytesOfAWriteAndAParse) {
  const QByteArray files[] = {kSimFile,
                              "",
                              "[a]\rk=1\rj=2\r",
                              "[a]\nk=1",
                              "k=1\n[a]\n",
                              "; only a comment",
                              "[a]\r\nk=1\r\n[A]\r\nk=2\r\nj=3\r\n\r\n \t\r\n",
                              "[a]\n\n\n[b]\n  [ c ]  ; note\nx = 1\n\r\n[a]"};
  const char* const sections[] = {"behavior", " behavior ", "PHYSICS", "a", " A ", "b", " c ", "new one", "\tx ", "a]"};
  const char* const keys[] = {"avoid_time_coeff", "k", "K", "j", " spaced ", "new_key", "x", "=bad", "Mixed_Case"};
  quint32 seed = 12345;
  const auto next = [&](quint32 n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (const QByteArray& file : files) {
    platform::ini::Editor editor(file);
    QByteArray expected = file;
    for (int step = 0; step < 300; ++step) {
      const QByteArray section = sections[next(std::size(sections))];
      const QByteArray key = keys[next(std::size(keys))];
      const QByteArray value = next(5) == 0 ? QByteArray() : QByteArray::number(next(1000));
      const auto written = platform::ini::Document::Parse(expected).Write(section, key, value);
      ASSERT_EQ(editor.Write(section, key, value), written.has_value()) << section.constData() << "/" << key.constData();
      if (written) expected = *written;
      ASSERT_EQ(editor.bytes(), expected) << "step " << step << " of " << file.left(20).constData();
      const QByteArray probe = sections[next(std::size(sections))], probeKey = keys[next(std::size(keys))];
      ASSERT_EQ(editor.Read(probe, probeKey), platform::ini::Document::Parse(expected).Read(probe, probeKey));
    }
  }
}

// Names that an unkeyed FNV-1a (the index's former hash) sends to one slot:
// the low 24 bits of its state (a table of up to 16 million slots) depend
// only on the low 24 bits before, so two 4-letter blocks that agree there
// from one state can stand in for each other, and `stages` such pairs give
// 2^stages names that all agree.
QList<QByteArray> NamesOnOneSlotOfTheOldHash(quint32 state, int stages) {
  constexpr quint32 kLow = 0xFFFFFF;
  constexpr quint64 kBlocks = 26 * 26 * 26 * 26;
  QList<std::pair<QByteArray, QByteArray>> pairs;
  state &= kLow;
  for (int stage = 0; stage < stages; ++stage) {
    QHash<quint32, QByteArray> seen;
    for (quint64 n = 0; n < kBlocks; ++n) {
      QByteArray block(4, 'a');
      quint32 h = state;
      // The blocks in a scattered order: neighbouring blocks never agree.
      for (quint64 i = 0, rest = n * 2654435761u % kBlocks; i < 4; ++i, rest /= 26) {
        block[i] = char('a' + rest % 26);
        h = ((h ^ quint8(block[i])) * 0x1B3u) & kLow;
      }
      if (const auto twin = seen.constFind(h); twin != seen.constEnd()) {
        pairs.append({*twin, block});
        state = h;
        break;
      }
      seen.insert(h, block);
    }
  }
  QList<QByteArray> names;
  for (int choice = 0; choice < (1 << stages); ++choice) {
    QByteArray name;
    for (int stage = 0; stage < stages; ++stage)
      name += (choice >> stage) & 1 ? pairs[stage].second : pairs[stage].first;
    names.append(name);
  }
  return names;
}

// A file of such names (as headers, or as keys of one section) costs the name
// index what a file of ordinary names of the same count costs: the hash is
// keyed afresh for each run, so a file cannot aim at it.
TEST(IniDocument, NamesMadeToShareAHashCostWhatOrdinaryNamesCost) {
  constexpr int kStages = 14;  // 16,384 names
  constexpr quint32 kOffset = 0x84222325u;  // the low half of the former hash's start
  const struct {
    const char* name;
    bool keys;
  } cases[] = {{"section headers", false}, {"keys of one section", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The former hash started from its offset with the section number plus one mixed in (0 for headers).
    const QList<QByteArray> crafted = NamesOnOneSlotOfTheOldHash(kOffset ^ (c.keys ? 1u : 0u), kStages);
    QList<QByteArray> ordinary;
    for (qsizetype i = 0; i < crafted.size(); ++i) ordinary.append("name" + QByteArray::number(i));
    qint64 probes[2] = {};
    for (int kind = 0; kind < 2; ++kind) {
      const QList<QByteArray>& names = kind == 0 ? ordinary : crafted;
      QByteArray file = c.keys ? "[s]\r\n" : "";
      for (const QByteArray& n : names) file += c.keys ? n + "=1\r\n" : "[" + n + "]\r\nk=1\r\n";
      const auto doc = platform::ini::Document::Parse(file);
      for (const QByteArray& n : names) ASSERT_EQ(doc.Read(c.keys ? "s" : n, c.keys ? n : "k"), QByteArray("1"));
      EXPECT_EQ(doc.Read(c.keys ? "s" : "missing", c.keys ? "missing" : "k"), std::nullopt);
      probes[kind] = doc.probes();
    }
    EXPECT_LE(probes[1], 3 * probes[0]) << "ordinary " << probes[0] << ", crafted " << probes[1];
  }
}

// What a parse or an edit holds grows with the file's bytes, never with its
// line count: an edit of a file of 4 million lone CRs, and one of 300,000
// empty sections, hold a few times their size; the parsed-file cache holds at
// most its bound however many large files are read.
TEST(IniMemory, EditsAndTheCacheHoldMemoryBoundedByBytes) {
  const auto heap = [] { return qint64(mallinfo2().uordblks); };
  QByteArray sections;
  for (int i = 0; i < 300'000; ++i) sections += "[s" + QByteArray::number(i) + "]\r\n";
  const struct {
    const char* name;
    QByteArray bytes;
    qsizetype grows;  // a key's line end made CR LF, and a new section
  } files[] = {
      {"4 million CR-only lines", "[a]\rk=1\r" + QByteArray(4'000'000, '\r'), 1 + 10},
      {"300,000 empty sections", "[a]\r\nk=1\r\n" + sections, 10},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const qint64 before = heap();
    platform::ini::Editor editor(f.bytes);
    ASSERT_TRUE(editor.Write("a", "k", "2"));
    ASSERT_TRUE(editor.Write("b", "k", "3"));
    const QByteArray out = editor.bytes();
    EXPECT_EQ(out.size(), f.bytes.size() + f.grows);
    EXPECT_EQ(editor.Read("a", "k"), QByteArray("2"));
    EXPECT_LE(heap() - before, 10 * f.bytes.size()) << "held " << heap() - before;
  }

  QTemporaryDir dir;
  platform::ini::ClearCache();
  const qint64 before = heap();
  for (int i = 0; i < 8; ++i) {
    const QString path = dir.filePath(QStringLiteral("big%1.ini").arg(i));
    testsupport::WriteBytes(path, sections);
    EXPECT_EQ(platform::ini::ReadValue(path, "s299999", "k"), std::nullopt);
    EXPECT_LE(platform::ini::CacheBytes(), 2 * platform::ini::kMaxCacheBytes);
  }
  EXPECT_LE(heap() - before, 2 * platform::ini::kMaxCacheBytes) << "held " << heap() - before;
  platform::ini::ClearCache();
}

TEST(IniDocument, RefusesNamesAndValuesThatWouldBreakTheFile) {
  const auto doc = platform::ini::Document::Parse("[a]\r\nk=1\r\n");
  const struct {
    const char* section;
    const char* key;
    QByteArray value;
  } refused[] = {{"a", "k", "1\r\n[b]"}, {"a", "k", "1\n"}, {"a", "k", QByteArray("1\0", 2)},
                 {"a]x", "k", "1"},      {"a\n", "k", "1"}, {"a", "k\r", "1"},
                 {"a", "", "1"},         {"a", "k=j", "1"}, {"a", ";k", "1"},
                 {"a", "[k", "1"}};
  for (const auto& r : refused) {
    EXPECT_FALSE(platform::ini::Document::IsWritable(r.section, r.key, r.value)) << r.section << "/" << r.key;
    EXPECT_EQ(doc.Write(r.section, r.key, r.value), std::nullopt);
  }
}

class IniFileTest : public TempFolderTest {};

TEST_F(IniFileTest, ReadsAndWritesFilesKeepingEveryOtherByte) {
  const QString path = Write(QStringLiteral("orvo_ai.ini"), kSimFile);
  EXPECT_EQ(platform::ini::ReadValue(path, "physics", "avoid_time_coeff"), QByteArray("2.000000"));
  ASSERT_EQ(platform::ini::WriteValue(path, " physics ", "avoid_time_coeff", "2.5"), 0);
  QByteArray expected = kSimFile;
  expected.replace("avoid_time_coeff = 2.000000\r\n", "avoid_time_coeff=2.5\r\n");
  EXPECT_EQ(Read(QStringLiteral("orvo_ai.ini")), expected);
  EXPECT_EQ(platform::ini::ReadValue(path, "physics", "avoid_time_coeff"), QByteArray("2.5"));
  EXPECT_EQ(platform::ini::ReadValue(Path(QStringLiteral("none.ini")), "a", "k"), std::nullopt);
}

// Every reader of an INI file takes its bytes here: a pipe would block the
// read for good and a huge file would cost its size many times over.
TEST_F(IniFileTest, ReadFileRefusesWhatIsNoSimulationFile) {
  const QString fifo = Path(QStringLiteral("pipe.ini"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString big = Write(QStringLiteral("big.ini"), QByteArray(platform::ini::kMaxFileSize + 1, '\n'));
  const QString fits = Write(QStringLiteral("fits.ini"), QByteArray(platform::ini::kMaxFileSize, '\n'));
  const struct {
    QString path;
    int error;
  } cases[] = {{fifo, platform::vb::ErrPathFileAccess},
               {big, platform::ini::kErrTooLarge},
               {Path(QStringLiteral("none.ini")), platform::vb::ErrFileNotFound}};
  for (const auto& c : cases) {
    try {
      platform::ini::ReadFile(c.path);
      ADD_FAILURE() << c.path.toStdString();
    } catch (const platform::vb::Error& e) {
      EXPECT_EQ(e.number(), c.error) << c.path.toStdString();
      EXPECT_EQ(e.path(), c.path);
    }
  }
  EXPECT_EQ(platform::ini::ReadFile(fits).size(), platform::ini::kMaxFileSize);
  EXPECT_EQ(platform::ini::ReadValue(fifo, "a", "k"), std::nullopt);
}

TEST_F(IniFileTest, ReadsSeeAChangeMadeByAnotherProgram) {
  const QString path = Write(QStringLiteral("a.ini"), "[a]\r\nk=1\r\n");
  EXPECT_EQ(platform::ini::ReadValue(path, "a", "k"), QByteArray("1"));
  // Same size, same modification second: only the finer stamp tells them apart.
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  testsupport::WriteBytes(path, "[a]\r\nk=2\r\n");
  EXPECT_EQ(platform::ini::ReadValue(path, "a", "k"), QByteArray("2"));
  // A file replaced by a rename is a new file even with an old time stamp.
  const QString other = Write(QStringLiteral("b.ini"), "[a]\r\nk=3\r\n");
  struct utimbuf times {
    st.st_atime, st.st_mtime
  };
  ::utime(QFile::encodeName(other).constData(), &times);
  ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
  EXPECT_EQ(platform::ini::ReadValue(path, "a", "k"), QByteArray("3"));
  // A program of its own, in place, at the same size: seen by the first read after it ended.
  ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"),
                                                          QStringLiteral("printf '[a]\\r\\nk=4\\r\\n' 1<>\"$0\""), path}),
            0);
  EXPECT_EQ(platform::ini::ReadValue(path, "a", "k"), QByteArray("4"));
}

TEST_F(IniFileTest, AWriteReportsEveryFailureAndNeverCreatesAFile) {
  const QString path = Write(QStringLiteral("a.ini"), "[a]\r\nk=1\r\n");
  EXPECT_EQ(platform::ini::WriteValue(Path(QStringLiteral("none.ini")), "a", "k", "2"), platform::vb::ErrFileNotFound);
  EXPECT_FALSE(platform::files::FileExists(Path(QStringLiteral("none.ini"))));
  EXPECT_EQ(platform::ini::WriteValue(Path(QStringLiteral("no/a.ini")), "a", "k", "2"), platform::vb::ErrPathNotFound);
  EXPECT_EQ(platform::ini::WriteValue(path, "a", "k", "2\r\n[x]"), platform::vb::ErrInvalidCall);

  platform::files::SetReadOnly(path, true);
  EXPECT_EQ(platform::ini::WriteValue(path, "a", "k", "2"), platform::vb::ErrPermissionDenied);
  platform::files::SetReadOnly(path, false);

  platform::files::SetFaultRule(
      [](platform::files::Op op, const QString&) { return op == platform::files::Op::Write; });
  EXPECT_EQ(platform::ini::WriteValue(path, "a", "k", "2"), platform::vb::ErrPermissionDenied);
  platform::files::SetFaultRule({});
  EXPECT_EQ(Read(QStringLiteral("a.ini")), QByteArray("[a]\r\nk=1\r\n"));
  EXPECT_EQ(platform::ini::ReadValue(path, "a", "k"), QByteArray("1"));
}

}  // namespace

namespace {

class IniCacheTest : public testsupport::TempFolderTest {};

// The cache serves a file nobody changed since it was read or written, so a
// page load reads it from disk once; a change made by another program, even
// in place, at once and at the same size, is seen by the next read.
TEST_F(IniCacheTest, ServesWhatItKnowsAndSeesEveryOtherChange) {
  const QString path = Write(QStringLiteral("a.ini"), "[s]\r\nk=1\r\nm=2\r\n");
  const int before = platform::files::ReadCount(path);
  EXPECT_EQ(platform::ini::ReadValue(path, "s", "k"), QByteArray("1"));
  // Nobody changed it since: each further read is a lookup, not even the change queue is read.
  const int queueReads = platform::files::ChangeQueueReads();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(platform::ini::ReadValue(path, "s", "k"), QByteArray("1"));
  EXPECT_EQ(platform::files::ReadCount(path), before + 1);
  EXPECT_EQ(platform::files::ChangeQueueReads(), queueReads);

  // The program's own write: its bytes are the file, nothing is read back.
  ASSERT_EQ(platform::ini::WriteValue(path, "s", "k", "3"), 0);
  const int afterWrite = platform::files::ReadCount(path);
  EXPECT_EQ(platform::ini::ReadValue(path, "s", "k"), QByteArray("3"));
  EXPECT_EQ(platform::ini::ReadValue(path, "s", "m"), QByteArray("2"));
  EXPECT_EQ(platform::files::ReadCount(path), afterWrite);

  // Another program writes in place, same size, right away.
  QFile other(path);
  ASSERT_TRUE(other.open(QIODevice::ReadWrite));
  const QByteArray bytes = other.readAll();
  other.seek(0);
  other.write(QByteArray(bytes).replace("k=3", "k=4"));
  other.close();
  EXPECT_EQ(platform::ini::ReadValue(path, "s", "k"), QByteArray("4"));
}

}  // namespace
