#pragma once
// The tags inside a text the assistant says: bookmarks (\mrk=N\), pauses
// (\pau=N\), emphasis (\emp\, the next word in bold), mapped words
// (\Map="spoken"="written"\) and contexts (\Ctx=...\, passed over). Tag
// names match in any letter case. A tag that is cut or not well formed stays
// plain text, so a stray "\mrk=1" can never fire a bookmark.
#include <QList>
#include <QString>

namespace tavrin::assistant {

// A stretch of the balloon's text; bold for an emphasised word.
struct Run {
  QString text;
  bool bold = false;
  bool operator==(const Run&) const = default;
};

struct Segment {
  enum class Kind { Words, Bookmark, Pause };
  Kind kind = Kind::Words;
  QString spoken;               // Words: what the voice says
  QList<Run> written;           // Words: what the balloon shows
  int value = 0;                // Bookmark: its number; Pause: milliseconds
  QString Written() const;      // the written runs as plain text
  QString WrittenHtml() const;  // escaped, bold runs in <b>
};

QList<Segment> ParseSpeech(const QString& text);

}  // namespace tavrin::assistant
