/*
 * Checks how ParseSpeech cuts a line of speech into words, bookmarks and pauses. Well-formed lines
 * are compared through Describe, which flattens the segments into short strings, so a failure
 * shows the whole split at once. Malformed ones are compared with the raw segment, which must hold
 * the input unchanged. The last test puts both kinds in one line.
 */
#include "assistant/speechtags.h"

#include <gtest/gtest.h>

namespace tavrin::assistant {
namespace {

using Kind = Segment::Kind;

// One line per segment: "words <spoken>|<written>", "mark N", "pause N".
QStringList Describe(const QString& text) {
  QStringList out;
  for (const Segment& s : ParseSpeech(text)) {
    // Both texts go into one arg call, so a "%2" inside the spoken words is not taken for a
    // placeholder.
    if (s.kind == Kind::Words) out << QStringLiteral("words %1|%2").arg(s.spoken, s.WrittenHtml());
    if (s.kind == Kind::Bookmark) out << QStringLiteral("mark %1").arg(s.value);
    if (s.kind == Kind::Pause) out << QStringLiteral("pause %1").arg(s.value);
  }
  return out;
}

// Only bookmarks and pauses split the words; the other tags change them in place. With \Map the
// first string is spoken and the second written, \Emp bolds the next word in the written form
// only, even a lone dash, and \Ctx leaves nothing behind.
TEST(SpeechTags, WellFormedTagsInAnyCase) {
  struct Case {
    const char* text;
    QStringList expected;
  } cases[] = {
      {"Do you wish to overwrite\\mrk=1\\ the files?",
       {"words Do you wish to overwrite|Do you wish to overwrite", "mark 1", "words  the files?| the files?"}},
      {"\\MRK=58\\\\Mrk=2\\", {"mark 58", "mark 2"}},
      {"As I was saying,\\pau=800\\ again",
       {"words As I was saying,|As I was saying,", "pause 800", "words  again| again"}},
      {"\\PAU=1000\\", {"pause 1000"}},
      {"- hachoo!\\emp\\ - excuse me!", {"words - hachoo! - excuse me!|- hachoo! <b>-</b> excuse me!"}},
      {"\\Emp\\ really <sure>", {"words  really <sure>| <b>really</b> &lt;sure&gt;"}},
      {"mail \\Ctx=E-mail\\me@example.org", {"words mail me@example.org|mail me@example.org"}},
      {"Welcome to \\Map=\"Tavrin\"=\"Tavrin\"\\!", {"words Welcome to Tavrin!|Welcome to Tavrin!"}},
      {"Hi from \\map=\"Vesk\"=\"Vesk!\"\\ today", {"words Hi from Vesk today|Hi from Vesk! today"}},
      {"", {}},
  };
  // An empty line gives no segments at all, not one with empty words.
  for (const Case& c : cases) EXPECT_EQ(Describe(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Cut or malformed tags are said and shown as they stand: never a bookmark,
// never a pause (a cut "\mrk=1" must not bring up the commit prompt).
TEST(SpeechTags, MalformedTagsStayText) {
  const char* cases[] = {
      "overwrite\\mrk=1", "\\mrk=\\",           "\\mrk=x\\",   "\\mrk=1x\\", "\\mrk 1\\",
      "\\mrk=-1\\",       "\\mrk=1234567890\\", "\\pau=\\",    "\\pau=1",    "\\emp",
      "\\Map=\"a\"\\",    "\\Map=\"a\"=\"b\"",  "\\Map=a=b\\", "\\Map=\"a",  "\\foo\\",
      "\\Ctx=\\",         "\\Ctx=E-mail",       "trailing \\", "\\\\",       "\\mrk=\xd9\xa1\\",
  };
  for (const char* c : cases) {
    const QString text = QString::fromUtf8(c);
    const auto segments = ParseSpeech(text);
    // Stops the test here, since reading segments[0] of an empty list would be out of range.
    ASSERT_EQ(segments.size(), 1) << c;
    EXPECT_EQ(segments[0].kind, Kind::Words) << c;
    EXPECT_EQ(segments[0].spoken, text) << c;
    EXPECT_EQ(segments[0].Written(), text) << c;
  }
}

TEST(SpeechTags, AMalformedTagDoesNotSwallowAWellFormedOneAfterIt) {
  EXPECT_EQ(Describe(QStringLiteral("a\\mrk=\\b\\mrk=2\\")),
            (QStringList{QStringLiteral("words a\\mrk=\\b|a\\mrk=\\b"), QStringLiteral("mark 2")}));
}

}  // namespace
}  // namespace tavrin::assistant
