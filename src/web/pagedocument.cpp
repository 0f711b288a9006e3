#include "web/pagedocument.h"

#include <QTextOption>
#include <algorithm>

namespace tavrin::web {

PageDocument::PageDocument(QObject* parent) : QTextDocument(parent) {
  setUndoRedoEnabled(false);
  // The wrap a text edit gives the document it shows: the pane then need not
  // lay the page out again to change it, and the worker lays it out as the
  // pane will.
  QTextOption option = defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setDefaultTextOption(option);
}

void PageDocument::SetPicture(const QUrl& name, const QPixmap& picture) {
  pictures_.insert(name, {picture, picture.devicePixelRatio()});
}

bool PageDocument::FitPicturesTo(int width) {
  bool changed = false;
  for (Picture& picture : pictures_) {
    if (picture.pixmap.isNull()) continue;
    const qreal ratio = std::max(picture.ratio, qreal(picture.pixmap.width()) / std::max(width, 1));
    if (ratio == picture.pixmap.devicePixelRatio()) continue;
    // Held once here, so the ratio is set on these very pixels, never a copy.
    picture.pixmap.setDevicePixelRatio(ratio);
    changed = true;
  }
  return changed;
}

QVariant PageDocument::loadResource(int type, const QUrl& name) {
  if (type != QTextDocument::ImageResource) return QByteArray();
  if (auto it = pictures_.constFind(name); it != pictures_.constEnd()) return it->pixmap;
  // A picture not (yet) here: a blank one, never null, so that the layout
  // does not go looking for a file of that name.
  static const QPixmap* blank = [] {
    auto* p = new QPixmap(1, 1);  // kept for the run: pixmaps must not outlive the application's end
    p->fill(Qt::transparent);
    return p;
  }();
  return *blank;
}

}  // namespace tavrin::web
