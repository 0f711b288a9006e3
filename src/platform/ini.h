#pragma once
// The INI engine behind every value the program reads or writes in the
// simulation's files. It works on raw bytes so that every byte it does not
// change stays as it was, and it keeps each parsed file until the file changes.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <utility>

#include "platform/nestedscope.h"
#include "platform/vb.h"

namespace platform::ini {

// A value longer than this comes back cut to its first characters.
inline constexpr qsizetype kMaxValueLength = 249;

// The simulation's files are tens of kilobytes; a file beyond this is no file
// of its and is refused before it is parsed, so no read or write of a hostile
// file costs more than a few tens of megabytes or a fraction of a second.
inline constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

// The run-time error of a file refused as too large: the runtime's "Invalid
// file format" by number; its text says why (TooLarge).
inline constexpr int kErrTooLarge = 321;

// An INI file's bytes. Raises platform::vb::Error naming the file: 53 or 76
// when missing, 75 when it is no regular file (a pipe would block the read),
// kErrTooLarge when it is larger than kMaxFileSize, 70 when unreadable.
QByteArray ReadFile(const QString& path);

// The blanks the engine trims around names and values: blank and tab, as the
// platform's profile functions (and so the simulation) trim them.
inline bool IsSpace(char c) { return c == ' ' || c == '\t'; }
QByteArray TrimSpace(const QByteArray& s);

class Document {
 public:
  static Document Parse(const QByteArray& bytes);

  // The heap the parse holds now (the bytes and the index as it has grown).
  qsizetype MemoryBytes() const;
  // Slots of the name index looked at so far (tests compare what names cost).
  qint64 probes() const { return probes_; }

  const QByteArray& bytes() const { return data_; }

  // The raw value of the first matching key of the first matching section:
  // the text after the first "=", TrimSpace'd, comment kept, cut to
  // kMaxValueLength. Nothing when the section or the key is missing.
  std::optional<QByteArray> Read(const QByteArray& section, const QByteArray& key) const;

  // The file's bytes with key = value written into the section, as
  // Editor(bytes()).Write gives them. Fails on names and values that would
  // break the file's structure.
  std::optional<QByteArray> Write(const QByteArray& section, const QByteArray& key, const QByteArray& value) const;

  // Names the write would refuse: CR, LF or NUL anywhere, "]" in a section
  // name, an empty key or a key with "=" or a leading ";" or "[".
  static bool IsWritable(const QByteArray& section, const QByteArray& key, const QByteArray& value);

 private:
  // A header's or a key's name, found by a hash of its folded bytes: no
  // folded copy is made, as a load parses files of a thousand keys and more.
  struct Name {
    int section;          // the key's section; -1 for a header
    qsizetype target;     // a header's section number; a key's line end
    qsizetype start;      // the name's bytes in data_
    qsizetype length;
    size_t hash;
  };
  // A section's lines after its header, up to the next header. Its keys are
  // indexed at the first read in it: a load reads a few of a file's sections.
  struct Section {
    qsizetype from, to;
    bool indexed = false;
  };
  QByteArray data_;
  // The index fills as sections are read, behind the const reads.
  mutable QList<Section> sections_;
  mutable QList<Name> names_;  // the first of each name in its section (the first of each header)
  mutable QList<int> slots_;   // open addressing over names_, -1 where free
  mutable qint64 probes_ = 0;

  // A hash keyed afresh for each run: a file cannot be made whose names all
  // fall on one slot.
  static size_t Hash(int section, QByteArrayView name);
  void Place(int nameIndex) const;
  // Adds the name unless its section already has it.
  void Index(int section, QByteArrayView name, qsizetype target) const;
  void IndexKeys(int section) const;
  // The name's entry in names_, or nothing.
  const Name* Lookup(int section, QByteArrayView name, size_t hash) const;
  // The first section of that name (trimmed), or -1; a key's entry in a section.
  int FindSection(QByteArrayView name) const;
  const Name* FindKey(int section, QByteArrayView key) const;

  friend class Editor;
};

// A file changed key by key in memory and written once, without parsing the
// file again: a key's line is replaced where it stands; a missing key goes
// after the last non-blank line of its section, a missing section at the end
// of the file, named as passed. Every line written ends with CR LF. The file's
// bytes stay as they are, indexed as a Document; the changes are kept apart
// by their place in them, so an edit costs memory for what it changes, not
// for the file's lines.
class Editor {
 public:
  explicit Editor(const QByteArray& bytes = {});
  explicit Editor(const Document& document);

  // As Document::Read.
  std::optional<QByteArray> Read(const QByteArray& section, const QByteArray& key) const;
  // As Document::Write; false (nothing changes) for names or values it refuses.
  bool Write(const QByteArray& section, const QByteArray& key, const QByteArray& value);
  QByteArray bytes() const;

 private:
  // Key lines added to a section, in order, found by their folded key.
  struct Added {
    QList<QByteArray> lines;
    QHash<QByteArray, int> keys;
    void Put(const QByteArray& foldedKey, const QByteArray& line);
    std::optional<QByteArray> Read(const QByteArray& foldedKey) const;
  };
  struct Changed {
    qsizetype end;  // after the original line's line end
    QByteArray text;
  };
  struct NewSection {
    QByteArray header;
    Added added;
  };
  Document original_;
  QMap<qsizetype, Changed> changed_;  // by the original line's start
  QMap<int, Added> added_;            // by the original section's number
  QList<NewSection> newSections_;     // at the end, in order
  QHash<QByteArray, int> newSectionIndex_;  // folded name -> first new section

  // Where keys added to an original section go: after its last non-blank line.
  qsizetype InsertionPoint(int section) const;
  qsizetype LineStart(qsizetype at) const;
  qsizetype AfterLineEnd(qsizetype lineEnd) const;
};

// The error that refuses a file as too large, naming it: its text says so.
vb::Error TooLarge(const QString& path);

// Reads one raw value from a file. Nothing when the file, the section or the
// key is missing. A file refused before (too large, or no regular file) and
// not changed since gives the empty text, as its first read did after the
// error that said why: a load says it once.
std::optional<QByteArray> ReadValue(const QString& path, const QByteArray& section, const QByteArray& key);

// Writes one value into an existing file; never creates one. Returns 0 when
// written, else the run-time error number: 53 missing file, 76 missing folder,
// 70 read-only or refused, 61 no room, 5 names or value refused.
int WriteValue(const QString& path, const QByteArray& section, const QByteArray& key, const QByteArray& value);

// Several values written in this order as WriteValue writes each, with one
// replacement of the file: on any failure the file stays as it was.
struct KeyValue {
  QByteArray section, key, value;
};
int WriteValues(const QString& path, const QList<KeyValue>& values);

// After the program's own write of these bytes to the file (WriteValues does
// it itself): later reads are served them without reading the file back.
void Remember(const QString& path, const QByteArray& bytes);

// A run of reads that belong together (a page load): each file is checked for
// changes by other programs once, at its first read in the run, and served
// from the cache after that; outside a run every read checks. Runs nest.
class ReadBatch {
 public:
  ReadBatch();

 private:
  NestedScope scope_;
};

// The parsed-file cache (on by default); the benchmark turns it off to measure
// a re-read per key. It holds at most kMaxCacheBytes of parses (one larger
// parse alone), and at most 64 files.
inline constexpr qsizetype kMaxCacheBytes = 32 * 1024 * 1024;
void SetCacheEnabled(bool enabled);
void ClearCache();
// The heap its parses hold now.
qsizetype CacheBytes();

}  // namespace platform::ini
