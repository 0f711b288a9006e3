// Fuzzes the data-table reader over arbitrary bytes, against one table of
// every column type.
//
// Checked: a table is either refused with "file:line:column: why" naming a
// line of the file, or every row holds its line's fields, checked by type: a
// whole number reads as its own value, a number as the run time reads it, a
// flag as 0 or 1, an escaped text as the text that escapes back to the field.
#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

#include "fuzzcheck.h"
#include "platform/datatable.h"
#include "platform/vb.h"

namespace datatable = platform::datatable;
using datatable::Type;

namespace {

constexpr datatable::Column kColumns[] = {
    {"name", Type::Text},       {"note", Type::EscapedText, true}, {"count", Type::Int},
    {"scale", Type::Number, true}, {"on", Type::Flag},             {"step", Type::Int, true},
};
const QString kFile = QStringLiteral("fuzz.tsv");

QString Escape(const QString& s) {
  QString out;
  for (const QChar c : s) {
    if (c == QLatin1Char('\\'))
      out += QLatin1String("\\\\");
    else if (c == QLatin1Char('\t'))
      out += QLatin1String("\\t");
    else if (c == QLatin1Char('\n'))
      out += QLatin1String("\\n");
    else if (c == QLatin1Char('\r'))
      out += QLatin1String("\\r");
    else
      out += c;
  }
  return out;
}

void CheckRow(const datatable::Row& row, const QStringList& raw) {
  FUZZ_CHECK(raw.size() == qsizetype(std::size(kColumns)));
  for (qsizetype c = 0; c < raw.size(); ++c) {
    const datatable::Column& col = kColumns[c];
    const QString& field = row.text(col.name);
    if (raw[c].isEmpty()) {
      FUZZ_CHECK(field.isEmpty());
      FUZZ_CHECK(col.optional || col.type == Type::Text || col.type == Type::EscapedText);
      continue;
    }
    switch (col.type) {
      case Type::Text:
        FUZZ_CHECK(field == raw[c]);
        break;
      case Type::EscapedText:
        // A carriage return inside a line is text as it stands, as an escaped one is.
        FUZZ_CHECK(Escape(field) == QString(raw[c]).replace(QLatin1Char('\r'), QLatin1String("\\r")));
        break;
      case Type::Int: {
        bool ok = false;
        const qlonglong exact = raw[c].toLongLong(&ok);
        FUZZ_CHECK(ok && row.integer(col.name) == exact);
        break;
      }
      case Type::Number:
        FUZZ_CHECK(field == raw[c] && platform::vb::ParseNumber(field).has_value());
        break;
      case Type::Flag:
        FUZZ_CHECK(row.flag(col.name) == (raw[c] == QLatin1String("1")));
        FUZZ_CHECK(raw[c] == QLatin1String("0") || raw[c] == QLatin1String("1"));
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // The file's lines as a reader of the format sees them.
  const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
  try {
    const datatable::Table table = datatable::Parse(bytes, kFile, kColumns);
    FUZZ_CHECK(table.columns.size() == qsizetype(std::size(kColumns)));
    int previous = 0;
    for (const datatable::Row row : table) {
      FUZZ_CHECK(row.line() > previous && row.line() <= lines.size());
      previous = row.line();
      QString line = lines[row.line() - 1];
      if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
      CheckRow(row, line.split(QLatin1Char('\t')));
    }
  } catch (const datatable::BadTable& e) {
    static const QRegularExpression kWhere(QStringLiteral("^fuzz\\.tsv:(\\d+):(\\d+): \\S"));
    const QRegularExpressionMatch m = kWhere.match(QString::fromStdString(e.what()));
    FUZZ_CHECK(m.hasMatch());
    const int line = m.captured(1).toInt();
    FUZZ_CHECK(line >= 1 && line <= lines.size());
    // A row with a field too many names the first field past the last column.
    FUZZ_CHECK(m.captured(2).toInt() >= 1 && m.captured(2).toInt() <= int(std::size(kColumns)) + 1);
  }
  return 0;
}
