#include "app/inifile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QObject>
#include <QThread>
#include <QTimer>

#include "platform/files.h"
#include "platform/ini.h"
#include "support/fixtures.h"

namespace {

using namespace tavrin;
using testsupport::Shown;

class IniAccessTest : public testsupport::TempFolderTest {
 protected:
  QString FileWithValue(const QByteArray& raw) {
    return Write(QStringLiteral("v.ini"), "[behavior]\r\nk =" + raw + "\r\n");
  }
};

TEST_F(IniAccessTest, GetIniValueCleansTheRawText) {
  const struct {
    QByteArray raw;  // what follows "k =" on the line
    QString value;
  } cases[] = {
      {" 12.5 ; a comment", QStringLiteral("12.5")},
      {" 12.5;", QStringLiteral("12.5")},
      {" 12.5\t\t", QStringLiteral("12.5")},
      {"  12.5  ", QStringLiteral("12.5")},
      {" ;abc", QStringLiteral(";abc")},        // a ";" first is no comment
      {" \t12.5", QStringLiteral("12.5")},      // tabs go at both ends, as the simulation reads it
      {" 1 2", QStringLiteral("1 2")},          // inner blanks stay
      {" a;b;c", QStringLiteral("a")},          // the first ";" counts
      {" 12.5 \t \t", QStringLiteral("12.5")},  // a trailing run of tabs and blanks
      {"", QString()},
      {" Not Found!", QStringLiteral("Not Found!")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetIniValue(QStringLiteral("behavior"), QStringLiteral("k"), FileWithValue(c.raw)), c.value)
        << c.raw.toStdString();
  }
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(IniAccessTest, GetIniValuePassesNotFoundAndCutsLongValues) {
  const QString path = Write(QStringLiteral("a.ini"), "[behavior]\r\nlong = " + QByteArray(290, 'x') + " ;c\r\n");
  EXPECT_EQ(GetIniValue(QStringLiteral("behavior"), QStringLiteral("missing"), path), NotFound);
  EXPECT_EQ(GetIniValue(QStringLiteral("nosection"), QStringLiteral("long"), path), NotFound);
  EXPECT_EQ(GetIniValue(QStringLiteral("behavior"), QStringLiteral("k"), Path(QStringLiteral("none.ini"))), NotFound);
  EXPECT_EQ(GetIniValue(QStringLiteral("behavior"), QStringLiteral("long"), path), QString(249, QLatin1Char('x')));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(IniAccessTest, GetIniValueLetsPendingEventsRunOnEveryRead) {
  struct Counter : QObject {
    int seen = 0;
    bool event(QEvent* e) override {
      if (e->type() == QEvent::User) ++seen;
      return QObject::event(e);
    }
  } counter;
  const QString path = FileWithValue(" 1");
  int timers = 0, dueTimers = 0;
  // One read after another, with no time between them: each lets in what was posted before it.
  for (const QString& key : {QStringLiteral("k"), QStringLiteral("missing"), QStringLiteral("k")}) {
    const int before = timers;
    QTimer::singleShot(0, &counter, [&] { ++timers; });
    QTimer::singleShot(1, &counter, [&] { ++dueTimers; });
    QThread::msleep(2);  // the second timer's time has come
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    GetIniValue(QStringLiteral("behavior"), key, path);
    EXPECT_EQ(timers, before + 1) << key.toStdString();
    EXPECT_EQ(dueTimers, timers) << key.toStdString();
    EXPECT_EQ(counter.seen, timers) << key.toStdString();
  }
}

TEST_F(IniAccessTest, WriteIniValueWritesUnderTheBareSectionName) {
  const QString path = Write(QStringLiteral("a.ini"), "[behavior]\r\nk = 1 ; c\r\n");
  EXPECT_TRUE(WriteIniValue(QStringLiteral("behavior"), QStringLiteral("k"), QStringLiteral("0.500000"), path));
  EXPECT_TRUE(WriteIniValue(QStringLiteral("physics"), QStringLiteral("g"), QStringLiteral("9.81"), path));
  EXPECT_EQ(Read(QStringLiteral("a.ini")), QByteArray("[behavior]\r\nk=0.500000\r\n[ physics ]\r\ng=9.81\r\n"));
  EXPECT_EQ(GetIniValue(QStringLiteral("behavior"), QStringLiteral("k"), path), QStringLiteral("0.500000"));
  EXPECT_EQ(GetIniValue(QStringLiteral("physics"), QStringLiteral("g"), path), QStringLiteral("9.81"));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(IniAccessTest, AFailedWriteShowsOneBoxAndIsNotCountedAsDone) {
  const struct {
    const char* name;
    std::function<QString()> prepare;
    QString text;
    QString title;
    platform::dialogs::Icon icon;
    QString value = QStringLiteral("2");
  } cases[] = {
      {"missing file", [&] { return Path(QStringLiteral("none.ini")); }, QStringLiteral("53\nFile not found"),
       QStringLiteral("Tavrin"), platform::dialogs::Icon::Information},
      {"missing folder", [&] { return Path(QStringLiteral("no/none.ini")); }, QStringLiteral("76\nPath not found"),
       QStringLiteral("Tavrin"), platform::dialogs::Icon::Information},
      {"read-only file",
       [&] {
         const QString p = Write(QStringLiteral("ro.ini"), "[behavior]\r\nk=1\r\n");
         platform::files::SetReadOnly(p, true);
         return p;
       },
       UnableToWriteText, QStringLiteral("Tavrin"), platform::dialogs::Icon::None},
      {"refused write",
       [&] {
         platform::files::SetFaultRule(
             [](platform::files::Op op, const QString&) { return op == platform::files::Op::Rename; });
         return Write(QStringLiteral("full.ini"), "[behavior]\r\nk=1\r\n");
       },
       UnableToWriteText, QStringLiteral("Tavrin"), platform::dialogs::Icon::None},
      {"value with a line break", [&] { return Write(QStringLiteral("b.ini"), "[behavior]\r\nk=1\r\n"); },
       QStringLiteral("5\nInvalid procedure call or argument"), QStringLiteral("Tavrin"),
       platform::dialogs::Icon::Information, QStringLiteral("2\r\n[x]")},
  };
  for (const auto& c : cases) {
    dialogs_->Clear();
    const QString path = c.prepare();
    const QByteArray before = testsupport::ReadBytes(path);
    EXPECT_FALSE(WriteIniValue(QStringLiteral("behavior"), QStringLiteral("k"), c.value, path)) << c.name;
    platform::files::SetFaultRule({});
    ASSERT_EQ(dialogs_->shown().size(), 1) << c.name;
    EXPECT_EQ(dialogs_->shown()[0].text, testsupport::WithPath(c.text, path)) << c.name;
    EXPECT_EQ(dialogs_->shown()[0].title, c.title) << c.name;
    EXPECT_EQ(dialogs_->shown()[0].icon, c.icon) << c.name;
    EXPECT_EQ(testsupport::ReadBytes(path), before) << c.name;
    EXPECT_EQ(platform::files::FileExists(path), !before.isEmpty()) << c.name << ": a write never creates a file";
  }
}

// The simulation's files are tens of kilobytes. A file far beyond that is
// refused before it is parsed, with one box that says so and names it for a
// whole run of reads (each read gives the empty text, as a failed read does)
// and one for a write, and the file stays as it was; a large file within the
// limit is read.
TEST_F(IniAccessTest, AFileTooLargeForTheSimulationIsRefusedWithOneBox) {
  const auto sections = [](int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i) out += "[s" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n";
    return out;
  };
  const QByteArray tail = "[behavior]\r\nk=1\r\n";
  const struct {
    const char* name;
    QByteArray bytes;
    bool refused;
  } cases[] = {
      {"100,000 sections", sections(100'000) + tail, false},
      {"1,000,000 sections", sections(1'000'000) + tail, true},
      {"50 MB of CR line ends", tail + QByteArray(50 << 20, '\r'), true},
      {"one byte over the limit", tail + QByteArray(platform::ini::kMaxFileSize + 1 - tail.size(), ' '), true},
  };
  const QString tooLarge =
      QStringLiteral("321\nFile too large: larger than any file of the simulation (at most 4 MB)");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_->Clear();
    const QString path = Write(QStringLiteral("big.ini"), c.bytes);
    // Refused: the first read reports it and gives the empty text; the next
    // reads of the unchanged file give the same, without a box.
    for (int read = 0; read < 3; ++read)
      EXPECT_EQ(GetIniValue(QStringLiteral("behavior"), QStringLiteral("k"), path),
                c.refused ? QString() : QStringLiteral("1"));
    if (!c.refused) {
      EXPECT_EQ(GetIniValue(QStringLiteral("s99999"), QStringLiteral("k"), path), QStringLiteral("99999"));
      EXPECT_TRUE(dialogs_->shown().isEmpty());
      continue;
    }
    ASSERT_EQ(dialogs_->shown().size(), 1);
    EXPECT_EQ(dialogs_->shown()[0].text, testsupport::WithPath(tooLarge, path));
    // A write into it: one box more, the file untouched.
    EXPECT_FALSE(WriteIniValue(QStringLiteral("behavior"), QStringLiteral("k"), QStringLiteral("2"), path));
    ASSERT_EQ(dialogs_->shown().size(), 2);
    EXPECT_EQ(dialogs_->shown()[1].text, testsupport::WithPath(tooLarge, path));
    EXPECT_EQ(QFileInfo(path).size(), c.bytes.size());
  }
}

}  // namespace
