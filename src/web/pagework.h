#pragma once
// The page worker's job: a page from outside is parsed, built, its pictures
// decoded and the whole laid out in tavrin-pageworker, under the limits of
// app/workerprocess.h. Its answer is the built document as a stream of the
// program's own simple operations (paragraphs, runs of text with their
// formats, lists, tables with their spans, pictures by name), and for a
// picture shown as the page, that picture as raw scaled pixels; the page's
// own pictures come later, each from a picture job. The window replays the
// answer into a document of its own with QTextCursor in one edit, parsing and
// decoding nothing from outside.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <utility>

#include "web/pagebuilder.h"

namespace tavrin::web {

struct PageJob {
  enum Kind : qint32 { Html, Text, Picture };
  Kind kind = Html;
  QByteArray body;  // Html: the page in UTF-8; Text: the text in UTF-8; Picture: its bytes
  QUrl url;         // where the page came from: pictures resolve against it
  bool more = false;       // the page went on past these bytes
  int width = kPaneWidth;  // the width the pane lays the page out at
  QString font;            // the pane's font (QFont::toString)
  qreal scale = 1;         // the screen's pixel ratio
  int layoutMs = 0;        // the layout's processor time past which the page is cut (0: none)
  QStringList refusedHosts;  // hosts whose pictures the pane does not fetch
};

QByteArray WritePageJob(const PageJob& job);

// The worker's entry point: a request made by WritePageJob in, the answer
// out (empty for a request that cannot be read).
QByteArray RunPageJob(const QByteArray& request);

// What the window takes of an answer's document (the formats and the
// operations, without the pictures): well above what the builder's budget
// makes (its characters, paragraphs and cells, each distinct format once).
inline constexpr qint64 kMaxAnswerDocument = 8 * 1024 * 1024;
// The distinct formats a document may name: the builder's plain formats and
// each link's own (a page of several thousand links).
inline constexpr int kMaxReplayFormats = 16384;

struct PageAnswer {
  enum Status : qint32 { Shown, MarkupUnreadable, PictureUnreadable, Broken };
  Status status = Broken;
  BuiltPage built;
};

// Replays a worker's answer into `document` (emptied first) and gives it its
// pictures. Broken when the answer is malformed or passes what the builder
// can make: a format property the builder does not set, more pictures than
// its 64, the known heights past the page's height, more formats, a list or
// a cell used as the builder never does.
// A picture shown as the page is taken only as large as a job makes it for
// `pictureWidth` (PictureWidth) at the pixel ratio `scale`.
PageAnswer ReadPageAnswer(const QByteArray& answer, PageDocument* document, int pictureWidth = kPaneWidth,
                          qreal scale = 1);

// A page's picture is decoded and scaled in a picture job of its own (the
// picture job of app/rasterpicture.h, under the page's picture rule): a
// picture that passes the job's limits costs that picture alone, and the
// window takes scaled pixels, never the picture's bytes.
// Pictures are scaled to `width`, the width the page's text is shown at
// (PictureWidth), so that none is wider than the pane's viewport.
QByteArray WritePictureJob(const QByteArray& bytes, qreal scale, int width = kPaneWidth);
// The picture a picture job answered, when it is no more than `room` bytes
// (four a pixel), no larger than the job makes it for `width` at `scale`,
// and is shown within that width; null otherwise.
QImage ReadPictureAnswer(const QByteArray& answer, qint64 room, int width = kPaneWidth, qreal scale = 1);
// The width a picture may take in a page laid out `width` wide: the page's
// text, inside the document's margins.
int PictureWidth(int width, const QTextDocument& page);

// The processor time (ms) the job has before its limits stop the worker: its
// timer's (ITIMER_PROF, which stops it first) and the system's limit; INT_MAX
// when neither is set (the tests and the fuzz targets run jobs in theirs).
int JobTimeLeftMs();

// Every job of the worker program: the page job, or the picture job of
// app/rasterpicture.h; empty for a request that is neither.
QByteArray RunWorkerJob(const QByteArray& request);

}  // namespace tavrin::web
