#include "web/tagattributes.h"

#include <QByteArrayView>
#include <cstring>

namespace tavrin::web {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsLetter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

bool NameIs(QByteArrayView name, const char* what) {
  return qstrnicmp(name.data(), name.size(), what, qsizetype(std::strlen(what))) == 0;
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

QByteArray DropAttributesPast(const QByteArray& html, int most) {
  const char* p = html.constData();
  const qsizetype n = html.size();
  QByteArray out;        // made at the first drop only
  qsizetype copied = 0;  // the markup before this is in `out`
  const auto drop = [&](qsizetype from, qsizetype to) {
    if (out.isNull()) out.reserve(n);
    out.append(p + copied, from - copied);
    copied = to;
  };
  qsizetype i = 0;
  while (i < n) {
    const void* open = std::memchr(p + i, '<', size_t(n - i));
    if (!open) break;
    i = static_cast<const char*>(open) - p;
    if (QByteArrayView(p + i, n - i).startsWith("<!--")) {
      const qsizetype end = html.indexOf("-->", i + 4);
      i = end < 0 ? n : end + 3;
      continue;
    }
    if (i + 1 >= n || !IsLetter(p[i + 1])) {
      ++i;
      continue;
    }
    const qsizetype nameStart = ++i;
    while (i < n && !IsBlank(p[i]) && p[i] != '/' && p[i] != '>') ++i;
    const QByteArrayView name(p + nameStart, i - nameStart);
    int attributes = 0;
    qsizetype kept = i;   // the end of the tag's name or of its last attribute
    bool slash = false;   // the tag ends "/>": an element without content
    while (i < n && p[i] != '>') {
      if (IsBlank(p[i]) || p[i] == '/') {
        slash = p[i++] == '/';
        continue;
      }
      // A name of at least one character, then perhaps "=" and a value.
      slash = false;
      ++i;
      while (i < n && !IsBlank(p[i]) && p[i] != '=' && p[i] != '>' && p[i] != '/') ++i;
      qsizetype j = i;
      while (j < n && IsBlank(p[j])) ++j;
      if (j < n && p[j] == '=') {
        ++j;
        while (j < n && IsBlank(p[j])) ++j;
        if (j < n && (p[j] == '"' || p[j] == '\'')) {
          const void* close = std::memchr(p + j + 1, p[j], size_t(n - j - 1));
          i = close ? static_cast<const char*>(close) - p + 1 : n;
        } else {
          for (i = j; i < n && !IsBlank(p[i]) && p[i] != '>';) ++i;
        }
      }
      if (++attributes > most) drop(kept, i);
      kept = i;
    }
    if (i < n) ++i;  // the tag's ">"
    if (!slash && (NameIs(name, "script") || NameIs(name, "style"))) i = RawTextEnd(html, i, name);
  }
  if (out.isNull()) return html;
  out.append(p + copied, n - copied);
  return out;
}

}  // namespace tavrin::web
