#pragma once
// The page worker's job: a page from outside is parsed, built, its pictures
// decoded and the whole laid out in tavrin-pageworker, under the limits of
// app/workerprocess.h. Its answer is the built document as a stream of the
// program's own simple operations (web/pageanswer.h); the page's own pictures
// come later, each from a picture job. The window replays the answer into a
// document of its own, parsing and decoding nothing from outside, and lays it
// out within the page's bounds whatever the answer holds.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <utility>

#include "web/pageanswer.h"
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

// Bounds a replayed page's layout in the window before its text edit takes
// it (the edit lays out what it is given, a table whole, in one step): its
// beginnings are laid out in copies as the worker measures them
// (CutAtLayoutCost, in copies only), within twice the worker's `layoutMs`
// on this thread's processor clock (the worker cut an honest page to it on
// its own clock, which a busy window's may outrun), and it is cut where they
// pass that; the page itself is left without a layout. Once the pace says
// the whole costs no more than the worker's bound, it is not measured whole:
// the text edit's own layout of it is then the only one, and
// LayOutWithinBounds bounds it. None when `layoutMs` is 0. True when it cut.
bool CutBeforeShown(QTextDocument* document, qreal width, int layoutMs, LayoutSteps* steps = nullptr);

// Lays a replayed page out in the window at `width` (going on with a layout
// already at that width), item by item at the top level, and stops where it passes the page's height or, on this thread's
// processor clock, `budgetMs` (none when 0): the page is cut there as the
// worker cuts it, with kRestNotShown, and nothing after it is laid out. So
// whatever an answer holds, the window lays out no more than an honest page
// of the same bounds. True when it cut.
bool LayOutWithinBounds(QTextDocument* document, qreal width, int budgetMs);

// Every job of the worker program: the page job, or the picture job of
// app/rasterpicture.h; empty for a request that is neither.
QByteArray RunWorkerJob(const QByteArray& request);

}  // namespace tavrin::web
