// Fuzzes the assistant's speech tags over arbitrary text.
//
// Checked: a bookmark or a pause comes only from a whole, well-formed tag of
// the text; a text without tags is said and shown as it stands; the written
// runs never hold an empty run or two runs of the same weight side by side;
// the balloon's HTML holds no markup but its own bold; and a text with its
// backslashes taken out (as the lessons put in texts read from files) fires
// nothing.
#include <QString>
#include <cstdint>

#include "assistant/speechtags.h"
#include "fuzzcheck.h"

using tavrin::assistant::ParseSpeech;
using tavrin::assistant::Segment;

namespace {

qsizetype CountTags(const QString& text, QLatin1String tag) { return text.count(tag, Qt::CaseInsensitive); }

void CheckSegments(const QString& text, const QList<Segment>& segments) {
  qsizetype bookmarks = 0, pauses = 0, written = 0;
  for (qsizetype i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    if (s.kind == Segment::Kind::Words) {
      // Words next to words are one segment.
      FUZZ_CHECK(i == 0 || segments[i - 1].kind != Segment::Kind::Words);
      for (qsizetype r = 0; r < s.written.size(); ++r) {
        FUZZ_CHECK(!s.written[r].text.isEmpty());
        FUZZ_CHECK(r == 0 || s.written[r].bold != s.written[r - 1].bold);
      }
      written += s.Written().size();
      QString html = s.WrittenHtml();
      html.remove(QLatin1String("<b>")).remove(QLatin1String("</b>"));
      FUZZ_CHECK(!html.contains(QLatin1Char('<')) && !html.contains(QLatin1Char('>')));
    } else {
      FUZZ_CHECK(s.value >= 0);
      FUZZ_CHECK(s.spoken.isEmpty() && s.written.isEmpty());
      ++(s.kind == Segment::Kind::Bookmark ? bookmarks : pauses);
    }
  }
  FUZZ_CHECK(bookmarks <= CountTags(text, QLatin1String("\\mrk=")));
  FUZZ_CHECK(pauses <= CountTags(text, QLatin1String("\\pau=")));
  // Nothing is shown that the text did not hold.
  FUZZ_CHECK(written <= text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QList<Segment> segments = ParseSpeech(text);
  CheckSegments(text, segments);

  if (!text.contains(QLatin1Char('\\'))) {
    // No tag: one stretch of words, said and shown as written.
    FUZZ_CHECK(segments.size() == (text.isEmpty() ? 0 : 1));
    if (!text.isEmpty()) FUZZ_CHECK(segments[0].spoken == text && segments[0].Written() == text);
  }

  QString stripped = text;
  stripped.remove(QLatin1Char('\\'));
  for (const Segment& s : ParseSpeech(stripped)) FUZZ_CHECK(s.kind == Segment::Kind::Words);
  return 0;
}
