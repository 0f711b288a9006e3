// "Show as INI File": panel 0's file as plain text, for every kind and source.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "tracks/trackfolders.h"
#include "viewer_fixture.h"

namespace {

using namespace viewertest;
using testsupport::Click;

// A file's lines as the text view shows them.
QString LinesOf(const QString& path) {
  QStringList lines;
  // Latin-1 maps each byte to one character, so no byte is lost or merged in the comparison.
  for (const QByteArray& l : platform::files::SplitLines(testsupport::ReadBytes(path))) lines << QString::fromLatin1(l);
  // Joining puts "\n" between lines only: the file's own line ends drop out and the last line gets
  // none.
  return lines.join(QLatin1Char('\n'));
}

// Starts the text tests in the one state that offers the text view, panel 0 alone with the box
// ticked.
class TextViewTest : public ViewerTest {
 protected:
  // One tree, "Show as INI File" ticked.
  frmAI& OpenText() {
    frmAI& w = Open();
    // The tick box is hidden while two trees show, so the layout is switched before it is clicked.
    Click(w.opt(6));
    Click(w.chk(15));
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns a reference.
    EXPECT_TRUE(w.chk(15)->isChecked());
    EXPECT_TRUE(TextVisible());
    return w;
  }
  // Follows the entry chosen in list 4, so it is the first track only while that entry is, and
  // makes sense only while the list holds tracks.
  QString FirstTrackFile() const { return tracks::TrackFileIn(tracks::SelectedFolder(window->cbo(4))); }
};

enum class Expect { WorkingAI, WorkingDriver, DefaultAI, DefaultDriver, ChosenAI, ChosenDriver, Track };

struct TextRow {
  const char* name;
  const char* kind;
  const char* source;
  // Selects the caption to expect and, for the working copies and the track, a comparison of the
  // whole text with the file.
  Expect what;
  // A piece that tells the sources apart: the defaults write headers with inner spaces, "[
  // behavior ]", the files here without, "[behavior]".
  const char* contains;
};

class TextRowsTest : public TextViewTest, public ::testing::WithParamInterface<TextRow> {};

TEST_P(TextRowsTest, EveryKindAndSourceShowsAsText) {
  const TextRow& r = GetParam();
  frmAI& w = OpenText();
  Show(0, QString::fromLatin1(r.kind), QString::fromLatin1(r.source));
  EXPECT_TRUE(TextVisible());
  // A failure prints only the first 200 characters, as the text is a whole file.
  EXPECT_TRUE(TextShown().contains(QString::fromLatin1(r.contains))) << TextShown().left(200).toStdString();
  switch (r.what) {
    case Expect::WorkingAI:
      EXPECT_EQ(TextShown(), LinesOf(AIWorkingCopy));
      ExpectFinished(4, QLatin1Char(' ') + AIWorkingCopy);
      break;
    case Expect::WorkingDriver:
      EXPECT_EQ(TextShown(), LinesOf(DriverWorkingCopy));
      // Here the caption names the working copy, while the driver tree for the same choice names
      // the chosen file.
      ExpectFinished(4, QLatin1Char(' ') + DriverWorkingCopy);
      break;
    case Expect::DefaultAI:
      // The default captions name the file concerned, unlike the trees, which say "default Orvo
      // values" for both kinds.
      ExpectFinished(4, QStringLiteral(" ** default Orvo orvo_ai.ini file **"));
      break;
    case Expect::DefaultDriver:
      ExpectFinished(4, QStringLiteral(" ** default Orvo driver.ini file **"));
      break;
    case Expect::ChosenAI:
      ExpectFinished(4, QLatin1Char(' ') + AIFilePath);
      break;
    case Expect::ChosenDriver:
      ExpectFinished(4, QLatin1Char(' ') + DriverFilePath);
      break;
    case Expect::Track:
      EXPECT_EQ(TextShown(), LinesOf(FirstTrackFile()));
      // A track shows its full file path here; its tree shows the upper-cased track name.
      ExpectFinished(4, QLatin1Char(' ') + FirstTrackFile());
      break;
  }
  EXPECT_TRUE(Dialogs().shown().isEmpty()) << Dialogs().Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(QFileInfo::exists(sim + QStringLiteral("orvo_aigame.ini")));
  EXPECT_FALSE(QFileInfo::exists(sim + QStringLiteral("drivergame.ini")));
  // Unticking rebuilds the tree for the same choice, then hides the text.
  Click(w.chk(15));
  EXPECT_FALSE(TextVisible());
  EXPECT_FALSE(w.trv(0)->isHidden());
  EXPECT_GT(Count(w.trv(0)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TextRowsTest,
    ::testing::Values(TextRow{"AICurrent", "AI", "Current", Expect::WorkingAI, "[behavior]"},
                      TextRow{"AIDefault", "AI", "Default", Expect::DefaultAI, "[ behavior ]"},
                      TextRow{"AIGame", "AI", "Game", Expect::ChosenAI, "[behavior]"},
                      TextRow{"DriverCurrent", "Driver", "Current", Expect::WorkingDriver, "[driver_19]"},
                      TextRow{"DriverDefault", "Driver", "Default", Expect::DefaultDriver, "[ driver_19 ]"},
                      TextRow{"DriverGame", "Driver", "Game", Expect::ChosenDriver, "[driver_1]"},
                      TextRow{"Tracks", "Tracks", "", Expect::Track, "["}),
    [](const auto& info) { return std::string(info.param.name); });

// One line per file line, whatever its line ends; an empty file is an empty text.
TEST_F(TextViewTest, LinesShowAsTheFileHoldsThem) {
  frmAI& w = OpenText();
  // In the third case CR, LF and CRLF each end a line, the blank line stays, and so do the spaces
  // and the tab around "c"; the final line end adds no further line. The last case checks that
  // byte E9 shows as one Latin-1 character.
  const struct {
    QByteArray bytes;
    QString shown;
  } cases[] = {
      {"", ""}, {"a\r\nb", "a\nb"}, {"a\rb\n\n c \t\r\n", "a\nb\n\n c \t"}, {"\xE9t\xE9\r\n", "\u00E9t\u00E9"}};
  int n = 0;
  for (const auto& c : cases) {
    const QString path = Write(QStringLiteral("case%1.vesk").arg(++n), c.bytes);
    AIWorkingCopy = path;
    // Going through "Default" makes "Current" a new choice, so the changed path is read.
    Pick(4, QStringLiteral("Default"));
    Pick(4, QStringLiteral("Current"));
    EXPECT_TRUE(TextVisible());
    EXPECT_EQ(TextShown(), c.shown) << n;
    ExpectFinished(4, QLatin1Char(' ') + path);
  }
  // The last case is a single line with a line end; a second block would mean that this line end
  // had been shown as an empty line.
  EXPECT_EQ(w.txtMultiLine(6)->document()->blockCount(), 1);
}

// Changing the kind under the text view brings the source list in line first.
TEST_F(TextViewTest, AKindChangeRefillsTheSourceListBeforeShowing) {
  frmAI& w = OpenText();
  // TextShown() can match the track file only if list 4 already holds tracks when the text is
  // loaded.
  Pick(6, QStringLiteral("Tracks"));
  EXPECT_EQ(w.cbo(4)->count(), 11);
  EXPECT_EQ(Twips(w.cbo(4)), QRect(6600, 0, 2175, 315));
  EXPECT_EQ(TextShown(), LinesOf(FirstTrackFile()));
  ExpectFinished(4, QLatin1Char(' ') + FirstTrackFile());
  Pick(6, QStringLiteral("AI"));
  EXPECT_EQ(Items(4), (QStringList{"Current", "Default", "Game", "Standard"}));
  EXPECT_EQ(Twips(w.cbo(4)), QRect(7575, 0, 1200, 315));
  EXPECT_EQ(TextShown(), LinesOf(AIWorkingCopy));
  EXPECT_TRUE(Dialogs().shown().isEmpty());
}

// A file that cannot be read: one box, the text kept, the caption on its loading look.
TEST_F(TextViewTest, AMissingFileKeepsTheText) {
  frmAI& w = OpenText();
  // The default text differs from the working copy's, so text that was kept can be recognised.
  Pick(4, QStringLiteral("Default"));
  const QString before = TextShown();
  // Only the path changes; no file is written there, so the read itself fails.
  AIWorkingCopy = Path(QStringLiteral("gone.vesk"));
  Pick(4, QStringLiteral("Current"));
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_EQ(Dialogs().shown()[0].title, AppTitle + QStringLiteral("Error"));
  EXPECT_EQ(TextShown(), before);
  // The failure comes after the caption has switched to its loading look, and nothing sets it
  // back. When the copy for "Game" fails, the caption stays as it was.
  EXPECT_EQ(Caption(4), kLoading);
  EXPECT_EQ(Back(4), kWhite);
  EXPECT_EQ(Fore(4), kRed);
  EXPECT_TRUE(w.chk(15)->isChecked());
}

// "Game" copies the chosen file first: when it cannot be read, the copy's one box and nothing else.
TEST_F(TextViewTest, GameOfAnUnreadableFileShowsOneBoxAndKeepsTheText) {
  frmAI& w = OpenText();
  Pick(4, QStringLiteral("Default"));
  const QString before = TextShown(), caption = Caption(4);
  AIFilePath = sim + QStringLiteral("ai_gone.ini");
  Pick(4, QStringLiteral("Game"));
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_TRUE(Dialogs().shown()[0].text.contains(QStringLiteral("53")));
  EXPECT_EQ(TextShown(), before);
  ExpectFinished(4, caption);
  EXPECT_TRUE(w.chk(15)->isChecked());
}

TEST_F(TextViewTest, StandardWithNoneRecordedAsksAndKeepsTheText) {
  frmAI& w = OpenText();
  const QString before = TextShown();
  // The answer is set beforehand because the question comes up during the Select below.
  Dialogs().AnswerNo();
  Select(4, QStringLiteral("Standard"));
  ASSERT_EQ(Dialogs().shown().size(), 1);
  EXPECT_EQ(TextShown(), before);
  // Answering No puts the list back on "Current", so that it agrees with the text still showing.
  EXPECT_EQ(w.cbo(4)->currentText(), QStringLiteral("Current"));
  ExpectFinished(4, QLatin1Char(' ') + AIWorkingCopy);
}

}  // namespace
