/*
 * Turns the bytes of a tab-separated table into a Table whose fields have been checked against the
 * caller's columns. Read loads the bytes and hands them to Parse, which refuses bad UTF-8 first,
 * then takes the first record as the header and checks each later record field by field. Fields
 * stay stored as text; Row converts them on request, finds them through Table::ColumnIndex and
 * relies on the checks made in Parse. The first bad field ends the parse with a BadTable from
 * Fail, so the caller gets no partly read table.
 */
#include "platform/datatable.h"

#include <QFile>
#include <algorithm>
#include <vector>

namespace platform::datatable {

namespace {

[[noreturn]] void Fail(const QString& file, int line, int column, const QString& why) {
  throw BadTable(QStringLiteral("%1:%2:%3: %4").arg(file).arg(line).arg(column).arg(why).toStdString());
}

// Digits with an optional "-" that fit an int: a larger number would read as 0.
bool IsInt(const QString& s) {
  // With a lone "-" the index already equals the size, so the text is refused for want of digits.
  int i = s.startsWith(QLatin1Char('-')) ? 1 : 0;
  if (i >= s.size()) return false;
  // QChar::isDigit also accepts the digits of other scripts, so characters above 127 are refused
  // as well.
  for (; i < s.size(); ++i)
    if (!s[i].isDigit() || s[i].unicode() > 127) return false;
  bool fits = false;
  s.toInt(&fits);
  return fits;
}

// Takes at most one point and needs at least one digit: "5." and "-.5" pass, while "-", ".",
// "1.2.3", "1e5" and "+1" fail.
bool IsNumber(const QString& s) {
  int i = s.startsWith(QLatin1Char('-')) ? 1 : 0;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == QLatin1Char('.') && !point)
      point = true;
    else if (c.unicode() >= '0' && c.unicode() <= '9')
      digits = true;
    else
      return false;
  }
  return digits;
}

// False for an unknown escape or a backslash at the end; out then holds the text decoded so far,
// so use it only after true.
bool Unescape(const QString& s, QString& out) {
  out.clear();
  out.reserve(s.size());
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] != QLatin1Char('\\')) {
      out += s[i];
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i].unicode()) {
      case 't':
        out += QLatin1Char('\t');
        break;
      case 'n':
        out += QLatin1Char('\n');
        break;
      case 'r':
        out += QLatin1Char('\r');
        break;
      case '\\':
        out += QLatin1Char('\\');
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

QString DecodeField(QByteArrayView bytes) {
  QString text = QString::fromUtf8(bytes);
  // QString::fromUtf8 drops one byte order mark at the start of what it decodes.
  if (bytes.startsWith("\xEF\xBB\xBF")) text.prepend(QChar(0xFEFF));
  return text;
}

Table Parse(const QByteArray& bytes, const QString& file, std::span<const Column> columns) {
  Table table;
  table.file = file;
  // A sequence cut at the end is an error too. A byte order mark is no part
  // of the format: it is refused with the bad bytes.
  if (!QByteArrayView(bytes).isValidUtf8() || bytes.startsWith("\xEF\xBB\xBF"))
    Fail(file, 1, 1, QStringLiteral("not UTF-8"));
  // The bytes are split as they stand; each field of a row is then decoded.
  bool header = false;
  EachRecord(bytes, [&](int lineNo, std::span<const QByteArrayView> parts) {
    if (!header) {
      header = true;
      if (parts.size() != columns.size())
        Fail(file, lineNo, 1,
             QStringLiteral("header has %1 columns, expected %2").arg(parts.size()).arg(columns.size()));
      for (size_t c = 0; c < columns.size(); ++c) {
        // Compared as bytes and by position, so the names must agree in letter case and order;
        // from here on, field c of a row belongs to columns[c].
        if (parts[c] != QByteArrayView(columns[c].name))
          Fail(file, lineNo, int(c) + 1,
               QStringLiteral("header names \"%1\", expected \"%2\"")
                   .arg(DecodeField(parts[c]), QLatin1String(columns[c].name)));
        table.columns << DecodeField(parts[c]);
      }
      return;
    }
    // The column reported is the first missing or surplus field: where 3 are expected, 2 fields
    // give column 3 and 5 fields give column 4.
    if (parts.size() != columns.size())
      Fail(file, lineNo, int(std::min(parts.size(), columns.size())) + 1,
           QStringLiteral("%1 fields, expected %2").arg(parts.size()).arg(columns.size()));
    QStringList row;
    row.reserve(qsizetype(parts.size()));
    for (size_t c = 0; c < columns.size(); ++c) {
      const Column& col = columns[c];
      QString field = DecodeField(parts[c]);
      if (field.isEmpty()) {
        // Empty fields are settled before the type checks, since IsInt and IsNumber refuse empty
        // text and would reject an optional field.
        if (!col.optional && col.type != Type::Text && col.type != Type::EscapedText)
          Fail(file, lineNo, int(c) + 1, QStringLiteral("column \"%1\" is empty").arg(QLatin1String(col.name)));
        row << field;
        continue;
      }
      switch (col.type) {
        case Type::Text:
          break;
        case Type::EscapedText: {
          QString out;
          if (!Unescape(field, out))
            Fail(file, lineNo, int(c) + 1, QStringLiteral("bad escape in \"%1\"").arg(QLatin1String(col.name)));
          field = out;
          break;
        }
        case Type::Int:
          if (!IsInt(field))
            Fail(file, lineNo, int(c) + 1,
                 QStringLiteral("\"%1\" is not a whole number (%2)").arg(field, QLatin1String(col.name)));
          break;
        case Type::Number:
          if (!IsNumber(field))
            Fail(file, lineNo, int(c) + 1,
                 QStringLiteral("\"%1\" is not a number (%2)").arg(field, QLatin1String(col.name)));
          break;
        case Type::Flag:
          if (field != QLatin1String("0") && field != QLatin1String("1"))
            Fail(file, lineNo, int(c) + 1,
                 QStringLiteral("\"%1\" is not 0 or 1 (%2)").arg(field, QLatin1String(col.name)));
          break;
      }
      row << field;
    }
    table.fields << row;
    table.lines << lineNo;
  });
  // Reached also when the bytes hold nothing but blank lines and "#" lines.
  if (!header) Fail(file, 1, 1, QStringLiteral("no header row"));
  return table;
}

Table Read(const QString& path, std::span<const Column> columns) {
  QFile f(path);
  // Line and column 0 mark a failure that belongs to no place in the file.
  if (!f.open(QIODevice::ReadOnly)) Fail(path, 0, 0, QStringLiteral("cannot be read"));
  return Parse(f.readAll(), path, columns);
}

int Table::ColumnIndex(const char* column) const {
  // Cached by the name's address, checked by its text (an address may be reused).
  for (const auto& [name, i] : index_)
    if (name == column && columns[i] == QLatin1String(column)) return i;
  const int i = static_cast<int>(columns.indexOf(QLatin1String(column)));
  if (i < 0) throw BadTable(QStringLiteral("%1: no column \"%2\"").arg(file, QLatin1String(column)).toStdString());
  index_.emplace_back(column, i);
  return i;
}

// The reference points into the table, so it holds only while the table lives and its rows stay
// unchanged.
const QString& Row::text(const char* column) const { return table_->fields[index_][table_->ColumnIndex(column)]; }

int Row::integer(const char* column) const {
  const QString& t = text(column);
  // toInt also gives 0 for text that is no number; in a Type::Int column Parse has already refused
  // such text.
  return t.isEmpty() ? 0 : t.toInt();
}

bool Row::flag(const char* column) const { return text(column) == QLatin1String("1"); }

int Row::line() const { return table_->lines[index_]; }

}  // namespace platform::datatable
