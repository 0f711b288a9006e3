#pragma once
// A small HTTP responder on 127.0.0.1 for the browser pane's tests: fixed
// answers by path, some sent late, a path that never answers, and a log of
// what was asked. A connection goes, with what was read on it, once it has
// closed: a memory figure taken beside the responder counts no page it served.
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

namespace webtest {

struct Answer {
  int status = 200;
  QByteArray reason = "OK";
  QByteArray contentType = "text/html; charset=utf-8";
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  bool hang = false;  // read the request and never answer
  bool endless = false;  // a body without a length that never ends
  int delayMs = 0;       // the answer is sent this long after the request
  bool held = false;     // the answer is sent only once the test releases it
};

class HttpResponder : public QObject {
 public:
  HttpResponder() {
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        s->setParent(this);
        QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { OnRead(s); });
        QObject::connect(s, &QTcpSocket::disconnected, this, [this, s] {
          buffers_.remove(s);
          s->deleteLater();
        });
      }
    });
    server_.listen(QHostAddress::LocalHost);
  }

  void Set(const QString& path, Answer a) { answers_.insert(path, std::move(a)); }
  QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
  const QStringList& asked() const { return asked_; }
  // Sends the answers held for `path`, and answers it at once from now on.
  void Release(const QString& path) {
    answers_[path].held = false;
    for (const auto& send : held_.take(path)) send();
  }
  // The connections still open.
  int connections() const { return int(findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly).size()); }

 private:
  void OnRead(QTcpSocket* s) {
    QByteArray& buffer = buffers_[s];
    buffer += s->readAll();
    if (!buffer.contains("\r\n\r\n")) return;
    const QString path = QString::fromLatin1(buffer.split(' ').value(1));
    buffer.clear();
    asked_.append(path);
    const Answer a = answers_.value(path, Answer{404, "Not Found", "text/plain", "nothing here"});
    if (a.hang) return;
    if (a.endless) {
      s->write("HTTP/1.1 200 OK\r\nContent-Type: " + a.contentType + "\r\nConnection: close\r\n\r\n");
      // More whenever what was written has gone out, for as long as the client reads.
      const QByteArray chunk(64 * 1024, 'x');
      QObject::connect(s, &QTcpSocket::bytesWritten, s, [s, chunk] {
        if (s->bytesToWrite() < chunk.size()) s->write(chunk);
      });
      s->write(chunk);
      return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + a.reason + "\r\n";
    if (!a.contentType.isEmpty()) out += "Content-Type: " + a.contentType + "\r\n";
    for (const auto& [name, value] : a.headers) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
    const auto send = [s, out] {
      s->write(out);
      s->disconnectFromHost();
    };
    if (a.delayMs > 0) return QTimer::singleShot(a.delayMs, s, send);
    if (a.held) {
      const QPointer<QTcpSocket> alive(s);
      held_[path].append([alive, send] { if (alive) send(); });
      return;
    }
    send();
  }

  QTcpServer server_;
  QHash<QString, Answer> answers_;
  QHash<QTcpSocket*, QByteArray> buffers_;
  QStringList asked_;
  QHash<QString, QList<std::function<void()>>> held_;
};

}  // namespace webtest
