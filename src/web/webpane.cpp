#include "web/webpane.h"

#include <QFile>
#include <QBuffer>
#include <QHostAddress>
#include <QHostInfo>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>

#include "web/pagebudget.h"

namespace tavrin::web {

namespace {

// A page may ask for this many pictures; the rest stay blank.
constexpr int kMaxPictures = 64;

// The picture in those bytes, or a null one when it cannot be read or its
// pixels would not fit in what the page has left (`room` bytes, lessened).
QImage ReadPicture(const QByteArray& bytes, qint64& room) {
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  const qint64 pixels = qint64(size.width()) * size.height();
  // Four bytes a pixel, as the pane keeps them.
  if (size.isEmpty() || pixels > kMaxPicturePixels || 4 * pixels > room) return {};
  reader.setAllocationLimit(int(room / (1024 * 1024)) + 1);
  QImage picture = reader.read();
  if (!picture.isNull()) room -= picture.sizeInBytes();
  return picture;
}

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

QString MediaType(const QString& contentType) {
  return contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
}

QString Charset(const QString& contentType) {
  for (const QString& part : contentType.split(QLatin1Char(';'))) {
    const QString p = part.trimmed();
    if (p.startsWith(QLatin1String("charset="), Qt::CaseInsensitive))
      return p.mid(8).remove(QLatin1Char('"')).trimmed();
  }
  return {};
}

bool IsPageType(const QString& type) {
  return type.startsWith(QLatin1String("text/")) || type == QLatin1String("application/xhtml+xml");
}
bool IsPictureType(const QString& type) { return type.startsWith(QLatin1String("image/")); }

QString Decode(const QByteArray& body, const QString& charset, bool html) {
  if (!charset.isEmpty()) {
    QStringDecoder decoder(charset.toLatin1().constData());
    if (decoder.isValid()) return decoder.decode(body);
  }
  if (html) {
    QStringDecoder decoder = QStringDecoder::decoderForHtml(body);
    if (decoder.isValid()) return decoder.decode(body);
  }
  return QString::fromUtf8(body);
}

const QString kHostNotFound = QStringLiteral(
    "The server's name could not be found: the address may be wrong, or this computer is not "
    "connected to the Internet.");

// Whether the pane looks the page's host up itself before the fetch: a named
// host reached directly. A server that cannot be found then costs no secure
// connection (its libraries are several megabytes), and the fetch's own
// lookup finds the answer in Qt's cache.
bool LooksUpFirst(const QUrl& url) {
  if (!QHostAddress(url.host()).isNull()) return false;
  const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
  return proxies.isEmpty() || proxies.first().type() == QNetworkProxy::NoProxy;
}

QString FailureText(QNetworkReply* reply) {
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status >= 400) {
    const QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    return phrase.isEmpty() ? QStringLiteral("The server answered with error %1.").arg(status)
                            : QStringLiteral("The server answered with error %1 (%2).").arg(status).arg(phrase);
  }
  switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
      return QStringLiteral("The server refused the connection.");
    case QNetworkReply::HostNotFoundError:
      return kHostNotFound;
    case QNetworkReply::RemoteHostClosedError:
      return QStringLiteral("The server closed the connection before the page arrived.");
    case QNetworkReply::TimeoutError:
      return QStringLiteral("The server did not answer in time.");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
      return QStringLiteral("There is no network connection.");
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::ProtocolUnknownError:
      return QStringLiteral("The server sent Tavrin on to an address that it does not follow.");
    default:
      return QStringLiteral("The page could not be loaded: %1").arg(reply->errorString());
  }
}

QNetworkRequest Request(const QUrl& url) {
  QNetworkRequest request(url);
  // Redirects stay on http and https and never go from https to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tavrin"));
  return request;
}

// Whether a reply that has its headers is a download rather than a page or a
// picture; such a reply is stopped before its body arrives.
bool IsDownload(QNetworkReply* reply, QString* type) {
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status >= 300 || status == 0) return false;  // a redirect or an error page is no download
  const QString disposition = reply->rawHeader("Content-Disposition").trimmed().toLower();
  *type = MediaType(reply->header(QNetworkRequest::ContentTypeHeader).toString());
  if (disposition.startsWith("attachment")) return true;
  return !type->isEmpty() && !IsPageType(*type) && !IsPictureType(*type);
}

}  // namespace

bool IsWebAddress(const QString& address) {
  if (!IsHttp(address)) return false;
  const QUrl url(address, QUrl::TolerantMode);
  return url.isValid() && !url.host().isEmpty() &&
         (url.scheme().toLower() == QLatin1String("http") || url.scheme().toLower() == QLatin1String("https"));
}

WebPane::WebPane(QWidget* parent) : QTextBrowser(parent), network_(new QNetworkAccessManager(this)) {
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
}

WebPane::~WebPane() { CancelFetches(); }

void WebPane::Navigate(const QString& address) {
  const QString target = Normalise(address);
  while (history_.size() > position_ + 1) history_.removeLast();
  history_.append(target);
  position_ = static_cast<int>(history_.size()) - 1;
  Go(target);
}

void WebPane::Back() {
  if (position_ <= 0) return;
  --position_;
  Go(history_.at(position_));
}

void WebPane::Go(const QString& address) {
  CancelFetches();
  address_ = address;
  localPage_ = false;
  failure_.clear();
  pictures_.clear();
  picturesAsked_.clear();
  pageUrl_ = QUrl();
  const QUrl url(address, QUrl::TolerantMode);
  if (address.trimmed().isEmpty()) {
    ShowLocalPage(QStringLiteral("There is no address to open."));
  } else if (IsBundled(url)) {
    ShowBundled(url);
  } else if (!IsWebAddress(address)) {
    ShowLocalPage(QStringLiteral("Tavrin opens only web addresses that start with http:// or https://."));
  } else if (!HostAllowed(url.host())) {
    ShowLocalPage(QStringLiteral("Tavrin may not go online to this address in this run."));
  } else {
    StartFetch(url);
  }
}

void WebPane::StartFetch(const QUrl& url) {
  timedOut_ = false;
  tooLarge_ = false;
  download_.clear();
  setHtml(QStringLiteral("<p>Loading %1 ...</p>").arg(address_.toHtmlEscaped()));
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

void WebPane::Fetch(const QUrl& url) {
  QNetworkReply* reply = network_->get(Request(url));
  reply_ = reply;
  connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& to) {
    if (!HostAllowed(to.host())) reply->abort();
  });
  connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
    QString type;
    if (IsDownload(reply, &type)) {
      download_ = type.isEmpty() ? QStringLiteral("a file") : type;
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
    if (received > sizeLimit_ || total > sizeLimit_) {
      tooLarge_ = true;
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::finished, this, &WebPane::OnPageFinished);
}

QString WebPane::TimeLimitFailure() const {
  return QStringLiteral("The page did not arrive within %1 seconds.").arg(timeLimit_ / 1000.0);
}

void WebPane::OnPageFinished() {
  pageTimer_.stop();
  QNetworkReply* reply = reply_.data();
  reply_ = nullptr;
  if (!reply) return;
  reply->deleteLater();
  if (timedOut_) {
    ShowLocalPage(TimeLimitFailure());
  } else if (tooLarge_) {
    ShowLocalPage(QStringLiteral("The page is larger than %1; Tavrin does not load pages that large.")
                      .arg(QLocale::c().formattedDataSize(sizeLimit_, 1, QLocale::DataSizeTraditionalFormat)));
  } else if (!download_.isEmpty()) {
    ShowLocalPage(QStringLiteral("This address leads to a download (%1), not to a page or a picture. "
                                 "Tavrin does not download or open files.")
                      .arg(download_));
  } else if (!HostAllowed(reply->url().host())) {
    ShowLocalPage(QStringLiteral("Tavrin may not go online to this address in this run."));
  } else if (reply->error() != QNetworkReply::NoError ||
             reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 400) {
    ShowLocalPage(FailureText(reply));
  } else {
    const QByteArray body = reply->readAll();
    ShowContent(body, reply->header(QNetworkRequest::ContentTypeHeader).toString(), reply->url());
  }
}

void WebPane::ShowContent(const QByteArray& body, const QString& contentType, const QUrl& url) {
  localPage_ = false;
  failure_.clear();
  // The pictures of the page shown before go with it.
  pictures_.clear();
  pictureRoom_ = kMaxPictureBytes;
  QString type = MediaType(contentType);
  if (type.isEmpty()) type = QMimeDatabase().mimeTypeForFileNameAndData(url.path(), body).name();
  pageUrl_ = url;
  if (type == QLatin1String("text/html") || type == QLatin1String("application/xhtml+xml")) {
    const QString html = Decode(body, Charset(contentType), true);
    const QString refusal = PageBudgetRefusal(html);
    if (!refusal.isEmpty()) return ShowLocalPage(refusal);
    if (!ShowDocument(url, [&html](QTextDocument* page) { page->setHtml(html); })) return;
    FetchPagePictures();
  } else if (IsPageType(type)) {
    QString refusal;
    const QString text = BoundedPlainText(Decode(body, Charset(contentType), false), &refusal);
    if (!refusal.isEmpty()) return ShowLocalPage(refusal);
    if (!ShowDocument(url, [&text](QTextDocument* page) { page->setPlainText(text); })) return;
  } else if (IsPictureType(type)) {
    const QImage picture = ReadPicture(body, pictureRoom_);
    if (picture.isNull()) {
      ShowLocalPage(QStringLiteral("The picture at this address cannot be read, or is too large to show."));
      return;
    }
    pictures_.insert(url, picture);
    setHtml(QStringLiteral("<img src=\"%1\">").arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped()));
  } else {
    ShowLocalPage(QStringLiteral("This address leads to a download (%1), not to a page or a picture. "
                                 "Tavrin does not download or open files.")
                      .arg(type));
    return;
  }
  emit pageShown();
  if (pictureReplies_.isEmpty()) emit picturesDone();
}

// The page is read into a document of its own, which the pane takes only
// when what was read fits the layout's budget: nothing over it is laid out.
bool WebPane::ShowDocument(const QUrl& url, const std::function<void(QTextDocument*)>& read) {
  auto* page = new QTextDocument(this);  // a child of the pane, so that its resources load through it
  page->setUndoRedoEnabled(false);
  page->setDefaultFont(font());
  page->setBaseUrl(url);
  read(page);
  const QString refusal = DocumentBudgetRefusal(*page);
  if (!refusal.isEmpty()) {
    delete page;
    ShowLocalPage(refusal);
    return false;
  }
  // The pane's first document belongs to its text control, which deletes it
  // when it takes another; those made here are the pane's to delete.
  QTextDocument* shown = document();
  const bool madeHere = shown->parent() == this;
  setDocument(page);
  if (madeHere) delete shown;
  return true;
}

// The text is on screen; now its pictures, whether or not the pane has laid
// the page out yet.
void WebPane::FetchPagePictures() {
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) continue;
      const QUrl url = pageUrl_.resolved(QUrl(fragment.charFormat().toImageFormat().name()));
      if (IsWebAddress(url.toString()) && !pictures_.contains(url)) FetchPicture(url);
    }
  }
}

void WebPane::ShowBundled(const QUrl& url) {
  QFile file(QLatin1Char(':') + url.path());
  if (!file.open(QIODevice::ReadOnly)) {
    ShowLocalPage(QStringLiteral("Tavrin's help has no such page."));
    return;
  }
  pageUrl_ = url;
  document()->setBaseUrl(url);
  setHtml(QString::fromUtf8(file.readAll()));
  emit pageShown();
  emit picturesDone();
}

void WebPane::ShowLocalPage(const QString& reason) {
  localPage_ = true;
  failure_ = reason;
  pageUrl_ = QUrl();
  QString html = QStringLiteral("<h3>This page cannot be shown</h3>");
  html += address_.trimmed().isEmpty() ? QStringLiteral("<p>No address was given.</p>")
                                       : QStringLiteral("<p>Address: <b>%1</b></p>").arg(address_.toHtmlEscaped());
  html += QStringLiteral("<p>%1</p>").arg(reason.toHtmlEscaped());
  if (address_.endsWith(QLatin1String("tavrinhelpcontents.htm"), Qt::CaseInsensitive))
    html += QStringLiteral("<p>Tavrin's own help is always at hand: <a href=\"%1\">open the help contents</a>.</p>")
                .arg(kHelpContentsAddress);
  document()->setBaseUrl(QUrl());
  setHtml(html);
  emit pageShown();
  emit picturesDone();
}

void WebPane::CancelFetches() {
  pageTimer_.stop();
  if (lookingUp_) {
    if (lookup_ >= 0) QHostInfo::abortHostLookup(lookup_);
    lookingUp_ = false;
    lookup_ = -1;
  }
  if (QNetworkReply* reply = reply_.data()) {
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
  for (auto it = pictureReplies_.begin(); it != pictureReplies_.end(); ++it) {
    it.key()->disconnect(this);
    it.key()->abort();
    it.key()->deleteLater();
  }
  pictureReplies_.clear();
}

void WebPane::OnAnchor(const QUrl& link) {
  if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
    scrollToAnchor(link.fragment());
    return;
  }
  const QUrl target = pageUrl_.isEmpty() ? link : pageUrl_.resolved(link);
  Navigate(target.toString());
}

QVariant WebPane::loadResource(int type, const QUrl& name) {
  // Nothing is ever read from this computer's files: only the bundled help
  // and pictures of the web page shown. An answer that is no null variant
  // keeps the document from reading a file itself.
  const QVariant blocked =
      type == QTextDocument::ImageResource ? QVariant::fromValue(QImage()) : QVariant(QByteArray());
  const QUrl url = name.isRelative() && !pageUrl_.isEmpty() ? pageUrl_.resolved(name) : name;
  if (IsBundled(url)) {
    QFile file(QLatin1Char(':') + url.path());
    return file.open(QIODevice::ReadOnly) ? QVariant(file.readAll()) : blocked;
  }
  if (type != QTextDocument::ImageResource || !IsWebAddress(url.toString())) return blocked;
  if (auto it = pictures_.constFind(url); it != pictures_.constEnd()) return *it;
  // Not here yet: a null answer, so that the layout asks again when it has come.
  FetchPicture(url);
  return {};
}

void WebPane::FetchPicture(const QUrl& url) {
  if (localPage_ || picturesAsked_.contains(url) || picturesAsked_.size() >= kMaxPictures) return;
  if (!HostAllowed(url.host())) return;
  picturesAsked_.insert(url);
  QNetworkRequest request = Request(url);
  request.setTransferTimeout(timeLimit_);
  QNetworkReply* reply = network_->get(request);
  pictureReplies_.insert(reply, url);
  connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
    if (received > sizeLimit_ || total > sizeLimit_) reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, url] { OnPictureFinished(reply, url); });
}

void WebPane::OnPictureFinished(QNetworkReply* reply, const QUrl& key) {
  pictureReplies_.remove(reply);
  reply->deleteLater();
  const QString type = MediaType(reply->header(QNetworkRequest::ContentTypeHeader).toString());
  if (reply->error() == QNetworkReply::NoError && (type.isEmpty() || IsPictureType(type))) {
    const QImage picture = ReadPicture(reply->readAll(), pictureRoom_);
    if (!picture.isNull()) {
      pictures_.insert(key, picture);
      // The layout asks for its pictures again and now finds this one.
      document()->markContentsDirty(0, document()->characterCount());
      viewport()->update();
    }
  }
  if (pictureReplies_.isEmpty()) emit picturesDone();
}

}  // namespace tavrin::web
