// The pane with a worker that prints crafted answers, as a worker taken over
// by a hostile page could: each refused or shown within the page's height,
// and an answer without end refused within a bound of the window's memory.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QSignalSpy>

#include "app/workerprocess.h"
#include "craftedanswers.h"
#include "httpresponder.h"
#include "support/fixtures.h"
#include "web/pagebuilder.h"
#include "web/pagework.h"
#include "web/webpane.h"

namespace tavrin::web {
namespace {

using namespace crafted;

// The resident memory of this process: now, and at its peak since the peak was last set back.
qint64 MemoryKiB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
  return -1;
}
bool ResetPeakMemory() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

const QString kNotShown = QStringLiteral("This page could not be shown.");

// A pane whose worker is a script that prints what the test says, as a
// worker taken over by a page could.
class ScriptedWorkerTest : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    pane.setHostFilter([](const QString& host) { return host == QLatin1String("127.0.0.1"); });
    pane.resize(600, 400);
    http.Set(QStringLiteral("/page"), {.body = "<p>a page"});
    worker_ = WorkerProgram();
  }
  void TearDown() override {
    SetWorkerProgram(worker_);
    TempFolderTest::TearDown();
  }
  // The worker from now on prints what `print` (a shell command) prints once
  // its job begins to come (its limits and its length), not at the end of
  // its input: a page's worker is kept for the page's pictures, so that stays open.
  void WorkerPrints(const QString& name, const QString& print) {
    const QString script = Write(name + QStringLiteral(".sh"),
                                 ("#!/bin/sh\nhead -c 12 >/dev/null\n" + print + "\n").toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SetWorkerProgram(script);
  }
  // Opens the page (its worker's answer is the script's) and waits for what the pane shows.
  QString Open() {
    const QString address = http.Base() + QStringLiteral("/page");
    QSignalSpy shown(&pane, &WebPane::pageShown);
    pane.Navigate(address);
    if (shown.isEmpty()) EXPECT_TRUE(shown.wait(120000));
    return address;
  }

  webtest::HttpResponder http;
  WebPane pane;

 private:
  QString worker_;  // the tests' own
};

// Each crafted answer, printed by the worker: the pane shows it laid out
// within the page's height (cut there with the line that says so), or the
// page that says it could not be shown, with its address.
TEST_F(ScriptedWorkerTest, EachCraftedAnswerIsShownWithinItsHeightOrRefused) {
  for (const Crafted& row : kCrafted) {
    const QString answer = Write(QString::fromLatin1(row.name), Frame(row.answer()));
    WorkerPrints(QString::fromLatin1(row.name), QStringLiteral("cat '%1'").arg(answer));
    const QString address = Open();
    EXPECT_EQ(pane.showingLocalPage(), !row.shown) << row.name;
    if (pane.showingLocalPage()) {
      EXPECT_EQ(pane.failure(), kNotShown) << row.name;
      EXPECT_TRUE(pane.toPlainText().contains(address)) << row.name;
    } else {
      EXPECT_LE(pane.document()->documentLayout()->documentSize().height(), kMaxPageHeight) << row.name;
      // The window's own layout stopped at the height, with the worker's line.
      if (row.cut) EXPECT_TRUE(pane.toPlainText().endsWith(kRestNotShown)) << row.name;
    }
    EXPECT_FALSE(pane.working());
  }
}

// A worker whose page answers a frame of the largest length a worker may
// answer, then prints without end: longer than the pane can show, it is
// refused from its frame's length, before a byte of it is held; the page is
// refused and the pane goes on. Its memory grows by less than twice what the
// pane can show (counted by the system's peak).
TEST_F(ScriptedWorkerTest, AHugeAnswerIsRefusedWithinTheWindowsMemoryBound) {
  // An answer as long as any worker may give, then more without end.
  QString length;
  for (int shift = 24; shift >= 0; shift -= 8)
    length += QStringLiteral("\\%1").arg((kMaxWorkerAnswer >> shift) & 0xff, 3, 8, QLatin1Char('0'));
  WorkerPrints(QStringLiteral("huge"), QStringLiteral("printf '%1'; exec head -c 4294967296 /dev/zero").arg(length));
  const qint64 before = MemoryKiB("VmRSS:");
  ASSERT_TRUE(ResetPeakMemory());
  const QString address = Open();
  const qint64 peak = MemoryKiB("VmHWM:");
  EXPECT_TRUE(pane.showingLocalPage());
  EXPECT_EQ(pane.failure(), kNotShown);
  EXPECT_TRUE(pane.toPlainText().contains(address));
  RecordProperty("peak_growth_kib", int(peak - before));
  // A sanitizer holds freed memory back (its quarantine): counted only without one.
  const qint64 honest = PageAnswerBytes(pane.viewport()->width(), pane.devicePixelRatioF());
  ASSERT_LT(2 * honest, kMaxWorkerAnswer);
  if (!kSanitized) EXPECT_LT(peak - before, 2 * honest / 1024);
  // The pane goes on: the next page is shown.
  const QString answer = Write(QStringLiteral("small"), Frame(ListInCell(2, 2, false)));
  WorkerPrints(QStringLiteral("small"), QStringLiteral("cat '%1'").arg(answer));
  Open();
  EXPECT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
  EXPECT_TRUE(pane.toPlainText().contains(QStringLiteral("next item")));
}

// A picture job answered with a picture of 4096 x 4096 (64 MB of pixels),
// larger than the pane shows any picture: refused from its frame's length,
// never read, so the window's peak over the whole page, the page's own answer
// and its layout included, stays under twice the bytes of the largest
// picture it shows. The page is shown, without the picture.
TEST_F(ScriptedWorkerTest, APictureAnswerLargerThanItsFitIsRefusedBeforeItIsRead) {
  http.Set(QStringLiteral("/p.png"), {.contentType = "image/png", .body = QByteArray(100, 'p')});
  PageDocument built;
  const BuiltPage page = BuildHtmlPage("<p>words<img src=\"" + (http.Base() + QStringLiteral("/p.png")).toUtf8() + "\">",
                                       QUrl(http.Base()), [](const QUrl&) { return true; }, &built);
  ASSERT_EQ(page.pictures.size(), 1);
  const QString answer = Write(QStringLiteral("page"), Frame(WritePageAnswer(PageAnswer::Shown, page, &built, {})));
  // Its frame's length, then its header: the job, decoded, 4096 x 4096, pixel ratio 1; then the pixels.
  QByteArray header;
  QDataStream out(&header, QIODevice::WriteOnly);
  constexpr qint64 kPixels = qint64(4096) * 4096;
  out << quint32(21 + kPixels * 4) << kPictureJob << true << qint32(4096) << qint32(4096) << qreal(1);
  QString printf;
  for (const char byte : header) printf += QStringLiteral("\\%1").arg(quint8(byte), 3, 8, QLatin1Char('0'));
  // Each job's limits and length are read, then its request, then the answer printed.
  const QByteArray skip =
      "n=$(head -c 12 | od -An -tu1 -j8 | awk '{print (($1*256+$2)*256+$3)*256+$4}'); head -c \"$n\" >/dev/null\n";
  const QString script = Write(QStringLiteral("picture.sh"),
                               "#!/bin/sh\n" + skip + "cat '" + answer.toUtf8() + "'\n" + skip + "printf '" +
                                   printf.toUtf8() + "'\nexec head -c " + QByteArray::number(kPixels * 4) + " /dev/zero\n");
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  SetWorkerProgram(script);
  const QSize fit = PictureFit(PictureWidth(pane.viewport()->width(), built), pane.devicePixelRatioF());
  const qint64 fitBytes = qint64(fit.width()) * fit.height() * 4;
  ASSERT_LT(2 * fitBytes, kPixels * 4);
  QSignalSpy done(&pane, &WebPane::picturesDone);
  const qint64 before = MemoryKiB("VmRSS:");
  ASSERT_TRUE(ResetPeakMemory());
  Open();
  if (done.isEmpty()) ASSERT_TRUE(done.wait(120000));
  const qint64 peak = MemoryKiB("VmHWM:");
  EXPECT_FALSE(pane.showingLocalPage()) << pane.failure().toStdString();
  EXPECT_TRUE(pane.toPlainText().contains(QStringLiteral("words")));
  EXPECT_EQ(pane.picturesPending(), 0);
  const QPixmap shown = qvariant_cast<QPixmap>(
      pane.document()->resource(QTextDocument::ImageResource, QUrl(http.Base() + QStringLiteral("/p.png"))));
  EXPECT_LE(shown.width(), 1);
  RecordProperty("peak_growth_kib", int(peak - before));
  if (!kSanitized) EXPECT_LT((peak - before) * 1024, 2 * fitBytes) << "fit " << fit.width() << " x " << fit.height();
}

}  // namespace
}  // namespace tavrin::web
