#pragma once
// The formats of a page worker's answer: each distinct format written once
// with only the kinds of values the builder sets, and read back only as the
// builder could have made it (the properties it sets, each clamped to its
// bounds); and the answer's strings and addresses read within what is left
// of it.
#include <QByteArray>
#include <QDataStream>
#include <QHash>
#include <QString>
#include <QTextFormat>
#include <QUrl>
#include <limits>

namespace tavrin::web::answer {

// Writes a format's properties (those the replay does not make itself).
void WriteFormat(QDataStream& out, const QTextFormat& format);
// A format of the answer's table, or an invalid one when the stream does not
// hold one the builder could have made.
QTextFormat ReadFormat(QDataStream& in);
// A string of at most `most` characters, or an address, within what is left
// of the answer: a malformed length never makes a large allocation.
bool ReadText(QDataStream& in, QString* text, qint64 most = std::numeric_limits<qint32>::max() / 2);
bool ReadUrl(QDataStream& in, QUrl* url);

// Each distinct format once, in the order the operations first name them.
class FormatTable {
 public:
  // `known`: a key that names this format alone (from its index in the
  // document): a format met again is not written out again to be found.
  qint32 Index(const QTextFormat& format, qint64 known = -1) {
    if (known >= 0)
      if (const auto it = known_.constFind(known); it != known_.constEnd()) return *it;
    const qint32 index = Indexed(format);
    if (known >= 0) known_.insert(known, index);
    return index;
  }
  void Write(QDataStream& out) const {
    out << qint32(index_.size());
    out.writeRawData(table_.constData(), static_cast<int>(table_.size()));
  }

 private:
  qint32 Indexed(const QTextFormat& format);

  QHash<qint64, qint32> known_;
  QHash<QByteArray, qint32> index_;
  QByteArray table_;
};

}  // namespace tavrin::web::answer
