#pragma once
// What the web pane reads of a network reply: its media type, its text in its
// own character set, its status, where a redirect sends the pane, whether it
// is a download; and the words that say why an address gives no page.
#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

class QNetworkReply;

namespace tavrin::web::reply {

extern const QString kNotFollowed;
extern const QString kNoPageSent;
extern const QString kMayNotGoOnline;
extern const QString kHostNotFound;

// The type of a Content-Type header, lower case, without its parameters; its charset.
QString MediaType(const QString& contentType);
QString Charset(const QString& contentType);
bool IsPageType(const QString& type);
bool IsPictureType(const QString& type);
// A page's text from its bytes (`html`: the page may declare its own charset).
QString Decode(const QByteArray& body, const QString& charset, bool html);
// Whether the pane looks a page's host up itself before the fetch.
bool LooksUpFirst(const QUrl& url);
// Why a finished reply brought no page, in the user's words.
QString FailureText(QNetworkReply* reply);
// The request for an address: no redirect followed by Qt, the program's name as its agent.
QNetworkRequest Request(const QUrl& url);
int Status(QNetworkReply* reply);
bool Succeeded(QNetworkReply* reply);
QUrl RedirectTarget(QNetworkReply* reply);
bool IsDownload(QNetworkReply* reply, QString* type);

}  // namespace tavrin::web::reply
