#include "platform/ini.h"

#include <sys/stat.h>
#include <time.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstring>

#include "platform/files.h"
#include "platform/vb.h"

namespace platform::ini {

QByteArray TrimSpace(const QByteArray& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.mid(b, e - b);
}

namespace {

// Views, not copies: parsing a file looks at every line once.
QByteArrayView TrimView(QByteArrayView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return s.sliced(b, e - b);
}

qsizetype Find(QByteArrayView s, char c, qsizetype from) {
  const void* at = std::memchr(s.data() + from, c, size_t(s.size() - from));
  return at ? qsizetype(static_cast<const char*>(at) - s.data()) : -1;
}

// Section and key names match without regard to ASCII letter case.
QByteArray Fold(QByteArrayView s) {
  QByteArray out(s.data(), s.size());
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A header is "[" (after blanks or tabs) up to the first "]"; the name inside
// counts with blanks and tabs around it ignored.
std::optional<QByteArrayView> HeaderName(QByteArrayView line) {
  qsizetype i = 0;
  while (i < line.size() && IsSpace(line[i])) ++i;
  if (i >= line.size() || line[i] != '[') return std::nullopt;
  qsizetype close = Find(line, ']', i + 1);
  if (close < 0) return std::nullopt;
  return TrimView(line.sliced(i + 1, close - i - 1));
}

// A key line has "=" and does not start with ";"; the key is the text before
// the first "=".
std::optional<QByteArrayView> KeyName(QByteArrayView line) {
  qsizetype i = 0;
  while (i < line.size() && IsSpace(line[i])) ++i;
  if (i >= line.size() || line[i] == ';') return std::nullopt;
  qsizetype eq = Find(line, '=', i);
  if (eq < 0) return std::nullopt;
  return TrimView(line.sliced(i, eq - i));
}

// The first line of a key in its section is the one read and written.
void KeepFirst(QHash<std::pair<int, QByteArray>, int>& keys, int section, QByteArray folded, int line) {
  std::pair<int, QByteArray> k{section, std::move(folded)};
  if (!keys.contains(k)) keys.insert(std::move(k), line);
}

bool HasLineBreakOrNul(const QByteArray& s) { return s.contains('\r') || s.contains('\n') || s.contains('\0'); }

}  // namespace

namespace {

char FoldChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

size_t Document::Hash(int section, QByteArrayView name) {
  size_t h = 14695981039346656037ULL ^ static_cast<size_t>(section + 1);
  for (char c : name) h = (h ^ static_cast<unsigned char>(FoldChar(c))) * 1099511628211ULL;
  return h;
}

void Document::Place(int nameIndex) const {
  const size_t mask = size_t(slots_.size()) - 1;
  size_t at = names_[nameIndex].hash & mask;
  while (slots_[at] >= 0) at = (at + 1) & mask;
  slots_[at] = nameIndex;
}

const Document::Name* Document::Lookup(int section, QByteArrayView name, size_t hash) const {
  if (slots_.isEmpty()) return nullptr;
  const size_t mask = size_t(slots_.size()) - 1;
  for (size_t at = hash & mask; slots_[at] >= 0; at = (at + 1) & mask) {
    const Name& n = names_[slots_[at]];
    if (n.hash != hash || n.section != section || n.length != name.size()) continue;
    const char* stored = data_.constData() + n.start;
    qsizetype i = 0;
    while (i < n.length && FoldChar(stored[i]) == FoldChar(name[i])) ++i;
    if (i == n.length) return &n;
  }
  return nullptr;
}

void Document::Index(int section, QByteArrayView name, qsizetype target) const {
  const size_t hash = Hash(section, name);
  if (Lookup(section, name, hash)) return;
  names_.append({section, target, name.data() - data_.constData(), name.size(), hash});
  // Kept at most half full, so that a miss ends soon.
  if (names_.size() * 2 > slots_.size()) {
    slots_.fill(-1, std::max<qsizetype>(64, slots_.size() * 2));
    for (int i = 0; i < names_.size(); ++i) Place(i);
  } else {
    Place(int(names_.size() - 1));
  }
}

void Document::IndexKeys(int section) const {
  Section& s = sections_[section];
  if (s.indexed) return;
  s.indexed = true;
  const QByteArrayView body(data_.constData() + s.from, s.to - s.from);
  files::ForEachLine(body, [&](qsizetype start, qsizetype end) {
    if (auto key = KeyName(body.sliced(start, end - start))) Index(section, *key, s.from + end);
  });
}

Document Document::Parse(const QByteArray& bytes) {
  Document d;
  d.data_ = bytes;
  const char* data = d.data_.constData();
  files::ForEachLine(d.data_, [&](qsizetype start, qsizetype end) {
    if (auto name = HeaderName(QByteArrayView(data + start, end - start))) {
      if (!d.sections_.isEmpty()) d.sections_.last().to = start;
      // From the header's line end: the first line walked is an empty one.
      d.sections_.append({end, bytes.size()});
      d.Index(-1, *name, d.sections_.size() - 1);
    }
  });
  return d;
}

std::optional<QByteArray> Document::Read(const QByteArray& section, const QByteArray& key) const {
  // Trimmed as HeaderName and KeyName trim the file's names.
  const QByteArrayView sectionName = TrimView(section), keyName = TrimView(key);
  const Name* header = Lookup(-1, sectionName, Hash(-1, sectionName));
  if (!header) return std::nullopt;
  // The section's number, not the entry: indexing its keys may move the entries.
  const int number = int(header->target);
  IndexKeys(number);
  const Name* k = Lookup(number, keyName, Hash(number, keyName));
  if (!k) return std::nullopt;
  // Only blanks stand between a key's name and the line's first "=".
  const QByteArrayView text(data_.constData() + k->start, k->target - k->start);
  QByteArrayView value = TrimView(text.sliced(Find(text, '=', 0) + 1));
  if (value.size() > kMaxValueLength) value.truncate(kMaxValueLength);
  return value.toByteArray();
}

bool Document::IsWritable(const QByteArray& section, const QByteArray& key, const QByteArray& value) {
  if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value)) return false;
  if (section.contains(']')) return false;
  QByteArray k = TrimSpace(key);
  if (k.isEmpty() || k.contains('=') || k.startsWith(';') || k.startsWith('[')) return false;
  return true;
}

// The rule of where a key goes is the editor's: one write is an edit of one key.
std::optional<QByteArray> Document::Write(const QByteArray& section, const QByteArray& key,
                                          const QByteArray& value) const {
  Editor editor(data_);
  if (!editor.Write(section, key, value)) return std::nullopt;
  return editor.bytes();
}

Editor::Editor(const QByteArray& bytes) : size_(bytes.size()) {
  const qsizetype n = bytes.size();
  files::ForEachLine(bytes, [&](qsizetype start, qsizetype end) {
    const bool crLf = end + 1 < n && bytes[end] == '\r' && bytes[end + 1] == '\n';
    Line line{bytes.mid(start, end - start), end == n ? Eol::None : crLf ? Eol::CrLf : bytes[end] == '\r' ? Eol::Cr : Eol::Lf};
    if (auto name = HeaderName(line.text)) {
      sections_.append({std::move(line), {}});
      const QByteArray folded = Fold(*name);
      if (!sectionIndex_.contains(folded)) sectionIndex_.insert(folded, int(sections_.size() - 1));
    } else if (sections_.isEmpty()) {
      preamble_.append(std::move(line));
    } else {
      Section& s = sections_.last();
      if (auto key = KeyName(line.text)) KeepFirst(keys_, int(sections_.size() - 1), Fold(*key), int(s.body.size()));
      s.body.append(std::move(line));
    }
  });
}

const Editor::Section* Editor::FindSection(const QByteArray& name) const {
  auto it = sectionIndex_.constFind(Fold(TrimSpace(name)));
  return it == sectionIndex_.constEnd() ? nullptr : &sections_[*it];
}

Editor::Line* Editor::LastLine() {
  if (!sections_.isEmpty()) {
    Section& s = sections_.last();
    return s.body.isEmpty() ? &s.header : &s.body.last();
  }
  return preamble_.isEmpty() ? nullptr : &preamble_.last();
}

std::optional<QByteArray> Editor::Read(const QByteArray& section, const QByteArray& key) const {
  const Section* s = FindSection(section);
  if (!s) return std::nullopt;
  auto it = keys_.constFind({int(s - sections_.constData()), Fold(TrimSpace(key))});
  if (it == keys_.constEnd()) return std::nullopt;
  const QByteArray& line = s->body[*it].text;
  QByteArray value = TrimSpace(line.mid(line.indexOf('=') + 1));
  if (value.size() > kMaxValueLength) value.truncate(kMaxValueLength);
  return value;
}

bool Editor::Write(const QByteArray& section, const QByteArray& key, const QByteArray& value) {
  if (!Document::IsWritable(section, key, value)) return false;
  Line newLine{TrimSpace(key) + '=' + value, Eol::CrLf};
  const QByteArray foldedKey = Fold(TrimSpace(key));
  // A line without a line end is the file's last: it gets one before anything follows it.
  const auto ended = [&](Line& l) {
    if (l.eol == Eol::None) {
      l.eol = Eol::CrLf;
      size_ += 2;
    }
  };
  if (const Section* found = FindSection(section)) {
    const int index = int(found - sections_.constData());
    Section& s = sections_[index];
    auto it = keys_.constFind({index, foldedKey});
    if (it != keys_.constEnd()) {
      Line& l = s.body[*it];
      size_ += newLine.text.size() + 2 - l.text.size() - (l.eol == Eol::None ? 0 : l.eol == Eol::CrLf ? 2 : 1);
      l = std::move(newLine);
      return true;
    }
    // After the section's last non-blank line. The lines after it are blank,
    // so no key's line moves.
    int at = int(s.body.size());
    while (at > 0 && TrimSpace(s.body[at - 1].text).isEmpty()) --at;
    ended(at > 0 ? s.body[at - 1] : s.header);
    keys_.insert({index, foldedKey}, at);
    size_ += newLine.text.size() + 2;
    s.body.insert(at, std::move(newLine));
    return true;
  }
  // A new section at the end, named as passed.
  if (Line* last = LastLine()) ended(*last);
  Section s{{'[' + section + ']', Eol::CrLf}, {}};
  size_ += s.header.text.size() + 2 + newLine.text.size() + 2;
  s.body.append(std::move(newLine));
  const QByteArray folded = Fold(HeaderName(s.header.text).value_or(QByteArrayView()));
  sections_.append(std::move(s));
  const int index = int(sections_.size() - 1);
  keys_.insert({index, foldedKey}, 0);
  if (!sectionIndex_.contains(folded)) sectionIndex_.insert(folded, index);
  return true;
}

QByteArray Editor::bytes() const {
  QByteArray out;
  out.reserve(size_);
  const auto put = [&](const Line& l) {
    out += l.text;
    switch (l.eol) {
      case Eol::None:
        break;
      case Eol::Cr:
        out += '\r';
        break;
      case Eol::Lf:
        out += '\n';
        break;
      case Eol::CrLf:
        out += "\r\n";
        break;
    }
  };
  for (const Line& l : preamble_) put(l);
  for (const Section& s : sections_) {
    put(s.header);
    for (const Line& l : s.body) put(l);
  }
  return out;
}

namespace {

vb::Error TooLarge(const QString& path) { return vb::Error(kErrTooLarge).At(path); }

}  // namespace

QByteArray ReadFile(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) throw vb::Error(vb::ErrPathFileAccess).At(path);
    if (st.st_size > kMaxFileSize) throw TooLarge(path);
  }
  QByteArray bytes = files::ReadAll(path);
  // It grew between the look and the read.
  if (bytes.size() > kMaxFileSize) throw TooLarge(path);
  return bytes;
}

namespace {

struct Stamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  long long mtimeNs = 0;
  bool operator==(const Stamp&) const = default;
};

std::optional<Stamp> StampOf(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return Stamp{st.st_dev, st.st_ino, st.st_size,
               static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

struct CacheEntry {
  Stamp stamp;
  long long cachedAtNs = 0;
  Document doc;
  std::optional<quint64> changes;  // the file's change count when cached
};

// Files refused as too large, by their stamp when refused: a load reads many
// keys of one file, and the refusal is reported once, not once per key.
QHash<QString, Stamp>& Refused() {
  static QHash<QString, Stamp> refused;
  return refused;
}

struct Cache {
  bool enabled = true;
  QHash<QString, CacheEntry> entries;
  int batchDepth = 0;
  QSet<QString> checkedInBatch;  // files already checked in the current run of reads
};

Cache& TheCache() {
  static Cache c;
  return c;
}

constexpr int kMaxCachedFiles = 64;
// File times tick coarsely: a file changed within this margin of being cached
// may change again without its stamp moving, so its bytes are compared.
constexpr long long kRacyMarginNs = 2'000'000'000LL;

long long NowNs() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The parsed file, from the cache while the file is unchanged (the pointer
// holds until the next call). Where the system
// reports changes, a file nobody changed since it was cached is trusted at
// once (the bytes the program read or wrote itself); elsewhere file times
// tick coarsely, so a file changed within the margin has its bytes compared.
const Document* Load(const QString& path) {
  Cache& cache = TheCache();
  if (cache.batchDepth > 0 && cache.enabled) {
    auto known = cache.entries.find(path);
    if (known != cache.entries.end() && cache.checkedInBatch.contains(path)) return &known->doc;
    cache.checkedInBatch.insert(path);
  }
  const std::optional<quint64> changes = cache.enabled ? files::ChangeCount(path) : std::nullopt;
  auto it = cache.enabled ? cache.entries.find(path) : cache.entries.end();
  // Nothing reported a change since it was cached: the stamp cannot have moved.
  if (it != cache.entries.end() && changes && it->changes == changes) return &it->doc;
  auto stamp = StampOf(path);
  if (!stamp) return nullptr;
  if (it != cache.entries.end() && it->stamp == *stamp && !changes && stamp->mtimeNs < it->cachedAtNs - kRacyMarginNs)
    return &it->doc;
  const long long readAt = NowNs();
  QByteArray bytes;
  try {
    bytes = ReadFile(path);
  } catch (const vb::Error& e) {
    if (e.number() != kErrTooLarge && e.number() != vb::ErrPathFileAccess) return nullptr;
    if (auto known = Refused().constFind(path); known != Refused().constEnd() && *known == *stamp) return nullptr;
    Refused().insert(path, *stamp);
    throw;
  }
  Refused().remove(path);
  if (it != cache.entries.end() && it->doc.bytes() == bytes) {
    it->stamp = *stamp;
    it->cachedAtNs = readAt;
    it->changes = changes;
    return &it->doc;
  }
  if (!cache.enabled) {
    static Document uncached;
    uncached = Document::Parse(bytes);
    return &uncached;
  }
  if (cache.entries.size() >= kMaxCachedFiles) cache.entries.clear();
  return &cache.entries.insert(path, {*stamp, readAt, Document::Parse(bytes), changes})->doc;
}

}  // namespace

void Remember(const QString& path, const QByteArray& bytes) {
  Cache& cache = TheCache();
  if (!cache.enabled) return;
  const std::optional<quint64> changes = files::ChangeCount(path);
  const auto stamp = StampOf(path);
  if (!changes || !stamp) return;  // without change reports the next read compares the bytes
  // The same bytes again (the same file type applied twice) need no new parse.
  if (const auto it = cache.entries.find(path); it != cache.entries.end() && it->doc.bytes() == bytes) {
    it->stamp = *stamp;
    it->cachedAtNs = NowNs();
    it->changes = changes;
    return;
  }
  if (cache.entries.size() >= kMaxCachedFiles) cache.entries.clear();
  cache.entries.insert(path, {*stamp, NowNs(), Document::Parse(bytes), changes});
}

std::optional<QByteArray> ReadValue(const QString& path, const QByteArray& section, const QByteArray& key) {
  const Document* doc = Load(path);
  if (!doc) return std::nullopt;
  return doc->Read(section, key);
}

int WriteValue(const QString& path, const QByteArray& section, const QByteArray& key, const QByteArray& value) {
  return WriteValues(path, {{section, key, value}});
}

int WriteValues(const QString& path, const QList<KeyValue>& values) {
  if (!files::FileExists(path))
    return files::FolderExists(QFileInfo(path).absolutePath()) ? vb::ErrFileNotFound : vb::ErrPathNotFound;
  for (const KeyValue& v : values)
    if (!Document::IsWritable(v.section, v.key, v.value)) return vb::ErrInvalidCall;
  if (files::IsReadOnly(path)) return vb::ErrPermissionDenied;
  TheCache().entries.remove(path);
  try {
    Editor editor(ReadFile(path));
    for (const KeyValue& v : values) editor.Write(v.section, v.key, v.value);
    const QByteArray bytes = editor.bytes();
    if (bytes.size() > kMaxFileSize) return kErrTooLarge;
    files::WriteAtomic(path, bytes);
    Remember(path, bytes);
  } catch (const vb::Error& e) {
    return e.number();
  }
  return 0;
}

ReadBatch::ReadBatch() : scope_(TheCache().batchDepth, [] { TheCache().checkedInBatch.clear(); }) {}

void SetCacheEnabled(bool enabled) {
  TheCache().enabled = enabled;
  TheCache().entries.clear();
}

void ClearCache() { TheCache().entries.clear(); }

}  // namespace platform::ini
