// Every registered page, made when first needed, shows what its load read:
// a window whose pages are all made before its load and one whose pages wait
// ask and report the same things in the same order, draw the same random
// numbers, hold the same value in every control once every tab was shown,
// and close to the same stored settings and committed files; so too after
// the files are opened again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QImage>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <set>
#include <tuple>

#include "app/clsreg.h"
#include "app/inifile.h"
#include "drivers/drivereditor.h"
#include "files/currentfiles.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/vb.h"
#include "saving/pendingchanges.h"
#include "tracks/tracks_fixture.h"
#include "web/webpane.h"

namespace mainwindowtest {
namespace {

using trackstest::SmallTrackFile;

// Answers every question the same way and keeps every text shown, in order.
class AnsweringDialogs : public platform::dialogs::Seam {
 public:
  void MessageBox(const QString& text, const QString& title, platform::dialogs::Icon) override {
    texts << QStringLiteral("box %1: %2").arg(title, text);
  }
  void SkinnedMessage(const QString& text, std::optional<platform::dialogs::SizeTwips>) override {
    texts << QStringLiteral("message: ") + text;
  }
  bool SkinnedYesNo(const platform::dialogs::YesNoRequest& request) override {
    texts << QStringLiteral("question: ") + request.message;
    return answer;
  }
  QString SelectFile(const QString& startFolder, const QString&, const QString& caption) override {
    texts << QStringLiteral("picker %1 at %2").arg(caption, startFolder);
    return {};
  }
  QString ChooseTeam() override {
    texts << QStringLiteral("team chooser");
    return {};
  }
  bool answer = true;
  QStringList texts;
};

struct ValueChange {
  const char* section;  // none: every driver's section
  const char* key;
  const char* value;
};

struct StartCase {
  const char* name;
  std::vector<ValueChange> ai;
  std::vector<ValueChange> drivers;  // written into every driver
  QByteArray (*track)();             // the first circuit's track file
  bool answer;                       // to every question
  bool quiet = false;                // the start asks and reports nothing
  bool standards = false;            // the AI file is the recorded standard; the driver standard is gone
};

QByteArray CleanTrack() { return SmallTrackFile(QStringLiteral("Kyalami")); }

// A fuel load and the polesitter's distance out of range.
QByteArray OutOfRangeTrack() {
  QByteArray bytes = SmallTrackFile(QStringLiteral("Kyalami"), QStringLiteral("45"));
  return bytes.replace("stall_0 = 3959.80 -3.88", "stall_0 = 3959.80 -23.88");
}

const StartCase kStarts[] = {
    {"clean", {}, {}, CleanTrack, true, true},
    {"outOfRangeYes",
     {{"behavior", "min_dlat_sep_back", "20.0"}},
     {{nullptr, "chance_engine_failure", "150"}},
     OutOfRangeTrack,
     true},
    {"outOfRangeNo",
     {{"physics", "nominal_drag_coeff", "20000"}},
     {{nullptr, "aggression", "0.5"}},
     OutOfRangeTrack,
     false},
    {"unreadableValue",
     {{"mechanical", "base_brake_wear", "worn"}},
     {{nullptr, "experience", "fast"}},
     [] { return SmallTrackFile(QStringLiteral("Kyalami"), QStringLiteral("fast")); },
     true},
    {"unreadableGrid",
     {},
     {},
     [] { return SmallTrackFile(QStringLiteral("Kyalami"), QStringLiteral("1.51"), true, false, false); },
     true},
    // The first listed driver's identity panel cannot take his codes.
    {"nationalityNoNumber", {}, {{nullptr, "nationality", "French"}}, CleanTrack, true},
    {"helmetColorNoNumber", {}, {{nullptr, "helmet_color", "red"}}, CleanTrack, true},
    // No built-in portrait has the name: the image folders are looked in, and made.
    {"portraitFromDisk", {}, {{nullptr, "first_name", "Ansel"}}, CleanTrack, true, true},
    // "Set as Standard" ticked from the paths; the gone standard is said once.
    {"standardFiles", {}, {}, CleanTrack, true, false, true},
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

QString ImageHash(const QPixmap& p) {
  const QImage image = p.toImage();
  return QString::number(qHash(QByteArrayView(image.constBits(), image.sizeInBytes())));
}

// One line for what a control shows and holds.
QString State(const QString& array, int index, QWidget* c) {
  // The size, not the place: a caption fitted on a page made later may stand a pixel aside.
  QString line = QStringLiteral("%1(%2) on=%3 hidden=%4 %5x%6 tip=%7 ")
                     .arg(array)
                     .arg(index)
                     .arg(c->isEnabled())
                     .arg(c->isHidden())
                     .arg(c->width())
                     .arg(c->height())
                     .arg(c->toolTip());
  if (auto* l = qobject_cast<QLabel*>(c)) {
    line += l->text() + QLatin1Char(' ') + l->palette().color(QPalette::WindowText).name();
  } else if (auto* b = qobject_cast<QScrollBar*>(c)) {
    line += QStringLiteral("%1 in %2..%3").arg(b->value()).arg(b->minimum()).arg(b->maximum());
  } else if (auto* b = qobject_cast<QComboBox*>(c)) {
    line += QStringLiteral("%1/%2 %3").arg(b->currentIndex()).arg(b->count()).arg(b->currentText());
    for (int i = 0; i < b->count(); ++i) line += QLatin1Char('|') + b->itemText(i);
  } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
    line += QStringLiteral("%1 %2 icon=%3").arg(b->isChecked()).arg(b->text()).arg(!b->icon().isNull());
  } else if (auto* b = qobject_cast<QListWidget*>(c)) {
    line += QString::number(b->currentRow());
    for (int i = 0; i < b->count(); ++i) line += QLatin1Char('|') + b->item(i)->text();
  } else if (auto* b = qobject_cast<QLineEdit*>(c)) {
    line += b->text();
  } else if (auto* b = qobject_cast<QPlainTextEdit*>(c)) {
    line += b->toPlainText();
  } else if (auto* b = qobject_cast<PictureControl*>(c)) {
    line += ImageHash(b->picture());
  } else if (auto* b = qobject_cast<QTreeWidget*>(c)) {
    line += QString::number(b->topLevelItemCount());
  }
  return line;
}

// The controls made so far in each array, by (array, index).
std::set<std::pair<QString, int>> MadeControls(frmAI& w) {
  std::set<std::pair<QString, int>> out;
  auto add = [&out](const auto& a) {
    for (int i : a.MadeIndexes()) out.emplace(a.name(), i);
  };
  add(w.fra), add(w.cmd), add(w.chk), add(w.opt), add(w.cbo), add(w.txt), add(w.txtMultiLine), add(w.lbl);
  add(w.img), add(w.pic), add(w.lst), add(w.hsc), add(w.drv), add(w.dir), add(w.trv), add(w.pgb);
  add(w.web.web);
  return out;
}

// Every control of the window, made or not yet, a line each.
QStringList EveryControl(frmAI& w) {
  w.hsc.Indexes();  // makes what is still waiting
  QStringList out;
  for (const auto& [array, index] : MadeControls(w)) {
    // The main menu's credits ticker follows its timer, not a load.
    if (array == w.lbl.name() && (index == 653 || index == 656)) continue;
    QWidget* c = array == w.web.web.name() ? w.web.web.Find(index) : FindWindowControl(w, array, index);
    if (c) out << State(array, index, c);
  }
  out << QStringLiteral("changed ai=%1 driver=%2").arg(w.saving.AIFileChanged).arg(w.saving.DriverFileChanged);
  return out;
}

// Shows each tab of a tab control and, while it shows, every tab of the tab
// controls it holds.
void ShowEveryTab(QTabWidget* tabs) {
  for (int t = 0; t < tabs->count(); ++t) {
    tabs->setCurrentIndex(t);
    QApplication::processEvents();
    for (QTabWidget* inner : tabs->widget(t)->findChildren<QTabWidget*>()) {
      QWidget* up = inner->parentWidget();
      while (up && !qobject_cast<QTabWidget*>(up)) up = up->parentWidget();
      if (up == tabs) ShowEveryTab(inner);
    }
  }
}

// A start, and whether its files are opened again after it.
using StartRow = std::tuple<StartCase, bool>;

class PageContractTest : public trackstest::TracksWindowTest, public ::testing::WithParamInterface<StartRow> {
 protected:
  static constexpr uint64_t kSeed = 54;
  static constexpr int kMainMenu = 83;

  void TearDown() override {
    window.reset();
    platform::dialogs::Install(dialogs_.get());
    TracksWindowTest::TearDown();
  }

  // A fresh settings store and simulation holding the case's files.
  void Prepare(const StartCase& c) {
    window.reset();
    QDir(Path(QStringLiteral("settings"))).removeRecursively();
    ASSERT_TRUE(QDir(sim).removeRecursively());
    QDir().mkpath(sim);
    platform::ini::ClearCache();
    const QString ai = sim + QStringLiteral("orvo_ai.ini");
    defaults::WriteDefaultAIFile(ai);
    for (const ValueChange& v : c.ai)
      ASSERT_TRUE(
          WriteIniValue(QString::fromLatin1(v.section), QString::fromLatin1(v.key), QString::fromLatin1(v.value), ai));
    const QString drivers = sim + QStringLiteral("driver.ini");
    testsupport::WriteBytes(drivers, DriverFileFixture());
    for (const ValueChange& v : c.drivers)
      for (int n = 1; n <= 19; ++n)
        ASSERT_EQ(platform::ini::WriteValue(drivers, "driver_" + QByteArray::number(n), v.key, v.value), 0);
    if (c.standards) {
      RegWrite(reg::SectionTavrin, reg::StandardAIFile, ai);
      RegWrite(reg::SectionTavrin, reg::StandardDriverFile, sim + QStringLiteral("driver_gone.ini"));
    }
    AddTrack(QStringLiteral("kyalami"), c.track());
    AddTrack(QStringLiteral("monza"), CleanTrack());
    platform::ini::ClearCache();
  }

  // Started, shown and loaded from the same seed; `madeFirst` makes every page before the load;
  // `reopened` opens the driver file, then the AI file, again once the window shows.
  frmAI& Start(const StartCase& c, bool madeFirst, bool reopened = false) {
    Prepare(c);
    seam_.texts.clear();
    seam_.answer = c.answer;
    platform::dialogs::Install(&seam_);
    EXPECT_EQ(Main(), StartupOutcome::ShowSplash);
    platform::vb::SeedRandom(kSeed);  // the start seeds from the clock
    MakeWindow();
    if (madeFirst)
      for (const QString& page : window->pages.Names()) window->pages.Make(page);
    window->show();
    QApplication::processEvents();
    if (reopened) {
      // The AI file last: its opening must leave the driver page as the driver file's showed it.
      files::OpenCurrentDriverFile(*window);
      files::OpenCurrentAIFile(*window);
    }
    return *window;
  }

  // Every tab shown as the user would, the main menu put away first.
  void ShowEveryTab(frmAI& w) {
    seam_.answer = true;
    w.fra(kMainMenu)->hide();
    QApplication::processEvents();
    mainwindowtest::ShowEveryTab(w.tabDrivers(0));
  }

  // Every file below the folder, each name followed by its bytes.
  QByteArray Files(const QString& folder) const {
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) names << it.next();
    names.sort();
    QByteArray out;
    for (const QString& f : names) out += f.toUtf8() + '\n' + testsupport::ReadBytes(f) + '\n';
    return out;
  }

  AnsweringDialogs seam_;
};

TEST_P(PageContractTest, APageMadeOnFirstNeedShowsWhatItsLoadRead) {
  const auto& [c, reopened] = GetParam();
  QStringList asked[2], shownAsked[2], controls[2];
  double draws[2][2] = {};
  for (const bool madeFirst : {true, false}) {
    SCOPED_TRACE(madeFirst ? "made at start" : "made on first need");
    frmAI& w = Start(c, madeFirst, reopened);
    ASSERT_EQ(w.pages.Names().size(), 39);
    if (madeFirst) EXPECT_EQ(w.pages.MadePages().size(), 39);
    asked[madeFirst] = seam_.texts;
    draws[madeFirst][0] = platform::vb::Rnd();
    ShowEveryTab(w);
    controls[madeFirst] = EveryControl(w);
    shownAsked[madeFirst] = seam_.texts;
    draws[madeFirst][1] = platform::vb::Rnd();
    window.reset();
  }
  EXPECT_EQ(asked[false], asked[true]);
  EXPECT_EQ(asked[true].isEmpty(), c.quiet) << asked[true].join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(draws[false][0], draws[true][0]);
  EXPECT_EQ(draws[false][1], draws[true][1]);
  EXPECT_EQ(shownAsked[false], shownAsked[true]);
  EXPECT_EQ(controls[false].size(), controls[true].size());
  for (qsizetype i = 0; i < std::min(controls[false].size(), controls[true].size()); ++i)
    EXPECT_EQ(controls[false][i], controls[true][i]);
}

// A close of a window whose pages nobody opened stores and commits what the
// same close with every page made does, and makes no page for it.
TEST_P(PageContractTest, TheCloseStoresAndCommitsTheSameWithoutMakingAPage) {
  const auto& [c, reopened] = GetParam();
  QByteArray settings[2], simulation[2];
  QStringList asked[2];
  for (const bool madeFirst : {true, false}) {
    SCOPED_TRACE(madeFirst ? "made at start" : "made on first need");
    frmAI& w = Start(c, madeFirst, reopened);
    const QStringList madeBefore = w.pages.MadePages();
    // Edits to commit: the AI and the driver file.
    w.saving.AIFileChanged = true;
    w.saving.DriverFileChanged = true;
    seam_.answer = true;
    seam_.texts.clear();
    EXPECT_TRUE(w.close());
    // No start makes a page, and nothing waits on a page nobody made.
    if (!madeFirst) {
      EXPECT_EQ(madeBefore, QStringList());
      EXPECT_EQ(w.pages.MadePages(), QStringList());
    }
    asked[madeFirst] = seam_.texts;
    settings[madeFirst] = Files(Path(QStringLiteral("settings")));
    simulation[madeFirst] = Files(sim);
    window.reset();
  }
  EXPECT_EQ(asked[false], asked[true]);
  EXPECT_EQ(settings[false], settings[true]);
  EXPECT_EQ(simulation[false], simulation[true]);
  EXPECT_FALSE(simulation[false].isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Starts, PageContractTest, ::testing::Combine(::testing::ValuesIn(kStarts), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Reopened" : "");
                         });

// The controls a page files when it is made are those its registration says.
TEST_F(PageContractTest, APageFilesExactlyTheControlsItsRegistrationDeclares) {
  Prepare(kStarts[0]);
  platform::dialogs::Install(&seam_);
  EXPECT_EQ(Main(), StartupOutcome::ShowSplash);
  MakeWindow();
  window->show();
  QApplication::processEvents();
  const QStringList names = window->pages.Names();
  ASSERT_EQ(names.size(), 39);
  for (const QString& page : names) {
    SCOPED_TRACE(page.toStdString());
    const QStringList madeBefore = window->pages.MadePages();
    if (madeBefore.contains(page)) continue;
    const auto before = MadeControls(*window);
    window->pages.Make(page);
    std::set<std::pair<QString, int>> filed;
    for (const auto& control : MadeControls(*window))
      if (!before.count(control)) filed.insert(control);
    // A page's waiting steps may make another page: its controls come too.
    std::set<std::pair<QString, int>> declared;
    for (const QString& made : window->pages.MadePages())
      if (!madeBefore.contains(made))
        for (const auto& control : window->pages.Controls(made))
          if (!before.count(control)) declared.insert(control);
    EXPECT_EQ(filed, declared);
  }
}

// The driver file's load reads the first driver's sliders into the window's
// state, asking and reporting then (his identity panel's codes too); the page waits for its first need even
// when an accepted default waits on its Save mark, and made later it asks nothing and shows that mark.
TEST_F(PageContractTest, TheDriverPageWaitsWhileAnEditWaitsOnItsSaveMark) {
  struct Case {
    const StartCase& start;
    const char* key;  // in what the load says
    bool pending;
  };
  const Case cases[] = {{kStarts[1], "chance_engine_failure", true},
                        {kStarts[2], "aggression", false},
                        {kStarts[3], "experience", false},
                        {kStarts[5], "complete driver file", false},
                        {kStarts[6], "helmet_color", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start.name);
    frmAI& w = Start(c.start, false);
    EXPECT_FALSE(w.pages.MadePages().contains(drivers::kPage));
    EXPECT_EQ(saving::HasPendingChanges(w, FileKind::Driver), c.pending);
    const QStringList asked = seam_.texts;
    EXPECT_TRUE(asked.join(QLatin1Char('\n')).contains(QLatin1String(c.key))) << asked.join(QLatin1Char('\n')).toStdString();
    w.pages.Make(drivers::kPage);
    EXPECT_EQ(seam_.texts, asked);
    EXPECT_EQ(saving::HasPendingChanges(w, FileKind::Driver), c.pending);
    EXPECT_EQ(w.cmd(2)->isEnabled(), c.pending);
    window.reset();
  }
}

// The driver page made after its load shows the names the load read, even
// when its working copy changed on disk in between: its lists, name labels and
// bump order come from the window's state.
TEST_F(PageContractTest, TheDriverPageMadeLaterShowsTheNamesItsLoadRead) {
  frmAI& w = Start(kStarts[0], false);
  ASSERT_FALSE(w.pages.MadePages().contains(drivers::kPage));
  const QStringList names = w.drivers.DriverNames;
  ASSERT_EQ(names.size(), 19);
  for (int n = 1; n <= 19; ++n)
    ASSERT_EQ(platform::ini::WriteValue(DriverWorkingCopy, "driver_" + QByteArray::number(n),
                                        "last_name", "Elsewhere"),
              0);
  w.pages.Make(drivers::kPage);
  EXPECT_EQ(seam_.texts, QStringList());
  QStringList listed, bumped, labels;
  for (int i = 0; i < w.cbo(0)->count(); ++i) listed << w.cbo(0)->itemText(i);
  for (int i = 0; i < w.lst(0)->count(); ++i) bumped << w.lst(0)->item(i)->text();
  for (int n = 0; n < 19; ++n) labels << w.lbl(131 + n)->text();
  QStringList sorted = names;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(listed, sorted);
  EXPECT_EQ(w.cbo(0)->currentIndex(), 0);
  EXPECT_EQ(bumped, names);
  EXPECT_EQ(w.lst(0)->currentRow(), -1);
  EXPECT_EQ(labels, names);
  EXPECT_EQ(w.drivers.DriverNames, names);
}

}  // namespace
}  // namespace mainwindowtest
