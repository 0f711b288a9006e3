#include "cars/journal.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "app/clsreg.h"
#include "platform/files.h"
#include "platform/settingsstore.h"
#include "platform/vb.h"

namespace tavrin::cars::journal {

namespace files = platform::files;
namespace vb = platform::vb;
namespace settingsstore = platform::settingsstore;

namespace {
bool IsToken(const QByteArray& text) {
  if (text.size() < 16 || text.size() > 64) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}
QString MarkerOf(const QString& folder, const QString& marker) { return folder + QLatin1Char('/') + marker; }
}  // namespace

QString NewToken() {
  return QString::number(QRandomGenerator::system()->generate64(), 16) +
         QString::number(QRandomGenerator::system()->generate64(), 16);
}

void Mark(const QString& folder, const QString& marker, const QString& token) {
  files::WriteAtomic(MarkerOf(folder, marker), token.toLatin1());
}

bool Marked(const QString& folder, const QString& marker, const QString& token) {
  const QString file = MarkerOf(folder, marker);
  return files::FolderExists(folder) && !files::IsLink(folder) && files::FileExists(file) && !files::IsLink(file) &&
         files::ReadAll(file) == token.toLatin1();
}

bool CarriesMarker(const QString& folder, const QString& marker) {
  const QString file = MarkerOf(folder, marker);
  QByteArray bytes;
  return files::FolderExists(folder) && !files::IsLink(folder) && !files::IsLink(file) &&
         files::ReadBounded(file, 64, &bytes) == files::BoundedRead::Read && IsToken(bytes);
}

void WriteLines(const QString& path, const QList<QByteArray>& lines) {
  files::WriteAtomic(path, files::JoinLinesCrLf(lines));
}

void AppendLine(const QString& path, const QByteArray& line) {
  if (files::FaultFor(files::Op::Write, path)) throw vb::Error(vb::ErrPermissionDenied).At(path);
  QFile f(path);
  if (!files::FileExists(path) || files::IsLink(path) || !f.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
    throw vb::Error(vb::ErrPathFileAccess).At(path);
  // A line that a stop cut short is ended first, so that it cannot run into this one.
  char last = '\n';
  if (f.size() > 0 && (!f.seek(f.size() - 1) || !f.getChar(&last))) throw vb::Error(vb::ErrDeviceIO).At(path);
  const QByteArray bytes = (last == '\n' ? QByteArray() : QByteArrayLiteral("\r\n")) + line + "\r\n";
  if (f.write(bytes) != bytes.size() || !f.flush() || ::fdatasync(f.handle()) != 0)
    throw vb::Error(vb::ErrDiskFull).At(path);
}

QList<QByteArray> ReadLines(const QString& path) {
  QByteArray text = files::ReadAll(path);
  // A line is whole only with its end: the last one of a stopped append is not.
  const qsizetype end = text.lastIndexOf('\n');
  text.truncate(end + 1);
  return files::SplitLines(text);
}

QString Digest(const QList<QByteArray>& lines) {
  return QString::fromLatin1(
      QCryptographicHash::hash(files::JoinLinesCrLf(lines), QCryptographicHash::Sha256).toHex());
}

void Record(const QString& key, const QStringList& fields) {
  settingsstore::Save(reg::App, reg::SectionTavrin, key, fields.join(QLatin1Char('\t')));
}

QStringList Recorded(const QString& key) {
  const QString text = settingsstore::Get(reg::App, reg::SectionTavrin, key);
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\t'));
}

void Forget(const QString& key) {
  try {
    if (!settingsstore::Get(reg::App, reg::SectionTavrin, key).isEmpty())
      settingsstore::Delete(reg::App, reg::SectionTavrin, key);
  } catch (const vb::Error&) {
  }
}

QString SetAside(const QString& path, const QString& recordKey) {
  const QString aside = path + QStringLiteral("-refused");
  try {
    if (files::FileExists(aside)) files::DeleteFileForced(aside);
    files::MoveFile(path, aside);
  } catch (const vb::Error&) {
    try {
      files::DeleteFileForced(path);
    } catch (const vb::Error&) {
    }
  }
  Forget(recordKey);
  return aside;
}

}  // namespace tavrin::cars::journal
