#pragma once
// Where a page shows its pictures, for the rows that click on one.
#include <QAbstractTextDocumentLayout>
#include <QPoint>
#include <QTextBlock>
#include <QTextDocument>

namespace webtest {

// A point inside the first picture of the page (one at least `inside` large), in
// the page's own coordinates; a null point when it has none.
inline QPoint OnFirstPicture(const QTextDocument& page, QPoint inside) {
  for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        return page.documentLayout()->blockBoundingRect(block).toRect().topLeft() + inside;
  return {};
}

}  // namespace webtest
