// Fuzzes the web pane's display of a fetched page, plain text or picture.
//
// The input's first byte picks the content type and how far the rest is
// repeated: a short input becomes a page as large as the budget lets it be,
// which is where a slow page shows. Checked: the page is shown or refused and
// then laid out whole within an amount of work no page within the budget
// comes near; a shown page is no larger than the layout's budget; a refused
// page leaves only the pane's own short page; no page makes the pane go online.
#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QTextDocument>
#include <QUrl>
#include <cstdint>
#include <ctime>

#include "fuzzcheck.h"
#include "web/pagebudget.h"
#include "web/webpane.h"

using tavrin::web::WebPane;

namespace {

// Far over what the largest page within the budget takes with the sanitizers
// on (a page of made-up table rows: 0.35 s plain, 5 s with them), far under the
// minutes the pages that held the window took. The work is the thread's
// processor time, which other programs on the machine leave alone.
constexpr qint64 kMaxShowMs = 15000;

qint64 WorkMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

WebPane& Pane() {
  static WebPane* pane = [] {
    fuzz::EnsureApplication();
    auto* p = new WebPane;
    p->setHostFilter([](const QString&) { return false; });
    p->resize(600, 400);
    return p;
  }();
  return *pane;
}

// The rest of the input repeated to 2^scale times its size, up to the budget.
QByteArray Expanded(const QByteArray& rest, int scale) {
  if (rest.isEmpty()) return rest;
  const qsizetype target = std::min<qsizetype>(tavrin::web::kMaxPageCharacters, rest.size() << scale);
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
  pane.ShowContent(body, type, QUrl(QStringLiteral("http://fuzz.example/page")));
  // The layout of the whole page, as painting it would ask for.
  QTextDocument* shown = pane.document();
  const QSizeF laidOut = shown->documentLayout()->documentSize();
  const qint64 elapsed = WorkMs() - start;
  if (elapsed > kMaxShowMs) {
    std::fprintf(stderr, "%lld ms for %lld bytes of %s\n", static_cast<long long>(elapsed),
                 static_cast<long long>(body.size()), qPrintable(type));
  }
  FUZZ_CHECK(elapsed <= kMaxShowMs);
  FUZZ_CHECK(laidOut.height() >= 0);
  if (pane.showingLocalPage()) {
    FUZZ_CHECK(!pane.failure().isEmpty());
    FUZZ_CHECK(shown->blockCount() < 10);
  } else {
    FUZZ_CHECK(shown->blockCount() <= tavrin::web::kMaxDocumentBlocks);
    FUZZ_CHECK(shown->characterCount() <= tavrin::web::kMaxDocumentCharacters);
  }
  FUZZ_CHECK(pane.picturesPending() == 0);
  return 0;
}
