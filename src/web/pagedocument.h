#pragma once
#include <QHash>
#include <QPixmap>
#include <QTextDocument>
#include <QUrl>

namespace tavrin::web {

// A document whose pictures are only those the pane gave it: any other name
// is answered with a blank picture, so the text layout never reads a file of
// this computer in its place.
class PageDocument : public QTextDocument {
  Q_OBJECT
 public:
  explicit PageDocument(QObject* parent = nullptr);
  // A picture, shown at its size at its pixel ratio (or narrower: FitPicturesTo).
  void SetPicture(const QUrl& name, const QPixmap& picture);
  bool HasPicture(const QUrl& name) const { return pictures_.contains(name); }
  // The pictures of another page too (a copy of it measured).
  void TakePicturesOf(const PageDocument& other) { pictures_.insert(other.pictures_); }
  // Shows every picture no wider than `width` (the page's text, PictureWidth)
  // and none wider than it came: a window made narrower, or wider again, has
  // its pictures follow it. Their pixels stay as they are; only the ratio
  // they are shown at changes. True when one changed: the caller lays the
  // page out at its new width after.
  bool FitPicturesTo(int width);

 protected:
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  struct Picture {
    QPixmap pixmap;
    qreal ratio = 1;  // the pixel ratio it came with, at which it is shown at its widest
  };
  QHash<QUrl, Picture> pictures_;
};

}  // namespace tavrin::web
