#pragma once
// Answers of the page worker written operation by operation, as a worker
// taken over by a hostile page (or a broken one) could write them, for the
// replay's and the pane's tests.
#include <QColor>
#include <QDataStream>
#include <QStringList>
#include <QTextFormat>
#include <QTextLength>
#include <QTextList>
#include <QVariant>
#include <QtNumeric>
#include <ostream>
#include <utility>

#include "web/pagebuilder.h"
#include "web/pagework.h"

namespace tavrin::web::crafted {

// Writes an answer's operations as a worker does (the answer's own layout,
// written out here so that the test can write what no builder makes).
class AnswerWriter {
 public:
  AnswerWriter() : ops_(&opsBytes_, QIODevice::WriteOnly), formats_(&formatBytes_, QIODevice::WriteOnly) {
    ops_.setVersion(QDataStream::Qt_6_4);
    formats_.setVersion(QDataStream::Qt_6_4);
  }

  // A format of `type` with these properties (bool, int, double, string,
  // colour or length values); its place in the answer's table.
  qint32 Format(int type, const QList<std::pair<int, QVariant>>& properties = {}) {
    formats_ << qint32(type) << qint32(properties.size());
    for (const auto& [id, value] : properties) {
      formats_ << qint32(id);
      switch (value.typeId()) {
        case QMetaType::Bool:
          formats_ << quint8(1) << value.toBool();
          break;
        case QMetaType::Int:
          formats_ << quint8(2) << qint64(value.toInt());
          break;
        case QMetaType::Double:
          formats_ << quint8(3) << value.toDouble();
          break;
        case QMetaType::QString:
          formats_ << quint8(4) << value.toString();
          break;
        case QMetaType::QStringList:
          formats_ << quint8(5) << value.toStringList();
          break;
        case QMetaType::QVariantList:  // lengths: a table's column widths
          formats_ << quint8(8) << qint32(value.toList().size());
          for (const QVariant& length : value.toList())
            formats_ << qint32(length.value<QTextLength>().type()) << length.value<QTextLength>().rawValue();
          break;
        default:
          if (value.metaType() == QMetaType::fromType<QTextLength>()) {
            const QTextLength length = value.value<QTextLength>();
            formats_ << quint8(7) << qint32(length.type()) << length.rawValue();
            break;
          }
          formats_ << quint8(6) << value.value<QColor>().rgba();
      }
    }
    return formatCount_++;
  }

  void Block(qint32 block, qint32 chars, qint32 list = -1, qint32 listFormat = -1) {
    const bool first = listFormat >= 0;
    ops_ << quint8(1) << block << chars << list << first;
    if (first) ops_ << listFormat;
  }
  void Text(qint32 format, const QString& text) { ops_ << quint8(2) << format << text; }
  void Image(qint32 format) { ops_ << quint8(3) << format; }
  void Table(qint32 format, qint32 rows, qint32 columns) { ops_ << quint8(4) << format << rows << columns; }
  void Cell(qint32 row, qint32 column, qint32 down = 1, qint32 across = 1) {
    ops_ << quint8(5) << row << column << down << across;
  }
  void EndTable() { ops_ << quint8(6); }
  void EndFrame() { ops_ << quint8(7); }
  // A cell of one paragraph in the format `chars`, holding `text` (nothing when empty).
  void CellOf(qint32 row, qint32 column, qint32 block, qint32 chars, const QString& text = {}) {
    Cell(row, column);
    Block(block, chars);
    if (!text.isEmpty()) Text(chars, text);
    EndFrame();
  }
  // A table's end, then the page's last paragraph and its end.
  void EndTableAndPage(qint32 block, qint32 chars) {
    EndTable();
    Block(block, chars);
    EndFrame();
  }

  // The whole answer: a shown page, its document, no pictures.
  QByteArray Answer() const {
    QByteArray answer;
    QDataStream out(&answer, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << quint32(0x54565041) << qint32(PageAnswer::Shown) << qint32(0) << false << formatCount_;
    out.writeRawData(formatBytes_.constData(), int(formatBytes_.size()));
    out.writeRawData(opsBytes_.constData(), int(opsBytes_.size()));
    out << qint32(0);
    return answer;
  }

 private:
  QByteArray opsBytes_;
  QByteArray formatBytes_;
  QDataStream ops_;
  QDataStream formats_;
  qint32 formatCount_ = 0;
};

inline qint32 Plain(AnswerWriter& w, int type) { return w.Format(type); }
inline qint32 TableFormat(AnswerWriter& w, const QList<std::pair<int, QVariant>>& more = {}) {
  QList<std::pair<int, QVariant>> properties{{QTextFormat::ObjectType, int(QTextFormat::TableObject)}};
  properties += more;
  return w.Format(QTextFormat::FrameFormat, properties);
}
inline qint32 Bullets(AnswerWriter& w) {
  return w.Format(QTextFormat::ListFormat, {{QTextFormat::ListStyle, int(QTextListFormat::ListDisc)}});
}

// A list started in the last cell of a table, then one more item of it after
// the table. `mergedAfter`: the first cell, given after it, spans the whole
// table, so that the merge would take the list away while the replay still
// held it; else that cell is merged first and the list is in it, as the
// builder makes it.
inline QByteArray ListInCell(int rows, int columns, bool mergedAfter) {
  AnswerWriter w;
  const qint32 block = Plain(w, QTextFormat::BlockFormat), chars = Plain(w, QTextFormat::CharFormat);
  const qint32 list = Bullets(w);
  w.Table(TableFormat(w), rows, columns);
  if (mergedAfter) w.Cell(rows - 1, columns - 1);
  else w.Cell(0, 0, rows, columns);
  w.Block(block, chars, 0, list);
  w.Text(chars, QStringLiteral("item"));
  w.EndFrame();
  if (mergedAfter) {
    w.Cell(0, 0, rows, columns);
    w.Block(block, chars);
    w.EndFrame();
  }
  w.EndTable();
  w.Block(block, chars, 0);
  w.Text(chars, QStringLiteral("next item"));
  w.EndFrame();
  return w.Answer();
}

// `count` paragraphs with margins of a million pixels in the largest font,
// each with a line break: as many as a page may hold pass its height.
inline QByteArray HugeMargins(int count) {
  AnswerWriter w;
  const qint32 block = w.Format(QTextFormat::BlockFormat, {{QTextFormat::BlockTopMargin, 1e6},
                                                           {QTextFormat::BlockBottomMargin, 1e6},
                                                           {QTextFormat::BlockLeftMargin, 1e6}});
  const qint32 chars = w.Format(QTextFormat::CharFormat, {{QTextFormat::FontSizeAdjustment, 100000}});
  for (int i = 0; i < count; ++i) {
    w.Block(block, chars);
    w.Text(chars, QStringLiteral("x\u2028y"));
  }
  w.EndFrame();
  return w.Answer();
}
// A table of the most cells, each padded, spaced and bordered a million
// pixels, each with a paragraph of such margins.
inline QByteArray HugeCells() {
  AnswerWriter w;
  const qint32 block = w.Format(QTextFormat::BlockFormat,
                                {{QTextFormat::BlockTopMargin, 1e6}, {QTextFormat::BlockBottomMargin, 1e6}});
  const qint32 chars = Plain(w, QTextFormat::CharFormat);
  const qint32 table = TableFormat(w, {{QTextFormat::TableCellPadding, 1e6},
                                       {QTextFormat::TableCellSpacing, 1e6},
                                       {QTextFormat::FrameBorder, 1e6}});
  w.Table(table, kMaxTableRows, kMaxTableColumns);
  for (int r = 0; r < kMaxTableRows; ++r)
    for (int c = 0; c < kMaxTableColumns; ++c) w.CellOf(r, c, block, chars, QStringLiteral("x"));
  w.EndTableAndPage(block, chars);
  return w.Answer();
}

// `count` pictures of the tallest height and more, each in a paragraph.
inline QByteArray TallPictures(int count) {
  AnswerWriter w;
  const qint32 block = Plain(w, QTextFormat::BlockFormat), chars = Plain(w, QTextFormat::CharFormat);
  const qint32 picture = w.Format(QTextFormat::CharFormat, {{QTextFormat::ObjectType, int(QTextFormat::ImageObject)},
                                                            {QTextFormat::ImageName, QStringLiteral("http://a/p.png")},
                                                            {QTextFormat::ImageHeight, 1e6}});
  for (int i = 0; i < count; ++i) {
    w.Block(block, chars);
    w.Image(picture);
  }
  w.EndFrame();
  return w.Answer();
}

// A word of one character in each of `count` formats of their own colour.
inline QByteArray DistinctFormats(int count) {
  AnswerWriter w;
  const qint32 block = Plain(w, QTextFormat::BlockFormat);
  QList<qint32> formats;
  for (int i = 0; i < count; ++i)
    formats.append(w.Format(QTextFormat::CharFormat, {{QTextFormat::ForegroundBrush, QColor::fromRgb(QRgb(i))}}));
  w.Block(block, formats.first());
  for (qint32 format : formats) w.Text(format, QStringLiteral("x "));
  w.EndFrame();
  return w.Answer();
}

// A document part past what the window takes: formats of long links.
inline QByteArray PastTheBound() {
  AnswerWriter w;
  const QString link = QStringLiteral("http://a/") + QString(2000, QLatin1Char('x'));
  const qint32 block = Plain(w, QTextFormat::BlockFormat);
  for (int i = 0; i < 3000; ++i)
    w.Format(QTextFormat::CharFormat, {{QTextFormat::AnchorHref, link + QString::number(i)}});
  w.Block(block, 1);
  w.EndFrame();
  return w.Answer();
}

// A property the builder never sets (a line height), and a font family it
// never names.
inline QByteArray UnknownProperty() {
  AnswerWriter w;
  const qint32 block = w.Format(QTextFormat::BlockFormat, {{QTextFormat::LineHeight, 1e6}});
  w.Block(block, Plain(w, QTextFormat::CharFormat));
  w.EndFrame();
  return w.Answer();
}
inline QByteArray OtherFontFamily() {
  AnswerWriter w;
  const qint32 chars = w.Format(QTextFormat::CharFormat, {{QTextFormat::FontFamilies, QStringList{QStringLiteral("Serif")}}});
  w.Block(Plain(w, QTextFormat::BlockFormat), chars);
  w.Text(chars, QStringLiteral("x"));
  w.EndFrame();
  return w.Answer();
}

// `count` wide characters of a script written without blanks, with an
// invisible place to break after every 199 as the builder gives them.
inline QString WideText(int count) {
  QString text;
  for (int i = 0; i < count; ++i) {
    text += QChar(0x6f22);
    if (i % 199 == 198) text += QChar(0x200b);
  }
  return text;
}

// Wide characters (a script written without blanks, each a place to break)
// in paragraphs of `margins` at each side and `indent` levels, in the largest
// font: `paragraphs` of `each` characters after `empty` empty paragraphs.
inline QByteArray WideCharacters(qreal margins, int indent, int empty, int paragraphs, int each) {
  AnswerWriter w;
  const qint32 plain = Plain(w, QTextFormat::BlockFormat), chars = Plain(w, QTextFormat::CharFormat);
  const qint32 block = w.Format(QTextFormat::BlockFormat, {{QTextFormat::BlockLeftMargin, margins},
                                                           {QTextFormat::BlockRightMargin, margins},
                                                           {QTextFormat::BlockIndent, indent}});
  const qint32 large = w.Format(QTextFormat::CharFormat, {{QTextFormat::FontSizeAdjustment, 4}});
  for (int i = 0; i < empty; ++i) w.Block(plain, chars);
  for (int i = 0; i < paragraphs; ++i) {
    w.Block(block, large);
    w.Text(large, WideText(each));
  }
  w.EndFrame();
  return w.Answer();
}

// A table `width` pixels wide of one column, each of its rows a cell of wide
// characters in the largest font.
inline QByteArray NarrowTable(qreal width, int rows, int each) {
  AnswerWriter w;
  const qint32 block = Plain(w, QTextFormat::BlockFormat), chars = Plain(w, QTextFormat::CharFormat);
  const qint32 large = w.Format(QTextFormat::CharFormat, {{QTextFormat::FontSizeAdjustment, 4}});
  QVariant fixed = QVariant::fromValue(QTextLength(QTextLength::FixedLength, width));
  w.Table(TableFormat(w, {{QTextFormat::FrameWidth, fixed}}), rows, 1);
  for (int r = 0; r < rows; ++r) w.CellOf(r, 0, block, large, WideText(each));
  w.EndTableAndPage(block, chars);
  return w.Answer();
}

// Text put in where no paragraph was opened for it: at the start of the
// page, or after a table.
inline QByteArray TextOutsideParagraph(bool afterTable) {
  AnswerWriter w;
  const qint32 block = Plain(w, QTextFormat::BlockFormat), chars = Plain(w, QTextFormat::CharFormat);
  if (afterTable) {
    w.Table(TableFormat(w), 1, 1);
    w.CellOf(0, 0, block, chars);
    w.EndTable();
  }
  w.Text(chars, QStringLiteral("x"));
  w.EndFrame();
  return w.Answer();
}

// One cell spanning a table's `rows` rows, holding `paragraphs` paragraphs of
// `each` characters in words.
inline QByteArray SpanningCell(int rows, int paragraphs, int each) {
  AnswerWriter w;
  const qint32 block = Plain(w, QTextFormat::BlockFormat), chars = Plain(w, QTextFormat::CharFormat);
  w.Table(TableFormat(w), rows, 2);
  w.Cell(0, 0, rows, 1);
  for (int i = 0; i < paragraphs; ++i) {
    w.Block(block, chars);
    w.Text(chars, QStringLiteral("word ").repeated(each / 5));
  }
  w.EndFrame();
  for (int r = 0; r < rows; ++r) w.CellOf(r, 1, block, chars);
  w.EndTableAndPage(block, chars);
  return w.Answer();
}

// One-cell tables `depth` deep, the innermost holding a word.
inline QByteArray NestedTables(int depth) {
  AnswerWriter w;
  const qint32 block = Plain(w, QTextFormat::BlockFormat), chars = Plain(w, QTextFormat::CharFormat);
  const qint32 table = TableFormat(w);
  for (int i = 0; i < depth; ++i) {
    w.Table(table, 1, 1);
    w.Cell(0, 0);
  }
  w.Block(block, chars);
  w.Text(chars, QStringLiteral("x"));
  for (int i = 0; i < depth; ++i) {
    w.EndFrame();
    w.EndTable();
    w.Block(block, chars);
  }
  w.EndFrame();
  return w.Answer();
}

// One paragraph holding `runs`, each a run of text of its own.
inline QByteArray Paragraph(const QStringList& runs) {
  AnswerWriter w;
  const qint32 chars = Plain(w, QTextFormat::CharFormat);
  w.Block(Plain(w, QTextFormat::BlockFormat), chars);
  for (const QString& run : runs) w.Text(chars, run);
  w.EndFrame();
  return w.Answer();
}
inline QByteArray Paragraph(const QString& text) { return Paragraph(QStringList{text}); }
// A letter with `marks` accents on it.
inline QByteArray MarkedLetter(int marks) { return Paragraph(QLatin1Char('a') + QString(marks, QChar(0x301))); }
// A letter with the most marks, then one more (a musical mark, a pair of
// surrogates) split across two runs.
inline QByteArray MarkSplitAcrossRuns() {
  const QString mark = QString::fromUcs4(U"\U0001D167");
  return Paragraph(QStringList{QLatin1Char('a') + QString(kMarksInARow, QChar(0x301)) + mark[0], QString(mark[1])});
}
// `words` words of five letters, `breaks` of them ending a line.
inline QByteArray Words(int words, int breaks = 0) {
  QString text;
  for (int i = 0; i < words; ++i) text += QStringLiteral("word") + (i < breaks ? QChar(QChar::LineSeparator) : QChar(' '));
  return Paragraph(text);
}

// `count` letters of two directions taking turns, Latin and Hebrew, in
// words of 199 letters, each word then a blank.
inline QString MixedDirectionWords(int count) {
  QString text;
  for (int i = 0; i < count; ++i) {
    text += i % 2 ? QChar(0x5d0 + i % 27) : QChar(QLatin1Char('a' + i % 26));
    if (i % 199 == 198) text += QLatin1Char(' ');
  }
  return text;
}

// One-cell tables `depth` deep, the innermost holding `paragraphs`
// paragraphs of `each` letters of two directions in the widest margins the
// replay takes: within every count, and costly to lay out at each depth.
inline QByteArray NestedMixedDirection(int depth, int paragraphs, int each) {
  AnswerWriter w;
  const qint32 plain = Plain(w, QTextFormat::BlockFormat), chars = Plain(w, QTextFormat::CharFormat);
  const qint32 block = w.Format(QTextFormat::BlockFormat, {{QTextFormat::BlockLeftMargin, 160.0},
                                                           {QTextFormat::BlockRightMargin, 160.0},
                                                           {QTextFormat::BlockIndent, 3}});
  const qint32 table = TableFormat(w);
  for (int i = 0; i < depth; ++i) {
    w.Table(table, 1, 1);
    w.Cell(0, 0);
  }
  for (int i = 0; i < paragraphs; ++i) {
    w.Block(block, chars);
    w.Text(chars, MixedDirectionWords(each));
  }
  for (int i = 0; i < depth; ++i) {
    w.EndFrame();
    w.EndTable();
    w.Block(plain, chars);
  }
  w.EndFrame();
  return w.Answer();
}

// A table of `rows` x `columns` cells, each a paragraph of `text`.
inline QByteArray WholeTable(int rows, int columns, const QString& text) {
  AnswerWriter w;
  const qint32 block = Plain(w, QTextFormat::BlockFormat), chars = Plain(w, QTextFormat::CharFormat);
  w.Table(TableFormat(w), rows, columns);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) w.CellOf(r, c, block, chars, text);
  w.EndTableAndPage(block, chars);
  return w.Answer();
}

// A long table's part of 2 rows x `columns` cells naming these column widths
// (fixed; none at all when not `named`), drawn far over what stands before it.
// `property`: the widths they were laid out with, or what each column needs
// at least or takes at most.
inline QByteArray ColumnWidths(const QList<qreal>& widths, int columns = 3, bool named = true,
                               int property = QTextFormat::TableColumnWidthConstraints) {
  AnswerWriter w;
  const qint32 block = Plain(w, QTextFormat::BlockFormat), chars = Plain(w, QTextFormat::CharFormat);
  QVariantList lengths;
  for (qreal width : widths) lengths.append(QVariant::fromValue(QTextLength(QTextLength::FixedLength, width)));
  QList<std::pair<int, QVariant>> table{
      {QTextFormat::FrameTopMargin, -1e9}, {QTextFormat::FrameBorder, 4}, {QTextFormat::TableCellSpacing, 10}};
  if (named) table.append({property, lengths});
  w.Block(block, chars);
  w.Text(chars, QStringLiteral("above"));
  w.Table(TableFormat(w, table), 2, columns);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < columns; ++c) w.CellOf(r, c, block, chars, QStringLiteral("cell"));
  w.EndTableAndPage(block, chars);
  return w.Answer();
}

struct Crafted {
  const char* name;
  QByteArray (*answer)();
  bool shown;
  bool cut = false;  // the window's layout ends it with the line that the rest is not shown
};
inline void PrintTo(const Crafted& c, std::ostream* os) { *os << c.name; }

inline const Crafted kCrafted[] = {
    {"ListInCellMergedAcross", +[] { return ListInCell(1, 2, true); }, false},
    {"ListInCellMergedDown", +[] { return ListInCell(2, 1, true); }, false},
    {"ListInCellMergedFirst", +[] { return ListInCell(2, 2, false); }, true},
    {"HugeMargins", +[] { return HugeMargins(kMaxDocumentBlocks); }, false},
    // A few: clamped to the builder's margins, replayed.
    {"SomeHugeMargins", +[] { return HugeMargins(100); }, true},
    {"HugeCells", &HugeCells, true},
    {"TallPictures3400", +[] { return TallPictures(3400); }, false},
    {"TallPictures64", +[] { return TallPictures(kMaxPictures); }, true},
    {"DistinctFormats140000", +[] { return DistinctFormats(140000); }, false},
    {"DistinctFormats1000", +[] { return DistinctFormats(1000); }, true},
    {"PastTheBound", &PastTheBound, false},
    {"UnknownProperty", &UnknownProperty, false},
    {"OtherFontFamily", &OtherFontFamily, false},
    // No room left by the margins and the indent at their bounds, and more
    // characters than a paragraph holds.
    {"WideCharactersWithoutRoom", +[] { return WideCharacters(160, 8, 0, 1, 200000); }, false},
    {"WideCharactersWithoutRoomAfterEmptyParagraphs", +[] { return WideCharacters(160, 8, 26000, 1, 200000); }, false},
    {"WideCharactersInAParagraphTooLong", +[] { return WideCharacters(0, 0, 0, 1, 200000); }, false},
    {"WideCharactersWithoutRoomInShortParagraphs", +[] { return WideCharacters(160, 8, 0, 10, 20000); }, false},
    // The narrowest room the builder leaves: laid out, and cut where the page passes its height.
    {"WideCharactersInTheNarrowestRoom", +[] { return WideCharacters(160, 3, 0, 10, 20000); }, true, true},
    {"WideCharactersInTheNarrowestRoomAfterEmptyParagraphs", +[] { return WideCharacters(160, 3, 26000, 10, 20000); },
     true, true},
    {"TableOnePixelWide", +[] { return NarrowTable(1, 500, 400); }, false},
    {"TableNarrowerThanTheBuilderMakes", +[] { return NarrowTable(kMinTextRoom - 1, 10, 10); }, false},
    {"NarrowestTable", +[] { return NarrowTable(kMinTextRoom, 500, 400); }, true, true},
    {"TextBeforeAnyParagraph", +[] { return TextOutsideParagraph(false); }, false},
    {"TextAfterATableOutsideAParagraph", +[] { return TextOutsideParagraph(true); }, false},
    // Laid out once a row it spans: past the bound whatever its paragraphs.
    {"CellSpanning500RowsInOneParagraph", +[] { return SpanningCell(500, 1, 190000); }, false},
    {"CellSpanning500RowsInParagraphs", +[] { return SpanningCell(500, 10, 19000); }, false},
    {"CellSpanningRowsAtTheBound", +[] { return SpanningCell(10, 1, int(kMaxSpannedCharacters / 10) - 10); }, true},
    {"NestedOneCellTables", +[] { return NestedTables(kMaxTableNesting + 1); }, false},
    {"NestedOneCellTablesAtTheBound", +[] { return NestedTables(kMaxTableNesting); }, true},
    {"LetterWith300Marks", +[] { return MarkedLetter(300); }, false},
    {"LetterWithTheMostMarks", +[] { return MarkedLetter(kMarksInARow); }, true},
    {"LetterWithAMarkPastTheMost", +[] { return MarkedLetter(kMarksInARow + 1); }, false},
    {"MarkPastTheMostSplitAcrossRuns", +[] { return MarkSplitAcrossRuns(); }, false},
    // Each letter gives room for more, a paragraph at a time.
    {"MarksTheLettersGiveRoomFor", +[] {
       return Paragraph(QStringList{QLatin1Char('a') + QString(kMarksInARow, QChar(0x301)),
                                    QStringLiteral("bc") + QString(2 * kMarksPerLetter, QChar(0x301))});
     }, true},
    {"MoreMarksThanTheLettersGiveRoomFor", +[] {
       return Paragraph(QStringList{QLatin1Char('a') + QString(kMarksInARow, QChar(0x301)),
                                    QStringLiteral("bc") + QString(2 * kMarksPerLetter + 1, QChar(0x301))});
     }, false},
    {"UnbrokenRunPastTheBound", +[] { return Paragraph(QString(kMaxUnbrokenCharacters + 2, QLatin1Char('x'))); }, false},
    {"UnbrokenRunAtTheBound", +[] { return Paragraph(QString(kMaxUnbrokenCharacters, QLatin1Char('x'))); }, true},
    {"LineBreaksPastTheBound", +[] { return Words(kMaxLineBreaksInBlock + 1, kMaxLineBreaksInBlock + 1); }, false},
    {"LineBreaksAtTheBound", +[] { return Words(kMaxLineBreaksInBlock, kMaxLineBreaksInBlock); }, true},
    {"ParagraphPastItsCharacters", +[] { return Words(4100); }, false},
    {"ParagraphOfItsCharacters", +[] { return Words(4000); }, true},
    // A long table's column widths: one a column, none negative; the widest clamped to the pane.
    {"ColumnWidths", +[] { return ColumnWidths({100, 200, 150}); }, true},
    {"ColumnWidthsHuge", +[] { return ColumnWidths({1e9, 1e300, 1e9}); }, true},
    {"ColumnWidthsOfTheMostColumnsHuge", +[] { return ColumnWidths(QList<qreal>(kMaxTableColumns, 1e9), kMaxTableColumns); }, true},
    {"ColumnWidthsNegative", +[] { return ColumnWidths({100, -1, 100}); }, false},
    {"ColumnWidthsNotANumber", +[] { return ColumnWidths({100, qQNaN(), 100}); }, false},
    {"ColumnWidthsInfinite", +[] { return ColumnWidths({100, qInf(), 100}); }, false},
    {"ColumnWidthsFewerThanTheColumns", +[] { return ColumnWidths({100, 100}); }, false},
    {"ColumnWidthsMoreThanTheColumns", +[] { return ColumnWidths({100, 100, 100, 100}); }, false},
    {"ColumnWidthsMoreThanAnyTable", +[] { return ColumnWidths(QList<qreal>(kMaxTableColumns + 1, 10), kMaxTableColumns); }, false},
    {"ColumnWidthsNone", +[] { return ColumnWidths({}); }, false},
    {"LeastColumnWidthsHuge", +[] { return ColumnWidths({1e9, 1e300, 1e9}, 3, true, kLeastColumnWidths); }, true},
    {"MostColumnWidthsHuge", +[] { return ColumnWidths({1e9, 1e300, 1e9}, 3, true, kMostColumnWidths); }, true},
    {"LeastColumnWidthsNegative", +[] { return ColumnWidths({100, -1, 100}, 3, true, kLeastColumnWidths); }, false},
    {"LeastColumnWidthsFewerThanTheColumns", +[] { return ColumnWidths({100, 100}, 3, true, kLeastColumnWidths); }, false},
    {"MostColumnWidthsMoreThanTheColumns",
     +[] { return ColumnWidths({100, 100, 100, 100}, 3, true, kMostColumnWidths); }, false},
};

// Answers within every count whose layout costs the window seconds when it
// is done whole: the window lays out only beginnings of them that its
// bound lets it (each shown, cut or whole, never laid out whole first).
inline const Crafted kCostlyCrafted[] = {
    {"NestedMixedDirection", +[] { return NestedMixedDirection(kMaxTableNesting, 10, 19800); }, true},
    {"Table500x20", +[] { return WholeTable(kMaxTableRows, kMaxTableColumns, QStringLiteral("a cell text wraps")); }, true},
};

}  // namespace tavrin::web::crafted
