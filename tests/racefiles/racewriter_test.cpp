// The race writer over the driver working copy: whatever the copy held, it
// afterwards holds the race's bytes; a copy that is missing or read-only, or
// a replacement that fails, leaves the old bytes and raises the error.
#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include "platform/files.h"
#include "platform/vb.h"
#include "racefiles/racefiles.h"
#include "support/fixtures.h"

namespace {

using namespace tavrin;
namespace files = platform::files;

// A working copy as the simulation's tools leave them: spaced headers, a
// section the lists do not have, starting_grid_seed lines, LF line ends.
constexpr char kOldCopy[] =
    "[ driver_1 ]\nteam_number = 4\nstarting_grid_seed = 7\nfirst_name = Oswin\n\n"
    "[ driver_20 ]\nfirst_name = Extra\nstarting_grid_seed = 3\n\n[ other ]\nkey = value\n";

QByteArray RaceBytes(const QString& key) {
  return files::JoinLinesCrLf(racefiles::Race1967DriverFile(racefiles::RaceByKey(key)));
}

int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform::vb::Error& e) {
    return e.number();
  }
  return 0;
}

class RaceWriter : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    copy = Write(QStringLiteral("driver.vesk"), kOldCopy);
  }
  void TearDown() override {
    files::SetFaultRule({});
    TempFolderTest::TearDown();
  }
  QString copy;
};

TEST_F(RaceWriter, EachNamedWriterReplacesTheWholeCopyWithItsRace) {
  struct Named {
    void (*write)(const QString&);
    const char* key;
  };
#define TAVRIN_NAMED(name, key) {&racefiles::name, key},
  const Named named[] = {TAVRIN_RACE_WRITERS(TAVRIN_NAMED)};
#undef TAVRIN_NAMED
  ASSERT_EQ(std::size(named), 11u);
  for (const Named& n : named) {
    SCOPED_TRACE(n.key);
    Write(QStringLiteral("driver.vesk"), kOldCopy);
    n.write(copy);
    const QByteArray bytes = Read(QStringLiteral("driver.vesk"));
    EXPECT_EQ(bytes, RaceBytes(QString::fromLatin1(n.key)));
    EXPECT_FALSE(bytes.contains("starting_grid_seed") || bytes.contains("[ ") || bytes.contains("Oswin") ||
                 bytes.contains("[other") || bytes.contains("driver_20"));
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));  // CR LF only
    // Applying the same race twice gives the same bytes.
    n.write(copy);
    EXPECT_EQ(Read(QStringLiteral("driver.vesk")), bytes);
  }
}

TEST_F(RaceWriter, AnAccentedLetterIsOneByte) {
  racefiles::WriteMexicoCity1967DriverFile(copy);
  const QList<QByteArray> lines = files::SplitLines(Read(QStringLiteral("driver.vesk")));
  ASSERT_EQ(lines.size(), 636);
  int accented = 0;
  for (const QByteArray& line : lines) {
    if (!line.contains('\xe9')) continue;
    ++accented;
    EXPECT_TRUE(line.startsWith("first_name = Andr\xe9s "));
    EXPECT_EQ(line.indexOf(';') + 1, 49);  // columns count characters
  }
  EXPECT_EQ(accented, 1);
  EXPECT_TRUE(lines.last().isEmpty());
}

TEST_F(RaceWriter, RefusesAMissingOrReadOnlyCopyAndKeepsTheOldBytesWhenTheRenameFails) {
  const racefiles::RaceList& kyalami = racefiles::RaceByKey(QStringLiteral("kyalami"));
  const QString missing = Path(QStringLiteral("gone.vesk"));
  EXPECT_EQ(ErrorOf([&] { racefiles::WriteRace1967DriverFile(kyalami, missing); }), 53);
  EXPECT_FALSE(files::FileExists(missing));
  EXPECT_EQ(ErrorOf([&] { racefiles::WriteRace1967DriverFile(kyalami, QString()); }), 53);

  files::SetReadOnly(copy, true);
  EXPECT_EQ(ErrorOf([&] { racefiles::WriteRace1967DriverFile(kyalami, copy); }), 70);
  EXPECT_EQ(Read(QStringLiteral("driver.vesk")), QByteArray(kOldCopy));
  files::SetReadOnly(copy, false);

  files::SetFaultRule([](files::Op op, const QString&) { return op == files::Op::Rename; });
  EXPECT_NE(ErrorOf([&] { racefiles::WriteRace1967DriverFile(kyalami, copy); }), 0);
  EXPECT_EQ(Read(QStringLiteral("driver.vesk")), QByteArray(kOldCopy));
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(Path(QString())).entryList({QStringLiteral("*vesk*")}, QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("driver.vesk")});
}

}  // namespace
