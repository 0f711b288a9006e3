#include "web/tagattributes.h"

#include <libxml/HTMLparser.h>
#include <libxml/chvalid.h>
#include <libxml/parserInternals.h>

#include <QByteArrayView>
#include <algorithm>
#include <climits>
#include <cstring>

namespace tavrin::web {

namespace {

// The HTML parser's blanks: a form feed is not one.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsLetter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The names of tags and attributes as the HTML parser reads them: a letter,
// "_", ":" or "." first, then letters, digits and ":-_.", 100 at most (the
// rest of a longer name is read as the next name).
constexpr qsizetype kMaxHtmlName = 100;
bool StartsHtmlName(char c) { return IsLetter(c) || c == '_' || c == ':' || c == '.'; }
bool InHtmlName(char c) { return StartsHtmlName(c) || IsDigit(c) || c == '-'; }

qsizetype HtmlNameEnd(const char* p, qsizetype n, qsizetype i) {
  const qsizetype from = i;
  while (i < n && i - from < kMaxHtmlName && InHtmlName(p[i])) ++i;
  return i;
}

qsizetype SkipBlanks(const char* p, qsizetype n, qsizetype i) {
  while (i < n && IsBlank(p[i])) ++i;
  return i;
}

// One character of UTF-8 as the parser decodes it. Malformed UTF-8 (a
// continuation byte first, a sequence cut short, a longer form than the
// character needs) is read a byte at a time, each byte the character of its
// value, as the parser reads it.
int CharAt(const char* p, qsizetype n, qsizetype i, int* length) {
  const auto at = [&](qsizetype k) { return i + k < n ? static_cast<unsigned char>(p[i + k]) : 0; };
  const auto follows = [&](qsizetype k) { return (at(k) & 0xc0) == 0x80; };
  const unsigned char b = at(0);
  *length = 1;
  if (!(b & 0x80) || !(b & 0x40) || !follows(1)) return b;
  int c = 0;
  int size = 2;
  if ((b & 0xe0) != 0xe0) {
    c = (b & 0x1f) << 6 | (at(1) & 0x3f);
  } else if (!follows(2)) {
    return b;
  } else if ((b & 0xf0) != 0xf0) {
    c = (b & 0x0f) << 12 | (at(1) & 0x3f) << 6 | (at(2) & 0x3f);
    size = 3;
  } else if ((b & 0xf8) != 0xf0 || !follows(3)) {
    return b;
  } else {
    c = (b & 0x07) << 18 | (at(1) & 0x3f) << 12 | (at(2) & 0x3f) << 6 | (at(3) & 0x3f);
    size = 4;
  }
  // The least each length holds: a longer form is malformed.
  constexpr int kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[size]) return b;
  *length = size;
  return c;
}

// The end of a name as the parser reads those of processing instructions and
// declarations (XML names, letters of any script); `i` itself when none starts there.
qsizetype XmlNameEnd(const char* p, qsizetype n, qsizetype i) {
  const qsizetype from = i;
  while (i < n) {
    int length = 1;
    const int c = CharAt(p, n, i, &length);
    const bool letter = xmlIsLetter(c) || c == '_' || c == ':';
    if (i == from ? !letter
                  : !(letter || xmlIsDigitQ(c) || c == '.' || c == '-' || xmlIsCombiningQ(c) || xmlIsExtenderQ(c)))
      break;
    i += length;
  }
  return i;
}

bool StartsWithNoCase(QByteArrayView html, qsizetype at, const char* what) {
  const auto size = qsizetype(std::strlen(what));
  return html.size() - at >= size && qstrnicmp(html.data() + at, size, what, size) == 0;
}

// The first of `to` at or after `from`, else the end; a NUL ends the parser's
// reading there too when `nulEnds`.
qsizetype Find(const char* p, qsizetype n, qsizetype from, char to, bool nulEnds) {
  while (from < n && p[from] != to && !(nulEnds && p[from] == '\0')) ++from;
  return from;
}

// Past a quoted literal of a declaration (to its quote, or where a NUL stops the parser).
qsizetype Literal(const char* p, qsizetype n, qsizetype i) {
  if (i >= n || (p[i] != '"' && p[i] != '\'')) return i;
  const qsizetype end = Find(p, n, i + 1, p[i], true);
  return end < n && p[end] != '\0' ? end + 1 : end;
}

// The end of a document type declaration as the parser reads it: its name, a
// SYSTEM or PUBLIC identifier whose quoted literals may hold ">", then on to ">".
qsizetype DoctypeEnd(QByteArrayView html, qsizetype i) {
  const char* p = html.data();
  const qsizetype n = html.size();
  i = SkipBlanks(p, n, i + 9);
  i = SkipBlanks(p, n, XmlNameEnd(p, n, i));
  if (StartsWithNoCase(html, i, "SYSTEM")) {
    i = Literal(p, n, SkipBlanks(p, n, i + 6));
  } else if (StartsWithNoCase(html, i, "PUBLIC")) {
    i = SkipBlanks(p, n, Literal(p, n, SkipBlanks(p, n, i + 6)));
    i = Literal(p, n, i);
  }
  i = Find(p, n, SkipBlanks(p, n, i), '>', true);
  return i < n && p[i] == '>' ? i + 1 : i;
}

// Whether a script or style element is closed by the tag its text starts
// with (a body or frameset closes a style, a noscript a script): the parser
// looks at that tag's name before it reads the text.
bool ClosedAtOnce(QByteArrayView html, qsizetype i, bool script) {
  const char* p = html.data();
  if (i + 1 >= html.size() || p[i] != '<' || !(IsLetter(p[i + 1]) || p[i + 1] == '_' || p[i + 1] == ':')) return false;
  qsizetype end = i + 1;
  while (end < html.size() && end - i - 1 < kMaxHtmlName && InHtmlName(p[end]) && p[end] != '.') ++end;
  const QByteArrayView next(p + i + 1, end - i - 1);
  const auto is = [&](const char* what) {
    return qstrnicmp(next.data(), next.size(), what, qsizetype(std::strlen(what))) == 0;
  };
  return script ? is("noscript") : is("body") || is("frameset");
}

// Where the text of a script or style element ends: at its end tag, whatever
// the case of its letters (the parser reads no tags before it either).
qsizetype RawTextEnd(QByteArrayView html, qsizetype from, QByteArrayView name) {
  const char* p = html.data();
  for (qsizetype i = from; i + 1 < html.size(); ++i)
    if (p[i] == '<' && p[i + 1] == '/' && html.size() - i - 2 >= name.size() &&
        qstrnicmp(p + i + 2, name.size(), name.data(), name.size()) == 0)
      return i;
  return html.size();
}

}  // namespace

namespace {

// The pass: `seen`, when given, gets each start tag as it is read.
QByteArray Pass(const QByteArray& html, int most, QList<TagAsRead>* seen) {
  const char* p = html.constData();
  const qsizetype n = html.size();
  QByteArray out;        // made at the first drop only
  qsizetype copied = 0;  // the markup before this is in `out`
  // The markup from `from` to `to` goes, `instead` in its place.
  const auto drop = [&](qsizetype from, qsizetype to, QByteArrayView instead = {}) {
    if (out.isNull()) out.reserve(n);
    out.append(p + copied, from - copied);
    out.append(instead);
    copied = to;
  };
  qsizetype i = 0;
  // Only blanks, comments and processing instructions so far: a document
  // type declaration here is the document's own.
  bool prologue = true;
  while (i < n) {
    const void* open = std::memchr(p + i, '<', size_t(n - i));
    if (!open) break;
    if (prologue && SkipBlanks(p, n, i) != static_cast<const char*>(open) - p) prologue = false;
    i = static_cast<const char*>(open) - p;
    const QByteArrayView rest(p + i, n - i);
    if (!rest.startsWith("<!--") && !rest.startsWith("<?") && !StartsWithNoCase(html, i, "<!DOCTYPE")) prologue = false;
    if (rest.startsWith("<!--")) {
      // Ended by "-->" or by "--!>", as the parser ends it.
      qsizetype end = html.indexOf("--", i + 4);
      while (end >= 0 && end + 2 < n && p[end + 2] != '>' && !(p[end + 2] == '!' && end + 3 < n && p[end + 3] == '>'))
        end = html.indexOf("--", end + 1);
      i = end < 0 || end + 2 >= n ? n : end + (p[end + 2] == '>' ? 3 : 4);
      continue;
    }
    if (StartsWithNoCase(html, i, "<!DOCTYPE")) {
      i = DoctypeEnd(html, i);
      // One inside the document is read where the parser reads content,
      // which takes a "<" right after it as text unless a comment, a
      // processing instruction or a start tag begins there.
      if (!prologue && i + 1 < n && p[i] == '<' && p[i + 1] != '?' && !IsLetter(p[i + 1]) &&
          !QByteArrayView(p + i, n - i).startsWith("<!--"))
        ++i;
      prologue = false;
      continue;
    }
    if (rest.startsWith("<?")) {
      // A processing instruction runs to ">" when a name follows; else the
      // parser reads "<?" as text.
      const qsizetype name = XmlNameEnd(p, n, i + 2);
      i = name == i + 2 ? i + 2 : Find(p, n, name, '>', false) + 1;
      continue;
    }
    if (rest.startsWith("</")) {
      // An end tag with a name runs to ">", whatever is between.
      if (i + 2 >= n || !StartsHtmlName(p[i + 2])) {
        i += 2;
        continue;
      }
      i = Find(p, n, HtmlNameEnd(p, n, i + 2), '>', true) + 1;
      continue;
    }
    if (i + 1 >= n || !IsLetter(p[i + 1])) {
      ++i;
      continue;
    }
    const qsizetype nameStart = ++i;
    i = HtmlNameEnd(p, n, i);
    const QByteArrayView name(p + nameStart, i - nameStart);
    if (seen) seen->append({name.toByteArray().toLower(), {}});
    int attributes = 0;
    qsizetype kept = i;    // the end of the tag's name or of its last attribute within the bound
    bool unquoted = false;  // that attribute ends with a value without quotes
    const auto tagGoesOn = [&] {
      return i < n && p[i] != '\0' && p[i] != '>' && !(p[i] == '/' && i + 1 < n && p[i + 1] == '>');
    };
    i = SkipBlanks(p, n, i);
    while (tagGoesOn()) {
      if (!StartsHtmlName(p[i])) {
        // Not a name: the parser passes over it to a blank or the tag's end,
        // a quote in it quoting nothing.
        while (tagGoesOn() && !IsBlank(p[i])) ++i;
        i = SkipBlanks(p, n, i);
        continue;
      }
      const qsizetype attributeName = i;
      i = HtmlNameEnd(p, n, i);
      // The parser keeps the first of a name repeated in a tag.
      if (const QByteArray named = QByteArray(p + attributeName, i - attributeName).toLower();
          seen && !seen->last().attributes.contains(named))
        seen->last().attributes.append(named);
      bool value = false;
      qsizetype j = SkipBlanks(p, n, i);
      if (j < n && p[j] == '=') {
        j = SkipBlanks(p, n, j + 1);
        if (j < n && (p[j] == '"' || p[j] == '\'')) {
          i = Find(p, n, j + 1, p[j], true);
          if (i < n && p[i] != '\0') ++i;
        } else {
          value = true;
          for (i = j; i < n && p[i] != '\0' && !IsBlank(p[i]) && p[i] != '>';) ++i;
        }
      }
      if (++attributes <= most) {
        kept = i;
        unquoted = value;
      }
      i = SkipBlanks(p, n, i);
    }
    // Past the bound, all up to the tag's end goes: what the parser passed
    // over would otherwise join the last name kept. A value without quotes
    // keeps the blank that ends it before "/>".
    if (attributes > most) drop(unquoted && i + 1 < n && p[i] == '/' ? kept + 1 : kept, i);
    const bool empty = i + 1 < n && p[i] == '/';  // "/>": an element without content
    if (i < n && p[i] != '\0') i += empty ? 2 : 1;
    const bool script = qstrnicmp(name.data(), name.size(), "script", 6) == 0;
    if (empty || !(script || qstrnicmp(name.data(), name.size(), "style", 5) == 0)) continue;
    // Before the parser reads the text, it reads the end tags the text starts
    // with, and a tag that closes the element: an end tag of another name
    // (which may close it, by what holds it) goes, so that the text is the
    // element's whatever holds it.
    qsizetype from = i;  // with the "</" passed over before it, which the parser drops too
    bool ended = false;
    while (i + 1 < n && p[i] == '<' && p[i + 1] == '/') {
      if (i + 2 >= n || !StartsHtmlName(p[i + 2])) {
        i += 2;
        continue;
      }
      const qsizetype nameEnd = HtmlNameEnd(p, n, i + 2);
      if (qstrnicmp(p + i + 2, nameEnd - i - 2, name.data(), name.size()) == 0) {
        ended = true;
        break;
      }
      const qsizetype end = Find(p, n, nameEnd, '>', true);
      drop(from, end < n && p[end] == '>' ? end + 1 : end);
      i = from = copied;
    }
    if (ended || ClosedAtOnce(html, i, script)) continue;
    // The parser stops the text at "</" and the element's name, but only its
    // own end tag, the name read whole, ends it: one that only begins with it
    // ("</style.>") is read as an end tag of another name, which may close
    // the element, and the parser then reads on as at the text's start. It
    // becomes a blank, so that the text goes on after it: nothing joins
    // across it, and the text never starts with what followed it.
    for (i = RawTextEnd(html, i, name); i < n && HtmlNameEnd(p, n, i + 2) - i - 2 != name.size();
         i = RawTextEnd(html, i, name)) {
      const qsizetype end = Find(p, n, HtmlNameEnd(p, n, i + 2), '>', true);
      drop(i, end < n && p[end] == '>' ? end + 1 : end, " ");
      i = copied;
    }
  }
  if (out.isNull()) return html;
  out.append(p + copied, n - copied);
  return out;
}

}  // namespace

QByteArray DropAttributesPast(const QByteArray& html, int most) { return Pass(html, most, nullptr); }

QList<TagAsRead> StartTagsAsRead(const QByteArray& html) {
  QList<TagAsRead> seen;
  Pass(html, INT_MAX, &seen);
  return seen;
}

int MostParsedAttributes(const QByteArray& html) {
  const int options = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER;
  xmlDocPtr tree = htmlReadMemory(html.constData(), static_cast<int>(html.size()), nullptr, "UTF-8", options);
  int most = 0;
  for (xmlNodePtr node = tree ? xmlDocGetRootElement(tree) : nullptr; node;) {
    if (node->type == XML_ELEMENT_NODE) {
      int count = 0;
      for (xmlAttrPtr a = node->properties; a; a = a->next) ++count;
      most = std::max(most, count);
    }
    // Depth first, without recursion.
    if (node->children) {
      node = node->children;
      continue;
    }
    while (node && !node->next) node = node->parent && node->parent->type != XML_DOCUMENT_NODE &&
                                         node->parent->type != XML_HTML_DOCUMENT_NODE ? node->parent : nullptr;
    if (node) node = node->next;
  }
  if (tree) xmlFreeDoc(tree);
  return most;
}

}  // namespace tavrin::web
