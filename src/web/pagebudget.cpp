/*
 * Decides whether a page is small enough to show, and puts the reason in words when it is not. The
 * markup is measured by one forward pass that keeps a stack of open parts and builds no tree; a
 * built document is measured by walking its frames and paragraphs. Each refusal function asks for
 * the cheap totals first, takes the full measure after that, and returns the text of the first
 * limit passed. Plain text goes another way: it is rewritten with extra line ends so that long
 * lines become fit to lay out.
 */
#include "web/pagebudget.h"

#include <QHash>
#include <QLocale>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <vector>

namespace tavrin::web {

namespace {

// The locale is fixed so that the numbers match the English messages: 20000 is written "20,000" on
// every system.
QString Count(qsizetype n) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(n); }

// The parts the reader treats by kind; every other name is an inline part.
enum class Kind { Inline, Block, Table, Hidden, P, Li, Td, Th, Tr, TableSection, Caption, Dd, Dt, Dl, Body, Head, Empty };

// Expects a name already in lower case, since the lookup is exact. The table is built on the first
// call and kept for later ones.
Kind KindOf(const QString& name) {
  static const QHash<QString, Kind> kinds = [] {
    QHash<QString, Kind> k;
    for (const char* n : {"blockquote", "center", "div", "h1", "h2", "h3", "h4", "h5", "h6", "ol", "pre", "ul"})
      k.insert(QString::fromLatin1(n), Kind::Block);
    for (const char* n : {"link", "script", "style", "title"}) k.insert(QString::fromLatin1(n), Kind::Hidden);
    for (const char* n : {"img", "hr", "br", "meta"}) k.insert(QString::fromLatin1(n), Kind::Empty);
    for (const char* n : {"thead", "tbody", "tfoot"}) k.insert(QString::fromLatin1(n), Kind::TableSection);
    k.insert(QStringLiteral("table"), Kind::Table);
    k.insert(QStringLiteral("p"), Kind::P);
    k.insert(QStringLiteral("li"), Kind::Li);
    k.insert(QStringLiteral("td"), Kind::Td);
    k.insert(QStringLiteral("th"), Kind::Th);
    k.insert(QStringLiteral("tr"), Kind::Tr);
    k.insert(QStringLiteral("caption"), Kind::Caption);
    k.insert(QStringLiteral("dd"), Kind::Dd);
    k.insert(QStringLiteral("dt"), Kind::Dt);
    k.insert(QStringLiteral("dl"), Kind::Dl);
    k.insert(QStringLiteral("body"), Kind::Body);
    k.insert(QStringLiteral("qt"), Kind::Body);
    k.insert(QStringLiteral("head"), Kind::Head);
    return k;
  }();
  return kinds.value(name, Kind::Inline);
}

// Whether the reader lays a part out as a block of its own ("hr" is one, but
// holds nothing).
bool IsBlock(Kind k) {
  // A table, its sections and its rows are left out, so StartTag's search for an enclosing
  // paragraph goes on past them, while a cell stops it.
  return k == Kind::Block || k == Kind::P || k == Kind::Li || k == Kind::Td || k == Kind::Th ||
         k == Kind::Caption || k == Kind::Dd || k == Kind::Dt || k == Kind::Dl || k == Kind::Body;
}

// Where the reader lets a part stand; elsewhere it goes up until it may.
bool AllowedIn(Kind k, Kind parent) {
  // Asked only about a parent that exists: at level 0 StartTag stops climbing, and the part stands
  // there whatever its kind.
  switch (k) {
    case Kind::Dd:
    case Kind::Dt:
      return parent == Kind::Dl;
    case Kind::Tr:
      return parent == Kind::Table || parent == Kind::TableSection;
    case Kind::Td:
    case Kind::Th:
      return parent == Kind::Tr;
    case Kind::TableSection:
    case Kind::Caption:
      return parent == Kind::Table;
    case Kind::Body:
      return parent != Kind::Head;
    default:
      return true;
  }
}

// One pass over the markup with the reader's own rules (see MeasurePage).
class Reader {
 public:
  explicit Reader(QStringView html) : t_(html), n_(html.size()) {}

  // Each round goes past one "<", so the loop ends. The budget is tested between tags, and one tag
  // can add three elements, so a total may end slightly over its limit; after an early stop the
  // totals are only lower bounds.
  PageShape Run() {
    while (pos_ < n_ && !OverBudget()) {
      const qsizetype lt = t_.indexOf(QLatin1Char('<'), pos_);
      const qsizetype textEnd = lt < 0 ? n_ : lt;
      if (styleOpen_) CountStyleText(t_.sliced(pos_, textEnd - pos_));
      // Cleared before Tag() runs, because StartTag() may set it again for the next stretch of
      // text.
      styleOpen_ = false;
      if (lt < 0) break;
      pos_ = lt + 1;
      Tag();
    }
    return shape_;
  }

 private:
  struct Open {
    QString name;
    Kind kind;
  };

  // PageBudgetRefusal tests these same three limits before it multiplies anything, so a
  // measurement stopped early is refused there and its partial sums never reach the style work
  // test. A limit added here needs its test there too.
  bool OverBudget() const {
    return shape_.elements > kMaxPageElements || shape_.nesting > kMaxPageNesting ||
           shape_.styleRules > kMaxStyleRules;
  }
  bool Has(QChar c, qsizetype ahead = 0) const { return pos_ + ahead < n_ && t_[pos_ + ahead] == c; }
  // The paragraph separator counts as a space for Qt but not here, so it becomes part of a word
  // instead of ending one.
  bool AtSpace() const { return pos_ < n_ && t_[pos_].isSpace() && t_[pos_] != QChar::ParagraphSeparator; }
  void EatSpace() {
    while (AtSpace()) ++pos_;
  }
  void SkipPast(QChar c) {
    const qsizetype at = t_.indexOf(c, pos_);
    pos_ = at < 0 ? n_ : at + 1;
  }

  // The text of a style sheet: a rule opens with "{", which an entity may spell.
  void CountStyleText(QStringView text) {
    // Counting each "&" as a rule can only overstate: "a{} b&amp;" gives 2 for one rule.
    shape_.styleRules += text.count(QLatin1Char('{')) + text.count(QLatin1Char('&'));
  }

  // An entity after "&" as the reader resolves it. A named one marks the word
  // as one that matches no other: a name that the reader resolves is never one
  // of the parts it treats by kind, so such a part stays open here at worst.
  QString Entity(bool* unmatched) {
    // Called with pos_ just after the "&". When nothing is resolved, pos_ returns here and the
    // characters after the "&" are read again as ordinary ones.
    const qsizetype start = pos_;
    qsizetype length = 0;
    bool ended = false;
    while (pos_ < n_) {
      const QChar c = t_[pos_++];
      // The ";" must be among the first nine characters, which leaves at most eight for the name
      // or number.
      if (c.isSpace() || pos_ - start > 9) break;
      if (c == QLatin1Char(';')) {
        ended = true;
        break;
      }
      ++length;
    }
    if (ended && length > 0) {
      QStringView entity = t_.sliced(start, length);
      // A number becomes its character, so "&#100;iv" is read as "div" and is treated as that
      // part. A number that cannot be read, such as "&#x;", leaves ok false and falls through to
      // the plain "&".
      if (entity.size() > 1 && entity[0] == QLatin1Char('#')) {
        entity = entity.sliced(1);
        int base = 10;
        if (entity[0].toLower() == QLatin1Char('x')) {
          entity = entity.sliced(1);
          base = 16;
        }
        bool ok = false;
        const uint code = entity.toUInt(&ok, base);
        if (ok) {
          if (code >= 0x80 && code < 0xa0) *unmatched = true;
          return QStringView(QChar::fromUcs4(code)).toString();
        }
      } else {
        *unmatched = true;
      }
    }
    pos_ = start;
    return QStringLiteral("&");
  }

  // A word, possibly quoted, as the reader reads tag names and attributes.
  QString Word(bool* unmatched) {
    QString word;
    if (Has(QLatin1Char('"'))) {
      ++pos_;
      while (pos_ < n_) {
        const QChar c = t_[pos_++];
        if (c == QLatin1Char('"')) break;
        if (c == QLatin1Char('&'))
          word += Entity(unmatched);
        else
          word += c;
      }
    } else if (Has(QLatin1Char('\''))) {
      ++pos_;
      while (pos_ < n_) {
        const QChar c = t_[pos_++];
        // A backslash keeps the quote from closing the word, and entities are not resolved in this
        // form. Looking two back is within the text, since the opening quote is at least there.
        if (c == QLatin1Char('\'') && t_[pos_ - 2] != QLatin1Char('\\')) break;
        word += c;
      }
    } else {
      while (pos_ < n_) {
        const QChar c = t_[pos_++];
        if (c == QLatin1Char('>') || (c == QLatin1Char('/') && Has(QLatin1Char('>'))) || c == QLatin1Char('<') ||
            c == QLatin1Char('=') || c.isSpace()) {
          // Stepping back leaves the ending character for the caller, which needs to see the "="
          // or ">". A "/" ends a word only right before ">": "br/>" gives "br", but "a/b" stays
          // one word.
          --pos_;
          break;
        }
        if (c == QLatin1Char('&'))
          word += Entity(unmatched);
        else
          word += c;
      }
    }
    return word;
  }

  void Attributes() {
    bool ignored = false;
    while (pos_ < n_) {
      EatSpace();
      if (Has(QLatin1Char('>')) || Has(QLatin1Char('/'))) break;
      // An empty word can mean that nothing was consumed, as at the second "<" of "<a <b>"; going
      // on would then loop forever.
      if (Word(&ignored).isEmpty()) break;
      EatSpace();
      if (Has(QLatin1Char('='))) {
        ++pos_;
        EatSpace();
        // The value is dropped, but it must be read as a word so that a ">" inside quotes does not
        // end the tag.
        Word(&ignored);
      }
    }
  }

  void Tag() {
    EatSpace();
    if (Has(QLatin1Char('!'))) {
      ++pos_;
      if (Has(QLatin1Char('-')) && Has(QLatin1Char('-'), 1)) {
        // The search starts after both dashes, so "<!-->" does not close itself. A comment that
        // never ends takes the rest of the page.
        const qsizetype end = t_.indexOf(QLatin1String("-->"), pos_ + 2);
        pos_ = end < 0 ? n_ : end + 3;
      } else {
        SkipPast(QLatin1Char('>'));
      }
    } else if (Has(QLatin1Char('/'))) {
      EndTag();
    } else {
      StartTag();
    }
  }

  void EndTag() {
    ++pos_;
    bool unmatched = false;
    const QString name = Word(&unmatched).toLower().trimmed();
    // Done before the checks below, so an end tag that is ignored is still consumed up to its ">".
    SkipPast(QLatin1Char('>'));
    // An end tag closes the nearest open part of its name, and all inside it.
    if (unmatched || name.isEmpty() || open_.value(name) == 0) return;
    // The count in open_ has shown that the name is on the stack, so the walk needs no lower
    // bound. It also spares a walk for end tags that match nothing.
    qsizetype at = static_cast<qsizetype>(stack_.size());
    while (stack_[at - 1].name != name) --at;
    Truncate(at - 1);
  }

  void StartTag() {
    // Counted before the name is known, so a tag without a name adds to the total too.
    ++shape_.elements;
    bool unmatched = false;
    QString name = Word(&unmatched).toLower();
    if (AtSpace()) Attributes();
    bool closed = false;
    while (pos_ < n_ && t_[pos_] != QLatin1Char('>')) {
      if (t_[pos_] == QLatin1Char('/')) closed = true;
      ++pos_;
    }
    // For a tag that never closes this goes one past the end, which is why the loops test pos_
    // with "<" and not for equality.
    ++pos_;
    if (name.isEmpty()) return;  // a part without a name holds nothing
    const Kind kind = unmatched ? Kind::Inline : KindOf(name);
    if (unmatched) name.prepend(QLatin1Char('&'));  // "&" never starts a name that ends a part here

    // Where the reader puts the new part: `p` counts the open parts above it.
    qsizetype p = static_cast<qsizetype>(stack_.size());
    // Within looks at every level, so a cell in a "div" inside a row gets no new table; it climbs
    // to that row below. With nothing open, a lone "<td>" counts as three elements, three deep.
    if (kind == Kind::Td && !Within(Kind::Tr, p)) {
      Push(QStringLiteral("table"), Kind::Table);  // a cell outside a row gets a table and a row
      Push(QStringLiteral("tr"), Kind::Tr);
      shape_.elements += 2;
      p += 2;
    } else if (kind == Kind::Tr && !Within(Kind::Table, p)) {
      Push(QStringLiteral("table"), Kind::Table);
      ++shape_.elements;
      ++p;
    }
    if (kind == Kind::P) {
      // A paragraph closes the inline parts of a paragraph it stands in.
      qsizetype q = p;
      while (q > 0 && !IsBlock(KindAt(q))) --q;
      // With body, p and b open, a new "p" makes p 2 here, and the next step lowers it to 1, so
      // the new paragraph stands in the body. With a "div" inside the old paragraph, the "div"
      // stops the search and the new one nests there.
      if (q > 0 && KindAt(q) == Kind::P) p = q;
    }
    // Makes "<li>a<li>b" two items side by side instead of one inside the other.
    if (p > 0 && kind == KindAt(p) && (kind == Kind::P || kind == Kind::Li)) --p;
    while (p > 0 && !AllowedIn(kind, KindAt(p))) --p;
    // Closes whatever is open below the chosen parent. A part that finds no parent to hold it,
    // such as a "dd" with no "dl" open, arrives with p at 0 and closes everything.
    Truncate(p);
    shape_.openAbove += p;
    // These parts are counted but never pushed, so they add no nesting and wait for no end tag.
    if (kind == Kind::Empty || closed) return;
    Push(name, kind);
    styleOpen_ = name == QLatin1String("style");
  }

  // Levels count from 1, the outermost part; level 0 stands for no part and must not be passed.
  Kind KindAt(qsizetype level) const { return stack_[level - 1].kind; }
  bool Within(Kind kind, qsizetype level) const {
    for (qsizetype i = level; i > 0; --i)
      if (KindAt(i) == kind) return true;
    return false;
  }
  // Push and Truncate are the only places that change stack_ and open_. EndTag relies on the two
  // agreeing, so change them together. The nesting kept is the deepest reached, and closing parts
  // does not lower it.
  void Push(const QString& name, Kind kind) {
    stack_.push_back({name, kind});
    ++open_[name];
    shape_.nesting = std::max(shape_.nesting, static_cast<int>(stack_.size()));
  }
  void Truncate(qsizetype level) {
    while (static_cast<qsizetype>(stack_.size()) > level) {
      --open_[stack_.back().name];
      stack_.pop_back();
    }
  }

  // A view, not a copy: the markup must outlive the reader.
  QStringView t_;
  qsizetype n_;
  qsizetype pos_ = 0;
  PageShape shape_;
  std::vector<Open> stack_;
  QHash<QString, int> open_;  // how many parts of each name are open
  bool styleOpen_ = false;
};

// The longest run of `text` between two places where a line may break.
qsizetype LongestUnbroken(const QString& text) {
  // A text this short cannot hold a run over the limit, so its whole length is returned without
  // searching. The result is therefore an upper bound: 900 characters with many blanks still give
  // 900.
  if (text.size() <= kMaxUnbrokenCharacters) return text.size();
  QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
  qsizetype longest = 0;
  qsizetype last = 0;
  for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary()) {
    longest = std::max(longest, at - last);
    last = at;
  }
  return std::max(longest, text.size() - last);
}

// `tables` is how many tables surround `frame`. A frame that is not a table passes the number on
// unchanged.
void MeasureFrames(const QTextFrame* frame, int tables, DocumentShape* shape) {
  for (const QTextFrame* child : frame->childFrames()) {
    int depth = tables;
    if (const auto* table = qobject_cast<const QTextTable*>(child)) {
      ++depth;
      // Counts places in the grid, so merged cells count in full: 10 rows of 4 columns add 40
      // whatever their spans.
      shape->tableCells += table->rows() * table->columns();
      shape->tableColumns = std::max(shape->tableColumns, table->columns());
      shape->tableNesting = std::max(shape->tableNesting, depth);
    }
    MeasureFrames(child, depth, shape);
  }
}

bool IsLineEnd(QChar c) {
  return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
         c.unicode() == 0xfdd0 || c.unicode() == 0xfdd1;
}

}  // namespace

PageShape MeasurePage(QStringView html) { return Reader(html).Run(); }

QString PageBudgetRefusal(QStringView html) {
  // Tested first, so that an overlong page is refused without being scanned.
  if (html.size() > kMaxPageCharacters)
    return QStringLiteral("The page's text is longer than %1 characters; Tavrin does not show pages that long.")
        .arg(Count(kMaxPageCharacters));
  const PageShape shape = MeasurePage(html);
  if (shape.nesting > kMaxPageNesting)
    return QStringLiteral("The page nests its parts more than %1 levels deep; Tavrin does not show pages built "
                          "that deep.")
        .arg(kMaxPageNesting);
  if (shape.elements > kMaxPageElements)
    return QStringLiteral("The page has more than %1 parts; Tavrin does not show pages that large.")
        .arg(Count(kMaxPageElements));
  if (shape.styleRules > kMaxStyleRules)
    return QStringLiteral("The page's style sheets have more than %1 rules; Tavrin does not show pages styled "
                          "that heavily.")
        .arg(Count(kMaxStyleRules));
  // 1000 rules and 10000 parts with 10 open above each make 1000 * (10000 + 100000), or 110
  // million, which passes; with 20 above each it is 210 million and is refused. The limits tested
  // before keep the product within 64 bits.
  if (shape.styleRules * (shape.elements + shape.openAbove) > kMaxStyleWork)
    return QStringLiteral("The page's style sheets have %1 rules for its %2 parts; Tavrin does not show pages "
                          "styled that heavily.")
        .arg(Count(shape.styleRules), Count(shape.elements));
  return {};
}

DocumentShape MeasureDocument(const QTextDocument& document) {
  DocumentShape shape;
  shape.blocks = document.blockCount();
  shape.characters = document.characterCount();
  MeasureFrames(document.rootFrame(), 0, &shape);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    // The length includes the paragraph's end mark, so an empty paragraph measures 1 and one of
    // 20000 letters measures 20001, over the limit.
    shape.longestBlock = std::max<qsizetype>(shape.longestBlock, block.length());
    shape.longestUnbroken = std::max(shape.longestUnbroken, LongestUnbroken(block.text()));
  }
  return shape;
}

QString DocumentBudgetRefusal(const QTextDocument& document) {
  // This total and the next come from the document itself, so a far too large one is refused
  // before MeasureDocument goes through its paragraphs.
  if (document.characterCount() > kMaxDocumentCharacters)
    return QStringLiteral("The page holds more than %1 characters of text; Tavrin does not show pages that long.")
        .arg(Count(kMaxDocumentCharacters));
  if (document.blockCount() > kMaxDocumentBlocks)
    return QStringLiteral("The page has more than %1 paragraphs and lines; Tavrin does not show pages that long.")
        .arg(Count(kMaxDocumentBlocks));
  const DocumentShape shape = MeasureDocument(document);
  if (shape.tableNesting > kMaxTableNesting)
    return QStringLiteral("The page puts tables inside tables more than %1 deep; Tavrin does not show pages built "
                          "that deep.")
        .arg(kMaxTableNesting);
  if (shape.tableColumns > kMaxTableColumns)
    return QStringLiteral("The page has a table more than %1 columns wide; Tavrin does not show tables that wide.")
        .arg(kMaxTableColumns);
  if (shape.tableCells > kMaxTableCells)
    return QStringLiteral("The page's tables have more than %1 cells; Tavrin does not show pages that large.")
        .arg(Count(kMaxTableCells));
  if (shape.longestBlock > kMaxBlockCharacters)
    return QStringLiteral("The page has a paragraph longer than %1 characters; Tavrin does not show pages with "
                          "paragraphs that long.")
        .arg(Count(kMaxBlockCharacters));
  if (shape.longestUnbroken > kMaxUnbrokenCharacters)
    return QStringLiteral("The page has a word longer than %1 characters; Tavrin does not show pages with words "
                          "that long.")
        .arg(Count(kMaxUnbrokenCharacters));
  return {};
}

// *refusal is written only on failure, so the caller should pass it empty. An empty result alone
// does not mean a refusal, as an empty text gives one too.
QString BoundedPlainText(QStringView text, QString* refusal) {
  if (text.size() > kMaxDocumentCharacters) {
    *refusal = QStringLiteral("The text is longer than %1 characters; Tavrin does not show texts that long.")
                   .arg(Count(kMaxDocumentCharacters));
    return {};
  }
  QString out;
  out.reserve(text.size());
  qsizetype lines = 1;
  qsizetype start = 0;
  // The "<=" gives a text that ends in a line end its last, empty line, and lets an empty text
  // through the loop once.
  while (start <= text.size()) {
    qsizetype end = start;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    const QString line = text.sliced(start, end - start).toString();
    // The unbroken limit is the smaller of the two, so a line within it meets the paragraph limit
    // as well and is copied as it is.
    if (line.size() <= kMaxUnbrokenCharacters) {
      out += line;
    } else {
      QTextBoundaryFinder finder(QTextBoundaryFinder::Line, line);
      qsizetype last = 0;
      qsizetype length = 0;  // of the line being written
      for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary()) {
        // Takes the stretch between two places to break in pieces of at most 1000: 2500 characters
        // become 1000, 1000 and 500.
        for (qsizetype from = last; from < at; from += kMaxUnbrokenCharacters) {
          const qsizetype piece = std::min(kMaxUnbrokenCharacters, at - from);
          // A later piece of the same stretch starts a new line, since joining it would restore
          // the long run. A first piece does so only when the line would pass the paragraph limit.
          // Testing length keeps an empty line from being written first.
          if (length > 0 && (from > last || length + piece > kMaxBlockCharacters)) {
            out += QLatin1Char('\n');
            ++lines;
            length = 0;
          }
          out += QStringView(line).sliced(from, piece);
          length += piece;
        }
        last = at;
      }
    }
    if (end >= text.size()) break;
    // "\r\n" ends one line.
    const bool crlf = text[end] == QLatin1Char('\r') && end + 1 < text.size() && text[end + 1] == QLatin1Char('\n');
    // Line ends are copied as they were, not turned into "\n".
    out += text[end];
    if (crlf) out += text[end + 1];
    start = end + (crlf ? 2 : 1);
    if (++lines > kMaxDocumentBlocks) {
      *refusal = QStringLiteral("The text has more than %1 lines; Tavrin does not show texts that long.")
                     .arg(Count(kMaxDocumentBlocks));
      return {};
    }
  }
  return out;
}

}  // namespace tavrin::web
