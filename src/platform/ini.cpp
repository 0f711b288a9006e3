#include "platform/ini.h"

#include <sys/stat.h>
#include <time.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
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

bool HasLineBreakOrNul(const QByteArray& s) { return s.contains('\r') || s.contains('\n') || s.contains('\0'); }

}  // namespace

namespace {

char FoldChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Eight bytes at once with ASCII capitals folded to small letters.
quint64 FoldWord(quint64 w) {
  constexpr quint64 kOnes = 0x0101010101010101ULL;
  const quint64 low = w & (0x7F * kOnes);
  const quint64 fromA = low + (0x80 - 'A') * kOnes;    // high bit: at least 'A'
  const quint64 pastZ = low + (0x80 - 'Z' - 1) * kOnes;  // high bit: past 'Z'
  const quint64 capital = fromA & ~pastZ & ~w & (0x80 * kOnes);
  return w | (capital >> 2);
}

// SipHash-1-3 over the section number and the folded name, keyed once per
// run from the system's random source: names that share a hash (or its low
// bits) under one key do not under another, so no file can be made that
// fills one run of slots.
struct HashKey {
  quint64 k0, k1;
};
const HashKey kHashKey = [] {
  QRandomGenerator* random = QRandomGenerator::system();
  return HashKey{random->generate64(), random->generate64()};
}();

struct SipState {
  quint64 v0, v1, v2, v3;
  static quint64 Rotl(quint64 x, int b) { return (x << b) | (x >> (64 - b)); }
  void Round() {
    v0 += v1;
    v1 = Rotl(v1, 13);
    v1 ^= v0;
    v0 = Rotl(v0, 32);
    v2 += v3;
    v3 = Rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = Rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = Rotl(v1, 17);
    v1 ^= v2;
    v2 = Rotl(v2, 32);
  }
  void Take(quint64 m) {
    v3 ^= m;
    Round();
    v0 ^= m;
  }
};

}  // namespace

size_t Document::Hash(int section, QByteArrayView name) {
  SipState s{kHashKey.k0 ^ 0x736f6d6570736575ULL, kHashKey.k1 ^ 0x646f72616e646f6dULL,
             kHashKey.k0 ^ 0x6c7967656e657261ULL, kHashKey.k1 ^ 0x7465646279746573ULL};
  s.Take(static_cast<quint64>(static_cast<qint64>(section)));
  const char* p = name.data();
  const qsizetype n = name.size();
  qsizetype i = 0;
  for (; i + 8 <= n; i += 8) {
    quint64 w;
    std::memcpy(&w, p + i, 8);
    s.Take(FoldWord(w));
  }
  quint64 last = 0;
  if (n > i) std::memcpy(&last, p + i, size_t(n - i));  // an empty name may have no bytes at all
  s.Take(FoldWord(last) ^ (static_cast<quint64>(n) << 56));
  s.v2 ^= 0xff;
  s.Round();
  s.Round();
  s.Round();
  return size_t(s.v0 ^ s.v1 ^ s.v2 ^ s.v3);
}

void Document::Place(int nameIndex) const {
  const size_t mask = size_t(slots_.size()) - 1;
  size_t at = names_[nameIndex].hash & mask;
  for (++probes_; slots_[at] >= 0; ++probes_) at = (at + 1) & mask;
  slots_[at] = nameIndex;
}

const Document::Name* Document::Lookup(int section, QByteArrayView name, size_t hash) const {
  if (slots_.isEmpty()) return nullptr;
  const size_t mask = size_t(slots_.size()) - 1;
  for (size_t at = hash & mask; ++probes_, slots_[at] >= 0; at = (at + 1) & mask) {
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

int Document::FindSection(QByteArrayView name) const {
  // Trimmed as HeaderName trims the file's names.
  const QByteArrayView trimmed = TrimView(name);
  const Name* header = Lookup(-1, trimmed, Hash(-1, trimmed));
  return header ? int(header->target) : -1;
}

const Document::Name* Document::FindKey(int section, QByteArrayView key) const {
  IndexKeys(section);
  const QByteArrayView trimmed = TrimView(key);
  return Lookup(section, trimmed, Hash(section, trimmed));
}

namespace {

// The raw value of a key's line (from its name on): after the first "=",
// trimmed, cut.
QByteArray ValueOf(QByteArrayView line) {
  QByteArrayView value = TrimView(line.sliced(Find(line, '=', 0) + 1));
  if (value.size() > kMaxValueLength) value.truncate(kMaxValueLength);
  return value.toByteArray();
}

}  // namespace

std::optional<QByteArray> Document::Read(const QByteArray& section, const QByteArray& key) const {
  // The section's number, not the entry: indexing its keys may move the entries.
  const int number = FindSection(section);
  if (number < 0) return std::nullopt;
  const Name* k = FindKey(number, key);
  if (!k) return std::nullopt;
  // Only blanks stand between a key's name and the line's first "=".
  return ValueOf(QByteArrayView(data_.constData() + k->start, k->target - k->start));
}

qsizetype Document::MemoryBytes() const {
  return qsizetype(sizeof(Document)) + data_.capacity() + sections_.capacity() * qsizetype(sizeof(Section)) +
         names_.capacity() * qsizetype(sizeof(Name)) + slots_.capacity() * qsizetype(sizeof(int));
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
  Editor editor(*this);
  if (!editor.Write(section, key, value)) return std::nullopt;
  return editor.bytes();
}

Editor::Editor(const QByteArray& bytes) : original_(Document::Parse(bytes)) {}

Editor::Editor(const Document& document) : original_(document) {}

void Editor::Added::Put(const QByteArray& foldedKey, const QByteArray& line) {
  if (const auto it = keys.constFind(foldedKey); it != keys.constEnd()) {
    lines[*it] = line;
    return;
  }
  keys.insert(foldedKey, int(lines.size()));
  lines.append(line);
}

std::optional<QByteArray> Editor::Added::Read(const QByteArray& foldedKey) const {
  const auto it = keys.constFind(foldedKey);
  if (it == keys.constEnd()) return std::nullopt;
  return ValueOf(lines[*it]);
}

qsizetype Editor::LineStart(qsizetype at) const {
  const char* d = original_.data_.constData();
  while (at > 0 && d[at - 1] != '\r' && d[at - 1] != '\n') --at;
  return at;
}

qsizetype Editor::AfterLineEnd(qsizetype lineEnd) const {
  const QByteArray& d = original_.data_;
  if (lineEnd >= d.size()) return d.size();
  return lineEnd + (d[lineEnd] == '\r' && lineEnd + 1 < d.size() && d[lineEnd + 1] == '\n' ? 2 : 1);
}

qsizetype Editor::InsertionPoint(int section) const {
  const Document::Section& s = original_.sections_[section];
  const char* d = original_.data_.constData();
  qsizetype q = s.to;
  while (q > s.from && (IsSpace(d[q - 1]) || d[q - 1] == '\r' || d[q - 1] == '\n')) --q;
  // The end of the last line with more than blanks, else of the header's line.
  qsizetype lineEnd = s.from;
  if (q > s.from) {
    lineEnd = q;
    while (lineEnd < s.to && d[lineEnd] != '\r' && d[lineEnd] != '\n') ++lineEnd;
  }
  return AfterLineEnd(lineEnd);
}

std::optional<QByteArray> Editor::Read(const QByteArray& section, const QByteArray& key) const {
  const int number = original_.FindSection(section);
  const QByteArray foldedKey = Fold(TrimView(key));
  if (number >= 0) {
    if (const Document::Name* k = original_.FindKey(number, key)) {
      const auto changed = changed_.constFind(LineStart(k->start));
      if (changed != changed_.constEnd()) return ValueOf(changed->text);
      return ValueOf(QByteArrayView(original_.data_.constData() + k->start, k->target - k->start));
    }
    const auto added = added_.constFind(number);
    return added == added_.constEnd() ? std::nullopt : added->Read(foldedKey);
  }
  const auto it = newSectionIndex_.constFind(Fold(TrimView(section)));
  return it == newSectionIndex_.constEnd() ? std::nullopt : newSections_[*it].added.Read(foldedKey);
}

bool Editor::Write(const QByteArray& section, const QByteArray& key, const QByteArray& value) {
  if (!Document::IsWritable(section, key, value)) return false;
  const QByteArray line = TrimSpace(key) + '=' + value;
  const int number = original_.FindSection(section);
  if (number >= 0) {
    if (const Document::Name* k = original_.FindKey(number, key)) {
      changed_.insert(LineStart(k->start), {AfterLineEnd(k->target), line});
    } else {
      added_[number].Put(Fold(TrimView(key)), line);
    }
    return true;
  }
  // A section added before, else a new one at the end, named as passed.
  const QByteArray folded = Fold(TrimView(section));
  auto it = newSectionIndex_.constFind(folded);
  if (it == newSectionIndex_.constEnd()) {
    newSections_.append({'[' + section + ']', {}});
    it = newSectionIndex_.insert(folded, int(newSections_.size() - 1));
  }
  newSections_[*it].added.Put(Fold(TrimView(key)), line);
  return true;
}

QByteArray Editor::bytes() const {
  const QByteArray& src = original_.data_;
  QByteArray out;
  qsizetype extra = 0;
  for (const Changed& c : changed_) extra += c.text.size() + 2;
  for (const Added& a : added_)
    for (const QByteArray& l : a.lines) extra += l.size() + 2;
  for (const NewSection& s : newSections_) {
    extra += s.header.size() + 4;
    for (const QByteArray& l : s.added.lines) extra += l.size() + 2;
  }
  out.reserve(src.size() + extra);
  // A line without a line end is the file's last: it gets one before anything follows it.
  const auto ended = [&out] {
    if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r')) out += "\r\n";
  };
  const auto putLines = [&out](const QList<QByteArray>& lines) {
    for (const QByteArray& l : lines) {
      out += l;
      out += "\r\n";
    }
  };
  // The changed lines and the added keys in the order of their places; a
  // changed line never starts where keys are added (a section's keys go after
  // a line end, before a blank line or the next header).
  qsizetype copied = 0;
  auto c = changed_.constBegin();
  auto a = added_.constBegin();
  qsizetype insertAt = a != added_.constEnd() ? InsertionPoint(a.key()) : src.size() + 1;
  while (c != changed_.constEnd() || a != added_.constEnd()) {
    if (c != changed_.constEnd() && c.key() < insertAt) {
      out.append(src.constData() + copied, c.key() - copied);
      out += c->text;
      out += "\r\n";
      copied = c->end;
      ++c;
      continue;
    }
    out.append(src.constData() + copied, insertAt - copied);
    copied = insertAt;
    ended();
    putLines(a->lines);
    ++a;
    insertAt = a != added_.constEnd() ? InsertionPoint(a.key()) : src.size() + 1;
  }
  out.append(src.constData() + copied, src.size() - copied);
  for (const NewSection& s : newSections_) {
    ended();
    out += s.header;
    out += "\r\n";
    putLines(s.added.lines);
  }
  return out;
}

vb::Error TooLarge(const QString& path) {
  return vb::Error(kErrTooLarge, QStringLiteral("File too large: larger than any file of the simulation (at most %1 MB)")
                                     .arg(kMaxFileSize / (1024 * 1024)))
      .At(path);
}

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

// Makes room for a parse of that size: the largest parses go first, until
// what stays and the new one fit the bound (a parse larger than the bound is
// then kept alone) and the count leaves a place.
void MakeRoom(Cache& cache, qsizetype incoming) {
  qsizetype total = incoming;
  for (const CacheEntry& e : std::as_const(cache.entries)) total += e.doc.MemoryBytes();
  while (!cache.entries.isEmpty() && (total > kMaxCacheBytes || cache.entries.size() >= kMaxCachedFiles)) {
    auto largest = cache.entries.begin();
    for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it)
      if (it->doc.MemoryBytes() > largest->doc.MemoryBytes()) largest = it;
    total -= largest->doc.MemoryBytes();
    cache.entries.erase(largest);
  }
}

const Document* Insert(Cache& cache, const QString& path, CacheEntry entry) {
  MakeRoom(cache, entry.doc.MemoryBytes());
  return &cache.entries.insert(path, std::move(entry))->doc;
}

// The parsed file, from the cache while the file is unchanged (the pointer
// holds until the next call). Where the system
// reports changes, a file nobody changed since it was cached is trusted at
// once (the bytes the program read or wrote itself); elsewhere file times
// tick coarsely, so a file changed within the margin has its bytes compared.
// Nothing for a missing file, and for a file refused before and unchanged
// since, which sets `refusedBefore`.
const Document* Load(const QString& path, bool* refusedBefore) {
  *refusedBefore = false;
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
    if (auto known = Refused().constFind(path); known != Refused().constEnd() && *known == *stamp) {
      *refusedBefore = true;
      return nullptr;
    }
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
  if (it != cache.entries.end()) cache.entries.erase(it);
  return Insert(cache, path, {*stamp, readAt, Document::Parse(bytes), changes});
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
  cache.entries.remove(path);
  Insert(cache, path, {*stamp, NowNs(), Document::Parse(bytes), changes});
}

std::optional<QByteArray> ReadValue(const QString& path, const QByteArray& section, const QByteArray& key) {
  bool refusedBefore = false;
  const Document* doc = Load(path, &refusedBefore);
  if (refusedBefore) return QByteArray();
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

qsizetype CacheBytes() {
  qsizetype total = 0;
  for (const CacheEntry& e : std::as_const(TheCache().entries)) total += e.doc.MemoryBytes();
  return total;
}

}  // namespace platform::ini
