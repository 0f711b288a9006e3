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

struct PageAnswer {
  enum Status : qint32 { Shown, MarkupUnreadable, PictureUnreadable, Broken };
  Status status = Broken;
  BuiltPage built;
};

// Replays a worker's answer into `document` (emptied first) and gives it its
// pictures. Broken when the answer is malformed or passes what the builder
// can make.
PageAnswer ReadPageAnswer(const QByteArray& answer, PageDocument* document);

// A page's picture is decoded and scaled in a picture job of its own (the
// picture job of app/rasterpicture.h, under the page's picture rule): a
// picture that passes the job's limits costs that picture alone, and the
// window takes scaled pixels, never the picture's bytes.
QByteArray WritePictureJob(const QByteArray& bytes, qreal scale);
// The picture a picture job answered, when it is no more than `room` bytes
// (four a pixel) and is shown within the pane; null otherwise.
QImage ReadPictureAnswer(const QByteArray& answer, qint64 room);

// Every job of the worker program: the page job, or the picture job of
// app/rasterpicture.h; empty for a request that is neither.
QByteArray RunWorkerJob(const QByteArray& request);

}  // namespace tavrin::web
