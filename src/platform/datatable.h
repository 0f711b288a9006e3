#pragma once
// The one reader of the program's data tables: UTF-8 text files under
// resources/ (compiled in through Qt's resource system), one row a line,
// fields separated by tabs, the first line naming every column. The caller
// states the columns it expects with their types; the reader checks the
// header and every field and reports file, line and column of a bad row.
//
//   static constexpr datatable::Column kColumns[] = {{"key", Type::Text}, {"scale", Type::Int}};
//   const auto table = datatable::Read(":/data/compare/groups.tsv", kColumns);
//   for (const auto& row : table) use(row.text("key"), row.integer("scale"));
//
// Lines that are empty or start with "#" are skipped. Text fields are taken
// as they stand, blanks included; EscapedText fields decode \t \n \r and \\.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace platform::datatable {

enum class Type {
  Text,         // any text without a tab, as it stands
  EscapedText,  // text with \t \n \r \\ escapes
  Int,          // optional "-", then digits
  Number,       // decimal text with "." ("-1.25", "3", ".5"); kept as text so nothing rounds
  Flag,         // "0" or "1"
};

struct Column {
  const char* name;
  Type type;
  bool optional = false;  // an empty field is allowed
};

// A bad header or row: what() is "file:line:column: reason".
class BadTable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Table;

class Row {
 public:
  Row(const Table* table, int index) : table_(table), index_(index) {}
  const QString& text(const char* column) const;
  int integer(const char* column) const;  // 0 for an empty optional field
  bool flag(const char* column) const;
  bool empty(const char* column) const { return text(column).isEmpty(); }
  int line() const;  // the file's line number, for messages
  int index() const { return index_; }

 private:
  const Table* table_;
  int index_;
};

class Table {
 public:
  QString file;
  QStringList columns;
  QList<QStringList> fields;  // one list per row, decoded
  QList<int> lines;           // each row's line number in the file

  int size() const { return static_cast<int>(fields.size()); }
  Row operator[](int i) const { return Row(this, i); }
  int ColumnIndex(const char* column) const;  // throws BadTable for a column the table lacks

  class Iterator {
   public:
    Iterator(const Table* t, int i) : t_(t), i_(i) {}
    Row operator*() const { return Row(t_, i_); }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return i_ != o.i_; }

   private:
    const Table* t_;
    int i_;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }

 private:
  friend class Row;
  // Column by name address, a few each: no text built per field.
  mutable std::vector<std::pair<const char*, int>> index_;
};

// A field's bytes as the text they hold: a byte order mark inside a line is a
// character like any other (a field holding it is no number), not dropped.
QString DecodeField(QByteArrayView bytes);

// Each part of `text` between the separators, empty ones included: f(part).
template <class F>
void EachPart(QByteArrayView text, char separator, F&& f) {
  for (qsizetype from = 0;;) {
    const qsizetype at = text.indexOf(separator, from);
    f(text.sliced(from, (at < 0 ? text.size() : at) - from));
    if (at < 0) return;
    from = at + 1;
  }
}

// The header and rows of a table's bytes as the reader splits them, for a
// scan that must find the rows the reader finds: f(line, fields) for each
// line (counted from 1, ended by "\n", a "\r" before it dropped) that is
// neither empty nor starts with "#"; fields are split at tabs, empty ones
// included, and live for the call. Separators are ASCII, so UTF-8 splits alike.
template <class F>
void EachRecord(QByteArrayView text, F&& f) {
  std::vector<QByteArrayView> fields;
  int line = 0;
  EachPart(text, '\n', [&](QByteArrayView l) {
    ++line;
    if (l.endsWith('\r')) l.chop(1);
    if (l.isEmpty() || l.startsWith('#')) return;
    fields.clear();
    EachPart(l, '\t', [&](QByteArrayView field) { fields.push_back(field); });
    f(line, std::span<const QByteArrayView>(fields));
  });
}

// Parses bytes named `file` (for messages) against the expected columns.
Table Parse(const QByteArray& bytes, const QString& file, std::span<const Column> columns);
// Reads a file or a resource (":/...") and parses it; a missing file is a BadTable.
Table Read(const QString& path, std::span<const Column> columns);

}  // namespace platform::datatable
