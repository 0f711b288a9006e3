#pragma once
// The page worker's answer: the built document as a stream of the program's
// own simple operations (paragraphs, runs of text with their formats, lists,
// tables with their spans, pictures by name), and for a picture shown as the
// page, that picture as raw scaled pixels. The worker writes it; the window
// replays it into a document of its own with QTextCursor in one edit, as a
// grammar that takes only what the builder can make.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QTextFormat>
#include <QUrl>
#include <utility>
#include <vector>

#include "web/pagebuilder.h"
#include "web/tablecolumns.h"

namespace tavrin::web {

// What the window takes of an answer's document (the formats and the
// operations, without the pictures): well above what the builder's budget
// makes (its characters, paragraphs and cells, each distinct format once).
inline constexpr qint64 kMaxAnswerDocument = 8 * 1024 * 1024;
// Room for the names of the pictures an answer lists and holds (each name an
// address the builder resolved from at most 2048 characters of its page).
inline constexpr qint64 kMaxAnswerNames = 2 * kMaxPictures * 16 * 1024;
// The distinct formats a document may name: the builder's plain formats and
// each link's own (a page of several thousand links).
inline constexpr int kMaxReplayFormats = 16384;

struct PageAnswer {
  enum Status : qint32 { Shown, MarkupUnreadable, PictureUnreadable, Broken };
  Status status = Broken;
  BuiltPage built;
};

// The worker's answer: the status, the pictures the page names, and for a
// shown page its document and the pictures decoded with it.
QByteArray WritePageAnswer(PageAnswer::Status status, const BuiltPage& built, PageDocument* document,
                           const QList<std::pair<QUrl, QImage>>& pictures);

// Replays a worker's answer into `document` (emptied first) and gives it its
// pictures. Broken when the answer is malformed or passes what the builder
// can make: a format property the builder does not set, more pictures than
// its 64, the known heights past the page's height, more formats, a list or
// a cell used as the builder never does, a paragraph of more characters,
// line breaks or unbroken characters than the builder leaves in one, more
// marks than its MarkRoom keeps, a table narrower than the builder makes, text or a
// picture outside a paragraph opened for it.
// A picture shown as the page is taken only as large as a job makes it for
// `pictureWidth` (PictureWidth) at the pixel ratio `scale`.
PageAnswer ReadPageAnswer(const QByteArray& answer, PageDocument* document, int pictureWidth = kPaneWidth,
                          qreal scale = 1);

// The longest answer a page job may give for a pane `width` wide at the pixel
// ratio `scale`: what the pane can show, the document's bound and a picture
// shown as the page at its fit, with its names. The run refuses a longer one
// from its frame's length, before a byte of it is held (WorkerLimits::answerBytes).
qint64 PageAnswerBytes(int width, qreal scale);

}  // namespace tavrin::web
