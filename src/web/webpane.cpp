#include "web/webpane.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "app/rasterpicture.h"
#include "web/closingclick.h"
#include "web/pagebuilder.h"
#include "web/replyreading.h"

namespace tavrin::web {

using namespace reply;

namespace {

bool IsHttp(const QString& address) {
  return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool IsBundled(const QUrl& url) {
  return url.scheme() == QLatin1String("qrc") && url.path().startsWith(QLatin1String("/help/")) &&
         !url.path().contains(QLatin1String(".."));
}

// Browsers read "\" in a web address as "/"; other addresses stay as they are.
QString Normalise(const QString& address) {
  if (!IsHttp(address)) return address;
  QString out = address;
  out.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return out;
}

}  // namespace

bool IsWebAddress(const QString& address) {
  if (!IsHttp(address)) return false;
  const QUrl url(address, QUrl::TolerantMode);
  return url.isValid() && !url.host().isEmpty() &&
         (url.scheme().toLower() == QLatin1String("http") || url.scheme().toLower() == QLatin1String("https"));
}

WebPane::WebPane(QWidget* parent)
    : QTextBrowser(parent), network_(new QNetworkAccessManager(this)), worker_(new WorkerRun(this)) {
  // A scroll bar that came and went would change the width and lay the page out again.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  TakeFocusFromClosingClicks(this);
  // The page's worker, once the page is shown, decodes its pictures.
  connect(worker_, &WorkerRun::finished, this, [this](bool ok, const QByteArray& answer) {
    if (pageWork_) return OnWorkDone(ok, answer);
    OnPictureDecoded(worker_, ok, answer);
  });
  for (int i = 1; i < kPictureWorkers; ++i) {
    auto* run = new WorkerRun(this);
    connect(run, &WorkerRun::finished, this,
            [this, run](bool ok, const QByteArray& answer) { OnPictureDecoded(run, ok, answer); });
    pictureWorkers_.append(run);
  }
  gatherTimer_.setSingleShot(true);
  connect(&gatherTimer_, &QTimer::timeout, this, &WebPane::PutPicturesIn);
  secondSeries_.setSingleShot(true);
  connect(&secondSeries_, &QTimer::timeout, this, [this] {
    picturesWaitedLong_ = true;
    StartPictureJobs();
  });
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setUndoRedoEnabled(false);
  pageTimer_.setSingleShot(true);
  connect(&pageTimer_, &QTimer::timeout, this, [this] {
    timedOut_ = true;
    if (reply_) {
      reply_->abort();
    } else if (lookingUp_) {
      CancelFetches();
      ShowLocalPage(TimeLimitFailure());
    }
  });
  connect(this, &QTextBrowser::anchorClicked, this, &WebPane::OnAnchor);
  // Every document the pane shows is one of its own, whose pictures only it gives.
  ShowBuilt(QUrl(), [](PageDocument* page) { BuildTextPage(u"", page); });
}

WebPane::~WebPane() { CancelFetches(); }

void WebPane::Navigate(const QString& address) {
  const QString target = Normalise(address);
  while (history_.size() > position_ + 1) history_.removeLast();
  history_.append(target);
  position_ = static_cast<int>(history_.size()) - 1;
  emit historyChanged();
  Go(target);
}

void WebPane::Back() {
  if (position_ <= 0) return;
  --position_;
  emit historyChanged();
  Go(history_.at(position_));
}

void WebPane::Forward() {
  if (position_ + 1 >= history_.size()) return;
  ++position_;
  emit historyChanged();
  Go(history_.at(position_));
}

void WebPane::Go(const QString& address) {
  CancelFetches();
  address_ = address;
  localPage_ = false;
  failure_.clear();
  picturesAsked_.clear();
  pageUrl_ = QUrl();
  const QUrl url(address, QUrl::TolerantMode);
  if (address.trimmed().isEmpty()) {
    ShowLocalPage(QStringLiteral("There is no address to open."));
  } else if (IsBundled(url)) {
    ShowBundled(url);
  } else if (bundledOnly_ || !IsWebAddress(address)) {
    ShowLocalPage(QStringLiteral("Tavrin opens only web addresses that start with http:// or https://."));
  } else if (!HostAllowed(url.host())) {
    ShowLocalPage(kMayNotGoOnline);
  } else {
    StartFetch(url);
  }
}

void WebPane::StartFetch(const QUrl& url) {
  // The worker for the page gets ready while the page is fetched, in the page's font.
  worker_->KeepWarm(font().toString());
  timedOut_ = false;
  tooLarge_ = false;
  download_.clear();
  chain_ = {url.adjusted(QUrl::RemoveFragment)};
  ShowOwn({{{{QStringLiteral("Loading %1 ...").arg(address_)}}}});
  pageTimer_.start(timeLimit_);
  if (!LooksUpFirst(url)) return Fetch(url);
  lookingUp_ = true;
  const int id = QHostInfo::lookupHost(url.host(), this, [this, url](const QHostInfo& info) { OnLookedUp(info, url); });
  if (lookingUp_) lookup_ = id;
}

void WebPane::OnLookedUp(const QHostInfo& info, const QUrl& url) {
  // An answer for a lookup given up (another address, the time limit) is dropped.
  if (!lookingUp_ || (lookup_ >= 0 && info.lookupId() != lookup_)) return;
  lookingUp_ = false;
  lookup_ = -1;
  if (info.error() == QHostInfo::NoError && !info.addresses().isEmpty()) return Fetch(url);
  pageTimer_.stop();
  ShowLocalPage(kHostNotFound);
}

// The body is read in chunks as it comes, and the reply is stopped as soon
// as it passes the pane's size limit: the network layer holds no more than its small
// buffer meanwhile. `over` runs once the limit is passed.
std::shared_ptr<QByteArray> WebPane::ReadBounded(QNetworkReply* reply, const std::function<void()>& over) {
  auto body = std::make_shared<QByteArray>();
  reply->setReadBufferSize(kReadChunk);
  connect(reply, &QNetworkReply::readyRead, this, [this, reply, body, over] {
    while (reply->bytesAvailable() > 0) {
      const qint64 room = sizeLimit_ - body->size();
      const QByteArray chunk = reply->read(std::min<qint64>(reply->bytesAvailable(), std::max<qint64>(room, 0) + 1));
      if (chunk.isEmpty()) break;
      body->append(chunk);
      if (body->size() > sizeLimit_) {
        body->clear();
        body->squeeze();
        over();
        reply->abort();
        return;
      }
    }
  });
  connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, over] {
    if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > sizeLimit_) {
      over();
      reply->abort();
    }
  });
  return body;
}

void WebPane::Fetch(const QUrl& url) {
  QNetworkReply* reply = network_->get(Request(url));
  reply_ = reply;
  connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
    QString type;
    if (IsDownload(reply, &type)) {
      download_ = type.isEmpty() ? QStringLiteral("a file") : type;
      reply->abort();
    }
  });
  body_ = ReadBounded(reply, [this] { tooLarge_ = true; });
  connect(reply, &QNetworkReply::finished, this, &WebPane::OnPageFinished);
}

// A redirect, of a page or of a picture, is followed only to http or https,
// never from https to http, at most kMaxRedirects in a chain and never back
// to an address of the chain, and only to a host the filter allows. `chain`:
// the addresses fetched so far, the first asked for first. Empty when followed,
// else why not.
QString WebPane::RefusedRedirect(const QList<QUrl>& chain, const QUrl& to) const {
  const QString scheme = to.scheme().toLower();
  const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !to.host().isEmpty();
  const bool lessSafe =
      chain.constLast().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && scheme != QLatin1String("https");
  if (!web || lessSafe || chain.size() > kMaxRedirects || chain.contains(to.adjusted(QUrl::RemoveFragment)))
    return kNotFollowed;
  return HostAllowed(to.host()) ? QString() : kMayNotGoOnline;
}

QString WebPane::TimeLimitFailure() const {
  return QStringLiteral("The page did not arrive within %1 seconds.").arg(timeLimit_ / 1000.0);
}

void WebPane::OnPageFinished() {
  // The time limit is the whole chain's: a redirect followed gets what is left.
  const int left = pageTimer_.remainingTime();
  pageTimer_.stop();
  QNetworkReply* reply = reply_.data();
  reply_ = nullptr;
  if (!reply) return;
  reply->deleteLater();
  const std::shared_ptr<QByteArray> body = std::move(body_);
  if (timedOut_) {
    ShowLocalPage(TimeLimitFailure());
  } else if (tooLarge_) {
    ShowLocalPage(QStringLiteral("The page is larger than %1; Tavrin does not load pages that large.")
                      .arg(QLocale::c().formattedDataSize(sizeLimit_, 1, QLocale::DataSizeTraditionalFormat)));
  } else if (!download_.isEmpty()) {
    ShowLocalPage(QStringLiteral("This address leads to a download (%1), not to a page or a picture. "
                                 "Tavrin does not download or open files.")
                      .arg(download_));
  } else if (reply->error() != QNetworkReply::NoError || Status(reply) >= 400) {
    ShowLocalPage(FailureText(reply));
  } else if (const QUrl to = RedirectTarget(reply); !to.isEmpty()) {
    if (const QString refused = RefusedRedirect(chain_, to); !refused.isEmpty()) return ShowLocalPage(refused);
    chain_.append(to.adjusted(QUrl::RemoveFragment));
    pageTimer_.start(std::max(left, 0));
    Fetch(to);
  } else if (!Succeeded(reply)) {
    // No page: only a success brings content.
    ShowLocalPage(QStringLiteral("The server answered with status %1, not with a page.").arg(Status(reply)));
  } else if (Status(reply) == 204) {
    ShowLocalPage(kNoPageSent);
  } else {
    if (body) body->append(reply->readAll());
    ShowContent(body ? *body : QByteArray(), reply->header(QNetworkRequest::ContentTypeHeader).toString(),
                reply->url());
  }
}

void WebPane::ShowContent(const QByteArray& body, const QString& contentType, const QUrl& url) {
  CancelFetches();
  localPage_ = false;
  failure_.clear();
  QString type = MediaType(contentType);
  // Nothing, and not even a type: no page, not a download of nothing.
  if (type.isEmpty() && body.isEmpty()) return ShowLocalPage(kNoPageSent);
  if (type.isEmpty()) type = QMimeDatabase().mimeTypeForFileNameAndData(url.path(), body).name();
  pageUrl_ = url;
  job_ = PageJob();
  job_.url = url;
  if (type == QLatin1String("text/html") || type == QLatin1String("application/xhtml+xml")) {
    // The page's own character set, as the server or the page names it, read by Qt; the parser gets UTF-8.
    const QByteArray read = body.left(kMaxParsedBytes);
    job_.kind = PageJob::Html;
    job_.body = Decode(read, Charset(contentType), true).toUtf8();
    job_.more = body.size() > read.size();
  } else if (IsPageType(type)) {
    job_.kind = PageJob::Text;
    job_.body = Decode(body.left(kMaxDocumentCharacters * 4 + 4), Charset(contentType), false).toUtf8();
  } else if (IsPictureType(type)) {
    job_.kind = PageJob::Picture;
    job_.body = body;
  } else {
    ShowLocalPage(QStringLiteral("This address leads to a download (%1), not to a page or a picture. "
                                 "Tavrin does not download or open files.")
                      .arg(type));
    return;
  }
  job_.font = font().toString();
  job_.scale = devicePixelRatioF();
  worker_->KeepWarm(job_.font);
  pageWork_ = true;
  refusalRounds_ = 0;
  RunJob();
}

// The worker does the page's work; the window waits for its answer with its
// event loop running.
void WebPane::RunJob() {
  SettleViewport();
  job_.width = viewport()->width();
  job_.layoutMs = workerLimits_.layoutMs;
  // An answer longer than the pane can show is refused unread.
  WorkerLimits limits = workerLimits_;
  limits.answerBytes = PageAnswerBytes(job_.width, job_.scale);
  // A page's worker waits after its answer for the page's pictures.
  worker_->Start(WritePageJob(job_), limits,
                 job_.kind == PageJob::Html ? WorkerRun::Then::Wait : WorkerRun::Then::End);
}

QList<WorkerRun*> WebPane::PictureRuns() const {
  if (pageWork_) return pictureWorkers_;
  return QList<WorkerRun*>{worker_} + pictureWorkers_;
}

bool WebPane::working() const {
  return worker_->running() ||
         std::any_of(pictureWorkers_.cbegin(), pictureWorkers_.cend(), [](WorkerRun* run) { return run->running(); });
}

QList<qint64> WebPane::workerProcesses() const {
  QList<qint64> ids;
  for (const WorkerRun* run : QList<WorkerRun*>{worker_} + pictureWorkers_)
    if (run->processId() > 0) ids.append(run->processId());
  return ids;
}

void WebPane::OnWorkDone(bool ok, const QByteArray& answer) {
  if (!pageWork_) return;
  auto* page = new PageDocument(this);
  page->setDefaultFont(font());
  page->setBaseUrl(job_.url);
  const PageAnswer read = ok ? ReadPageAnswer(answer, page, PictureWidth(job_.width, *page), job_.scale) : PageAnswer();
  if (read.status != PageAnswer::Shown) {
    delete page;
    worker_->Stop();
  }
  switch (read.status) {
    case PageAnswer::MarkupUnreadable:
      return ShowLocalPage(QStringLiteral("The page's markup cannot be read."));
    case PageAnswer::PictureUnreadable:
      return ShowLocalPage(QStringLiteral("The picture at this address cannot be read, or is too large to show."));
    case PageAnswer::Broken:
      return ShowLocalPage(QStringLiteral("This page could not be shown."));
    case PageAnswer::Shown:
      break;
  }
  // Pictures of hosts the pane may not contact are left out of the page (their words stand in).
  if (job_.kind == PageJob::Html && refusalRounds_ < 3) {
    QStringList refused;
    for (const QUrl& picture : read.built.pictures)
      if (!HostAllowed(picture.host()) && !refused.contains(picture.host())) refused.append(picture.host());
    if (!refused.isEmpty()) {
      delete page;
      ++refusalRounds_;
      job_.refusedHosts += refused;
      return RunJob();
    }
  }
  pageWork_ = false;
  pagePictures_ = read.built.pictures;
  // Asked before the page is laid out: they come in meanwhile.
  FetchPagePictures();
  // A long table's parts take their columns for the width the pane has now
  // (it may have been resized while the worker was at work), those in a
  // table's cells too.
  FitTablePartsToWidth(page, PictureWidth(viewport()->width(), *page));
  page->FitPicturesTo(PictureWidth(viewport()->width(), *page));
  const bool small = TooSmallToCostItsLayout(page);
  // Whatever the answer holds, the text edit is given no more than the
  // worker's bound lets it lay out, and lays it out once; then its height.
  if (!small) CutBeforeShown(page, viewport()->width(), workerLimits_.layoutMs);
  Install(page);
  if (!small) LayOutWithinBounds(page, viewport()->width(), 2 * workerLimits_.layoutMs);
  emit pageShown();
  if (pictureReplies_.isEmpty()) {
    worker_->Stop();
    emit picturesDone();
  }
}

// The document the worker built goes in whole, laid out once at the pane's width.
void WebPane::Install(PageDocument* page) {
  // No width until the text edit gives it its own: the layout made when the
  // edit takes the document then does no work, and the page is laid out once.
  page->setPageSize(QSizeF(0, 0));
  SettleViewport();
  // Every whole layout of the page ends in this signal; its count is the
  // pane's layout count.
  connect(page->documentLayout(), &QAbstractTextDocumentLayout::update, this, [this] { ++layouts_; });
  QTextDocument* shown = document();
  const bool madeHere = shown->parent() == this;
  setDocument(page);
  ++documents_;
  page_ = page;
  if (madeHere) delete shown;
}

// A hidden pane places its scroll bars and viewport for its size only when it
// is first shown: until then its viewport's width is not the one it shows.
void WebPane::SettleViewport() { setViewportMargins(viewportMargins()); }

void WebPane::mousePressEvent(QMouseEvent* e) {
  // A click anywhere on the page, a picture or a blank included, gives the
  // pane the keyboard (to scroll it with the keys).
  if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
  QTextBrowser::mousePressEvent(e);
}

void WebPane::resizeEvent(QResizeEvent* e) {
  // The text edit lays its page out again on any resize whose width differs
  // from the one before, the unknown one of a first show included; a page
  // already at the viewport's width need not be.
  if (document()->pageSize().width() == viewport()->width()) {
    QResizeEvent same(e->size(), e->size());
    return QTextBrowser::resizeEvent(&same);
  }
  // A new width: a long table's parts take their columns for it, one set for
  // all of them, before the text edit lays the page out at it (with no width
  // meanwhile, so that the change is not laid out at the old one first).
  if (e->oldSize().width() != e->size().width() && lineWrapMode() == QTextEdit::WidgetWidth) {
    document()->setPageSize(QSizeF(0, 0));
    const int text = PictureWidth(viewport()->width(), *document());
    FitTablePartsToWidth(document(), text);
    // And its pictures follow the width, none wider than the text.
    if (auto* page = qobject_cast<PageDocument*>(document())) page->FitPicturesTo(text);
  }
  QTextBrowser::resizeEvent(e);
}

// Every page is built into a new document of the pane's own, which then
// replaces the one shown.
void WebPane::ShowBuilt(const QUrl& url, const std::function<void(PageDocument*)>& build) {
  auto* page = new PageDocument(this);
  page->setDefaultFont(font());
  page->setBaseUrl(url);
  build(page);
  // The pane's first document belongs to its text control, which deletes it
  // when it takes another; those made here are the pane's to delete.
  Install(page);
}

void WebPane::ShowOwn(const QList<OwnParagraph>& page) {
  pagePictures_.clear();
  ShowBuilt(QUrl(), [&page](PageDocument* document) { BuildOwnPage(page, document); });
}

void WebPane::ShowMarkup(const QString& html, const QUrl& url) {
  pagePictures_.clear();
  ShowBuilt(url, [&html](PageDocument* page) { BuildHtmlPage(html.toUtf8(), QUrl(), {}, page); });
}

// The text is on screen; now its pictures, whether or not the pane has laid
// the page out yet.
void WebPane::FetchPagePictures() {
  for (const QUrl& picture : pagePictures_) FetchPicture(picture);
}

void WebPane::ShowBundled(const QUrl& url) {
  QFile file(QLatin1Char(':') + url.path());
  if (!file.open(QIODevice::ReadOnly)) {
    ShowLocalPage(QStringLiteral("Tavrin's help has no such page."));
    return;
  }
  pageUrl_ = url;
  ShowMarkup(QString::fromUtf8(file.readAll()), url);
  if (url.hasFragment()) scrollToAnchor(url.fragment());
  emit pageShown();
  emit picturesDone();
}

void WebPane::ShowLocalPage(const QString& reason) {
  pageWork_ = false;
  localPage_ = true;
  failure_ = reason;
  pageUrl_ = QUrl();
  QList<OwnParagraph> page{{{{QStringLiteral("This page cannot be shown")}}, 3}};
  if (address_.trimmed().isEmpty())
    page.append({{{QStringLiteral("No address was given.")}}});
  else
    page.append({{{QStringLiteral("Address: ")}, {address_, true}}});
  page.append({{{reason}}});
  if (address_.endsWith(QLatin1String("tavrinhelpcontents.htm"), Qt::CaseInsensitive))
    page.append({{{QStringLiteral("Tavrin's own help is always at hand: ")},
                  {QStringLiteral("open the help contents"), false, kHelpContentsAddress},
                  {QStringLiteral(".")}}});
  ShowOwn(page);
  emit pageShown();
  emit picturesDone();
}

void WebPane::CancelFetches() {
  pageTimer_.stop();
  // A lookup under way is left to finish: its answer is dropped by its id
  // (aborting it leaks its callback in the Qt in use).
  lookingUp_ = false;
  lookup_ = -1;
  if (QNetworkReply* reply = reply_.data()) {
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
  body_.reset();
  for (auto it = pictureReplies_.begin(); it != pictureReplies_.end(); ++it) {
    it.key()->disconnect(this);
    it.key()->abort();
    it.key()->deleteLater();
  }
  pictureReplies_.clear();
  worker_->Stop();
  for (WorkerRun* run : pictureWorkers_) run->Stop();
  pictureJobs_.clear();
  secondSeries_.stop();
  picturesWaitedLong_ = false;
  pictureQueue_.clear();
  queuedBytes_ = 0;
  picturesIn_.clear();
  gatherTimer_.stop();
  pictureRoom_ = kMaxPictureBytes;
  pictureLayouts_ = 0;
  picturesSettled_ = false;
  pageWork_ = false;
  job_ = PageJob();
}

void WebPane::OnAnchor(const QUrl& link) {
  if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
    scrollToAnchor(link.fragment());
    return;
  }
  const QUrl target = pageUrl_.isEmpty() ? link : pageUrl_.resolved(link);
  // A pane for the bundled pages only leaves a link elsewhere alone.
  if (bundledOnly_ && !IsBundled(target)) return;
  Navigate(target.toString());
}

void WebPane::FetchPicture(const QUrl& url) {
  if (localPage_ || picturesAsked_.contains(url) || picturesAsked_.size() >= kMaxPictures) return;
  if (!HostAllowed(url.host())) return;
  picturesAsked_.insert(url);
  FetchPicture(url, {url.adjusted(QUrl::RemoveFragment)}, url);
}

// The picture named `key` fetched from `from`, the last of its chain of redirects.
void WebPane::FetchPicture(const QUrl& key, const QList<QUrl>& chain, const QUrl& from) {
  QNetworkRequest request = Request(from);
  request.setTransferTimeout(timeLimit_);
  QNetworkReply* reply = network_->get(request);
  pictureReplies_.insert(reply, key);
  const std::shared_ptr<QByteArray> body = ReadBounded(reply, [] {});
  connect(reply, &QNetworkReply::finished, this,
          [this, reply, key, chain, body] { OnPictureFinished(reply, key, chain, *body); });
}

void WebPane::OnPictureFinished(QNetworkReply* reply, const QUrl& key, const QList<QUrl>& chain, QByteArray body) {
  pictureReplies_.remove(reply);
  reply->deleteLater();
  const QString type = MediaType(reply->header(QNetworkRequest::ContentTypeHeader).toString());
  const QUrl to = reply->error() == QNetworkReply::NoError ? RedirectTarget(reply) : QUrl();
  if (!to.isEmpty() && RefusedRedirect(chain, to).isEmpty()) {
    // Still on its way: nothing is gathered meanwhile.
    return FetchPicture(key, chain + QList<QUrl>{to.adjusted(QUrl::RemoveFragment)}, to);
  }
  if (Succeeded(reply) && HostAllowed(reply->url().host()) && (type.isEmpty() || IsPictureType(type))) {
    body += reply->readAll();
    // The bytes waiting for a job are bounded together as the page's room is.
    if (queuedBytes_ + body.size() <= kMaxPictureBytes) {
      queuedBytes_ += body.size();
      pictureQueue_.append({key, std::move(body)});
    }
  }
  StartPictureJobs();
  GatherPictures();
}

// Each picture is decoded in a job of its own, its bytes held only until
// its job has them. The page's worker, waiting after its answer, takes the
// first, and a worker that has decoded one takes the next (a series, each
// picture under its own limits); a second series starts only once a
// picture has waited kSecondSeriesMs for the first, as a worker started now
// would take longer to get ready than a small picture takes.
void WebPane::StartPictureJobs() {
  const auto give = [this](WorkerRun* run) {
    auto [url, bytes] = pictureQueue_.takeFirst();
    queuedBytes_ -= bytes.size();
    const PictureJob job{url, PictureWidth(viewport()->width(), *document()), devicePixelRatioF()};
    pictureJobs_.insert(run, job);
    const QByteArray request = WritePictureJob(bytes, job.scale, job.width);
    bytes = QByteArray();
    // An answer larger than the picture may be shown is refused unread.
    WorkerLimits limits = pictureLimits_;
    limits.answerBytes = PictureAnswerBytes(PictureFit(job.width, job.scale), pictureRoom_ / 4);
    if (run->waiting())
      run->Next(request, limits);
    else
      run->Start(request, limits, WorkerRun::Then::Wait);
  };
  const QList<WorkerRun*> runs = PictureRuns();
  for (WorkerRun* run : runs)
    if (!pictureQueue_.isEmpty() && run->waiting() && !pictureJobs_.contains(run)) give(run);
  bool anyRunning = std::any_of(runs.cbegin(), runs.cend(), [](WorkerRun* run) { return run->running(); });
  for (WorkerRun* run : runs) {
    if (pictureQueue_.isEmpty() || (anyRunning && !picturesWaitedLong_)) break;
    if (run->running() || pictureJobs_.contains(run)) continue;
    picturesWaitedLong_ = false;
    give(run);
    anyRunning = true;
  }
  if (pictureQueue_.isEmpty()) {
    secondSeries_.stop();
    picturesWaitedLong_ = false;
  } else if (!secondSeries_.isActive() && !picturesWaitedLong_) {
    secondSeries_.start(kSecondSeriesMs);
  }
}

// A picture that passed its job's limits, or that the room has no place
// for, is left out alone; one that fits goes into the page shown, held once.
void WebPane::OnPictureDecoded(WorkerRun* run, bool ok, const QByteArray& answer) {
  const PictureJob job = pictureJobs_.take(run);
  const QUrl& url = job.url;
  if (ok && page_ && !url.isEmpty()) {
    QImage picture = ReadPictureAnswer(answer, pictureRoom_, job.width, job.scale);
    if (!picture.isNull()) {
      pictureRoom_ -= qint64(picture.width()) * picture.height() * 4;
      page_->SetPicture(url, QPixmap::fromImage(std::move(picture)));
      // Scaled for the width its job was given; the pane may be narrower now.
      page_->FitPicturesTo(PictureWidth(viewport()->width(), *page_));
      picturesIn_.insert(url);
    }
  }
  StartPictureJobs();
  GatherPictures();
}

// Pictures set into the page are laid out together: once every picture has
// come or failed, or a while after the first of them while more are coming,
// and never more than kPictureLayouts times a page.
void WebPane::GatherPictures() {
  const bool more = !pictureReplies_.isEmpty() || !pictureQueue_.isEmpty() || !pictureJobs_.isEmpty();
  if (!more) {
    gatherTimer_.stop();
    // The series' workers, waiting for pictures that will not come, go.
    for (WorkerRun* run : PictureRuns()) run->Stop();
    PutPicturesIn();
    if (!picturesSettled_) {
      picturesSettled_ = true;
      emit picturesDone();
    }
    return;
  }
  if (!picturesIn_.isEmpty() && !gatherTimer_.isActive() && pictureLayouts_ < kPictureLayouts - 1)
    gatherTimer_.start(kGatherMs);
}

// Only the paragraphs that hold the pictures set in (and what lies between
// them) are laid out again, in one step; the rest of the page keeps its layout.
void WebPane::PutPicturesIn() {
  if (picturesIn_.isEmpty() || !page_) return;
  int from = -1;
  int to = -1;
  for (QTextBlock block = page_->begin(); block.isValid(); block = block.next()) {
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (!format.isImageFormat() ||
          !picturesIn_.contains(QUrl::fromEncoded(format.toImageFormat().name().toUtf8())))
        continue;
      if (from < 0) from = block.position();
      to = block.position() + block.length();
      break;
    }
  }
  picturesIn_.clear();
  if (from < 0) return;
  ++pictureLayouts_;
  page_->markContentsDirty(from, std::min(to, page_->characterCount()) - from);
}

}  // namespace tavrin::web
