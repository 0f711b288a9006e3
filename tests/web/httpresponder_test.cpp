// The tests' HTTP responder keeps nothing of a connection once it has closed,
// so that what the test's process holds is the pane's, not the responder's.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>

#include "httpresponder.h"

namespace {

using webtest::Answer;

// A page whole, late, missing, one that never comes (the client gives up
// once it is asked) and one without end (the client stops reading).
TEST(HttpResponderTest, AClosedConnectionLeavesNothingBehind) {
  webtest::HttpResponder http;
  http.Set(QStringLiteral("/page.html"), {.body = QByteArray("some words ").repeated(10000)});
  http.Set(QStringLiteral("/late.html"), {.body = "late", .delayMs = 50});
  http.Set(QStringLiteral("/hang.html"), {.hang = true});
  http.Set(QStringLiteral("/endless"), {.endless = true});
  const struct {
    const char* path;
    bool givenUp;
  } rows[] = {{"/page.html", false}, {"/late.html", false}, {"/missing.html", false},
              {"/hang.html", true},   {"/endless", true}};
  QNetworkAccessManager network;
  for (int round = 0; round < 3; ++round)
    for (const auto& row : rows) {
      SCOPED_TRACE(row.path);
      QNetworkReply* reply = network.get(QNetworkRequest(QUrl(http.Base() + QLatin1String(row.path))));
      if (row.givenUp) {
        const qsizetype asked = http.asked().count(QLatin1String(row.path));
        EXPECT_TRUE(QTest::qWaitFor([&] { return http.asked().count(QLatin1String(row.path)) > asked; }, 60000));
        reply->abort();
      } else {
        EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, 60000));
        EXPECT_EQ(reply->error(), row.path == QLatin1String("/missing.html") ? QNetworkReply::ContentNotFoundError
                                                                              : QNetworkReply::NoError);
      }
      delete reply;
    }
  EXPECT_EQ(http.asked().size(), 3 * std::size(rows));
  EXPECT_TRUE(QTest::qWaitFor([&] { return http.connections() == 0; }, 60000)) << http.connections();
}

}  // namespace
