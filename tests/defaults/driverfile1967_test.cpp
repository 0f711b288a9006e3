// The 1967 driver file: its lines against the default file and the table of
// exchanged drivers, the properties the season's data has, and the writer
// that replaces the driver working copy.
#include "defaults/driverfile1967.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <functional>

#include "app/globals.h"
#include "app/mousepointer.h"
#include "app/workingcopies.h"
#include "defaults/defaultdriverfile.h"
#include "driverexpected.h"
#include "files/filemanagement.h"
#include "platform/files.h"
#include "support/fixtures.h"

namespace {

using namespace tavrin::defaults;
using driverexpected::ParseKeyLine;

// Slot -> its header and key lines, from a file's lines.
QMap<int, QStringList> Records(const QStringList& lines) {
  // Empty lines are dropped, so element 0 of a record is its header and the key lines follow in
  // file order. Lines before the first header would gather under slot 0.
  QMap<int, QStringList> out;
  int slot = 0;
  for (const QString& line : lines) {
    // Reads both header forms: "[driver_7]" leaves "7]" and then "7"; "[ driver_7 ]" leaves "7 ]",
    // then "7 " and, once trimmed, "7".
    if (line.startsWith(QLatin1Char('['))) slot = line.mid(line.indexOf('_') + 1).chopped(1).trimmed().toInt();
    if (!line.isEmpty()) out[slot].append(line);
  }
  return out;
}

QMap<QString, QString> Values(const QStringList& record) {
  // Lines that ParseKeyLine refuses are left out without notice, so a test that cares about their
  // shape has to parse each line itself.
  QMap<QString, QString> out;
  for (const QString& line : record.mid(1))
    if (const auto k = ParseKeyLine(line)) out[k->key] = k->value;
  return out;
}

QStringList ToStrings(const QList<QByteArray>& lines) {
  QStringList out;
  for (const QByteArray& l : lines) out.append(QString::fromLatin1(l));
  return out;
}

class Driver1967 : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // The driver file's working copy as the program holds it: its lock taken first.
    ASSERT_TRUE(tavrin::ClaimWorkingCopy(Path(QStringLiteral("driver.vesk"))).ours);
    tavrin::DriverWorkingCopy = Write(QStringLiteral("driver.vesk"), old_);
  }
  // The working copy after the writer, cut at CR LF only.
  QStringList WrittenLines() {
    // The checks are non-fatal because gtest allows its ASSERT macros only in functions that
    // return void.
    EXPECT_TRUE(tavrin::files::WriteDefault1967DriverFile());
    const QByteArray bytes = Read(QStringLiteral("driver.vesk"));
    EXPECT_TRUE(bytes.endsWith("; photo_file\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_FALSE(bytes.contains('\t'));
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    // The text ends with CR LF, so the split leaves an empty last piece. Taking it off keeps it
    // out of the line counts.
    EXPECT_EQ(lines.takeLast(), QString());
    return lines;
  }
  // Has a starting_grid_seed line, so that its absence afterwards shows the old content was
  // replaced and not added to.
  const QByteArray old_ = "[driver_1]\r\nfirst_name = Old\r\nstarting_grid_seed = 3\r\n";
};

TEST_F(Driver1967, HoldsTheDefaultDriversWithFourExchangedAndThreeBumpOrdersChanged) {
  const QStringList lines = WrittenLines();
  // 19 headers, 598 key lines and 18 empty lines between records make 635.
  ASSERT_EQ(lines.size(), 635);
  EXPECT_EQ(lines.first(), QStringLiteral("[driver_1]"));
  for (int n = 1; n < 19; ++n) {
    const qsizetype header = lines.indexOf(QStringLiteral("[driver_%1]").arg(n + 1));
    ASSERT_GT(header, 0);
    EXPECT_EQ(lines[header - 1], QString()) << "one empty line after driver_" << n;
    EXPECT_NE(lines[header - 2], QString());
  }
  // With an empty line found before each of the 18 later headers, this total rules out any
  // elsewhere.
  EXPECT_EQ(lines.count(QString()), 18);

  const QMap<int, QStringList> got = Records(lines);
  const QMap<int, QStringList> defaults = Records(ToStrings(NewDriverFileLines()));
  const auto exchanged = driverexpected::Exchanged1967Values();
  // The exchange brings in bump orders 13 and 16, which slots 15 and 16 hold by default, and
  // leaves 1 and 3 without a holder. Slot 15 therefore takes 3, slot 16 takes 6 from slot 4, and
  // slot 4 takes 1, which makes 1 to 19 complete again.
  const QMap<int, QString> bumpChanged = {{4, "1"}, {15, "3"}, {16, "6"}};
  // Slot 10 joins the eight slots of the default file, since its new driver has a magic_grip of
  // 1.03.
  const QSet<int> magicGrip = {4, 5, 7, 9, 10, 11, 13, 17, 19};
  int keyLines = 0;
  for (int n = 1; n <= 19; ++n) {
    SCOPED_TRACE("driver_" + std::to_string(n));
    const QStringList record = got[n];
    keyLines += int(record.size()) - 1;
    EXPECT_EQ(record[0], QStringLiteral("[driver_%1]").arg(n));
    EXPECT_EQ(Values(record).contains(QStringLiteral("magic_grip")), magicGrip.contains(n));
    for (const QString& line : record.mid(1)) {
      const auto k = ParseKeyLine(line);
      ASSERT_TRUE(k) << line.toStdString();
      EXPECT_GE(k->blanks, 6) << line.toStdString();
    }
    if (exchanged.contains(n)) {
      const QMap<QString, QString> v = Values(record);
      const QMap<QString, QString> table = exchanged.value(n);
      for (auto it = table.begin(); it != table.end(); ++it)
        EXPECT_EQ(v.value(it.key()), it.value()) << it.key().toStdString();
      EXPECT_FALSE(v.value(QStringLiteral("home_town")).contains(',')) << "a country alone";
    } else if (bumpChanged.contains(n)) {
      // The bump_order line is rebuilt from its parts: 13 characters of key and equals sign, the
      // number, then blanks up to 44 characters, which puts the semicolon in column 45. For "1"
      // that is 30 blanks.
      QStringList expected = defaults[n].mid(1);
      for (QString& line : expected)
        if (line.startsWith(QLatin1String("bump_order = ")))
          line = QStringLiteral("bump_order = ") + bumpChanged[n] + QString(44 - 13 - bumpChanged[n].size(), ' ') +
                 QStringLiteral("; bump_order");
      EXPECT_EQ(record.mid(1), expected);
    } else {
      // The header is left out, since the default file on disk writes it as "[ driver_1 ]", with
      // blanks inside the brackets.
      EXPECT_EQ(record.mid(1), defaults[n].mid(1)) << "the same lines as the default file";
    }
  }
  // 31 keys in each of 19 records give 589, and nine magic_grip lines make 598.
  EXPECT_EQ(keyLines, 598);
  EXPECT_FALSE(lines.join('\n').contains(QLatin1String("starting_grid_seed")));
}

TEST_F(Driver1967, KeepsTheSeasonsRepeatsAndGaps) {
  const QMap<int, QStringList> got = Records(WrittenLines());
  QList<int> bumps;
  QMap<int, int> carCount;
  QMap<int, QList<int>> teamOrders;
  QSet<QString> photos;
  QMap<int, QString> photo;
  for (int n = 1; n <= 19; ++n) {
    const QMap<QString, QString> v = Values(got[n]);
    // A missing key reads as an empty string and becomes 0, which the check for 1 to 19 below
    // would catch.
    bumps.append(v[QStringLiteral("bump_order")].toInt());
    ++carCount[v[QStringLiteral("car_number")].toInt()];
    teamOrders[v[QStringLiteral("team_number")].toInt()].append(v[QStringLiteral("team_order")].toInt());
    photo[n] = v[QStringLiteral("photo")];
    photos.insert(photo[n]);
    EXPECT_GE(v[QStringLiteral("first_name")].size(), 2);
    EXPECT_LE(v[QStringLiteral("first_name")].size(), 8) << n;
    EXPECT_GE(v[QStringLiteral("last_name")].size(), 4);
    EXPECT_LE(v[QStringLiteral("last_name")].size(), 10);
    EXPECT_GE(v[QStringLiteral("home_town")].size(), 6);
    EXPECT_LE(v[QStringLiteral("home_town")].size(), 23);
  }
  std::sort(bumps.begin(), bumps.end());
  for (int i = 0; i < 19; ++i) EXPECT_EQ(bumps[i], i + 1);
  // Slots 9 and 13 share car 12, slots 4 and 7 car 13, slots 3 and 10 car 20.
  for (int car : {12, 13, 20}) EXPECT_EQ(carCount[car], 2) << car;
  // Cars 8, 10 and 18 went with the default drivers of slots 13, 9 and 10; car 4 is in neither
  // table.
  for (int car : {4, 8, 10, 18}) EXPECT_FALSE(carCount.contains(car)) << car;
  // The lists follow slot order: slots 2, 9, 12 and 13 give 1, 3, 2, 3 for team 0. The repeats and
  // gaps are part of the data, so renumbering a team to unique values would break these checks.
  EXPECT_EQ(teamOrders[0], QList<int>({1, 3, 2, 3}));
  EXPECT_EQ(teamOrders[1], QList<int>({1, 1, 3}));
  EXPECT_EQ(teamOrders[2], QList<int>({5, 1, 4, 2}));
  EXPECT_EQ(teamOrders[4], QList<int>({3, 2, 4}));
  // 19 slots less three repeats: 7 shares with 4, 10 with 3, and 13 with 9.
  EXPECT_EQ(photos.size(), 16);
  const QMap<QString, QString> default7 = Values(Records(ToStrings(NewDriverFileLines()))[7]);
  EXPECT_EQ(photo[7], photo[4]);
  EXPECT_EQ(photo[10], photo[3]);
  EXPECT_EQ(photo[9], default7[QStringLiteral("photo")]);
  EXPECT_EQ(photo[13], default7[QStringLiteral("photo")]);
}

TEST_F(Driver1967, ApplyingItTwiceLeavesTheSameFile) {
  WrittenLines();
  const QByteArray once = Read(QStringLiteral("driver.vesk"));
  EXPECT_TRUE(tavrin::files::WriteDefault1967DriverFile());
  EXPECT_EQ(Read(QStringLiteral("driver.vesk")), once);
  EXPECT_EQ(once, platform::files::JoinLinesCrLf(Default1967DriverFileLines()));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
  EXPECT_EQ(tavrin::CurrentScreenPointer(), tavrin::ScreenPointer::Default);
}

// A failure is reported once, the writer answers false, and the working copy
// the pages were showing stays whole.
struct FailureCase {
  // Becomes part of the test's name, where gtest accepts only letters, digits and underscores.
  const char* name;
  // The start of the dialog text; the path at its end is checked separately.
  const char* message;
  std::function<void(const QString& workingCopy)> arrange;
};

// WithParamInterface adds the parameter to a fixture that already derives from gtest's Test;
// TestWithParam would bring in a second Test base.
class Driver1967Failure : public Driver1967, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Driver1967Failure, IsReportedAndKeepsTheWorkingCopy) {
  // Runs after SetUp. The argument refers to the global itself, so after the case that clears it
  // the rest of the test sees an empty path.
  GetParam().arrange(tavrin::DriverWorkingCopy);
  // Taken after the arrangement, so that a file removed on purpose counts as the starting state.
  // Hidden files are listed too, in case a leftover has a hidden name.
  const QStringList folderBefore = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
  const auto bytes = [] {
    return tavrin::DriverWorkingCopy.isEmpty() ? QByteArray() : testsupport::ReadBytes(tavrin::DriverWorkingCopy);
  };
  const QByteArray before = bytes();
  const bool existed = platform::files::FileExists(tavrin::DriverWorkingCopy);
  // Starts from the hourglass, so that the last check shows the pointer being put back on failure
  // and not one that was at its default all along.
  tavrin::SetScreenPointer(tavrin::ScreenPointer::Hourglass);
  EXPECT_FALSE(tavrin::files::WriteDefault1967DriverFile());
  // Fatal, because the checks after it index the first dialog.
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(QLatin1String(GetParam().message)));
  // Any text ends with an empty string, so the check would prove nothing where no path is named.
  if (!tavrin::DriverWorkingCopy.isEmpty()) {
    EXPECT_TRUE(dialogs_->shown()[0].text.endsWith(QDir::toNativeSeparators(tavrin::DriverWorkingCopy)));
  }
  EXPECT_EQ(dialogs_->shown()[0].title, tavrin::AppTitle + QStringLiteral("Error"));
  EXPECT_EQ(platform::files::FileExists(tavrin::DriverWorkingCopy), existed);
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), folderBefore) << "no temporary file left behind";
  EXPECT_EQ(tavrin::CurrentScreenPointer(), tavrin::ScreenPointer::Default);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Driver1967Failure,
    ::testing::Values(FailureCase{"MissingWorkingCopy", "53\nFile not found",
                                  [](const QString& wc) { QFile::remove(wc); }},
                      FailureCase{"NoWorkingCopyNamed", "53\nFile not found",
                                  [](const QString&) { tavrin::DriverWorkingCopy.clear(); }},
                      FailureCase{"ReadOnlyWorkingCopy", "70\nPermission denied",
                                  [](const QString& wc) { platform::files::SetReadOnly(wc, true); }},
                      FailureCase{"WriteRefused", "70\nPermission denied",
                                  [](const QString&) {
                                    // Answering true refuses the operation. The path is ignored,
                                    // so a write is refused whichever file it goes to.
                                    platform::files::SetFaultRule([](platform::files::Op o, const QString&) {
                                      return o == platform::files::Op::Write;
                                    });
                                  }},
                      FailureCase{"RenameRefused", "70\nPermission denied",
                                  [](const QString&) {
                                    // Writes go through here and the rename fails, so the folder
                                    // comparison would show a file left over from the write.
                                    platform::files::SetFaultRule([](platform::files::Op o, const QString&) {
                                      return o == platform::files::Op::Rename;
                                    });
                                  }}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
