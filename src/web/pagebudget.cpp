#include "web/pagebudget.h"

#include <QLocale>
#include <algorithm>

namespace tavrin::web {

namespace {

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char(':'); }

// Elements that never hold others, and those that the next element of their
// kind closes: neither makes the page deeper.
bool OpensNoLevel(const QString& name) {
  static const QStringList kNames = {
      QStringLiteral("area"),  QStringLiteral("base"),   QStringLiteral("br"),     QStringLiteral("col"),
      QStringLiteral("embed"), QStringLiteral("hr"),     QStringLiteral("img"),    QStringLiteral("input"),
      QStringLiteral("link"),  QStringLiteral("meta"),   QStringLiteral("param"),  QStringLiteral("source"),
      QStringLiteral("track"), QStringLiteral("wbr"),    QStringLiteral("p"),      QStringLiteral("li"),
      QStringLiteral("dt"),    QStringLiteral("dd"),     QStringLiteral("tr"),     QStringLiteral("td"),
      QStringLiteral("th"),    QStringLiteral("option"), QStringLiteral("thead"),  QStringLiteral("tbody"),
      QStringLiteral("tfoot"), QStringLiteral("colgroup")};
  return kNames.contains(name);
}

// Elements whose content is text up to their own end tag.
bool HoldsRawText(const QString& name) {
  return name == QLatin1String("script") || name == QLatin1String("style") || name == QLatin1String("textarea") ||
         name == QLatin1String("title");
}

// The end of a tag that starts at `from` (after its name): the first ">" that
// is not inside a quoted attribute value; sets selfClosing for "/>".
qsizetype TagEnd(QStringView html, qsizetype from, bool* selfClosing) {
  QChar quote;
  for (qsizetype i = from; i < html.size(); ++i) {
    const QChar c = html[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if (c == QLatin1Char('>')) {
      *selfClosing = i > from && html[i - 1] == QLatin1Char('/');
      return i;
    }
  }
  return html.size();
}

}  // namespace

PageShape MeasurePage(QStringView html) {
  PageShape shape;
  int depth = 0;
  const qsizetype n = html.size();
  qsizetype i = 0;
  while (i < n) {
    i = html.indexOf(QLatin1Char('<'), i);
    if (i < 0) break;
    if (html.mid(i, 4) == QLatin1String("<!--")) {
      const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
      i = end < 0 ? n : end + 3;
      continue;
    }
    const bool closing = i + 1 < n && html[i + 1] == QLatin1Char('/');
    qsizetype nameStart = i + (closing ? 2 : 1);
    if (nameStart >= n || !html[nameStart].isLetter()) {
      // "<!DOCTYPE", "<?xml", or a lone "<" in the text.
      if (nameStart < n && (html[nameStart] == QLatin1Char('!') || html[nameStart] == QLatin1Char('?'))) {
        const qsizetype end = html.indexOf(QLatin1Char('>'), nameStart);
        i = end < 0 ? n : end + 1;
      } else {
        ++i;
      }
      continue;
    }
    qsizetype nameEnd = nameStart;
    while (nameEnd < n && IsNameChar(html[nameEnd])) ++nameEnd;
    const QString name = html.mid(nameStart, nameEnd - nameStart).toString().toLower();
    bool selfClosing = false;
    const qsizetype end = TagEnd(html, nameEnd, &selfClosing);
    i = end + 1;
    if (closing) {
      if (!OpensNoLevel(name)) depth = std::max(0, depth - 1);
      continue;
    }
    ++shape.elements;
    if (HoldsRawText(name)) {
      const qsizetype close = html.indexOf(QLatin1String("</") + name, i, Qt::CaseInsensitive);
      i = close < 0 ? n : close;
    } else if (!selfClosing && !OpensNoLevel(name)) {
      shape.nesting = std::max(shape.nesting, ++depth);
    }
  }
  return shape;
}

QString PageBudgetRefusal(QStringView html) {
  if (html.size() > kMaxPageCharacters)
    return QStringLiteral("The page's text is longer than %1 characters; Tavrin does not show pages that long.")
        .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(kMaxPageCharacters));
  const PageShape shape = MeasurePage(html);
  if (shape.nesting > kMaxPageNesting)
    return QStringLiteral("The page nests its parts more than %1 levels deep; Tavrin does not show pages built "
                          "that deep.")
        .arg(kMaxPageNesting);
  if (shape.elements > kMaxPageElements)
    return QStringLiteral("The page has more than %1 parts; Tavrin does not show pages that large.")
        .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(kMaxPageElements));
  return {};
}

}  // namespace tavrin::web
