// The bookmarks 2 to 58: their table, the two demonstration procedures, and
// every bookmark fired on the real main window loaded on the demo simulation.
#include "assistant/bookmarks.h"

#include <QSet>
#include <QTest>
#include <functional>

#include "app/globals.h"
#include "assistant/agent.h"
#include "assistant/assistant.h"
#include "assistant/assistantfixture.h"
#include "catalogue/cataloguetable.h"
#include "mainwindow/mainwindow_fixture.h"
#include "platform/datatable.h"
#include "saving/leaving.h"
#include "saving/pendingchanges.h"
#include "support/input.h"
#include "web/mainmenu.h"

namespace tavrin::assistant {
namespace {

using testing::R;
using testsupport::Shown;

// ---- the table

class BookmarkTable : public mainwindowtest::MainWindowTest {};

TEST_F(BookmarkTable, EveryNumberTwoToFiftyEightHasStepsOnControlsOfTheWindow) {
  frmAI& w = MakeWindow();
  QSet<int> numbers;
  for (const BookmarkStep& s : BookmarkSteps()) {
    SCOPED_TRACE(s.line);
    numbers.insert(s.bookmark);
    // A call row such as SelectMainPage names no control and leaves the array empty, so there is
    // nothing to look up for it.
    if (!s.array.isEmpty()) EXPECT_NE(FindControl(w, s.array, s.index), nullptr) << s.array.toStdString() << s.index;
    // Every toggle crosses its threshold and stays inside its slider's range.
    if (s.Procedure() == QLatin1String("ToggleSliderValue")) {
      // The arguments are the threshold, the low value and the high value, in that order. A low
      // value at or above the threshold would make the next toggle go low again instead of back
      // up.
      const QStringList a = s.Arguments();
      const QScrollBar* slider = w.hsc(s.index);
      EXPECT_LT(a[1].toInt(), a[0].toInt());
      EXPECT_GT(a[2].toInt(), a[0].toInt());
      EXPECT_GE(a[1].toInt(), slider->minimum());
      EXPECT_LE(a[2].toInt(), slider->maximum());
    }
  }
  for (int n = 2; n <= 58; ++n) EXPECT_TRUE(numbers.contains(n)) << n;
  // 2 to 58 makes 57 numbers. Together with the loop above, the count rules out rows for a number
  // outside that range.
  EXPECT_EQ(numbers.size(), 57);
}

TEST(BookmarkTableReader, RefusesARowThatCouldNotRunNamingItsLine) {
  const QByteArray header = "bookmark\tkind\tarray\tindex\tvalue\n";
  // Each row is paired with a part of the message it must cause, so a row refused for a different
  // reason also fails the test.
  const QList<std::pair<QByteArray, const char*>> bad = {
      {"2\tflip\ttabDrivers\t0\t1", "unknown kind"},
      {"2\ttab\topt\t0\t1", "needs one of tabDrivers"},
      {"2\ttab\ttabDrivers\t\t1", "needs one of tabDrivers"},
      {"2\ttab\ttabDrivers\t0\tsecond", "needs a number"},
      {"2\tcheck\tchk\t0\t2", "needs 0 or 1"},
      {"2\tpress\tcmd\t4\t1", "takes no value"},
      {"2\tcall\thsc\t17\tToggleSliderValue 1000 970", "takes 3 arguments"},
      {"2\tcall\tcbo\t17\tToggleSliderValue 1000 970 1030", "needs one of hsc"},
      {"2\tcall\t\t\tSelectMainPage Maybe", "bad argument"},
      {"2\tcall\t\t\tDanceAJig", "unknown procedure"},
      {"2\tcall\tcmd\t4\tNoBoxOpen", "names a control"},
      {"2\ttext\ttxt\t8\t{first:nobody-at-all}", "no person"},
      {"59\toption\topt\t2\t", "outside 2 to 58"},
  };
  for (const auto& [row, why] : bad) {
    SCOPED_TRACE(row.toStdString());
    try {
      ParseBookmarkSteps(header + "2\toption\topt\t2\t\n" + row + "\n", QStringLiteral("t.tsv"));
      ADD_FAILURE() << "accepted";
    } catch (const platform::datatable::BadTable& e) {
      const QString message = QString::fromUtf8(e.what());
      EXPECT_TRUE(message.startsWith(QStringLiteral("t.tsv:3: ")) && message.contains(QLatin1String(why))) << e.what();
    }
  }
  const QList<BookmarkStep> good =
      ParseBookmarkSteps(header + "51\ttext\ttxt\t10\t{town:assistant-demodriver}\n36\tcall\topt\t8\tSwapOptions 9\n",
                         QStringLiteral("t.tsv"));
  ASSERT_EQ(good.size(), 2);
  // The value "SwapOptions 9" is split at the blank: the first word is the procedure and the rest
  // are its arguments, without the name.
  EXPECT_EQ(good[1].Procedure(), QStringLiteral("SwapOptions"));
  EXPECT_EQ(good[1].Arguments(), QStringList{QStringLiteral("9")});
}

// ---- the two procedures, on the window's controls

using Procedures = testing::AssistantTest;

TEST_F(Procedures, ToggleSliderValueGoesLowOnlyStrictlyAboveTheThreshold) {
  QScrollBar* slider = w->hsc(17);
  // A scroll bar clamps setValue to its range, so the range has to reach 2000 for the last
  // starting value to be kept.
  slider->setRange(0, 2000);
  // The value equal to the threshold, 1000, goes up to 1030, and one step higher, 1001, goes down
  // to 970. The two ends of the range check the same rule far from the threshold.
  for (auto [at, expected] : {std::pair{1000, 1030}, {1001, 970}, {0, 1030}, {2000, 970}}) {
    slider->setValue(at);
    ToggleSliderValue(*w, 17, 1000, 970, 1030);
    EXPECT_EQ(slider->value(), expected) << at;
  }
}

// cbo(13) has no case of its own: only the selection is seen.
struct ComboCase {
  int count;
  // An index of -1 means that nothing is selected, both here and in the expected result.
  int selected;
  QList<double> draws;
  int expected;
};

TEST_F(Procedures, SelectRandomComboEntryDrawsAmongAllButTheLastTwoAndNeverTheSelected) {
  // With n entries the draw is Int((n - 2) * Rnd) as an index. For 23 entries 0.999 gives
  // Int(20.979), which is 20, so 21 and 22 stay out of reach. For four entries with the first
  // selected, two draws of R(1, 2) land on index 0 and are rejected, and R(2, 2) then gives 1.
  const QList<ComboCase> cases = {
      // the four formations with the third selected: the first or the second
      {4, 2, {R(1, 2)}, 0},
      {4, 2, {R(2, 2)}, 1},
      // again: the other of the two, drawing until it differs
      {4, 0, {R(1, 2), R(1, 2), R(2, 2)}, 1},
      {4, 1, {R(2, 2), R(1, 2)}, 0},
      {23, 5, {0.999}, 20},  // the last two years never come out
      {3, 1, {0.3}, 0},
      {3, -1, {0.3}, 0},
      // nothing allowed but the selected entry: the selection stays and no draw is taken
      {0, -1, {}, -1},
      {1, 0, {}, 0},
      {2, 1, {}, 1},
      {2, 0, {}, 0},
      {3, 0, {}, 0},
  };
  QComboBox* box = w->cbo(13);
  for (const ComboCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 entries, %2 selected").arg(c.count).arg(c.selected).toStdString());
    box->clear();
    for (int i = 0; i < c.count; ++i) box->addItem(QString::number(i));
    // Adding to an empty combo box makes Qt select its first entry, so the wanted selection,
    // including none, is set after the filling.
    box->setCurrentIndex(c.selected);
    // The extra 0.77 at the end is a sentinel. If the procedure takes one draw too few or too
    // many, the NextRnd check below does not get 0.77.
    ScriptRnd(c.draws + QList<double>{0.77});
    SelectRandomComboEntry(*w, 13);
    EXPECT_EQ(box->currentIndex(), c.expected);
    EXPECT_EQ(NextRnd(*w), 0.77) << "each scripted draw taken, and no more";
  }
}

TEST_F(Procedures, AStepTheWindowRefusesIsReportedOnceAndEndsItsBookmark) {
  RegisterBookmarkActions();
  // 50: a nationality position outside the (unfilled) list; the helmet colour after it stays.
  w->cbo(16)->clear();
  w->cbo(17)->clear();
  for (int i = 0; i < 5; ++i) w->cbo(17)->addItem(QString::number(i));
  // Five entries leave 0 to 2 open to the random choice. Since 4 cannot be drawn, finding it still
  // selected at the end proves that the helmet step did not run after the failed one.
  w->cbo(17)->setCurrentIndex(4);
  Agent1_Bookmark(*w, 50);
  // 11: "Move Up" is gone from the window: one report, not six.
  w->cmd.Remove(188);
  Agent1_Bookmark(*w, 11);
  // One report for each of the two bookmarks: 380 for the position missing from the emptied list,
  // then 340 for the button removed from its control array.
  ASSERT_EQ(dialogs_->shown().size(), 2);
  EXPECT_TRUE(dialogs_->shown()[0].text.startsWith(QStringLiteral("380\nInvalid property value")));
  EXPECT_TRUE(dialogs_->shown()[1].text.startsWith(QStringLiteral("340\n")));
  EXPECT_EQ(w->cbo(17)->currentIndex(), 4);
}

// ---- the real window on the demo simulation

// Runs a hook once when the next box or picker opens, as a bookmark that
// arrives while it waits for the user.
class HookedDialogs : public testsupport::ScriptedDialogs {
 public:
  std::function<void()> whileOpen;
  // The hook runs before the base class records the request and gives the scripted answer, so what
  // it fires arrives while this box still counts as open.
  bool SkinnedYesNo(const platform::dialogs::YesNoRequest& r) override {
    Open();
    return ScriptedDialogs::SkinnedYesNo(r);
  }
  QString SelectFile(const QString& folder, const QString& pattern, const QString& caption) override {
    Open();
    return ScriptedDialogs::SelectFile(folder, pattern, caption);
  }

 private:
  void Open() {
    // The hook is emptied before it is called. A box opened from inside it therefore does not run
    // it a second time.
    if (auto hook = std::exchange(whileOpen, {})) hook();
  }
};

class BookmarkWindow : public mainwindowtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Assigning the new object directly would construct it before the old one is destroyed. The
    // reset keeps the two from existing at the same time.
    dialogs_.reset();
    dialogs_ = std::make_unique<HookedDialogs>();
    // The loader hands ownership to its caller and keeps a plain pointer for the tests. It has to
    // be in place before Load, since the character is made while the window starts.
    characterLoader = [this](const QString&, const QString&) -> std::unique_ptr<Assistant> {
      auto a = std::make_unique<AssistantAgent>(nullptr, AssistantAgent::Timing::Instant);
      agent = a.get();
      return a;
    };
  }
  // The cast holds because SetUp has put a HookedDialogs into dialogs_.
  HookedDialogs& Dialogs() { return static_cast<HookedDialogs&>(*dialogs_); }

  // Loaded, with the greeting held back: the character stays hidden, so the
  // leaving sequence asks its questions itself.
  frmAI& Load() {
    // The wait comes first so that the character exists, then the timer is stopped to keep the
    // greeting from starting. Boxes recorded during loading are forgotten last, so a test sees
    // just its own.
    frmAI& w = StartAndLoad();
    w.WaitForCharacter();
    w.tmr(0)->stop();
    dialogs_->Clear();
    return w;
  }
  QList<Shown::Kind> Kinds() const {
    QList<Shown::Kind> out;
    for (const Shown& s : dialogs_->shown()) out << s.kind;
    return out;
  }
  static QList<int> Tabs(frmAI& w, std::initializer_list<int> controls) {
    QList<int> out;
    for (int t : controls) out << w.tabDrivers(t)->currentIndex();
    return out;
  }
  static QList<int> DrivingStyleSliders() {
    QList<int> out;
    for (const catalogue::SliderRow& row : catalogue::Sliders())
      if (row.group == catalogue::Group::DrivingStyle) out << row.slider;
    return out;
  }
  static QStringList DrivingStyleLabels(frmAI& w) {
    QStringList out;
    for (const catalogue::SliderRow& row : catalogue::Sliders())
      if (row.group == catalogue::Group::DrivingStyle) out << w.lbl(row.label)->text();
    return out;
  }
  // Everything the user could see change on the bookmarks' controls.
  static QStringList Snapshot(frmAI& w) {
    // Each entry carries the control's array, index and state, so a failed comparison shows which
    // control moved.
    QStringList out;
    for (int i : w.tabDrivers.Indexes()) out << QStringLiteral("tab%1=%2").arg(i).arg(w.tabDrivers(i)->currentIndex());
    for (int i : w.opt.Indexes()) out << QStringLiteral("opt%1=%2").arg(i).arg(w.opt(i)->isChecked());
    for (int i : w.chk.Indexes()) out << QStringLiteral("chk%1=%2").arg(i).arg(w.chk(i)->checkState());
    for (int i : w.hsc.Indexes()) out << QStringLiteral("hsc%1=%2").arg(i).arg(w.hsc(i)->value());
    for (int i : w.cbo.Indexes()) out << QStringLiteral("cbo%1=%2").arg(i).arg(w.cbo(i)->currentIndex());
    for (int i : w.lst.Indexes()) out << QStringLiteral("lst%1=%2").arg(i).arg(w.lst(i)->currentRow());
    for (int i : w.txt.Indexes()) out << QStringLiteral("txt%1=%2").arg(i).arg(w.txt(i)->text());
    for (int i : w.cmd.Indexes()) out << QStringLiteral("cmd%1=%2").arg(i).arg(w.cmd(i)->isEnabled());
    out << QStringLiteral("menu=%1").arg(w.fra(83)->isHidden());
    return out;
  }
  // A file of its own kind that differs from the simulation's by a marked section.
  QString OtherFile(const QString& name, const QString& from) {
    const QString path = sim + name;
    // The added section comes after the original content, which stays as it was. FromOtherFile
    // later looks for its key to tell whether a working copy was replaced by this file.
    testsupport::WriteBytes(path, testsupport::ReadBytes(from) + "\r\n[other]\r\nbookmarkmark=1\r\n");
    return path;
  }
  static bool FromOtherFile(const QString& copy) { return testsupport::ReadBytes(copy).contains("bookmarkmark"); }
  // Label texts as numbers: the standard file's values carry digits the slider rounds away.
  static void ExpectSameValues(const QStringList& a, const QStringList& b) {
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i].toDouble(), b[i].toDouble(), 0.001) << a[i].toStdString();
  }
  // A changed combo selection lies among all but the last two entries; a
  // list too short to choose from keeps its selection.
  static void ExpectOtherEntry(QComboBox* box, int before) {
    // These are the lists with nothing else to choose: two entries or fewer, or three with the
    // first one selected, where index 0 is the single candidate.
    if (box->count() - 2 <= 0 || (box->count() == 3 && before == 0)) {
      EXPECT_EQ(box->currentIndex(), before);
      return;
    }
    EXPECT_NE(box->currentIndex(), before);
    EXPECT_GE(box->currentIndex(), 0);
    EXPECT_LT(box->currentIndex(), box->count() - 2);
  }

  AssistantAgent* agent = nullptr;
};

struct WindowCase {
  int bookmark;
  // Either function may be left empty. The loop tests them first, because calling an empty
  // std::function throws.
  std::function<void(frmAI&)> before;  // answers to script, state to set
  std::function<void(frmAI&)> check;
};

TEST_F(BookmarkWindow, EveryBookmarkDoesWhatTheUserSees) {
  // One window serves the whole list, and each case starts from the state the previous ones left.
  // Bookmark 11 needs the driver 10 selected, 16 needs the edit of 15 and 40 needs the file picked
  // in 39, so a case cannot be moved or dropped without checking those after it.
  frmAI& w = Load();
  int combo = -1;
  QString bumped;
  QStringList snapshot, styleBefore;
  QList<int> styleValues;
  const QString otherAI = OtherFile(QStringLiteral("ai_other.ini"), sim + QStringLiteral("orvo_ai.ini"));
  auto noBox = [this] { EXPECT_TRUE(dialogs_->shown().isEmpty()) << dialogs_->Texts().join('|').toStdString(); };
  // The index is copied into the inner function because the outer parameter is gone by the time
  // the case runs. The selection goes into the shared combo variable, which the matching check
  // from other reads.
  auto remember = [&](int index) { return [&, index](frmAI& w) { combo = w.cbo(index)->currentIndex(); }; };
  auto other = [&](int index) { return [&, index](frmAI& w) { ExpectOtherEntry(w.cbo(index), combo); }; };
  auto competence = [](int value, const char* tip) {
    return [value, tip](frmAI& w) {
      EXPECT_EQ(w.hsc(0)->value(), value);
      for (const catalogue::SliderRow& row : catalogue::Sliders())
        if (row.slider == 0) EXPECT_EQ(w.lbl(row.label)->toolTip(), QString::fromLatin1(tip));
    };
  };
  const QList<WindowCase> cases = {
      {0, [&](frmAI& w) { snapshot = Snapshot(w); }, [&](frmAI& w) { EXPECT_EQ(Snapshot(w), snapshot); }},
      {59, {}, [&](frmAI& w) { EXPECT_EQ(Snapshot(w), snapshot); }},
      {5,
       {},
       [](frmAI& w) {
         EXPECT_TRUE(w.fra(83)->isHidden());
         EXPECT_EQ(Tabs(w, {0, 1, 8, 18}), (QList{0, 0, 0, 0}));
       }},
      {2,
       {},
       [&](frmAI& w) {
         // This is the first of two runs of bookmark 2. Nothing is pending yet, so it checks for
         // itself that no box opens, since the loop exempts 2 on account of the later run.
         EXPECT_EQ(Tabs(w, {0, 4}), (QList{2, 0}));
         noBox();
       }},
      {3,
       {},
       [](frmAI& w) {
         EXPECT_EQ(Tabs(w, {0, 3}), (QList{1, 1}));
       }},
      {4, {}, [](frmAI& w) { EXPECT_TRUE(w.opt(2)->isChecked()); }},
      {6, remember(0),
       [&](frmAI& w) {
         other(0)(w);
         // The driver state must follow the combo box, which shows that the change went through
         // the window's handling and did not just move the selection.
         EXPECT_EQ(w.drivers.SelectedDriverName, w.cbo(0)->currentText());
       }},
      {7, {}, [](frmAI& w) { EXPECT_EQ(Tabs(w, {3}), QList{2}); }},
      {8,
       {},
       [](frmAI& w) {
         EXPECT_TRUE(w.tmr(3)->isActive());
         // The timer is stopped so that it cannot fire in the middle of a later case.
         w.tmr(3)->stop();
       }},
      {9,
       {},
       [](frmAI& w) {
         EXPECT_EQ(Tabs(w, {0, 3}), (QList{1, 0}));
       }},
      {10, [](frmAI& w) { tavrin::assistant::ScriptRnd(w, {R(3, 5)}); },
       [&](frmAI& w) {
         // The row is 12 plus the draw, so R(3, 5) gives 15. Its text is kept because bookmark 11
         // has to move this same driver.
         EXPECT_EQ(w.lst(0)->currentRow(), 15);
         bumped = w.lst(0)->currentItem()->text();
       }},
      {11,
       {},
       [&](frmAI& w) {
         // Six presses of Move Up take the driver from row 15 to row 9.
         EXPECT_EQ(w.lst(0)->currentRow(), 9);
         EXPECT_EQ(w.lst(0)->item(9)->text(), bumped);
       }},
      {12, {}, [](frmAI& w) { EXPECT_EQ(w.chk(19)->checkState(), Qt::Checked); }},
      {13, [](frmAI& w) { w.hsc(17)->setValue(1000); },
       [](frmAI& w) {
         // 1000 does not lie above the threshold, so the slider goes to the high value. Bookmark
         // 15 starts at 1001 and shows the low side.
         EXPECT_EQ(w.hsc(17)->value(), 1030);
         EXPECT_TRUE(w.cmd(4)->isEnabled());
       }},
      // Leaving the driver page asks about the new bump order and the character change; No discards both.
      {14,
       [this](frmAI&) {
         // Two questions are coming, and each takes one scripted answer.
         dialogs_->AnswerNo();
         dialogs_->AnswerNo();
       },
       [this](frmAI& w) {
         EXPECT_EQ(Kinds(), (QList{Shown::YesNo, Shown::YesNo}));
         EXPECT_EQ(Tabs(w, {0}), QList{0});
         EXPECT_FALSE(w.cmd(4)->isEnabled());
       }},
      {15, [](frmAI& w) { w.hsc(19)->setValue(1001); },
       [](frmAI& w) {
         EXPECT_EQ(w.hsc(19)->value(), 950);
         EXPECT_TRUE(w.cmd(4)->isEnabled());
       }},
      {16,
       {},
       [](frmAI& w) {
         // The edit made by 15 is now in the working copy: the save button is off again, and the
         // changed flag makes the next driver file choice ask about it.
         EXPECT_TRUE(w.saving.DriverFileChanged);
         EXPECT_FALSE(w.cmd(4)->isEnabled());
       }},
      // "Get File..." of the driver file: the leaving sequence's question, then the picker, cancelled.
      {17,
       [this](frmAI&) {
         dialogs_->AnswerNo();
         // An empty path stands for a cancelled picker, so the driver file stays the same for the
         // cases that follow.
         dialogs_->PickFile(QString());
       },
       [this](frmAI&) {
         ASSERT_EQ(Kinds(), (QList{Shown::YesNo, Shown::Picker}));
         EXPECT_EQ(dialogs_->shown()[1].pattern, QStringLiteral("driver.ini;driver_*.ini"));
       }},
      {18,
       {},
       [](frmAI& w) {
         EXPECT_EQ(Tabs(w, {0, 1, 8, 18}), (QList{0, 0, 0, 0}));
       }},
      {19,
       {},
       [](frmAI& w) {
         EXPECT_EQ(Tabs(w, {8, 10}), (QList{1, 2}));
       }},
      {20,
       {},
       [](frmAI& w) {
         EXPECT_EQ(Tabs(w, {1, 9}), (QList{3, 2}));
       }},
      {21, {}, [](frmAI& w) { EXPECT_EQ(Tabs(w, {1}), QList{2}); }},
      {22, {}, competence(10, " This Value is Within the Recommended Range. ")},
      {23, {}, competence(5, " This Value is Lower than Recommended! ")},
      {24, {}, competence(3, " This Value is Too Low to be Realistic! ")},
      // Leaving the AI pages asks about the Lock Brakes change; No puts the file's value back.
      {25, [this](frmAI&) { dialogs_->AnswerNo(); },
       [this](frmAI& w) {
         EXPECT_EQ(dialogs_->Texts(), QStringList{saving::SaveAIChangesQuestion});
         // Bookmark 24 left the slider at 3. Any other value shows that the No brought the file's
         // value back.
         EXPECT_NE(w.hsc(0)->value(), 3);
         EXPECT_EQ(w.chk(0)->checkState(), Qt::Unchecked);
         EXPECT_EQ(w.chk(1)->checkState(), Qt::Checked);
         EXPECT_EQ(Tabs(w, {0, 4}), (QList{2, 2}));
       }},
      {26, {}, [](frmAI& w) { EXPECT_EQ(w.chk(1)->checkState(), Qt::Unchecked); }},
      {27, {}, [](frmAI& w) { EXPECT_EQ(w.chk(1)->checkState(), Qt::Checked); }},
      {28, {}, [](frmAI& w) { EXPECT_EQ(w.chk(0)->checkState(), Qt::Checked); }},
      {29,
       {},
       [](frmAI& w) {
         EXPECT_EQ(Tabs(w, {0, 1, 2}), (QList{0, 4, 1}));
       }},
      {30, [](frmAI& w) { w.hsc(29)->setValue(50); },
       [](frmAI& w) {
         // 50 lies below the threshold, so the toggle goes up to 60. When 30 runs again after the
         // save it starts from 60 and goes down to 3.
         EXPECT_EQ(w.hsc(29)->value(), 60);
         EXPECT_TRUE(w.cmd(10)->isEnabled());
       }},
      // The pages already show: no tab changes, so the pending change brings no question.
      {29, [&](frmAI& w) { snapshot = Snapshot(w); }, [&](frmAI& w) { EXPECT_EQ(Snapshot(w), snapshot); }},
      {31, [this](frmAI&) { dialogs_->AnswerYes(); },
       [this](frmAI& w) {
         EXPECT_EQ(dialogs_->Texts(), QStringList{saving::SaveAIChangesQuestion});
         EXPECT_EQ(Tabs(w, {0}), QList{2});
         // Yes saves the page into the working copy, which sets the flag and turns the save button
         // off. The No in case 25 discarded its change instead.
         EXPECT_TRUE(w.saving.AIFileChanged);
         EXPECT_FALSE(w.cmd(10)->isEnabled());
       }},
      {29,
       {},
       [](frmAI& w) {
         EXPECT_EQ(Tabs(w, {0, 1, 2}), (QList{0, 4, 1}));
       }},
      {30, {}, [](frmAI& w) { EXPECT_EQ(w.hsc(29)->value(), 3); }},
      {32, [](frmAI& w) { w.saving.AIFileChanged = false; },
       [](frmAI& w) {
         // The flag was cleared just before, so its being true comes from this bookmark saving the
         // edit left by the second run of 30.
         EXPECT_TRUE(w.saving.AIFileChanged);
         EXPECT_FALSE(w.cmd(10)->isEnabled());
       }},
      {33,
       {},
       [](frmAI& w) {
         EXPECT_EQ(Tabs(w, {0, 19}), (QList{3, 0}));
       }},
      {34, remember(9), other(9)},
      {35, remember(10), other(10)},
      {36, [](frmAI& w) { w.opt(8)->setChecked(true); },
       [](frmAI& w) {
         EXPECT_TRUE(w.opt(9)->isChecked());
         EXPECT_TRUE(w.cmd(178)->isEnabled());
       }},
      {36, {}, [](frmAI& w) { EXPECT_TRUE(w.opt(8)->isChecked()); }},
      {37, [](frmAI& w) { w.cbo(8)->setCurrentIndex(w.cbo(8)->count() - 2); },
       [](frmAI& w) {
         // With four formations, count() - 2 preselects index 2. That index is outside the choice,
         // so the result must be 0 or 1.
         EXPECT_EQ(w.cbo(8)->count(), 4);
         EXPECT_LT(w.cbo(8)->currentIndex(), 2);
       }},
      // Leaving Cars & Tracks offers the starting grid's new side and formation.
      {2, [this](frmAI&) { dialogs_->AnswerNo(); },
       [](frmAI& w) {
         EXPECT_EQ(Tabs(w, {0, 4}), (QList{2, 0}));
       }},
      {38,
       {},
       [](frmAI& w) {
         EXPECT_TRUE(w.opt(16)->isChecked());
         EXPECT_TRUE(w.cmd(181)->isEnabled());
       }},
      {39, [&](frmAI&) { dialogs_->PickFile(otherAI); },
       [&](frmAI& w) {
         EXPECT_EQ(Kinds(), QList{Shown::Picker});
         EXPECT_EQ(w.txt(7)->text(), otherAI);
         EXPECT_TRUE(w.cmd(184)->isEnabled());
       }},
      // The working copy holds the saved Problems & Failures change: the lesson asks first.
      {40, [this](frmAI&) { dialogs_->AnswerYes(); },
       [&](frmAI&) {
         // The flag set by bookmark 32 is what brings up the question here. The Yes lets the
         // picked file take the place of the working copy.
         EXPECT_EQ(dialogs_->Texts(), QStringList{ReplaceUncommittedQuestion(true)});
         EXPECT_TRUE(FromOtherFile(AIWorkingCopy));
       }},
      {41,
       {},
       [](frmAI& w) {
         EXPECT_EQ(w.chk(13)->checkState(), Qt::Checked);
         EXPECT_FALSE(StandardAIWorkingCopy.isEmpty());
       }},
      {42,
       {},
       [](frmAI& w) {
         EXPECT_EQ(w.chk(14)->checkState(), Qt::Checked);
         EXPECT_FALSE(StandardDriverWorkingCopy.isEmpty());
       }},
      {43,
       {},
       [](frmAI& w) {
         EXPECT_TRUE(w.opt(17)->isChecked());
         EXPECT_EQ(w.cbo(11)->count(), 27);
         EXPECT_EQ(w.cbo(11)->currentIndex(), 0);
       }},
      {46, remember(11), other(11)},
      {18,
       [&](frmAI& w) {
         styleBefore = DrivingStyleLabels(w);
         // The list is cleared before it is filled, so that its positions match those of the
         // sliders and thresholds in the next case.
         styleValues.clear();
         for (int i : DrivingStyleSliders()) styleValues << w.hsc(i)->value();
       },
       {}},
      {44,
       {},
       [&](frmAI& w) {
         // The thresholds stand in the order in which the catalogue lists the Driving Style
         // sliders. The size check below keeps the two lists in step and the indexing in range.
         const QList<int> thresholds = {10000, 40, 40, 700, 4000, 4000, 8000, 40, 40, 40};
         const QList<int> sliders = DrivingStyleSliders();
         ASSERT_EQ(sliders.size(), 10);
         // Every slider has crossed its threshold.
         for (int i = 0; i < 10; ++i)
           EXPECT_NE(styleValues[i] > thresholds[i], w.hsc(sliders[i])->value() > thresholds[i]) << sliders[i];
         EXPECT_TRUE(w.cmd(catalogue::Info(catalogue::Group::DrivingStyle).save)->isEnabled());
         EXPECT_NE(DrivingStyleLabels(w), styleBefore);
       }},
      {45, {}, [&](frmAI& w) { ExpectSameValues(DrivingStyleLabels(w), styleBefore); }},
      // "Get File..." of the AI file: the pending Driving Style page, the commit question, the picker.
      {47,
       [this](frmAI&) {
         // The first No discards the edits of bookmark 44, the second declines the commit, and the
         // empty path cancels the picker. The answers are used in that order.
         dialogs_->AnswerNo();
         dialogs_->AnswerNo();
         dialogs_->PickFile(QString());
       },
       [this](frmAI&) {
         ASSERT_EQ(Kinds(), (QList{Shown::YesNo, Shown::YesNo, Shown::Picker}));
         EXPECT_EQ(dialogs_->shown()[2].pattern, QStringLiteral("orvo_ai.ini;ai_*.ini"));
       }},
      {48, [](frmAI& w) { w.chk(13)->setChecked(false); },
       [](frmAI& w) { EXPECT_EQ(w.chk(13)->checkState(), Qt::Checked); }},
      // Bookmark 19 leaves Behaviour on Driving Line; 49 brings back its General page with Driving Style.
      {19, {}, {}},
      {49,
       {},
       [](frmAI& w) {
         EXPECT_EQ(Tabs(w, {0, 1, 8, 18}), (QList{0, 0, 0, 0}));
         // isVisibleTo asks whether the slider would show if the window did, so a wrong tab page
         // is noticed even when the window is not on screen.
         EXPECT_TRUE(w.hsc(DrivingStyleSliders().first())->isVisibleTo(&w));
       }},
      {50,
       [&](frmAI& w) {
         combo = w.cbo(15)->currentIndex();
         // The bumped string is reused to carry the helmet selection as a number, because combo
         // already holds the one for cbo(15).
         bumped = QString::number(w.cbo(17)->currentIndex());
       },
       [&](frmAI& w) {
         ExpectOtherEntry(w.cbo(15), combo);
         EXPECT_EQ(w.cbo(16)->currentIndex(), 6);
         ExpectOtherEntry(w.cbo(17), bumped.toInt());
       }},
      {51,
       {},
       [](frmAI& w) {
         // The expected names are read from the same entry that the table's placeholders refer to,
         // so the test follows a change of that person.
         const defaults::InventedPerson* p = defaults::FindInventedPerson("assistant-demodriver");
         ASSERT_NE(p, nullptr);
         EXPECT_EQ(w.txt(8)->text().toStdString(), p->first_name);
         EXPECT_EQ(w.txt(9)->text().toStdString(), p->last_name);
         EXPECT_EQ(w.txt(10)->text().toStdString(), p->home_town);
         EXPECT_TRUE(w.cmd(187)->isEnabled());
       }},
      {52, remember(14), other(14)},
      {53, remember(20), other(20)},
      {54, remember(19), other(19)},
      {55, remember(18), other(18)},
      {56, remember(13), other(13)},
      {57, {}, [](frmAI& w) { EXPECT_TRUE(w.opt(19)->isChecked()); }},
      {58, {}, [](frmAI& w) { EXPECT_TRUE(w.opt(18)->isChecked()); }},
  };
  QSet<int> fired;
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.bookmark);
    dialogs_->Clear();
    if (c.before) c.before(w);
    // The second Clear drops boxes recorded by the preparation. It has to leave the scripted
    // answers in place, since the bookmark is about to use them.
    dialogs_->Clear();
    Agent1_Bookmark(w, c.bookmark);
    if (c.check) c.check(w);
    // These bookmarks open a box in at least one of their cases and check it there. For the others
    // a box is an error.
    static const QSet<int> asking = {2, 14, 17, 25, 31, 39, 40, 47};
    if (!asking.contains(c.bookmark)) noBox();
    fired.insert(c.bookmark);
  }
  // The list also fires 0 and 59, so the test asks for each number by name instead of comparing a
  // count.
  for (int n = 2; n <= 58; ++n) EXPECT_TRUE(fired.contains(n)) << n;
}

TEST_F(BookmarkWindow, BumpedDriverEndsSixPlacesUpAtSevenToEleven) {
  frmAI& w = Load();
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    ScriptRnd({R(k, 5)});
    Agent1_Bookmark(w, 10);
    // The five draws give rows 13 to 17, and six places up give rows 7 to 11. Earlier rounds have
    // already changed the order, so the driver is followed by its text and not by its starting
    // place.
    ASSERT_EQ(w.lst(0)->currentRow(), 12 + k);
    const QString driver = w.lst(0)->currentItem()->text();
    Agent1_Bookmark(w, 11);
    EXPECT_EQ(w.lst(0)->currentRow(), 6 + k);
    EXPECT_EQ(w.lst(0)->item(6 + k)->text(), driver);
  }
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

// The file-like panel applies over the target's working copy only when the
// user agrees to lose what is not yet committed.
TEST_F(BookmarkWindow, ApplyingAFileAsksFirstWhenTheTargetHoldsUncommittedChanges) {
  // ChangedFlag stands for a change already saved in the working copy but not committed.
  // SaveEnabled stands for an edit still on the page with its save button lit. Both must bring the
  // question.
  enum class Pending { Nothing, ChangedFlag, SaveEnabled };
  struct Case {
    bool ai;
    Pending pending;
    bool yes;
  };
  for (const Case& c : {Case{true, Pending::ChangedFlag, false}, Case{true, Pending::ChangedFlag, true},
                        Case{true, Pending::SaveEnabled, false}, Case{true, Pending::Nothing, false},
                        Case{false, Pending::ChangedFlag, false}, Case{false, Pending::SaveEnabled, false},
                        Case{false, Pending::Nothing, false}}) {
    // The three parts form one number: an AI case with an unsaved edit and the answer No shows as
    // 120.
    SCOPED_TRACE(int(c.ai) * 100 + int(c.pending) * 10 + c.yes);
    frmAI& w = Load();
    const QString copy = c.ai ? AIWorkingCopy : DriverWorkingCopy;
    const QString source = c.ai ? OtherFile(QStringLiteral("ai_other.ini"), AIFilePath)
                                : OtherFile(QStringLiteral("driver_other.ini"), DriverFilePath);
    // Option 14 makes the AI file the target and option 15 the driver file. It is chosen before
    // bookmark 38 opens the panel.
    w.opt(c.ai ? 14 : 15)->setChecked(true);
    Agent1_Bookmark(w, 38);
    // The path is written straight into the box, which leaves the picker of bookmark 39 out of
    // this test.
    w.txt(7)->setText(source);
    // Both branches are bool members, so the conditional is an lvalue and can be assigned to.
    if (c.pending == Pending::ChangedFlag) (c.ai ? w.saving.AIFileChanged : w.saving.DriverFileChanged) = true;
    if (c.pending == Pending::SaveEnabled) {
      const int slider = c.ai ? 29 : 17;
      w.hsc(slider)->setValue(w.hsc(slider)->value() + 1);
      // At its maximum the slider would not move and nothing would be pending, so this stops the
      // case from going on without its precondition.
      ASSERT_TRUE(w.cmd(c.ai ? 10 : 4)->isEnabled());
    }
    const QByteArray before = testsupport::ReadBytes(copy);
    const bool asks = c.pending != Pending::Nothing;
    if (asks) c.yes ? dialogs_->AnswerYes() : dialogs_->AnswerNo();
    dialogs_->Clear();
    Agent1_Bookmark(w, 40);
    EXPECT_EQ(dialogs_->Texts(), asks ? QStringList{ReplaceUncommittedQuestion(c.ai)} : QStringList{});
    const bool applied = !asks || c.yes;
    EXPECT_EQ(FromOtherFile(copy), applied);
    // Refusing must leave the working copy the same byte for byte, not merely without the marker.
    if (!applied) EXPECT_EQ(testsupport::ReadBytes(copy), before);
    if (c.pending == Pending::SaveEnabled) EXPECT_TRUE(w.cmd(c.ai ? 10 : 4)->isEnabled()) << "the edit is still there";
    // The flags and pending edits are cleared so that closing does not ask about them and use up
    // the one Yes meant for shutting down.
    w.saving.AIFileChanged = w.saving.DriverFileChanged = false;
    saving::ClearPendingChanges(w, FileKind::AI | FileKind::Driver);
    dialogs_->AnswerYes();  // shut down
    EXPECT_TRUE(w.close());
    // The window is destroyed here, so the next Load starts again with a new one and no state
    // carries over between cases.
    window.reset();
  }
}

TEST_F(BookmarkWindow, StandardDrivingStyleShowsUntilItsSentenceEnds) {
  frmAI& w = Load();
  agent->ShowCharacter();
  Agent1_Bookmark(w, 41);  // the current AI file becomes the standard file
  // This moves the Driving Style sliders away from the values just kept as the standard file, so
  // the two sets of labels can be told apart.
  Agent1_Bookmark(w, 44);
  const QStringList current = DrivingStyleLabels(w);
  QStringList atBookmark;
  // Qt runs slots in the order they were connected. The window's handler was connected during
  // loading, so the labels are read after bookmark 45 has changed them.
  QObject::connect(agent, &AssistantAgent::Bookmark, agent, [&](int) { atBookmark = DrivingStyleLabels(w); });
  agent->Speak(QStringLiteral("These are the standard file's\\mrk=45\\ values."));
  QElapsedTimer t;
  t.start();
  while (!agent->Idle() && t.elapsed() < 5000) QTest::qWait(1);
  // An empty list would mean that the bookmark did not fire, and the comparison after it would
  // then pass for the wrong reason.
  ASSERT_FALSE(atBookmark.isEmpty());
  EXPECT_NE(atBookmark, current);
  // The edited values are back without a further bookmark, so it is the end of the sentence that
  // restores them.
  EXPECT_EQ(DrivingStyleLabels(w), current);
  EXPECT_TRUE(dialogs_->shown().isEmpty());
}

TEST_F(BookmarkWindow, NoSecondFileChoiceWhileABoxOrPickerIsOpen) {
  // Each guarded bookmark arriving while the picker of 39 waits, or while the
  // save question of 31 waits, is skipped; one that opens nothing still runs.
  for (int guarded : {17, 39, 40, 47}) {
    for (int opener : {39, 31}) {
      // The trace joins both numbers: 17 arriving during 39 shows as 1739.
      SCOPED_TRACE(guarded * 100 + opener);
      frmAI& w = Load();
      web::SelectMainPage(w, false);
      w.opt(14)->setChecked(true);
      Agent1_Bookmark(w, 38);
      if (opener == 31) {
        // Bookmark 31 opens a box only when it leaves a page with a pending edit, so one slider
        // step is made first. The No then throws it away.
        w.hsc(29)->setValue(w.hsc(29)->value() + 1);
        dialogs_->AnswerNo();
      } else {
        dialogs_->PickFile(QString());
      }
      // Bookmark 48 checks this box. Clearing it first makes the later check proof that 48 ran
      // while the other box was waiting.
      w.chk(13)->setChecked(false);
      // The guarded bookmark and 48 arrive one after the other during the same wait, so skipping
      // the first must not block the second.
      Dialogs().whileOpen = [&] {
        Agent1_Bookmark(w, guarded);
        Agent1_Bookmark(w, 48);
      };
      dialogs_->Clear();
      Agent1_Bookmark(w, opener);
      // Exactly one entry, the opener's own, shows that the guarded bookmark opened nothing and
      // was not kept for later.
      EXPECT_EQ(Kinds(), QList{opener == 31 ? Shown::YesNo : Shown::Picker});
      EXPECT_EQ(w.chk(13)->checkState(), Qt::Checked);
      // Once the box is answered the bookmark works again.
      if (guarded == 39) {
        // A fresh answer is queued because the earlier one was used by the opener. The record is
        // then cleared so that just the new picker is counted.
        dialogs_->PickFile(QString());
        dialogs_->Clear();
        Agent1_Bookmark(w, 39);
        EXPECT_EQ(Kinds(), QList{Shown::Picker});
      }
      dialogs_->AnswerYes();  // shut down
      EXPECT_TRUE(w.close());
      window.reset();
    }
  }
}

}  // namespace
}  // namespace tavrin::assistant
