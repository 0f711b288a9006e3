// The factory data: the eleven track files byte for byte, the grids, the
// tables, and the writer that puts a factory file into a folder.
#include <QFile>
#include <QLocale>
#include <clocale>

#include "app/globals.h"
#include "app/resources.h"
#include "app/workingcopies.h"
#include "platform/files.h"
#include "support/fixtures.h"
#include "tracks/factorytracks.h"
#include "tracks/trackfolders.h"

namespace {

using namespace tavrin;
using namespace tavrin::tracks;

// The listing beside this test: circuit, line number, the line up to "|".
QHash<QString, QList<QByteArray>> Listing() {
  // The listing is UTF-8 text, but the lines are handed back as Latin-1, the encoding of the track
  // files themselves. The result is keyed by the circuit's display name.
  QFile f(QStringLiteral(TAVRIN_TRACKS_TEST_DATA "/factory_listing.txt"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QHash<QString, QList<QByteArray>> out;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    if (raw.isEmpty() || raw.startsWith('#')) continue;
    const QString line = QString::fromUtf8(raw);
    const QStringList parts = line.split(QLatin1Char('\t'));
    EXPECT_EQ(parts.size(), 3) << raw.constData();
    // The closing bar marks where a line ends, so spaces at its end stay visible in the listing
    // and count in the comparison. It is cut off below.
    EXPECT_TRUE(parts[2].endsWith(QLatin1Char('|')));
    // The first row of a circuit creates its empty list here. The check that follows makes the
    // numbers run 1, 2, 3 within each circuit: with two lines stored, the next row has to be
    // numbered 3, so a lost or doubled row is noticed.
    QList<QByteArray>& lines = out[parts[0]];
    EXPECT_EQ(parts[1].toInt(), lines.size() + 1) << raw.constData();
    lines << parts[2].chopped(1).toLatin1();
  }
  return out;
}

// Compares each generated file with its listing, giving every listed line a CR LF. A failed ASSERT
// leaves only this function, so a caller's own clean-up still runs.
void ExpectFilesMatchListing() {
  const auto listing = Listing();
  ASSERT_EQ(listing.size(), kFactoryTrackCount);
  for (int i = 0; i < kFactoryTrackCount; ++i) {
    const FactoryTrack t = FactoryTrack(i);
    const QByteArray bytes = FactoryTrackFileBytes(t);
    QByteArray expected;
    for (const QByteArray& line : listing.value(Info(t).name)) expected += line + "\r\n";
    // value() gives an empty list for a name that is not in the listing, so a misspelt circuit is
    // reported here and not as a difference in the first line.
    ASSERT_FALSE(expected.isEmpty()) << Info(t).name.toStdString();
    if (bytes == expected) continue;
    // Reached only when the bytes differ, to name the first line that does. value(n) gives an
    // empty line past the end, so files of unequal length can be walked together.
    const QList<QByteArray> got = bytes.split('\n'), want = expected.split('\n');
    for (int n = 0; n < std::max(got.size(), want.size()); ++n)
      ASSERT_EQ(got.value(n), want.value(n)) << Info(t).name.toStdString() << " line " << n + 1;
  }
}

TEST(FactoryTrackFiles, EveryFileIsTheListingByteForByte) { ExpectFilesMatchListing(); }

// Puts both Qt's default locale and the C library's on German, whose decimal sign is a comma,
// since a number could be formatted through either. Both are put back at the end because later
// tests share the process.
TEST(FactoryTrackFiles, NumbersDoNotFollowACommaDecimalLocale) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Copied into a string, because the pointer setlocale returns may no longer be valid after the
  // next call.
  const std::string c = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  ExpectFilesMatchListing();
  // Grid values are whole hundredths: 471215 becomes 4712.15 and -450 becomes -4.50. The second
  // number is padded to five characters, so the minus sign takes the place of the extra blank seen
  // in "4703.31  0.00".
  EXPECT_EQ(GridPlaceText({471215, -450}), QStringLiteral("4712.15 -4.50"));
  std::setlocale(LC_ALL, c.c_str());
  QLocale::setDefault(before);
}

TEST(FactoryTrackFiles, AccentedLettersAreSingleBytes) {
  // The literal is broken after \xF3 because the "d" that follows is a hexadecimal digit and would
  // be read as part of the escape.
  const QByteArray mexico = FactoryTrackFileBytes(FactoryTrack::MexicoCity);
  EXPECT_TRUE(
      mexico.contains("track_name = Aut\xF3"
                      "dromo de la Ciudad de M\xE9"
                      "xico\r\n"));
  const QByteArray ring = FactoryTrackFileBytes(FactoryTrack::Nurburgring);
  EXPECT_TRUE(
      ring.contains("track_name_short = N\xFC"
                    "rburgring\r\n"));
  // 0xC3 is the first byte of these accented letters in UTF-8, so finding it would mean the text
  // had been written in the wrong encoding.
  EXPECT_FALSE(ring.contains('\xC3'));
  EXPECT_FALSE(mexico.contains('\xC3'));
}

// The factory grid rule, typed here from the grid table: front row, the
// dlats of the odd and the even rows; rows 8.84 m apart, twenty places.
struct GridRule {
  FactoryTrack track;
  // In hundredths of a metre, like the dlats, so the row distance of 8.84 m is 884.
  int front;
  // The order within a row is the order of the places, and the two lists may differ in length, as
  // in a grid of rows of four and three.
  std::vector<int> odd, even;
};

TEST(FactoryGrids, TheDataFollowsTheGridTable) {
  const GridRule rules[] = {
      {FactoryTrack::Kyalami, 395980, {-388, 129}, {-129, 388}},
      {FactoryTrack::MexicoCity, 502440, {-728, -211}, {-469, 48}},
      {FactoryTrack::Monaco, 311660, {-25, 275}, {125, 425}},
      {FactoryTrack::Monza, 573340, {1082, 1600, 2118}, {1341, 1859}},
      {FactoryTrack::Mosport, 392330, {-300, 0, 300}, {-150, 150}},
      {FactoryTrack::Nurburgring, 2275630, {680, 380, 80, -220}, {530, 230, -70}},
      {FactoryTrack::Rouen, 651590, {-320, 0, 320}, {-160, 160}},
      {FactoryTrack::Silverstone, 471215, {-450, -150, 150, 450}, {-300, 0, 300}},
      {FactoryTrack::Spa, 1396780, {0, -300, -600}, {-150, -450}},
      {FactoryTrack::WatkinsGlen, 374180, {-388, 129}, {-129, 388}},
      {FactoryTrack::Zandvoort, 417750, {-310, 0, 310}, {-155, 155}},
  };
  for (const GridRule& r : rules) {
    const auto grid = FactoryGrid(r.track);
    size_t place = 0;
    // row counts from 0, so the even values of row are the first, third and further odd rows of
    // the table. The outer loop ends at twenty places, and the break inside stops a row that would
    // run past them.
    for (int row = 0; place < 20; ++row)
      for (int dlat : row % 2 == 0 ? r.odd : r.even) {
        if (place == 20) break;
        EXPECT_EQ(grid[place].dlong, r.front - 884 * row) << Info(r.track).name.toStdString() << " " << place;
        EXPECT_EQ(grid[place].dlat, dlat) << Info(r.track).name.toStdString() << " " << place;
        ++place;
      }
  }
  // Worked by hand from the rule. Silverstone's rows hold four and three cars, so place 5 is the
  // second car of the second row: 471215 - 884 = 470331, dlat 0. Place 19 is the second car of the
  // sixth row: 471215 - 5 * 884 = 466795.
  EXPECT_EQ(GridPlaceText(FactoryGrid(FactoryTrack::Silverstone)[5]), QStringLiteral("4703.31  0.00"));
  EXPECT_EQ(GridPlaceText(FactoryGrid(FactoryTrack::Silverstone)[19]), QStringLiteral("4667.95  0.00"));
  EXPECT_EQ(GridPlaceText(FactoryGrid(FactoryTrack::Monza)[0]), QStringLiteral("5733.40 10.82"));
  // Monza's rows hold three and two cars, so place 19 is the second car of the eighth row: 573340
  // - 7 * 884 = 567152, dlat 1859.
  EXPECT_EQ(GridPlaceText(FactoryGrid(FactoryTrack::Monza)[19]), QStringLiteral("5671.52 18.59"));
}

TEST(FactoryGrids, EachFactoryFileHoldsItsGrid) {
  for (int i = 0; i < kFactoryTrackCount; ++i) {
    const FactoryTrack t = FactoryTrack(i);
    const QList<QByteArray> lines = FactoryTrackFileBytes(t).split('\n');
    // The split is at LF only, so each line keeps its CR and the text searched for needs one too.
    // A missing header gives -1, which the next check stops before it is used as an index.
    const int header = int(lines.indexOf("[ starting_grid_0 ]\r"));
    ASSERT_GT(header, 0) << Info(t).name.toStdString();
    const auto grid = FactoryGrid(t);
    // The lines up to and including the header, five more lines, twenty stalls and the empty
    // piece. The first stall is therefore at header + 6.
    ASSERT_EQ(lines.size(), header + 1 + 5 + 20 + 1);  // the last CR LF leaves an empty piece
    for (int n = 0; n < 20; ++n)
      EXPECT_EQ(lines[header + 6 + n],
                ("stall_" + QString::number(n) + " = " + GridPlaceText(grid[size_t(n)])).toLatin1() + "\r")
          << Info(t).name.toStdString() << " " << n;
  }
}

TEST(FactoryTracksTable, NamesFoldersAndConfirmationTexts) {
  const QStringList names = {"Kyalami",           "Mexico City",  "Monaco",   "Monza",
                             "Mosport",           "Nürburgring",  "Rouen",    "Silverstone",
                             "Spa-Francorchamps", "Watkins Glen", "Zandvoort"};
  const QStringList folders = {"kyalami", "mexico", "monaco", "monza",   "mosport", "",
                               "rouen",   "silver", "spa",    "watglen", "zandvort"};
  ASSERT_EQ(int(FactoryTracks().size()), kFactoryTrackCount);
  for (int i = 0; i < kFactoryTrackCount; ++i) {
    const FactoryTrackRow& row = Info(FactoryTrack(i));
    EXPECT_EQ(row.name, names[i]);
    EXPECT_EQ(row.folder, folders[i]);
    // The resource texts spell this one circuit without the umlaut, while its table name has it.
    const QString spoken = i == 5 ? QStringLiteral("Nurburgring") : row.name;
    // The resource numbers go up by three per circuit: 149 for Kyalami, 152 for Mexico City, 179
    // for Zandvoort. The other two texts of a row are checked by their wording alone.
    EXPECT_EQ(row.yesTooltip, 149 + 3 * i);
    EXPECT_EQ(LoadResString(row.yesTooltip), " Reset " + spoken + " Track Defaults ");
    EXPECT_EQ(LoadResString(row.noTooltip), " Do NOT Reset " + spoken + " Track Defaults ");
    EXPECT_EQ(LoadResString(row.message), "Are you sure you want to reset " + spoken + " track defaults?");
    // Every factory file names its circuit as the lists show it.
    EXPECT_TRUE(FactoryTrackFileBytes(FactoryTrack(i)).contains("track_name_short = " + row.name.toLatin1() + "\r\n"));
    EXPECT_EQ(FindFactoryTrack(row.name), FactoryTrack(i));
  }
  // The search takes the display name exactly: neither the lower-case folder name nor the spelling
  // without the umlaut finds a circuit.
  EXPECT_FALSE(FindFactoryTrack(QStringLiteral("kyalami")));
  EXPECT_FALSE(FindFactoryTrack(QStringLiteral("Nurburgring")));
}

class FactoryWriterTest : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    QDir().mkpath(Path(QStringLiteral("sim/Tracks/kyalami")));
    // Ends in a slash because file paths are made by appending to it directly.
    SimFolder = Path(QStringLiteral("sim/"));
  }
  QString Kyalami(const QString& file) const { return Path(QStringLiteral("sim/Tracks/kyalami/") + file); }
};

TEST_F(FactoryWriterTest, ReplacesTheFileWholeAndKeepsTheBackup) {
  testsupport::WriteBytes(Kyalami("track.ini"), "old\r\n");
  testsupport::WriteBytes(Kyalami("track.ini_backup"), "backup\r\n");
  testsupport::WriteBytes(Kyalami("track.vesk"), "copy\r\n");
  // The last argument asks for a rescan, which renews the working copy track.vesk. It is false
  // here and true in the second call, so the two effects can be told apart.
  ASSERT_TRUE(WriteDefaultTrackFileKyalami(Path(QStringLiteral("sim/Tracks/kyalami")), false));
  EXPECT_EQ(testsupport::ReadBytes(Kyalami("track.ini")), FactoryTrackFileBytes(FactoryTrack::Kyalami));
  EXPECT_EQ(testsupport::ReadBytes(Kyalami("track.ini_backup")), "backup\r\n");
  // Without rescan the working copy keeps the former values.
  EXPECT_EQ(testsupport::ReadBytes(Kyalami("track.vesk")), "copy\r\n");
  ASSERT_TRUE(WriteDefaultTrackFileKyalami(Path(QStringLiteral("sim/Tracks/kyalami")), true));
  EXPECT_EQ(testsupport::ReadBytes(Kyalami("track.vesk")),
            WorkingCopyBytes(FactoryTrackFileBytes(FactoryTrack::Kyalami)));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(FactoryWriterTest, AFailedWriteLeavesTheOldFileWhole) {
  testsupport::WriteBytes(Kyalami("track.ini"), "old\r\n");
  // Makes the rename onto track.ini fail, the step that would put the new contents in place of the
  // old.
  platform::files::SetFaultRule([](platform::files::Op op, const QString& p) {
    return op == platform::files::Op::Rename && p.endsWith(QStringLiteral("track.ini"));
  });
  QString why;
  // Monaco's writer is given Kyalami's folder, as the target comes from the argument and not from
  // the circuit. The rescan is asked for, so the absence of track.vesk below shows that the
  // failure prevented it. The reason comes back through why, and no box may be shown.
  EXPECT_FALSE(WriteDefaultTrackFileMonaco(Path(QStringLiteral("sim/Tracks/kyalami")), true, &why));
  EXPECT_FALSE(why.isEmpty());
  EXPECT_EQ(testsupport::ReadBytes(Kyalami("track.ini")), "old\r\n");
  EXPECT_FALSE(QFile::exists(Kyalami("track.vesk")));  // no rescan after a failure
  // A missing folder is not made.
  EXPECT_FALSE(WriteDefaultTrackFileRouen(Path(QStringLiteral("sim/Tracks/rouen")), false, &why));
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("sim/Tracks/rouen"))));
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

}  // namespace
