// Fuzzes the web pane's display of a fetched page, plain text or picture:
// the page builder over libxml2's parse.
//
// The input's first byte picks the content type and how far the rest is
// repeated: a short input becomes a page as large as the parser reads, which
// is where a slow page shows. Checked: the page is shown (whole or cut with
// the line saying so) or is the pane's own page naming the reason, replayed
// and laid out whole by the window within the 2 s a user waits at most (the
// worker's share, done here too, is bounded by its own limits); the document stays within the
// builder's budget and can be scrolled; no page makes the pane go online.
#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QTextDocument>
#include <QUrl>
#include <cstdint>
#include <ctime>

#include "fuzzcheck.h"
#include "web/pagebuilder.h"
#include "web/pagework.h"
#include "web/webpane.h"

using tavrin::web::WebPane;

namespace {

// The 2 s rule of the plain build. The sanitizers make the same work several
// times slower, so their build gets their factor of it. The work is the
// thread's processor time, which other programs on the machine leave alone.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WEB_FUZZ_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(WEB_FUZZ_SANITIZED)
constexpr qint64 kMaxShowMs = 8 * 2000;
#else
constexpr qint64 kMaxShowMs = 2000;
#endif

qint64 WorkMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The worker's share of the work, done here in this process: the window's
// share is what the 2 s rule holds (the worker's is bounded by its limits).
qint64 workerMs = 0;
QByteArray WorkHere(const QByteArray& request) {
  const qint64 start = WorkMs();
  QByteArray answer = tavrin::web::RunWorkerJob(request);
  workerMs += WorkMs() - start;
  return answer;
}

WebPane& Pane() {
  static WebPane* pane = [] {
    fuzz::EnsureApplication();
    // The page's work in this process, where the fuzzer sees it.
    tavrin::SetWorkInProcess(&WorkHere);
    auto* p = new WebPane;
    p->setHostFilter([](const QString&) { return false; });
    p->resize(600, 400);
    return p;
  }();
  return *pane;
}

// The rest of the input repeated to 2^scale times its size, up to a little
// past what the parser reads.
QByteArray Expanded(const QByteArray& rest, int scale) {
  if (rest.isEmpty()) return rest;
  const qsizetype target = std::min<qsizetype>(tavrin::web::kMaxParsedBytes + 4096, rest.size() << scale);
  QByteArray body = rest.repeated(target / rest.size());
  return body.isEmpty() ? rest : body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  WebPane& pane = Pane();
  const int mode = data[0];
  const QByteArray rest(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size) - 1);
  static const QString kTypes[] = {QStringLiteral("text/html; charset=utf-8"), QStringLiteral("text/html"),
                                   QStringLiteral("text/plain; charset=utf-8"), QStringLiteral("image/png")};
  const QString type = kTypes[mode & 3];
  const QByteArray body = (mode & 3) == 3 ? rest : Expanded(rest, (mode >> 2) & 15);

  const qint64 start = WorkMs();
  workerMs = 0;
  pane.ShowContent(body, type, QUrl(QStringLiteral("http://fuzz.example/page")));
  // The layout of the whole page, as painting it would ask for.
  QTextDocument* shown = pane.document();
  const QSizeF laidOut = shown->documentLayout()->documentSize();
  const qint64 elapsed = WorkMs() - start - workerMs;
  if (elapsed > kMaxShowMs) {
    std::fprintf(stderr, "%lld ms for %lld bytes of %s\n", static_cast<long long>(elapsed),
                 static_cast<long long>(body.size()), qPrintable(type));
  }
  FUZZ_CHECK(elapsed <= kMaxShowMs);
  FUZZ_CHECK(laidOut.height() > 0 && laidOut.height() < 5e6);
  if (pane.showingLocalPage()) {
    FUZZ_CHECK(!pane.failure().isEmpty());
    FUZZ_CHECK(shown->blockCount() < 10);
  } else {
    FUZZ_CHECK(shown->blockCount() <= tavrin::web::kMaxDocumentBlocks + 1);
    FUZZ_CHECK(shown->characterCount() <= tavrin::web::kMaxDocumentCharacters + tavrin::web::kRestNotShown.size() + 2);
  }
  FUZZ_CHECK(pane.picturesPending() == 0);
  return 0;
}
