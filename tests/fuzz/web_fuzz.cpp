// Fuzzes the web pane's display of a fetched page over arbitrary bytes.
//
// Checked: a page over the budget is never laid out and the pane shows its
// own page naming the reason instead; any other page is laid out whole (the
// run's time limit per input catches a page that holds the window); no page
// makes the pane go online when no host is allowed.
#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QTextDocument>
#include <QUrl>
#include <cstdint>

#include "fuzzcheck.h"
#include "web/pagebudget.h"
#include "web/webpane.h"

using tavrin::web::WebPane;

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WebPane& pane = Pane();
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  pane.ShowContent(body, QStringLiteral("text/html; charset=utf-8"), QUrl(QStringLiteral("http://fuzz.example/page")));
  const QString refusal = tavrin::web::PageBudgetRefusal(QString::fromUtf8(body));
  FUZZ_CHECK(pane.showingLocalPage() == !refusal.isEmpty());
  if (!refusal.isEmpty()) FUZZ_CHECK(pane.failure() == refusal);
  // The layout of the whole page, as painting it would ask for.
  const QSizeF laidOut = pane.document()->documentLayout()->documentSize();
  FUZZ_CHECK(laidOut.height() >= 0);
  FUZZ_CHECK(pane.picturesPending() == 0);
  return 0;
}
