// Fuzzes the web pane's display of a fetched page, plain text or picture:
// the page builder over libxml2's parse, and the decoding of the page's
// pictures, which its one allowed host delivers.
//
// The input's first byte picks the content type and how far the rest is
// repeated: a short input becomes a page of up to 16 KB, past a table's rows,
// the page's cells and the pane's layout bound. What follows kPictureMark, when there is one,
// is every picture's bytes (else a small PNG); the pictures come from the
// network cache the pane's own network access asks first, so they are
// delivered in this process. Checked: the page is shown (whole or cut with
// the line saying so) or is the pane's own page naming the reason; the
// document stays within the builder's budget and can be scrolled; every
// picture arrives or fails. A page that never ends is the fuzzer's timeout.
#include <QAbstractNetworkCache>
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTextDocument>
#include <QUrl>
#include <cstdint>

#include "fuzzcheck.h"
#include "hostilepages.h"
#include "web/pagebuilder.h"
#include "web/pagework.h"
#include "web/webpane.h"

using tavrin::web::WebPane;

namespace {

const QString kHost = QStringLiteral("fuzz.example");
// The layout bound of the fuzzed pane (ms of processor time, several times
// slower under the sanitizers than in the program): small, so that most
// inputs past a few kilobytes are cut, by the worker and by the window, at a
// cost of a few such bounds a run.
constexpr int kLayoutMs = 10;
constexpr QByteArrayView kPictureMark = "--picture--";

// Every address of the allowed host answers at once with the input's picture.
class Pictures : public QAbstractNetworkCache {
 public:
  QByteArray bytes;

  QNetworkCacheMetaData metaData(const QUrl& url) override {
    QNetworkCacheMetaData meta;
    if (url.host() != kHost) return meta;
    meta.setUrl(url);
    meta.setSaveToDisk(true);
    meta.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(1));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    meta.setRawHeaders({{"Content-Type", "image/png"},
                        {"Content-Length", QByteArray::number(bytes.size())},
                        {"Date", QLocale::c().toString(now, u"ddd, dd MMM yyyy hh:mm:ss 'GMT'").toLatin1()},
                        {"Cache-Control", "max-age=86400"}});
    meta.setAttributes({{QNetworkRequest::HttpStatusCodeAttribute, 200},
                        {QNetworkRequest::HttpReasonPhraseAttribute, QByteArray("OK")}});
    return meta;
  }
  QIODevice* data(const QUrl& url) override {
    if (url.host() != kHost) return nullptr;
    auto* device = new QBuffer;
    device->setData(bytes);
    device->open(QIODevice::ReadOnly);
    return device;
  }
  void updateMetaData(const QNetworkCacheMetaData&) override {}
  bool remove(const QUrl&) override { return false; }
  qint64 cacheSize() const override { return 0; }
  QIODevice* prepare(const QNetworkCacheMetaData&) override { return nullptr; }
  void insert(QIODevice*) override {}
  void clear() override {}
};

// The worker's job, done in this process where the fuzzer sees it (its
// own limits are off here; a page that never ends is the fuzzer's timeout).
// A job's answer depends on its request alone: a page's pictures of the same
// bytes (every picture of an input is) are decoded once, as a worker kept for
// them would decode the first and answer the same for the rest.
QByteArray WorkHere(const QByteArray& request) {
  static QByteArray last;
  static QByteArray answer;
  if (request != last) {
    answer = tavrin::web::RunWorkerJob(request);
    last = request;
  }
  return answer;
}

struct Fuzzed {
  WebPane* pane;
  Pictures* pictures;
};

Fuzzed& Pane() {
  static Fuzzed fuzzed = [] {
    fuzz::EnsureApplication();
    // The page's work in this process, where the fuzzer sees it.
    tavrin::SetWorkInProcess(&WorkHere);
    auto* p = new WebPane;
    p->setHostFilter([](const QString& host) { return host == kHost; });
    // A layout bound, as the program's pane has (a sanitized build's has
    // none): a page past it is cut by the worker and bounded again by the
    // window, so a page as large as the parser reads costs a few layouts of
    // what is kept, not of all of it, and the cuts are fuzzed too.
    tavrin::WorkerLimits limits = tavrin::DefaultWorkerLimits();
    limits.layoutMs = kLayoutMs;
    p->setWorkerLimits(limits);
    p->resize(600, 400);
    auto* pictures = new Pictures;
    QNetworkAccessManager* network = p->findChild<QNetworkAccessManager*>();
    FUZZ_CHECK(network != nullptr);
    network->setCache(pictures);  // the network access owns it
    return Fuzzed{p, pictures};
  }();
  return fuzzed;
}

// The most one input is repeated to: enough for a table past its rows, the
// page's cells (500 rows of 20 cells) and its layout bound, so that the cuts
// are fuzzed, while a run costs a fraction of a second under the sanitizers
// (most inputs' first byte repeats them to the most: a run's time goes to
// the layout, and to the sanitizer's allocator, in proportion).
// (A page as large as the parser reads, and past the text budget, is the
// pane's own tests': its hostile pages.)
constexpr qsizetype kMostExpanded = 16 * 1024;

// The rest of the input repeated to 2^scale times its size, up to kMostExpanded.
QByteArray Expanded(const QByteArray& rest, int scale) {
  if (rest.isEmpty()) return rest;
  const qsizetype target = std::min<qsizetype>(kMostExpanded, rest.size() << scale);
  QByteArray body = rest.repeated(target / rest.size());
  return body.isEmpty() ? rest : body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Fuzzed& fuzzed = Pane();
  WebPane& pane = *fuzzed.pane;
  const int mode = data[0];
  QByteArray rest(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size) - 1);
  const qsizetype mark = rest.indexOf(kPictureMark);
  fuzzed.pictures->bytes = mark < 0 ? hostile::SmallPng() : rest.mid(mark + kPictureMark.size());
  if (mark >= 0) rest.truncate(mark);
  static const QString kTypes[] = {QStringLiteral("text/html; charset=utf-8"), QStringLiteral("text/html"),
                                   QStringLiteral("text/plain; charset=utf-8"), QStringLiteral("image/png")};
  const QString type = kTypes[mode & 3];
  const QByteArray body = (mode & 3) == 3 ? rest : Expanded(rest, (mode >> 2) & 15);

  pane.ShowContent(body, type, QUrl(QStringLiteral("http://fuzz.example/page")));
  // The pictures arrive from the cache as the event loop runs.
  if (pane.picturesPending() > 0) {
    QEventLoop loop;
    QObject::connect(&pane, &WebPane::picturesDone, &loop, &QEventLoop::quit);
    loop.exec();
  }
  FUZZ_CHECK(pane.picturesPending() == 0);
  // The layout of the whole page, as painting it would ask for.
  QTextDocument* shown = pane.document();
  const QSizeF laidOut = shown->documentLayout()->documentSize();
  FUZZ_CHECK(laidOut.height() > 0 && laidOut.height() < 5e6);
  if (pane.showingLocalPage()) {
    FUZZ_CHECK(!pane.failure().isEmpty());
    FUZZ_CHECK(shown->blockCount() < 10);
  } else {
    FUZZ_CHECK(shown->blockCount() <= tavrin::web::kMaxDocumentBlocks + 1);
    FUZZ_CHECK(shown->characterCount() <= tavrin::web::kMaxDocumentCharacters + tavrin::web::kRestNotShown.size() + 2);
  }
  return 0;
}
