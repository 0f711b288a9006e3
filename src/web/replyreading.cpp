#include "web/replyreading.h"

#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QStringDecoder>
#include <algorithm>

namespace tavrin::web::reply {

namespace {

// Whether the bytes can be in the named encoding: UTF-16 and UTF-32 start
// with their byte order mark or show their zero bytes (markup is mostly
// ASCII); any other encoding is taken at its word.
bool BytesFit(const QByteArray& body, const QStringDecoder& decoder) {
  const auto named = QStringConverter::encodingForName(decoder.name());
  if (!named) return true;
  const int unit = *named >= QStringConverter::Utf16 && *named <= QStringConverter::Utf16BE   ? 2
                   : *named >= QStringConverter::Utf32 && *named <= QStringConverter::Utf32BE ? 4
                                                                                              : 0;
  if (unit == 0) return true;
  const auto marked = QStringConverter::encodingForData(body);
  if (marked && *marked != QStringConverter::Utf8) return true;
  // Of the first units, how many have their zero bytes where an ASCII character's would be.
  const QByteArrayView head = QByteArrayView(body).first(std::min<qsizetype>(body.size(), 1024) / unit * unit);
  qsizetype ascii = 0;
  for (qsizetype at = 0; at < head.size(); at += unit) {
    const QByteArrayView u = head.sliced(at, unit);
    const bool low = u.first(unit - 1).count('\0') == unit - 1 && u.back() != '\0';
    const bool high = u.last(unit - 1).count('\0') == unit - 1 && u.front() != '\0';
    if (low || high) ++ascii;
  }
  return head.size() > 0 && ascii * 2 >= head.size() / unit;
}

}  // namespace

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

// The page's text: by the charset the server names, else (HTML) by its byte
// order mark or its own declaration, else UTF-8. A declaration the bytes
// contradict is ignored. A NUL is dropped: the parser would take it as the end.
QString Decode(const QByteArray& body, const QString& charset, bool html) {
  QString text;
  if (QStringDecoder decoder(charset.toLatin1().constData()); !charset.isEmpty() && decoder.isValid() &&
                                                               BytesFit(body, decoder)) {
    text = QString(decoder.decode(body));
  } else if (QStringDecoder found = QStringDecoder::decoderForHtml(body);
             html && found.isValid() && BytesFit(body, found)) {
    text = QString(found.decode(body));
  } else {
    text = QString::fromUtf8(body);
  }
  return text.remove(QChar(0));
}

const QString kNotFollowed = QStringLiteral("The server sent Tavrin on to an address that it does not follow.");

const QString kNoPageSent = QStringLiteral("The server answered, but sent no page.");

const QString kMayNotGoOnline = QStringLiteral("Tavrin may not go online to this address in this run.");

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
      return kNotFollowed;
    default:
      return QStringLiteral("The page could not be loaded: %1").arg(reply->errorString());
  }
}

QNetworkRequest Request(const QUrl& url) {
  QNetworkRequest request(url);
  // Qt follows no redirect: the pane checks each and follows it itself
  // (RefusedRedirect), so that one refused is never prepared.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tavrin"));
  return request;
}

int Status(QNetworkReply* reply) { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

// A finished reply that is content: no error and a success status.
bool Succeeded(QNetworkReply* reply) {
  const int status = Status(reply);
  return reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
}

// Where a finished redirect sends the pane, resolved against the reply's
// address; empty when the reply is no redirect.
QUrl RedirectTarget(QNetworkReply* reply) {
  const int status = Status(reply);
  const QByteArray location = reply->rawHeader("Location").trimmed();
  if (status < 300 || status >= 400 || status == 304 || location.isEmpty()) return {};
  const QUrl to = reply->url().resolved(QUrl::fromEncoded(location));
  return to.isValid() ? to : QUrl(QStringLiteral("invalid:"));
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

}  // namespace tavrin::web::reply
