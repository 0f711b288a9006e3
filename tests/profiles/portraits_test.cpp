// The portrait lookup on a temporary simulation folder: the folder matrix,
// the schemes, letter case, built-in names, unsafe names, failures said
// once; the readmes' bytes; the artwork.
#include "profiles/portraits.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QSet>
#include <QImage>

#include "app/globals.h"
#include "bitmaps.h"
#include "defaults/gamedefaults.h"
#include "defaults/inventedpeople.h"
#include "platform/datatable.h"
#include "platform/files.h"
#include "support/fixtures.h"

namespace {

using namespace tavrin;
using namespace tavrin::profiles;
using profilestest::Bitmap;

// Each test gets its own temporary folder with an empty sim folder that the global SimFolder
// names. The two lists live as long as the test, while LookUp builds a fresh PortraitReports from
// them per call, so what one look-up has reported is there for the next.
class PortraitLookupTest : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    QDir().mkpath(Path("sim"));
    // The closing separator belongs to the value: folder names are put straight behind it.
    SimFolder = Path("sim") + QLatin1Char('/');
  }
  void TearDown() override {
    // TearDown also runs after a failed ASSERT, so a fault rule set by one test cannot reach the
    // next. It is lifted before the base class clears up.
    platform::files::SetFaultRule({});
    SimFolder.clear();
    TempFolderTest::TearDown();
  }
  QString Sim(const QString& name) const { return Path("sim/" + name); }
  // Makes the folder exactly as spelled here, which lets a test choose a letter case that differs
  // from the one the look-up would use itself.
  void Put(const QString& folder, const QString& file, QColor colour) {
    QDir().mkpath(Sim(folder));
    testsupport::WriteBytes(Sim(folder + "/" + file), Bitmap(colour));
  }
  // Scheme 1 is the sepia one; the tests below use 2 for blue and 3 for green.
  QImage LookUp(const QString& name, int16_t scheme = 1) {
    PortraitReports r{folders, files};
    return LookUpPortrait(name, scheme, r);
  }
  // Sorted by name so that the result can be compared with a literal list. It sees the top level
  // alone: a readme or picture inside a folder does not show up here.
  QStringList Entries() const {
    return QDir(Path("sim")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
  }
  // Takes one pixel near the middle, which is enough as the test bitmaps have a single colour. A
  // null image gives an invalid QColor, so QColor() in an expectation means that no picture was
  // found.
  static QColor Shown(const QImage& image) { return image.isNull() ? QColor() : image.pixelColor(50, 60); }
  QStringList folders, files;
};

TEST_F(PortraitLookupTest, TheFolderMatrix) {
  const QColor kScheme(200, 0, 0), kNeutral(0, 0, 200);
  // The scheme's folder is tried before the neutral one, and a missing folder is made when the
  // look-up gets to it. The first row shows where it stops: with a picture in the sepia folder the
  // neutral folder is not even made.
  const struct {
    const char* what;
    bool scheme, schemeFile, neutral, neutralFile;
    QColor shown;
    QStringList after;  // the simulation folder's entries afterwards
  } kCases[] = {
      {"scheme with file, no neutral", true, true, false, false, kScheme, {"veskdriverimagessepia"}},
      {"scheme with file, neutral with file",
       true,
       true,
       true,
       true,
       kScheme,
       {"veskdriverimages", "veskdriverimagessepia"}},
      {"scheme without, neutral with file",
       true,
       false,
       true,
       true,
       kNeutral,
       {"veskdriverimages", "veskdriverimagessepia"}},
      {"scheme without, neutral without",
       true,
       false,
       true,
       false,
       QColor(),
       {"veskdriverimages", "veskdriverimagessepia"}},
      {"scheme without, no neutral",
       true,
       false,
       false,
       false,
       QColor(),
       {"veskdriverimages", "veskdriverimagessepia"}},
      {"no scheme, neutral with file",
       false,
       false,
       true,
       true,
       kNeutral,
       {"veskdriverimages", "veskdriverimagessepia"}},
      {"no scheme, neutral without",
       false,
       false,
       true,
       false,
       QColor(),
       {"veskdriverimages", "veskdriverimagessepia"}},
      {"neither", false, false, false, false, QColor(), {"veskdriverimages", "veskdriverimagessepia"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The cases share one test and one sim folder, so folders and readmes made by the case before
    // must go, or the entries compared below would include them.
    QDir(Path("sim")).removeRecursively();
    QDir().mkpath(Path("sim"));
    if (c.scheme) QDir().mkpath(Sim("veskdriverimagessepia"));
    if (c.schemeFile) Put("veskdriverimagessepia", "TestDriverTwo.bmp", kScheme);
    if (c.neutral) QDir().mkpath(Sim("veskdriverimages"));
    if (c.neutralFile) Put("veskdriverimages", "TestDriverTwo.bmp", kNeutral);
    // This has to come before the checks below, since the look-up is what makes the missing
    // folders and readmes they count.
    EXPECT_EQ(Shown(LookUp("Test Driver Two")), c.shown);
    EXPECT_EQ(Entries(), c.after);
    // Every folder this lookup made or looked in has its readme, also one found without.
    EXPECT_EQ(testsupport::ReadBytes(Sim("veskdriverimagessepia/readme.txt")), DriverImageReadme("sepia"));
    // The neutral folder gets its readme exactly when the scheme's folder had no picture. In the
    // second case the folder exists but the search ended at the sepia picture, so it stays without
    // one.
    EXPECT_EQ(QFileInfo::exists(Sim("veskdriverimages/readme.txt")), !c.schemeFile);
    EXPECT_TRUE(dialogs_->Texts().isEmpty());
  }
}

TEST_F(PortraitLookupTest, SchemesNamesAndLetterCase) {
  Put("VeskDriverImagesBlue", "testdrivertwo.BMP", QColor(0, 0, 200));
  // The name looked up is "étienne ça": with the blank removed it differs from this file in the
  // case of É and Ç, which a comparison folding ASCII letters alone would miss.
  Put("veskdriverimagesgreen", "ÉtienneÇa.bmp", QColor(0, 200, 0));
  Put("veskdriverimagessepia", "TestDriverTwo.bmp", QColor(200, 0, 0));
  EXPECT_EQ(Shown(LookUp("Test Driver Two", 2)), QColor(0, 0, 200));  // folder and file in any case
  EXPECT_EQ(Shown(LookUp("étienne ça", 3)), QColor(0, 200, 0));       // accented letters too
  EXPECT_EQ(Shown(LookUp("Test Driver Two", 7)), QColor(200, 0, 0));  // any other scheme: sepia
  EXPECT_EQ(Shown(LookUp("Test Driver Two", 0)), QColor(200, 0, 0));
  // Where the file system tells letter case apart, a lower-case folder here would mean that the
  // look-up had overlooked VeskDriverImagesBlue and made a second one.
  EXPECT_FALSE(QFileInfo::exists(Sim("veskdriverimagesblue")));     // found, not made again
  EXPECT_EQ(LookUp("Test Driver Two", 2).size(), QSize(105, 124));  // stretched to the picture area
  // An empty name looks for ".bmp".
  Put("veskdriverimages", ".bmp", QColor(9, 9, 9));
  // With the blue folder gone the look-up has to go on to the neutral one, where the nameless file
  // lies.
  QDir(Sim("VeskDriverImagesBlue")).removeRecursively();
  // Three blanks are removed like the blanks within a name, which leaves just the extension. On
  // Unix a file called ".bmp" is hidden, and Qt's folder listings leave such files out unless
  // asked for them.
  EXPECT_EQ(Shown(LookUp("   ", 2)), QColor(9, 9, 9));
  EXPECT_TRUE(dialogs_->Texts().isEmpty());
}

// A lookup that found no file does not hide one put there afterwards, in any
// letter case, nor one taken away.
TEST_F(PortraitLookupTest, AFilePutOrTakenAfterALookupCountsAtTheNext) {
  QDir().mkpath(Sim("veskdriverimagessepia"));
  // Finds nothing, but makes the neutral folder. The steps after it would fail if this empty
  // result, or a listing of either folder, were kept for later.
  EXPECT_EQ(Shown(LookUp("Test Driver Two")), QColor());
  Put("veskdriverimages", "TESTDRIVERTWO.BMP", QColor(0, 0, 200));  // in the folder the lookup made
  EXPECT_EQ(Shown(LookUp("Test Driver Two")), QColor(0, 0, 200));
  // The neutral picture is still there, so the change to red shows that the scheme's folder is
  // asked first again.
  Put("veskdriverimagessepia", "testdrivertwo.bmp", QColor(200, 0, 0));
  EXPECT_EQ(Shown(LookUp("Test Driver Two")), QColor(200, 0, 0));
  // An ASSERT, because the expectation after it means nothing while the file is still there. With
  // it gone the neutral picture must come back.
  ASSERT_TRUE(QFile::remove(Sim("veskdriverimagessepia/testdrivertwo.bmp")));
  EXPECT_EQ(Shown(LookUp("Test Driver Two")), QColor(0, 0, 200));
  EXPECT_TRUE(dialogs_->Texts().isEmpty());
}

TEST_F(PortraitLookupTest, BuiltInNamesNeverTouchTheDisk) {
  Put("veskdriverimagessepia", "x.bmp", Qt::red);
  // Taken after Put, so the sepia folder is in the list and the neutral one is not. A built-in
  // name that went to the disk would add the neutral folder and be noticed at the end.
  const QStringList before = Entries();
  for (const PortraitRow& row : PortraitTable()) {
    // 9 stands for a number that is no scheme; PortraitId is given the same number, so both sides
    // must treat it alike.
    for (int16_t scheme : {1, 2, 3, 9}) {
      const QImage image = LookUp(row.fullName, scheme);
      EXPECT_EQ(image, PortraitPicture(PortraitId(row, scheme))) << row.fullName.toStdString();
    }
    // The name only as written: another case or a blank more is a file's name.
    Put("veskdriverimagessepia", QString(row.fullName).remove(' ') + ".bmp", QColor(1, 2, 3));
    // Both spellings lead to the file just put there: upper case matches without regard to case,
    // and the extra blank is removed. As the sepia folder has the picture, these look-ups do not
    // make the neutral folder either.
    EXPECT_EQ(Shown(LookUp(row.fullName.toUpper())), QColor(1, 2, 3));
    EXPECT_EQ(Shown(LookUp(row.fullName + " ")), QColor(1, 2, 3));
  }
  EXPECT_EQ(Entries(), before);
}

TEST_F(PortraitLookupTest, NamesThatWouldLeaveTheFoldersHaveNoFile) {
  Put("veskdriverimagessepia", "x.bmp", Qt::red);
  // The two decoys lie where the names would lead if joined to an image folder: "../Evil" to the
  // one in sim, "../../Evil" to the one beside sim. Without them a missing file would give the
  // same null picture and prove nothing.
  testsupport::WriteBytes(Sim("Evil.bmp"), Bitmap(Qt::green));
  testsupport::WriteBytes(Path("Evil.bmp"), Bitmap(Qt::green));
  // Besides the climbing names there are the backslash, which is a separator on Windows, a name
  // relative to a drive and an absolute path.
  for (const char* name : {"../Evil", "..\\Evil", "../../Evil", "c:Evil", "/tmp/Evil"}) {
    EXPECT_TRUE(LookUp(QString::fromLatin1(name)).isNull()) << name;
  }
  EXPECT_TRUE(QFileInfo::exists(Sim("veskdriverimages")));  // the folders as for any name
  EXPECT_TRUE(dialogs_->Texts().isEmpty());
}

TEST_F(PortraitLookupTest, AFolderThatCannotBeMadeAndAFileThatCannotBeReadAreSaidOnce) {
  // The rule fails each folder the program makes through platform::files. The fixture makes its
  // own folders with QDir and is not affected.
  platform::files::SetFaultRule(
      [](platform::files::Op op, const QString&) { return op == platform::files::Op::MakeFolder; });
  // Neither the sepia nor the neutral folder exists, so three look-ups meet the fault again and
  // again, yet one message is expected in all.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(LookUp("Test Driver Two").isNull());
  EXPECT_EQ(dialogs_->shown().size(), 1);
  EXPECT_EQ(dialogs_->shown()[0].title, "TavrinError");
  // Lifted and cleared so that the second half meets the unreadable file alone. The lists still
  // hold what was reported in the first half, and that must not silence the new failure.
  platform::files::SetFaultRule({});
  dialogs_->Clear();
  QDir().mkpath(Sim("veskdriverimagessepia"));
  // It begins with the two letters of a bitmap file but has no valid header, so the file is found
  // and then fails at decoding, which is another path than a missing file.
  testsupport::WriteBytes(Sim("veskdriverimagessepia/TestDriverTwo.bmp"), "BM not really a bitmap");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(LookUp("Test Driver Two").isNull());
  ASSERT_EQ(dialogs_->shown().size(), 1);
  EXPECT_TRUE(dialogs_->shown()[0].text.startsWith("481")) << dialogs_->shown()[0].text.toStdString();
}

TEST(DriverImageReadme, TheBytesOfEachKey) {
  // The length is that of the first line without its line end. "blue" is one letter shorter than
  // "green" and "sepia", hence 855 against 856.
  const struct {
    const char* key;
    int firstLine;
  } kKeys[] = {{"all", 808}, {"blue", 855}, {"green", 856}, {"sepia", 856}};
  for (const auto& k : kKeys) {
    SCOPED_TRACE(k.key);
    const QByteArray bytes = DriverImageReadme(k.key);
    ASSERT_TRUE(bytes.endsWith("(the name is not case-sensitive).\r\n"));
    EXPECT_FALSE(bytes.endsWith("\r\n\r\n"));
    // The cast matters where char is signed: a byte above 127 would be negative there and pass the
    // comparison.
    for (char c : bytes) EXPECT_TRUE(uchar(c) < 128) << int(c);
    // Splitting at the line feed leaves the carriage return on each line, which the loop below
    // checks and takes off. Seven closed lines give eight pieces, the last one empty.
    QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 8);  // seven lines and nothing after the last line end
    EXPECT_TRUE(lines.last().isEmpty());
    for (int i = 0; i < 7; ++i) {
      ASSERT_TRUE(lines[i].endsWith('\r'));
      lines[i].chop(1);
    }
    EXPECT_EQ(lines[0].size(), k.firstLine);
    // The two blanks after the full stop are part of the text and count in the length above.
    EXPECT_TRUE(lines[0].endsWith(".  "));
    for (int i : {1, 3, 5}) EXPECT_TRUE(lines[i].isEmpty());
    EXPECT_EQ(lines[2], "All images must be bitmaps.");
    // 105 / 124 is 0.8467..., which the text cuts to .846 and does not round.
    EXPECT_EQ(lines[4],
              "All images should be 105 pixels wide by 124 pixels high; if for some reason this is not "
              "possible, then at the very least, the aspect ratio should be .846.");
    // The example file name in the readme comes from this pool person: first and last name joined
    // without a blank, in lower case.
    const auto* p = defaults::FindInventedPerson("pool-21");
    const QString example = QString::fromUtf8(p->first_name.data(), qsizetype(p->first_name.size())) +
                            QString::fromUtf8(p->last_name.data(), qsizetype(p->last_name.size()));
    EXPECT_TRUE(lines[6].contains(" " + example.toLower().toLatin1() + ".bmp ")) << lines[6].toStdString();
    EXPECT_TRUE(
        lines[6].startsWith("An image will only be displayed if it is named with the first name of the "
                            "driver followed by the last name of the driver with no space in between"));
  }
  // The colour folders differ only in their colour word.
  EXPECT_EQ(DriverImageReadme("blue").replace("blue-coloured", "X"),
            DriverImageReadme("sepia").replace("sepia-coloured", "X"));
  // The key is matched exactly, unlike the folder names on disk; an unknown key gives no bytes.
  EXPECT_TRUE(DriverImageReadme("Blue").isEmpty());
}

TEST_F(PortraitLookupTest, TheReadmeIsWrittenWholeAndAFailureSaidOnce) {
  QDir().mkpath(Sim("veskdriverimagessepia"));
  // Older content must be replaced, not added to or kept.
  testsupport::WriteBytes(Sim("veskdriverimagessepia/readme.txt"), "old");
  WriteDriverImageReadme("sepia");
  EXPECT_EQ(testsupport::ReadBytes(Sim("veskdriverimagessepia/readme.txt")), DriverImageReadme("sepia"));
  WriteDriverImageReadme("blue");  // its folder is missing
  // One message in all: the missing blue folder was reported and the sepia write before it said
  // nothing. Writing a readme does not make the folder.
  EXPECT_EQ(dialogs_->shown().size(), 1);
  EXPECT_FALSE(QFileInfo::exists(Sim("veskdriverimagesblue")));
}

// A folder left without its readme (a stop between making it and writing it)
// gets it at the next look-up, one already there stays; a readme that cannot
// be written (a full disk) leaves no cut file and is said once.
TEST_F(PortraitLookupTest, AFolderFoundWithoutItsReadmeGetsIt) {
  QDir().mkpath(Sim("VeskDriverImagesBlue"));
  QDir().mkpath(Sim("veskdriverimages"));
  // A readme counts as present in any letter case, so this one must neither be overwritten nor get
  // a second one beside it.
  testsupport::WriteBytes(Sim("veskdriverimages/ReadMe.TXT"), "mine");
  {
    // The blue readme is over 800 bytes long, so a limit of 100 stops the write partway. The
    // braces end the limit before the last look-up.
    testsupport::FileSizeLimit limit(100);
    LookUp("Nobody Here", 2);
    LookUp("Nobody Here", 2);
  }
  EXPECT_EQ(dialogs_->shown().size(), 1);
  EXPECT_TRUE(dialogs_->shown()[0].text.contains(QDir::toNativeSeparators(Sim("VeskDriverImagesBlue/readme.txt"))))
      << dialogs_->Texts().join('|').toStdString();
  // Neither failed attempt may leave a cut file, as the next look-up would take it for the
  // folder's readme and never write the whole one.
  EXPECT_EQ(QDir(Sim("VeskDriverImagesBlue")).entryList(QDir::Files), QStringList());
  // Being reported once does not stop the retries: the same look-up without the limit writes the
  // readme.
  LookUp("Nobody Here", 2);
  EXPECT_EQ(testsupport::ReadBytes(Sim("VeskDriverImagesBlue/readme.txt")), DriverImageReadme("blue"));
  EXPECT_EQ(testsupport::ReadBytes(Sim("veskdriverimages/ReadMe.TXT")), QByteArray("mine"));
  EXPECT_EQ(QDir(Sim("veskdriverimages")).entryList(QDir::Files), QStringList{"ReadMe.TXT"});
}

TEST(PortraitArtwork, EveryIdAtItsSizeThreeTintsOfOneDrawingDistinctRows) {
  QList<QImage> sepias;
  for (const PortraitRow& row : PortraitTable()) {
    SCOPED_TRACE(row.row);
    const QImage s = PortraitPicture(row.sepia), b = PortraitPicture(row.blue), g = PortraitPicture(row.green);
    for (const QImage& image : {s, b, g}) EXPECT_EQ(image.size(), QSize(105, 124));
    // One drawing: the three tints have the same light and dark places.
    int same = 0;
    // Every fourth pixel is compared, 31 rows of 27 points or 837 in all.
    for (int y = 0; y < 124; y += 4)
      for (int x = 0; x < 105; x += 4) {
        const int ls = qGray(s.pixel(x, y)), lb = qGray(b.pixel(x, y)), lg = qGray(g.pixel(x, y));
        // Each point where both other tints are within 40 grey levels of sepia adds one.
        same += std::abs(ls - lb) < 40 && std::abs(ls - lg) < 40;
      }
    // Nine tenths of 837 is 753 in whole numbers, so at least 754 points must agree. The rest
    // leaves room for places where the tints part further.
    EXPECT_GT(same, 27 * 31 * 9 / 10);
    EXPECT_NE(s, b);
    EXPECT_NE(b, g);
    EXPECT_GT(qRed(s.pixel(52, 110)), qBlue(s.pixel(52, 110)));  // sepia is warm
    // Compared with the rows before and appended afterwards, so a picture never meets itself.
    for (const QImage& other : sepias) EXPECT_NE(other, s);
    sepias << s;
  }
  EXPECT_EQ(PortraitTable().size(), 20u);
  EXPECT_EQ(PortraitTable()[19].person, "pool-20");
  // The first nineteen rows follow the slots of the game's default drivers, and row twenty is the
  // pool person checked above.
  for (size_t i = 0; i < 19; ++i)
    EXPECT_EQ(PortraitTable()[i].fullName, defaults::GameDefaultDriverValues()[i].fullName);
  EXPECT_TRUE(PortraitPicture(139).isNull());
}

// What every drawing must hold, whatever the Qt release renders at the edges of its
// shapes: drawn again it is the same, every pixel lies on its tint's ramp, and the
// helmet's stripe shows the driver's helmet colour through that ramp.
TEST(PortraitArtwork, DrawnAlikeEachTimeInItsTintWithTheHelmetColour) {
  struct Tint {
    QColor dark, light;
  };
  // In the order sepia, blue, green, which is also the order of the images DrawPortraitRow
  // returns; the loop below uses one index for both.
  const Tint tints[] = {{QColor(44, 28, 14), QColor(246, 232, 204)},
                        {QColor(12, 22, 52), QColor(212, 226, 250)},
                        {QColor(12, 40, 16), QColor(216, 240, 210)}};
  // Mixes from dark at 0 to light at 255 in whole numbers, each channel cut downwards. For sepia
  // at 128 red is 44 + 202 * 128 / 255 = 145, green 130 and blue 109. Rounding differently would
  // put pixels off the ramp.
  const auto onRamp = [](const Tint& t, int l) {
    const auto mix = [l](int a, int b) { return a + (b - a) * l / 255; };
    return qRgb(mix(t.dark.red(), t.light.red()), mix(t.dark.green(), t.light.green()),
                mix(t.dark.blue(), t.light.blue()));
  };
  QHash<int, QColor> shades;
  static constexpr platform::datatable::Column kColumns[] = {{"number", platform::datatable::Type::Int},
                                                             {"name", platform::datatable::Type::Text},
                                                             {"rgb", platform::datatable::Type::Text}};
  // The table writes colours with a leading 0x, whereas QColor reads them with a leading #.
  for (const auto& r : platform::datatable::Read(QStringLiteral(":/data/profiles/helmetshades.tsv"), kColumns))
    shades.insert(r.integer("number"), QColor(QString(r.text("rgb")).replace(QStringLiteral("0x"), QStringLiteral("#"))));

  for (const PortraitRow& row : PortraitTable()) {
    SCOPED_TRACE(row.fullName.toStdString());
    const auto drawn = DrawPortraitRow(row);
    // A missing number would give an invalid colour below and a misleading failure at the stripe.
    ASSERT_TRUE(shades.contains(row.helmetColor)) << row.helmetColor;
    // The stripe down the middle of the helmet is the helmet colour, darkened.
    const int stripe = qGray(shades.value(row.helmetColor).darker(140).rgb());
    for (int t = 0; t < 3; ++t) {
      const QImage image = drawn[size_t(t)].convertToFormat(QImage::Format_RGB32);
      EXPECT_EQ(image.size(), QSize(105, 124));
      // Draws the row a second time on purpose: the drawing may not depend on anything left from
      // the first.
      EXPECT_EQ(image, DrawPortraitRow(row)[size_t(t)]);
      EXPECT_EQ(image, PortraitPicture(t == 0 ? row.sepia : t == 1 ? row.blue : row.green));
      // The 256 colours the tint can show. Edge pixels may differ between Qt releases in their
      // level, but a blend made after tinting could fall outside this set.
      QSet<QRgb> ramp;
      for (int l = 0; l < 256; ++l) ramp.insert(onRamp(tints[t], l));
      int off = 0;
      // The top byte is set to opaque before the comparison because onRamp's colours are opaque
      // and that byte carries no colour in Format_RGB32.
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) off += !ramp.contains(image.pixel(x, y) | 0xff000000u);
      EXPECT_EQ(off, 0) << "tint " << t;
      // Column 52 is the exact middle of the 105 columns, where the stripe runs.
      EXPECT_EQ(image.pixel(52, 26) | 0xff000000u, onRamp(tints[t], stripe)) << "tint " << t;
    }
  }
}

}  // namespace
