#include "platform/settingsstore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/vb.h"

namespace platform::settingsstore {

namespace {

// One file per application in the user's configuration folder; one group per
// section. The settings library reads it (reading takes no lock and writes
// nothing); the store writes it itself, as text, so that a change costs one
// read and one checked, synced replacement and leaves every other byte as it was.
// The library names the file; asking it parses the file, so the name is kept.
QHash<QString, QString>& StoreFiles() {
  static QHash<QString, QString> files;
  return files;
}

QString StoreFile(const QString& app) {
  auto known = StoreFiles().constFind(app);
  if (known != StoreFiles().constEnd()) return *known;
  return StoreFiles()[app] = QSettings(QSettings::IniFormat, QSettings::UserScope, app).fileName();
}

// Earlier versions left drafts named the store's name with one of these, the
// process id and a serial number (no machine's mark: the store's folder is the
// user's own, and only the store's name counts).
constexpr const char* kEarlierDraftMarks[] = {".new", ".tmp"};

// Whether a process of that id runs: its drafts may be in use.
bool Running(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

// How long a change waits for another running copy's change to finish.
int& LockWaitMs() {
  static int ms = 5000;
  return ms;
}

// Each change holds the store's lock (a file beside the store, "<store>.lock"),
// from the read of the store to its replacement, so that two running copies
// never lose each other's change. The store itself cannot carry the lock:
// each change replaces it by another file. A copy that cannot get the lock in
// time changes nothing and says why, naming the store.
class StoreLock {
 public:
  explicit StoreLock(const QString& store) : lock_(store + QStringLiteral(".lock"), LockWaitMs()) {
    if (lock_.locked()) return;
    if (lock_.reason() == filelock::Reason::Busy)
      throw vb::Error(vb::ErrPermissionDenied,
                      QStringLiteral("Permission denied: another copy of the program is changing the settings"))
          .At(store);
    throw vb::Error(vb::ErrPermissionDenied,
                    QStringLiteral("Permission denied: %1. %2").arg(lock_.Problem(), lock_.Remedy()))
        .At(store);
  }

 private:
  filelock::Lock lock_;
};

// ---- The text as the settings reader takes it ----

bool IsHexDigit(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A key or section name: letters, digits, '_', '-' and '.' as they are, '/'
// as '\', anything else as %XX (up to U+00FF) or %UXXXX.
QByteArray EscapeName(const QString& name) {
  static const char kHex[] = "0123456789ABCDEF";
  QByteArray out;
  for (const QChar qc : name) {
    const char16_t c = qc.unicode();
    if (c == '/') {
      out += '\\';
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.') {
      out += char(c);
    } else if (c <= 0xFF) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += "%U";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    }
  }
  return out;
}

// The reader's view of a written name: '\' is '/', %XX and %UXXXX are the
// characters they code, a '%' that codes nothing stands for itself, other
// bytes are UTF-8.
QString UnescapeName(const QByteArray& text) {
  QString out;
  QByteArray plain;
  for (qsizetype i = 0; i < text.size();) {
    const char c = text[i];
    const qsizetype first = c == '%' && i + 1 < text.size() && text[i + 1] == 'U' ? i + 2 : i + 1;
    const qsizetype digits = first == i + 2 ? 4 : 2;
    bool ok = false;
    const uint code = c == '%' && first + digits <= text.size() ? text.mid(first, digits).toUInt(&ok, 16) : 0;
    if (c != '\\' && !ok) {
      plain += c;
      ++i;
      continue;
    }
    out += QString::fromUtf8(plain);
    plain.clear();
    out += c == '\\' ? QChar(u'/') : QChar(char16_t(code));
    i = c == '\\' ? i + 1 : first + digits;
  }
  return out + QString::fromUtf8(plain);
}

// The escapes the reader knows by a letter (and NUL, by its octal number).
const char* NamedEscape(char16_t c) {
  static const struct {
    char16_t c;
    const char* text;
  } kNamed[] = {{'\a', "\\a"}, {'\b', "\\b"}, {'\f', "\\f"}, {'\n', "\\n"},  {'\r', "\\r"},
                {'\t', "\\t"}, {'\v', "\\v"}, {'"', "\\\""}, {'\\', "\\\\"}, {'\0', "\\0"}};
  for (const auto& named : kNamed)
    if (named.c == c) return named.text;
  return nullptr;
}

// A text value as the reader expects it (and as the settings library writes
// it): a leading '@' doubled (the reader takes '@' for a typed value), a text
// holding a NUL marked as a text, '\' and '"' and control characters escaped
// (a hex digit after a numeric escape escaped too, or it would extend it), the
// rest in UTF-8, and the whole in quotes when it holds a list separator, ';'
// or '=', or begins or ends with a blank.
QByteArray EscapeValue(const QString& value) {
  const QString text = value.contains(QChar::Null)          ? QStringLiteral("@String(") + value + QLatin1Char(')')
                       : value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value
                                                            : value;
  QByteArray out;
  bool quote = false, afterNumber = false;
  qsizetype plainFrom = -1;  // a run of plain characters, encoded whole (a surrogate pair stays one)
  auto endPlain = [&](qsizetype to) {
    if (plainFrom >= 0) out += QStringView(text).sliced(plainFrom, to - plainFrom).toUtf8();
    plainFrom = -1;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    quote = quote || c == ';' || c == ',' || c == '=';
    const char* named = NamedEscape(c);
    const bool numeric = (afterNumber && IsHexDigit(c)) || (!named && c < 0x20) || c == '\0';
    if (!named && !numeric) {
      afterNumber = false;
      if (plainFrom < 0) plainFrom = i;
      continue;
    }
    endPlain(i);
    out += c == '\0' || !numeric ? QByteArray(named) : "\\x" + QByteArray::number(uint(c), 16);
    afterNumber = numeric;
  }
  endPlain(text.size());
  if (quote || out.startsWith(' ') || out.endsWith(' ')) out = '"' + out + '"';
  return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One entry as the reader takes it: from its first byte to where the reader
// stops (a line end outside quotes, or a ';' outside quotes that starts a
// comment), with its first '=' outside quotes. Blank and comment lines lie
// between entries; a line end inside quotes or after '\' continues one.
struct Entry {
  qsizetype start = 0, end = 0, equals = -1;
};

bool NextEntry(const QByteArray& d, qsizetype& pos, Entry& e) {
  const qsizetype n = d.size();
  qsizetype start = pos;
  while (start < n && IsSpace(d[start])) ++start;
  qsizetype i = start, equals = -1;
  bool quoted = false, done = false;
  while (i < n && !done) {
    const char c = d[i++];
    if (c == '=') {
      if (!quoted && equals < 0) equals = i - 1;
    } else if (c == '\n' || c == '\r') {
      if (i == start + 1)
        ++start;  // the line end of a comment line skipped below
      else if (!quoted)
        done = true;
    } else if (c == '\\') {
      if (i < n) {
        const char next = d[i++];
        if (i < n && ((next == '\n' && d[i] == '\r') || (next == '\r' && d[i] == '\n'))) ++i;
      }
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ';') {
      if (i == start + 1) {
        while (i < n && d[i] != '\n' && d[i] != '\r') ++i;
        start = i;
      } else if (!quoted) {
        done = true;
      }
    }
  }
  if (done) --i;
  pos = i;
  e = {start, i, equals};
  return i > start;
}

// Where the physical line holding `at` ends, its line end included.
qsizetype AfterLine(const QByteArray& d, qsizetype at) {
  while (at < d.size() && d[at] != '\n' && d[at] != '\r') ++at;
  if (at < d.size()) at += d[at] == '\r' && at + 1 < d.size() && d[at + 1] == '\n' ? 2 : 1;
  return at;
}

// Where the physical line holding `at` begins.
qsizetype LineStart(const QByteArray& d, qsizetype at) {
  while (at > 0 && d[at - 1] != '\n' && d[at - 1] != '\r') --at;
  return at;
}

// The section a header names, as the reader takes it: "General" in any case is
// the keys outside any section, "%General" a section of that name.
QString SectionOf(const QByteArray& d, const Entry& header) {
  const qsizetype close = d.indexOf(']', header.start);
  const qsizetype end = close < 0 || close >= header.end ? header.end : close;
  const QByteArray name = d.mid(header.start + 1, end - header.start - 1).trimmed();
  if (name.compare("general", Qt::CaseInsensitive) == 0) return {};
  if (name.compare("%general", Qt::CaseInsensitive) == 0) return QString::fromLatin1(name.mid(1));
  return UnescapeName(name);
}

QByteArray Header(const QString& section) {
  const QByteArray name = EscapeName(section);
  if (name.isEmpty()) return QByteArrayLiteral("[General]");
  // Written plain, such a name would read as the keys outside any section.
  return name.compare("general", Qt::CaseInsensitive) == 0 ? "[%" + name + ']' : '[' + name + ']';
}

// One value to store (or, without a value, to remove).
struct Edit {
  QString section, key;
  std::optional<QString> value;
};

// The section and key the settings library makes of "section/key": empty
// names between slashes dropped, the first name the section, the rest the key.
std::optional<std::pair<QString, QString>> Place(const QString& section, const QString& key) {
  const QStringList names = (section + QLatin1Char('/') + key).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (names.isEmpty()) return std::nullopt;
  if (names.size() == 1) return std::pair{QString(), names[0]};
  return std::pair{names[0], names.mid(1).join(QLatin1Char('/'))};
}

// Applies one edit to the text: every line of the key in every part of its
// section gets the new value (a repeated key cannot hide it) or goes; a key
// not there is added at the end of the section's last part, or in a new
// section at the end of the text. Everything else keeps its bytes.
void Apply(QByteArray& text, const Edit& edit) {
  const auto place = Place(edit.section, edit.key);
  if (!place) return;
  const auto& [section, key] = *place;
  const qsizetype firstEnd = text.indexOf('\n');
  const QByteArray eol = firstEnd > 0 && text[firstEnd - 1] == '\r' ? "\r\n" : "\n";
  const QByteArray line = edit.value ? EscapeName(key) + '=' + EscapeValue(*edit.value) : QByteArray();

  QList<Entry> matches;
  qsizetype sectionEnd = -1;  // after the last line of the section's last part
  bool inSection = section.isEmpty();
  qsizetype pos = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;  // the reader skips a byte order mark
  Entry e;
  while (NextEntry(text, pos, e)) {
    if (text[e.start] == '[') {
      inSection = SectionOf(text, e) == section;
      if (inSection) sectionEnd = AfterLine(text, e.end);
      continue;
    }
    if (!inSection) continue;
    sectionEnd = AfterLine(text, e.end);
    if (e.equals < 0) continue;
    qsizetype keyEnd = e.equals;
    while (keyEnd > e.start && (text[keyEnd - 1] == ' ' || text[keyEnd - 1] == '\t')) --keyEnd;
    if (UnescapeName(text.mid(e.start, keyEnd - e.start)) == key) matches.append(e);
  }

  // From the last match back, so that earlier places stay where they are.
  for (qsizetype m = matches.size() - 1; m >= 0; --m) {
    const Entry& hit = matches[m];
    if (edit.value) {
      text.replace(hit.start, hit.end - hit.start, line);
    } else {
      const qsizetype from = LineStart(text, hit.start);
      text.remove(from, AfterLine(text, hit.end) - from);
    }
  }
  if (!matches.isEmpty() || !edit.value) return;

  QByteArray added = line + eol;
  if (sectionEnd < 0) {
    added = Header(section) + eol + added;
    if (!text.isEmpty() && !text.endsWith('\n') && !text.endsWith('\r')) text += eol;
    if (!text.isEmpty() && !text.endsWith(eol + eol)) text += eol;  // a blank line between sections
    sectionEnd = text.size();
  } else if (sectionEnd == text.size() && !text.isEmpty() && !text.endsWith('\n') && !text.endsWith('\r')) {
    added = eol + added;
  }
  text.insert(sectionEnd, added);
}

// A change is one read of the store and, when its bytes change, one
// replacement through the file layer, which checks every byte and syncs once:
// the store is whole and either all old or all new. Any failure names the
// store. The store's lock is held throughout: a change another running copy
// makes at the same moment waits for this one, and reads what it wrote.
void Change(const QString& app, const QList<Edit>& edits) {
  const QString store = StoreFile(app);
  // What a run as root makes in another user's home is that user's: the store is theirs to read and write.
  if (!files::MakePathForOwner(QFileInfo(store).absolutePath())) throw vb::Error(vb::ErrPathFileAccess).At(store);
  const StoreLock lock(store);
  try {
    const bool existed = files::FileExists(store);
    const QDateTime oldStamp = existed ? QFileInfo(store).lastModified() : QDateTime();
    const QByteArray before = existed ? files::ReadAll(store) : QByteArray();
    QByteArray text = before;
    for (const Edit& edit : edits) Apply(text, edit);
    if (existed && text == before) return;
    files::WriteAtomic(store, text);
    if (!existed) files::GiveToFolderOwner(store);
    // Readers of the store notice a change by its size and time to the
    // millisecond: a new file of the same size must not carry the same time.
    if (existed && QFileInfo(store).lastModified() == oldStamp) {
      QFile f(store);
      if (f.open(QIODevice::ReadWrite)) f.setFileTime(oldStamp.addMSecs(1), QFileDevice::FileModificationTime);
    }
  } catch (const vb::Error& e) {
    throw vb::Error(e.number()).At(store);
  }
}

}  // namespace

QString Get(const QString& app, const QString& section, const QString& key) {
  QSettings s(QSettings::IniFormat, QSettings::UserScope, app);
  return s.value(section + QLatin1Char('/') + key).toString();
}

void Save(const QString& app, const QString& section, const QString& key, const QString& value) {
  Change(app, {{section, key, value}});
}

void Save(const QString& app, const QList<Setting>& values) {
  QList<Edit> edits;
  for (const Setting& v : values) edits.append({v.section, v.key, v.value});
  Change(app, edits);
}

void Delete(const QString& app, const QString& section, const QString& key) {
  Change(app, {{section, key, std::nullopt}});
}

void RemoveStaleDrafts(const QString& app) {
  const QFileInfo store(StoreFile(app));
  const QByteArray storeName = QFile::encodeName(store.fileName());
  // An earlier version's draft: the store's name, a mark, the process id and "." and more.
  const auto earlierDraft = [&storeName](QByteArrayView name) {
    if (!name.startsWith(storeName)) return false;
    for (const char* mark : kEarlierDraftMarks) {
      const QByteArrayView rest = name.sliced(storeName.size());
      if (!rest.startsWith(QByteArrayView(mark))) continue;
      const QByteArrayView tail = rest.sliced(std::strlen(mark));
      const qsizetype dot = tail.indexOf('.');
      bool ok = false;
      const qint64 pid = dot > 0 ? tail.first(dot).toLongLong(&ok) : 0;
      return ok && !Running(pid);
    }
    return false;
  };
  // One listing of the folder, which other programs share: only the store's
  // drafts and its lock file's go.
  files::RemoveStaleDrafts(store.absolutePath(), {store.fileName(), store.fileName() + QStringLiteral(".lock")},
                           earlierDraft);
}

void SetLockWaitForTests(int ms) { LockWaitMs() = ms; }

QString LockFile(const QString& app) { return StoreFile(app) + QStringLiteral(".lock"); }

void SetFolder(const QString& folder) {
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
  StoreFiles().clear();
}

}  // namespace platform::settingsstore
