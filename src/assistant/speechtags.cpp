/*
 * Splits a tagged text into word segments, bookmarks and pauses, in the order they occur.
 * ParseSpeech gathers plain characters and flushes them to Builder before a tag that changes the
 * output, so that words and marks keep their order. Builder holds a pending emphasis until a word
 * comes to use it up, and joins neighbouring words into one segment with spoken and written forms
 * side by side.
 */
#include "assistant/speechtags.h"

namespace tavrin::assistant {

namespace {

// Digits up to the next backslash; false when anything else comes first or
// the number does not fit.
bool ReadNumber(const QString& text, qsizetype from, qsizetype& end, int& value) {
  qsizetype i = from;
  while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) ++i;
  // Nine digits at most, so the value fits an int. In "\mrk=12\" reading starts at 5, stops at the
  // backslash at 7 and sets end to 8.
  if (i == from || i >= text.size() || text[i] != QLatin1Char('\\') || i - from > 9) return false;
  value = text.mid(from, i - from).toInt();
  end = i + 1;
  return true;
}

// A double-quoted form from `from`; end is just past the closing quote.
bool ReadQuoted(const QString& text, qsizetype from, qsizetype& end, QString& value) {
  if (from >= text.size() || text[from] != QLatin1Char('"')) return false;
  const qsizetype close = text.indexOf(QLatin1Char('"'), from + 1);
  if (close < 0) return false;
  value = text.mid(from + 1, close - from - 1);
  // A backslash inside the quotes is refused, so an unclosed quote cannot swallow a following tag.
  if (value.contains(QLatin1Char('\\'))) return false;
  end = close + 1;
  return true;
}

bool StartsWithTag(const QString& text, qsizetype at, const char* name) {
  return text.mid(at, qsizetype(qstrlen(name))).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

class Builder {
 public:
  void Text(const QString& spoken, const QString& written) {
    Segment& s = Words();
    s.spoken += spoken;
    if (!emphasis_) {
      Append(s, written, false);
      return;
    }
    // The emphasised word: the first word after any blanks.
    qsizetype i = 0;
    while (i < written.size() && written[i].isSpace()) ++i;
    // Blanks alone do not use up the emphasis; it waits for the next text that has a word.
    if (i == written.size()) {
      Append(s, written, false);
      return;
    }
    qsizetype j = i;
    while (j < written.size() && !written[j].isSpace()) ++j;
    // With emphasis pending, " big dog" becomes a plain " ", a bold "big" and a plain " dog".
    Append(s, written.left(i), false);
    Append(s, written.mid(i, j - i), true);
    Append(s, written.mid(j), false);
    emphasis_ = false;
  }
  void Mapped(const QString& spoken, const QString& written) {
    Segment& s = Words();
    s.spoken += spoken;
    // A mapped form is emphasised as a whole, even when it has several words.
    Append(s, written, emphasis_);
    emphasis_ = false;
  }
  void Emphasis() { emphasis_ = true; }
  void Mark(Segment::Kind kind, int value) {
    Segment s;
    s.kind = kind;
    s.value = value;
    out_.append(s);
  }
  QList<Segment> Take() { return std::move(out_); }

 private:
  Segment& Words() {
    // A mark ends the running segment, so words after it open a new one. The reference returned
    // holds until out_ is next appended to.
    if (out_.isEmpty() || out_.back().kind != Segment::Kind::Words) out_.append(Segment{});
    return out_.back();
  }
  static void Append(Segment& s, const QString& text, bool bold) {
    if (text.isEmpty()) return;
    if (!s.written.isEmpty() && s.written.back().bold == bold)
      s.written.back().text += text;
    else
      s.written.append(Run{text, bold});
  }
  QList<Segment> out_;
  bool emphasis_ = false;
};

}  // namespace

QString Segment::Written() const {
  QString s;
  for (const Run& r : written) s += r.text;
  return s;
}

QString Segment::WrittenHtml() const {
  QString s;
  for (const Run& r : written) {
    // Escaping comes before the bold tags are added, or they would be escaped as well.
    const QString t = r.text.toHtmlEscaped();
    s += r.bold ? QStringLiteral("<b>") + t + QStringLiteral("</b>") : t;
  }
  return s;
}

QList<Segment> ParseSpeech(const QString& text) {
  Builder b;
  QString plain;
  auto flush = [&] {
    if (!plain.isEmpty()) b.Text(plain, plain);
    plain.clear();
  };
  qsizetype i = 0;
  while (i < text.size()) {
    if (text[i] != QLatin1Char('\\')) {
      plain += text[i++];
      continue;
    }
    qsizetype end = 0;
    int n = 0;
    if (StartsWithTag(text, i, "\\mrk=") && ReadNumber(text, i + 5, end, n)) {
      flush();
      b.Mark(Segment::Kind::Bookmark, n);
    } else if (StartsWithTag(text, i, "\\pau=") && ReadNumber(text, i + 5, end, n)) {
      flush();
      b.Mark(Segment::Kind::Pause, n);
    } else if (StartsWithTag(text, i, "\\emp\\")) {
      flush();
      b.Emphasis();
      end = i + 5;
    } else if (StartsWithTag(text, i, "\\ctx=")) {
      const qsizetype close = text.indexOf(QLatin1Char('\\'), i + 5);
      if (close < 0 || close == i + 5) {
        // Just the backslash is taken as text and scanning resumes behind it, so a well-formed tag
        // further on is still recognised.
        plain += text[i++];
        continue;
      }
      // No flush here: the text on both sides of a context joins up, "a\ctx=x\b" giving "ab".
      end = close + 1;
    } else if (StartsWithTag(text, i, "\\map=")) {
      QString spoken, written;
      qsizetype a = 0, c = 0;
      // In "\map="a"="b"\" the first form ends at 8, on the equals sign, the second at 12, on the
      // closing backslash, and end becomes 13.
      if (ReadQuoted(text, i + 5, a, spoken) && a < text.size() && text[a] == QLatin1Char('=') &&
          ReadQuoted(text, a + 1, c, written) && c < text.size() && text[c] == QLatin1Char('\\')) {
        flush();
        b.Mapped(spoken, written);
        end = c + 1;
      } else {
        plain += text[i++];
        continue;
      }
    } else {
      plain += text[i++];
      continue;
    }
    i = end;
  }
  flush();
  return b.Take();
}

}  // namespace tavrin::assistant
