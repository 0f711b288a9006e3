#include "web/pagework.h"

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QColor>
#include <QDataStream>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLength>
#include <QTextList>
#include <QTextTable>
#include <sys/resource.h>
#include <sys/time.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <limits>
#include <vector>

#include "app/rasterpicture.h"
#include "app/workerprocess.h"

namespace tavrin::web {

namespace {

QDataStream& Versioned(QDataStream& stream) {
  stream.setVersion(QDataStream::Qt_6_4);
  return stream;
}

bool ReadJob(const QByteArray& request, PageJob* job) {
  QDataStream in(request);
  Versioned(in);
  quint32 magic = 0;
  qint32 kind = 0;
  in >> magic >> kind;
  if (magic != kPageJob || kind < PageJob::Html || kind > PageJob::Picture) return false;
  job->kind = PageJob::Kind(kind);
  qint32 width = 0;
  qint32 layoutMs = 0;
  in >> job->body >> job->url >> job->more >> width >> job->font >> job->scale >> layoutMs >> job->refusedHosts;
  if (in.status() != QDataStream::Ok) return false;
  job->width = std::clamp(width, 50, kWidestPane);
  job->layoutMs = std::max(layoutMs, 0);
  return true;
}


// The processor time the worker keeps for writing its answer (a busy
// machine's clock runs slower) after it has cut and painted a page.
constexpr int kAnswerRoomMs = 400;

}  // namespace

int JobTimeLeftMs() {
  qint64 left = INT_MAX;
  if (itimerval timer{}; getitimer(ITIMER_PROF, &timer) == 0 && (timer.it_value.tv_sec > 0 || timer.it_value.tv_usec > 0))
    left = qint64(timer.it_value.tv_sec) * 1000 + timer.it_value.tv_usec / 1000;
  if (rlimit limit{}; getrlimit(RLIMIT_CPU, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    left = std::min(left, qint64(limit.rlim_cur) * 1000 - (qint64(used.tv_sec) * 1000 + used.tv_nsec / 1000000));
  }
  return int(std::clamp<qint64>(left, 0, INT_MAX));
}

int PictureWidth(int width, const QTextDocument& page) {
  return std::max(1, width - int(std::ceil(2 * page.documentMargin())));
}

QByteArray RunWorkerJob(const QByteArray& request) {
  quint32 job = 0;
  QDataStream(request) >> job;
  if (job == kPageJob) return RunPageJob(request);
  if (job == kPictureJob) return RunPictureJob(request);
  return {};
}

QByteArray WritePageJob(const PageJob& job) {
  QByteArray request;
  QDataStream out(&request, QIODevice::WriteOnly);
  Versioned(out);
  out << kPageJob << qint32(job.kind) << job.body << job.url << job.more << qint32(job.width) << job.font << job.scale
      << qint32(job.layoutMs) << job.refusedHosts;
  return request;
}

QByteArray WritePictureJob(const QByteArray& bytes, qreal scale, int width) {
  return PictureRequest(bytes, PictureRule(kMaxPictureBytes, scale, width));
}

QImage ReadPictureAnswer(const QByteArray& answer, qint64 room, int width, qreal scale) {
  QImage picture = PictureFromAnswer(answer, room / 4, PictureFit(width, scale));
  return ShownWithinPane(picture, width, scale) ? picture : QImage();
}

bool CutBeforeShown(QTextDocument* document, qreal width, int layoutMs, LayoutSteps* steps) {
  if (layoutMs <= 0) return false;
  LayoutSteps own;
  if (!steps) steps = &own;
  steps->inCopiesOnly = true;
  // An honest page's pace says where it fits: the whole is then laid out
  // once, by the text edit, which LayOutWithinBounds bounds after.
  steps->wholeLeftToCaller = true;
  // Its measuring may take twice the bound as well (a third of what is given).
  return CutAtLayoutCost(document, width, 2 * layoutMs, 6 * layoutMs, steps);
}

bool LayOutWithinBounds(QTextDocument* document, qreal width, int budgetMs) {
  const auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
  };
  const qint64 start = now();
  const qint64 budget = budgetMs > 0 ? qint64(budgetMs) * 1000000 : std::numeric_limits<qint64>::max();
  // A layout already at that width (the text edit's) goes on from where it is.
  if (document->pageSize().width() != width) document->setPageSize(QSizeF(width, -1));
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  const auto first = [](const QTextFrame::iterator& it) {
    return it.currentFrame() ? it.currentFrame()->firstCursorPosition().block() : it.currentBlock();
  };
  // Each step lays out one more item (a table whole), as far as its last paragraph.
  for (QTextFrame::iterator it = document->rootFrame()->begin(); !it.atEnd(); ++it) {
    const QTextBlock last = it.currentFrame() ? it.currentFrame()->lastCursorPosition().block() : it.currentBlock();
    const bool tall = layout->blockBoundingRect(last).bottom() > kMaxPageHeight;
    if (!tall && now() - start <= budget) continue;
    // Nothing after the item that passed is laid out: it goes first. Past
    // the height, the item keeps what fits above it (a table its rows); past
    // the time, it goes too.
    QTextFrame::iterator next = it;
    ++next;
    if (!next.atEnd()) {
      QTextCursor rest(document);
      rest.setPosition(next.currentFrame() ? next.currentFrame()->firstPosition() - 1 : next.currentBlock().position());
      rest.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
      rest.removeSelectedText();
    }
    return CutAtHeight(document, tall ? kMaxPageHeight : layout->blockBoundingRect(first(it)).top());
  }
  // A table's last paragraph may end above its tallest cell.
  return CutAtHeight(document, kMaxPageHeight);
}

QByteArray RunPageJob(const QByteArray& request) {
  PageJob job;
  if (!ReadJob(request, &job)) return {};
  PageDocument document;
  QFont font;
  if (!job.font.isEmpty() && font.fromString(job.font)) document.setDefaultFont(font);
  document.setBaseUrl(job.url);
  BuiltPage built;
  qint64 room = kMaxPictureBytes;
  QList<std::pair<QUrl, QImage>> decoded;
  if (job.kind == PageJob::Picture) {
    // Within the page's text, inside the document's margins.
    const QImage picture = ReadPictureImage(job.body, room, job.scale, PictureWidth(job.width, document));
    if (picture.isNull()) return WritePageAnswer(PageAnswer::PictureUnreadable, built, &document, {});
    const QUrl name(job.url.toString(QUrl::FullyEncoded));
    document.SetPicture(name, QPixmap::fromImage(picture));
    QTextCursor(&document).insertImage(name.toString());
    decoded.append({name, picture});
  } else if (job.kind == PageJob::Text) {
    built = BuildTextPage(QString::fromUtf8(job.body), &document);
  } else {
    const QStringList refused = job.refusedHosts;
    const PictureFilter fetched = [&refused](const QUrl& p) {
      return (p.scheme() == QLatin1String("http") || p.scheme() == QLatin1String("https")) && !p.host().isEmpty() &&
             !refused.contains(p.host(), Qt::CaseInsensitive);
    };
    built = BuildHtmlPage(job.body, job.url, fetched, &document, job.more);
    if (!built.parsed) return WritePageAnswer(PageAnswer::MarkupUnreadable, built, &document, {});
  }
  // A page too small for its layout to come near the bound or the height is
  // laid out once, by the window.
  if (TooSmallToCostItsLayout(&document)) return WritePageAnswer(PageAnswer::Shown, built, &document, decoded);
  // Laid out here, at the pane's width, as the window will lay it out: a page
  // whose layout costs more than the window may spend on it is cut where it
  // passes that, one too tall where it passes the height.
  // Within the worker's own time, less the room for its answer (kAnswerRoomMs).
  if (CutAtLayoutCost(&document, job.width, job.layoutMs, std::max(0, JobTimeLeftMs() - kAnswerRoomMs))) built.cut = true;
  if (CutAtHeight(&document, kMaxPageHeight)) {
    built.cut = true;
    document.documentLayout()->documentSize();
  }
  // So is one whose paint costs more: painted once here, as the window paints
  // it, within what the worker's own time leaves after its answer's room;
  // with less than that left, the page is answered as laid out.
  const int paintMs = std::min(job.layoutMs, JobTimeLeftMs() - kAnswerRoomMs);
  if (paintMs >= 50 && CutAtPaintCost(&document, job.scale, paintMs)) {
    built.cut = true;
    document.documentLayout()->documentSize();
  }
  return WritePageAnswer(PageAnswer::Shown, built, &document, decoded);
}

}  // namespace tavrin::web
