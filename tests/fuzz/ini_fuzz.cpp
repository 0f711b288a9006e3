// Fuzzes the INI engine over arbitrary bytes.
//
// An input is a file body followed by one request:
//   body \x01 section \x01 key \x01 value
// The three fields are split off from the right, so the body may hold any
// byte (\x01 included); missing fields are empty. A plain file with no \x01
// is all body and only exercises parsing and reading.
//
// Besides the one request, a run of several writes (the request, the names
// of the body's own lines, a new section) goes through ini::Editor and through
// one file replacement, and must give what the writes one by one give; and
// GetIniValue's cleaning of the value read is checked against its rules.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <cstdint>
#include <optional>

#include "app/inifile.h"
#include "fuzzcheck.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/vb.h"

namespace {

constexpr char kFieldSeparator = '\x01';

struct Request {
  QByteArray body, section, key, value;
};

Request Split(const QByteArray& input) {
  Request r;
  QByteArray rest = input;
  QByteArray* fields[] = {&r.value, &r.key, &r.section};
  for (QByteArray* field : fields) {
    qsizetype at = rest.lastIndexOf(kFieldSeparator);
    if (at < 0) break;
    *field = rest.mid(at + 1);
    rest.truncate(at);
  }
  r.body = rest;
  return r;
}

bool HasLineBreakOrNul(const QByteArray& s) { return s.contains('\r') || s.contains('\n') || s.contains('\0'); }

// The read rule: the engine's own trim at both ends, then the cut.
QByteArray ExpectedRead(const QByteArray& value) {
  return platform::ini::TrimSpace(value).left(platform::ini::kMaxValueLength);
}

QByteArray SwapAsciiCase(const QByteArray& s) {
  QByteArray out = s;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool IsLineStart(const QByteArray& s, qsizetype at) {
  if (at == 0) return true;
  if (s[at - 1] == '\n') return true;
  return s[at - 1] == '\r' && (at == s.size() || s[at] != '\n');
}

// Whether s[from, from + length) is one whole line with its line end (or the
// file's unterminated last line).
bool IsOneLine(const QByteArray& s, qsizetype from, qsizetype length) {
  QByteArray text = s.mid(from, length);
  qsizetype eol = text.endsWith("\r\n") ? 2 : (text.endsWith('\r') || text.endsWith('\n')) ? 1 : 0;
  if (eol == 0 && from + length != s.size()) return false;
  QByteArray inner = text.left(text.size() - eol);
  return !inner.isEmpty() && !inner.contains('\r') && !inner.contains('\n');
}

// Whether `out` is `in` with `insert` put at a line start in place of
// `removed` bytes (zero, or one whole line): every other byte kept.
bool IsOneEdit(const QByteArray& in, const QByteArray& out, const QByteArray& insert, qsizetype removed) {
  if (in.size() - removed + insert.size() != out.size()) return false;
  qsizetype prefix = 0;
  while (prefix < in.size() && prefix < out.size() && in[prefix] == out[prefix]) ++prefix;
  for (qsizetype at = 0; at <= std::min(prefix, in.size() - removed); ++at) {
    if (!IsLineStart(in, at)) continue;
    if (out.mid(at, insert.size()) != insert) continue;
    if (out.mid(at + insert.size()) != in.mid(at + removed)) continue;
    if (removed > 0 && !IsOneLine(in, at, removed)) continue;
    return true;
  }
  return false;
}

// A written key either replaced its old line, went in after a line of its
// section, or came at the end of the file under a new header.
bool IsExpectedEdit(const QByteArray& in, const QByteArray& out, const Request& r, bool keyWasThere) {
  const QByteArray keyLine = platform::ini::TrimSpace(r.key) + '=' + r.value + "\r\n";
  if (keyWasThere) {
    qsizetype removed = in.size() + keyLine.size() - out.size();
    return removed > 0 && IsOneEdit(in, out, keyLine, removed);
  }
  const bool unterminated = !in.isEmpty() && !in.endsWith('\r') && !in.endsWith('\n');
  const QByteArray lead = unterminated ? QByteArray("\r\n") : QByteArray();
  const QByteArray header = '[' + r.section + "]\r\n";
  return IsOneEdit(in, out, keyLine, 0) || out == in + lead + keyLine || out == in + lead + header + keyLine;
}

void CheckLines(const QByteArray& body) {
  const QList<QByteArray> lines = platform::files::SplitLines(body);
  QByteArray joined, withoutBreaks;
  for (const QByteArray& l : lines) {
    FUZZ_CHECK(!l.contains('\r') && !l.contains('\n'));
    joined += l;
  }
  qsizetype ends = 0;
  for (qsizetype i = 0; i < body.size(); ++i) {
    if (body[i] == '\n' && i > 0 && body[i - 1] == '\r') continue;
    if (body[i] == '\r' || body[i] == '\n')
      ++ends;
    else
      withoutBreaks += body[i];
  }
  FUZZ_CHECK(joined == withoutBreaks);
  const bool unterminated = !body.isEmpty() && !body.endsWith('\r') && !body.endsWith('\n');
  FUZZ_CHECK(lines.size() == ends + (unterminated ? 1 : 0));
  const QByteArray crlf = platform::files::JoinLinesCrLf(lines);
  FUZZ_CHECK(platform::files::SplitLines(crlf) == lines);
  if (ends == body.count("\r\n") && !unterminated) FUZZ_CHECK(crlf == body);
}

QString ScratchFolder() {
  static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/ini_fuzz-XXXXXX"));
  FUZZ_CHECK(dir.isValid());
  return dir.path();
}

void CheckCleaning(const Request& r, const std::optional<QByteArray>& raw, const QString& path);

void CheckFiles(const Request& r, const std::optional<QByteArray>& before, const std::optional<QByteArray>& written,
                const std::optional<QByteArray>& readAfter) {
  const QString folder = ScratchFolder();
  const QString path = folder + QStringLiteral("/ai.ini");
  // Through a rename, as the program replaces files: the parsed-file cache
  // must notice the new file.
  platform::files::WriteAtomic(path, r.body);
  FUZZ_CHECK(platform::ini::ReadValue(path, r.section, r.key) == before);
  CheckCleaning(r, before, path);

  const int rc = platform::ini::WriteValue(path, r.section, r.key, r.value);
  FUZZ_CHECK(rc == (written ? 0 : platform::vb::ErrInvalidCall));
  FUZZ_CHECK(platform::files::ReadAll(path) == (written ? *written : r.body));
  if (written) FUZZ_CHECK(platform::ini::ReadValue(path, r.section, r.key) == readAfter);

  const QString missing = folder + QStringLiteral("/missing.ini");
  FUZZ_CHECK(platform::ini::WriteValue(missing, r.section, r.key, r.value) == platform::vb::ErrFileNotFound);
  FUZZ_CHECK(!QFile::exists(missing));
}

// Several writes drawn from the input: the request, the request again with
// another value, each of the first key lines of the body under the section
// above it (blanks and case changed), and a key of a section the file lacks.
QList<platform::ini::KeyValue> Writes(const Request& r) {
  QList<platform::ini::KeyValue> out{{r.section, r.key, r.value}, {r.section, r.key, r.value + "2"}};
  QByteArray section;
  int taken = 0;
  for (const QByteArray& line : platform::files::SplitLines(r.body)) {
    const QByteArray t = platform::ini::TrimSpace(line);
    if (t.startsWith('[') && t.contains(']')) {
      section = t.mid(1, t.indexOf(']') - 1);
    } else if (t.contains('=') && taken < 6) {
      out.append({' ' + SwapAsciiCase(section) + ' ', t.left(t.indexOf('=')), r.value + QByteArray::number(taken)});
      ++taken;
    }
  }
  out.append({r.section + "_new", "k", r.value});
  out.append({r.section, "k", ""});
  return out;
}

// Many writes through one Editor, and through WriteValues' one replacement,
// give the bytes the writes give one by one.
void CheckEditor(const Request& r) {
  const QList<platform::ini::KeyValue> writes = Writes(r);
  platform::ini::Editor editor(r.body);
  QByteArray expected = r.body;
  QList<platform::ini::KeyValue> accepted;
  for (const platform::ini::KeyValue& w : writes) {
    const std::optional<QByteArray> next = platform::ini::Document::Parse(expected).Write(w.section, w.key, w.value);
    FUZZ_CHECK(editor.Write(w.section, w.key, w.value) == next.has_value());
    if (next) {
      expected = *next;
      accepted.append(w);
    }
    FUZZ_CHECK(editor.bytes() == expected);
    const platform::ini::Document doc = platform::ini::Document::Parse(expected);
    for (const platform::ini::KeyValue& probe : writes)
      FUZZ_CHECK(editor.Read(probe.section, probe.key) == doc.Read(probe.section, probe.key));
  }
  if (accepted.isEmpty()) return;
  const QString path = ScratchFolder() + QStringLiteral("/many.ini");
  platform::files::WriteAtomic(path, r.body);
  FUZZ_CHECK(platform::ini::WriteValues(path, accepted) == 0);
  FUZZ_CHECK(platform::files::ReadAll(path) == expected);
  // One refused write among them: the file stays as it was.
  platform::files::WriteAtomic(path, r.body);
  QList<platform::ini::KeyValue> refused = accepted;
  refused.append({r.section, "k\n[x]", r.value});
  FUZZ_CHECK(platform::ini::WriteValues(path, refused) == platform::vb::ErrInvalidCall);
  FUZZ_CHECK(platform::files::ReadAll(path) == r.body);
}

// GetIniValue's cleaning of the raw text the engine read: the comment after
// a ";" past the first character goes, then blanks at both ends and a
// trailing run of blanks and tabs; what stays is a piece of the raw text, and
// cleaning it again changes nothing.
void CheckCleaning(const Request& r, const std::optional<QByteArray>& raw, const QString& path) {
  const QString section = QString::fromLatin1(r.section), key = QString::fromLatin1(r.key);
  const QString value = tavrin::GetIniValue(section, key, path);
  if (!raw) {
    FUZZ_CHECK(value == tavrin::NotFound);
    return;
  }
  const QString text = QString::fromLatin1(*raw);
  FUZZ_CHECK(text.contains(value));
  FUZZ_CHECK(!value.startsWith(QLatin1Char(' ')) && !value.endsWith(QLatin1Char(' ')) &&
             !value.endsWith(QLatin1Char('\t')));
  const qsizetype semicolon = text.indexOf(QLatin1Char(';'));
  if (semicolon >= 1) FUZZ_CHECK(!value.contains(QLatin1Char(';')) && text.left(semicolon).contains(value));
  // No comment cut: only the end changed.
  if (semicolon <= 0) FUZZ_CHECK(text.startsWith(value));
  // Once more from a file that holds the cleaned value.
  const QString again = ScratchFolder() + QStringLiteral("/clean.ini");
  platform::files::WriteAtomic(again, "[s]\r\nk=" + value.toLatin1() + "\r\n");
  FUZZ_CHECK(tavrin::GetIniValue(QStringLiteral("s"), QStringLiteral("k"), again) == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnsureApplication();  // GetIniValue lets pending events run
  const Request r = Split(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  CheckLines(r.body);

  const platform::ini::Document doc = platform::ini::Document::Parse(r.body);
  FUZZ_CHECK(doc.bytes() == r.body);
  const std::optional<QByteArray> before = doc.Read(r.section, r.key);
  if (before) {
    FUZZ_CHECK(before->size() <= platform::ini::kMaxValueLength);
    FUZZ_CHECK(!before->contains('\r') && !before->contains('\n') && (before->isEmpty() || !platform::ini::IsSpace(before->front())));
  }
  // Names match without regard to ASCII case and to blanks around the section.
  FUZZ_CHECK(doc.Read(' ' + SwapAsciiCase(r.section) + ' ', SwapAsciiCase(r.key)) == before);

  const bool writable = platform::ini::Document::IsWritable(r.section, r.key, r.value);
  if (HasLineBreakOrNul(r.section) || HasLineBreakOrNul(r.key) || HasLineBreakOrNul(r.value) || r.section.contains(']'))
    FUZZ_CHECK(!writable);

  const std::optional<QByteArray> written = doc.Write(r.section, r.key, r.value);
  FUZZ_CHECK(written.has_value() == writable);
  std::optional<QByteArray> readAfter;
  if (written) {
    const platform::ini::Document after = platform::ini::Document::Parse(*written);
    readAfter = after.Read(r.section, r.key);
    FUZZ_CHECK(readAfter == ExpectedRead(r.value));
    FUZZ_CHECK(IsExpectedEdit(r.body, *written, r, before.has_value()));
    // Writing the same value again changes nothing.
    FUZZ_CHECK(after.Write(r.section, r.key, r.value) == written);
  }

  CheckFiles(r, before, written, readAfter);
  CheckEditor(r);
  return 0;
}
