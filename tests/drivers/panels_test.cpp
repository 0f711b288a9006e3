// The Driver Profiles page's panels on the real window: a Drivertype and
// "Like Driver" for one driver and for all, No, an emptied list, a new driver
// in a slot with both teams renumbered, the typing rules, and failed writes.
#include <QApplication>
#include <QClipboard>
#include <QSet>

#include "driverpage_fixture.h"
#include "drivers/drivertables.h"
#include "platform/files.h"

namespace driverstest {
namespace {

using namespace tavrin::drivers;

class PanelsTest : public DriverPageTest {
 protected:
  frmAI& OpenPanels() {
    frmAI& w = Open();
    testsupport::ClickTab(w.tabDrivers(0), 2);
    testsupport::ClickTab(w.tabDrivers(4), 1);
    return w;
  }
  QStringList Ratings(int driver) const {
    QStringList out;
    for (const char* key : drivers::kDriverRatings) out.append(Copy(driver, key));
    return out;
  }
  QStringList Others(int driver) const {
    QStringList out;
    for (const char* key : {"first_name", "last_name", "home_town", "team_number", "team_order", "car_number",
                            "nationality", "helmet_color", "bump_order", "smoothness", "photo"})
      out.append(Copy(driver, key));
    return out;
  }
  QString Name(frmAI& w, int driver) const { return w.drivers.DriverNames[driver - 1]; }
};

TEST_F(PanelsTest, TheWindowOpensWithLikeDriverAndTheFirstDrivertype) {
  frmAI& w = OpenPanels();
  EXPECT_TRUE(w.opt(19)->isChecked());
  EXPECT_TRUE(w.cbo(18)->isVisible());
  EXPECT_FALSE(w.cbo(13)->isVisible());
  EXPECT_EQ(w.cbo(18)->geometry(), w.cbo(13)->geometry());
  EXPECT_EQ(w.lbl(680)->text(), LoadResString(137));
  EXPECT_EQ(w.cbo(13)->count(), 27);
  EXPECT_FALSE(w.cmd(187)->isEnabled());
  EXPECT_EQ(w.cbo(12)->count(), 19);
  // Hints by option and tick; Like Drivertype starts again on the first entry.
  testsupport::Click(w.chk(21));
  EXPECT_EQ(w.lbl(680)->text(), LoadResString(197));
  testsupport::Click(w.opt(18));
  EXPECT_EQ(w.lbl(680)->text(), LoadResString(198));
  ASSERT_TRUE(testsupport::Choose(w.cbo(13), QStringLiteral(" Slow, Cautious, Low Reliability")));
  testsupport::Click(w.opt(19));
  testsupport::Click(w.opt(18));
  EXPECT_EQ(w.cbo(13)->currentText(), " Fast, Aggressive, High Reliability");
  testsupport::Click(w.chk(21));
  EXPECT_EQ(w.lbl(680)->text(), LoadResString(138));
}

TEST_F(PanelsTest, LikeDriverCopiesTheRatingsIntoOneDriverAfterYes) {
  frmAI& w = OpenPanels();
  ASSERT_TRUE(testsupport::Choose(w.cbo(12), Name(w, 3)));
  ASSERT_TRUE(testsupport::Choose(w.cbo(18), Name(w, 5)));
  const QByteArray before = CopyBytes();
  dialogs_->AnswerNo();
  testsupport::Click(w.cmd(183));
  EXPECT_EQ(Texts(), LoadResString(190) + Name(w, 3) + "?");
  EXPECT_EQ(CopyBytes(), before);
  EXPECT_FALSE(w.saving.DriverFileChanged);

  const QStringList others = Others(3);
  dialogs_->AnswerYes();
  testsupport::Click(w.cmd(183));
  EXPECT_EQ(Ratings(3), Ratings(5));
  EXPECT_EQ(Others(3), others);
  EXPECT_TRUE(w.saving.DriverFileChanged);
  QList<KeyLine> copied;
  for (const char* key : drivers::kDriverRatings) copied.append({3, key, Copy(5, key).toLatin1()});
  EXPECT_EQ(CopyBytes(), WithKeyLines(before, copied));
}

TEST_F(PanelsTest, ADrivertypeToAllDriversEachWithItsOwnDraws) {
  frmAI& w = OpenPanels();
  testsupport::Click(w.opt(18));
  testsupport::Click(w.chk(21));
  ASSERT_TRUE(testsupport::Choose(w.cbo(13), QStringLiteral(" Slow, Cautious, Low Reliability")));
  QList<QStringList> others;
  for (int n = 1; n <= 19; ++n) others.append(Others(n));
  const QByteArray before = CopyBytes();
  dialogs_->AnswerYes();
  testsupport::Click(w.cmd(183));
  EXPECT_EQ(Texts(), LoadResString(199));
  QSet<QString> quickness;
  for (int n = 1; n <= 19; ++n) {
    EXPECT_EQ(Copy(n, "qualifying"), "0.990000");
    EXPECT_EQ(Copy(n, "hype"), "0.985000");
    const double aggression = Copy(n, "aggression").toDouble();
    EXPECT_TRUE(aggression >= 0.98 && aggression <= 1.0) << aggression;
    EXPECT_EQ(Others(n), others[n - 1]);
    quickness.insert(Copy(n, "quickness"));
  }
  EXPECT_GT(quickness.size(), 15);
  // Every driver's twenty ratings rewritten, nothing else.
  EXPECT_EQ(CopyBytes(), WithKeyLines(before, PresentLines(AllDrivers(), drivers::kDriverRatings)));
  // The shown driver's page shows the new values.
  EXPECT_EQ(w.hsc(20)->value(), 990);
}

TEST_F(PanelsTest, LikeDriverToAllAndAnEmptiedListThatAppliesNothing) {
  frmAI& w = OpenPanels();
  testsupport::Click(w.chk(21));
  ASSERT_TRUE(testsupport::Choose(w.cbo(18), Name(w, 7)));
  const QStringList source = Ratings(7);
  const QByteArray original = CopyBytes();
  dialogs_->AnswerYes();
  testsupport::Click(w.cmd(183));
  for (int n = 1; n <= 19; ++n) EXPECT_EQ(Ratings(n), source) << n;
  QList<KeyLine> copied;
  for (int n = 1; n <= 19; ++n)
    for (int k = 0; k < 20; ++k) copied.append({n, drivers::kDriverRatings[size_t(k)], source[k].toLatin1()});
  EXPECT_EQ(CopyBytes(), WithKeyLines(original, copied));

  const QByteArray bytes = CopyBytes();
  testsupport::Click(w.opt(18));
  w.cbo(13)->setCurrentIndex(-1);  // as the Delete key leaves it
  testsupport::Click(w.cmd(183));
  EXPECT_EQ(dialogs_->Texts().size(), 1);  // not even asked
  EXPECT_EQ(CopyBytes(), bytes);
}

// Leaving the driver tab settles the page's edits; a panel that writes while
// some are pending (reached from code) offers them first, and the reload
// after its write shows the new ratings rather than writing the old ones back.
TEST_F(PanelsTest, PendingPageEditsAreOfferedBeforeThePanelWrites) {
  frmAI& w = Open();
  Show(w, 4);
  ASSERT_TRUE(testsupport::Choose(w.cbo(12), Name(w, 4)));
  w.opt(18)->setChecked(true);
  const QByteArray before = CopyBytes();
  testsupport::DragTo(w.hsc(17), 1035);
  dialogs_->AnswerYes();  // the overwrite
  dialogs_->AnswerNo();   // the page's edit
  w.cmd(183)->click();
  ASSERT_EQ(dialogs_->Texts(), QStringList({LoadResString(190) + Name(w, 4) + "?", DetailsQuestion(Name(w, 4))}));
  const double aggression = Copy(4, "aggression").toDouble();
  EXPECT_TRUE(aggression >= 1.02 && aggression <= 1.04) << aggression;  // the Drivertype's, not 1.035
  EXPECT_EQ(Copy(4, "hype"), "1.002000");
  EXPECT_EQ(w.hsc(17)->value(), std::lround(aggression * 1000));
  EXPECT_FALSE(w.cmd(4)->isEnabled());
  EXPECT_EQ(CopyBytes(), WithKeyLines(before, PresentLines({4}, drivers::kDriverRatings)));
}

TEST_F(PanelsTest, ANewDriverReplacesTheSlotAndBothTeamsAreRenumbered) {
  frmAI& w = OpenPanels();
  // Slot 2 (team 0) becomes a Ferrari (team 4) driver.
  ASSERT_EQ(Copy(2, "team_number"), "0");
  ASSERT_TRUE(testsupport::Choose(w.cbo(12), Name(w, 2)));
  testsupport::TypeInto(w.txt(8), QStringLiteral(" Ann-e1'"));  // "-" and "1" never arrive
  EXPECT_EQ(w.txt(8)->text(), " Anne'");
  EXPECT_FALSE(w.cmd(187)->isEnabled());
  testsupport::TypeInto(w.txt(9), QStringLiteral("O'Dara"));
  testsupport::TypeInto(w.txt(10), QStringLiteral("Port Alva, Esk"));
  EXPECT_TRUE(w.cmd(187)->isEnabled());
  ASSERT_TRUE(testsupport::Choose(w.cbo(15), QStringLiteral("Ferrari")));
  testsupport::Click(w.chk(18));
  EXPECT_FALSE(w.cbo(14)->isEnabled());
  const QString replaced = Name(w, 2);
  const QByteArray before = CopyBytes();
  QList<int> teams, orders;
  for (int n = 1; n <= 19; ++n) {
    teams.append(Copy(n, "team_number").toInt());
    orders.append(Copy(n, "team_order").toInt());
  }
  const QStringList kept = {Copy(2, "car_number"), Copy(2, "bump_order"), Copy(2, "photo"), Copy(2, "smoothness")};
  dialogs_->AnswerYes();
  testsupport::Click(w.cmd(187));
  EXPECT_EQ(Texts(), LoadResString(142) + replaced + " with Anne' O'Dara?");
  EXPECT_EQ(Copy(2, "first_name"), "Anne'");  // trimmed when saved
  EXPECT_EQ(Copy(2, "last_name"), "O'Dara");
  EXPECT_EQ(Copy(2, "home_town"), "Port Alva, Esk");
  EXPECT_EQ(Copy(2, "team_number"), "4");
  EXPECT_EQ(QStringList({Copy(2, "car_number"), Copy(2, "bump_order"), Copy(2, "photo"), Copy(2, "smoothness")}), kept);
  for (int team : {0, 4}) {
    int order = 1;
    for (int n = 1; n <= 19; ++n)
      if (Copy(n, "team_number") == QString::number(team)) {
        EXPECT_EQ(Copy(n, "team_order"), QString::number(order++)) << team << " " << n;
      }
  }
  EXPECT_TRUE(w.saving.DriverFileChanged);
  // The identity, the Drivertype's ratings, and the changed places of both teams; nothing else.
  QList<KeyLine> lines = {{2, "first_name", "Anne'"},
                          {2, "last_name", "O'Dara"},
                          {2, "team_number", "4"},
                          {2, "nationality", Copy(2, "nationality").toLatin1()},
                          {2, "helmet_color", Copy(2, "helmet_color").toLatin1()},
                          {2, "home_town", "Port Alva, Esk"}};
  lines += PresentLines({2}, drivers::kDriverRatings);
  teams[1] = 4;
  for (int team : {0, 4}) {
    int order = 1;
    for (int n = 1; n <= 19; ++n)
      if (teams[n - 1] == team && orders[n - 1] != order++)
        lines.append({n, "team_order", QByteArray::number(order - 1)});
  }
  EXPECT_EQ(CopyBytes(), WithKeyLines(before, lines));
  EXPECT_TRUE(w.drivers.DriverNames.contains("Anne' O'Dara"));
  EXPECT_GE(w.cbo(18)->findText("Anne' O'Dara"), 0);
  // The panel is back to its first state.
  EXPECT_TRUE(w.txt(8)->text().isEmpty());
  EXPECT_TRUE(w.txt(10)->text().isEmpty());
  EXPECT_FALSE(w.cmd(187)->isEnabled());
  EXPECT_FALSE(w.chk(18)->isChecked());
  EXPECT_TRUE(w.cbo(14)->isEnabled());
  EXPECT_EQ(w.cbo(15)->currentIndex(), 0);
  EXPECT_EQ(w.cbo(12)->currentIndex(), 0);
}

// Another driver's team that is no number stops each renumbering at him, with
// one critical box naming him and the file; the new driver is still written,
// and the drivers before him keep their new places.
TEST_F(PanelsTest, ANewDriverIsWrittenWhenAnotherDriversTeamIsUnreadable) {
  SetSimValue(5, "team_number", "abc");
  frmAI& w = OpenPanels();
  dialogs_->Clear();
  const QString broken = Name(w, 5);
  ASSERT_TRUE(testsupport::Choose(w.cbo(12), Name(w, 2)));
  testsupport::TypeInto(w.txt(8), QStringLiteral("Anne"));
  testsupport::TypeInto(w.txt(9), QStringLiteral("Dara"));
  testsupport::TypeInto(w.txt(10), QStringLiteral("Esk"));
  ASSERT_TRUE(testsupport::Choose(w.cbo(15), QStringLiteral("Ferrari")));
  QStringList ordersAfter;
  for (int n = 6; n <= 19; ++n) ordersAfter.append(Copy(n, "team_order"));
  const QString replaced = Name(w, 2);
  dialogs_->AnswerYes();
  testsupport::Click(w.cmd(187));
  ASSERT_EQ(dialogs_->shown().size(), 2) << Texts().toStdString();
  EXPECT_EQ(dialogs_->shown()[1].text,
            testsupport::WithPath("13 Type mismatch (team_number of " + broken + ", driver_5)", DriverWorkingCopy));
  EXPECT_EQ(dialogs_->shown()[1].icon, platform::dialogs::Icon::Critical);
  EXPECT_EQ(QStringList({Copy(2, "first_name"), Copy(2, "last_name"), Copy(2, "team_number")}),
            QStringList({"Anne", "Dara", "4"}));
  EXPECT_EQ(Copy(5, "team_number"), "abc");
  int ferrari = 1;
  for (int n = 1; n < 5; ++n)
    if (Copy(n, "team_number") == "4") {
      EXPECT_EQ(Copy(n, "team_order"), QString::number(ferrari++)) << n;
    }
  QStringList after;
  for (int n = 6; n <= 19; ++n) after.append(Copy(n, "team_order"));
  EXPECT_EQ(after, ordersAfter);
  EXPECT_TRUE(w.saving.DriverFileChanged);
  EXPECT_TRUE(w.drivers.DriverNames.contains("Anne Dara"));
  EXPECT_NE(Name(w, 2), replaced);
}

TEST_F(PanelsTest, PastedTextFollowsTheTypingRules) {
  frmAI& w = OpenPanels();
  for (const QString& bad :
       {QStringLiteral("Ab1"), QStringLiteral("A;b"), QStringLiteral("A\nb"), QStringLiteral("Ab-c")}) {
    QApplication::clipboard()->setText(bad);
    w.txt(8)->setFocus();
    w.txt(8)->paste();
    EXPECT_TRUE(w.txt(8)->text().isEmpty()) << bad.toStdString();
  }
  QApplication::clipboard()->setText(QStringLiteral("Sea, Town"));
  w.txt(10)->paste();
  EXPECT_EQ(w.txt(10)->text(), "Sea, Town");
  w.txt(9)->paste();  // "," is no name character
  EXPECT_TRUE(w.txt(9)->text().isEmpty());
}

TEST_F(PanelsTest, AFailedWriteWritesNothingAndMarksNothing) {
  frmAI& w = OpenPanels();
  testsupport::Click(w.chk(21));
  const QByteArray before = CopyBytes();
  platform::files::SetReadOnly(DriverWorkingCopy, true);
  dialogs_->AnswerYes();
  testsupport::Click(w.cmd(183));
  EXPECT_EQ(dialogs_->Texts(), QStringList({LoadResString(199), testsupport::WithPath(UnableToWriteText, DriverWorkingCopy)}));
  EXPECT_EQ(CopyBytes(), before);
  EXPECT_FALSE(w.saving.DriverFileChanged);
  platform::files::SetReadOnly(DriverWorkingCopy, false);
}

// The working copy refuses its replacement (the temporary file is written,
// the rename fails) from the given write on.
class RefusedReplacement {
 public:
  explicit RefusedReplacement(int from) {
    platform::files::SetFaultRule([this, from](platform::files::Op op, const QString& path) {
      return op == platform::files::Op::Rename && path == DriverWorkingCopy && ++count_ >= from;
    });
  }
  ~RefusedReplacement() { platform::files::SetFaultRule({}); }

 private:
  int count_ = 0;
};

TEST_F(PanelsTest, ANewDriverThatCannotBeWrittenKeepsTheFileAndThePanel) {
  frmAI& w = OpenPanels();
  ASSERT_TRUE(testsupport::Choose(w.cbo(12), Name(w, 2)));
  testsupport::TypeInto(w.txt(8), QStringLiteral("Anne"));
  testsupport::TypeInto(w.txt(9), QStringLiteral("Dara"));
  testsupport::TypeInto(w.txt(10), QStringLiteral("Esk"));
  ASSERT_TRUE(testsupport::Choose(w.cbo(15), QStringLiteral("Ferrari")));
  const QStringList names = w.drivers.DriverNames;
  const QByteArray before = CopyBytes();
  RefusedReplacement refused(1);
  dialogs_->AnswerYes();
  testsupport::Click(w.cmd(187));
  EXPECT_EQ(dialogs_->Texts(), QStringList({LoadResString(142) + Name(w, 2) + " with Anne Dara?", testsupport::WithPath(UnableToWriteText, DriverWorkingCopy)}));
  EXPECT_EQ(CopyBytes(), before);
  EXPECT_FALSE(w.saving.DriverFileChanged);
  EXPECT_EQ(w.drivers.DriverNames, names);
  // The panel keeps what it was to save, and Save stays for another try.
  EXPECT_EQ(QStringList({w.txt(8)->text(), w.txt(9)->text(), w.txt(10)->text()}), QStringList({"Anne", "Dara", "Esk"}));
  EXPECT_EQ(w.cbo(15)->currentText(), "Ferrari");
  EXPECT_EQ(w.cbo(12)->currentText(), Name(w, 2));
  EXPECT_TRUE(w.cmd(187)->isEnabled());
}

// Overwriting one driver while the page has a pending edit: the edit is
// written first, then the ratings. A refused write stops there with one
// message; the driver file counts as changed only if the first write landed,
// and an edit that did not land keeps its Save button.
struct RefusedOverwriteCase {
  int refusedFrom;
  bool editWritten;
};

class RefusedOverwriteTest : public PanelsTest, public ::testing::WithParamInterface<RefusedOverwriteCase> {};

TEST_P(RefusedOverwriteTest, StopsAtTheRefusedWriteWithOneMessage) {
  const RefusedOverwriteCase& c = GetParam();
  frmAI& w = Open();
  Show(w, 4);
  ASSERT_TRUE(testsupport::Choose(w.cbo(12), Name(w, 4)));
  ASSERT_TRUE(testsupport::Choose(w.cbo(18), Name(w, 5)));
  testsupport::DragTo(w.hsc(17), 1035);
  const QStringList ratings = Ratings(4);
  const QByteArray before = CopyBytes();
  RefusedReplacement refused(c.refusedFrom);
  dialogs_->AnswerYes();  // the overwrite
  dialogs_->AnswerYes();  // the page's edit
  w.cmd(183)->click();
  EXPECT_EQ(dialogs_->Texts(),
            QStringList({LoadResString(190) + Name(w, 4) + "?", DetailsQuestion(Name(w, 4)), testsupport::WithPath(UnableToWriteText, DriverWorkingCopy)}));
  EXPECT_EQ(w.saving.DriverFileChanged, c.editWritten);
  EXPECT_EQ(w.cmd(4)->isEnabled(), !c.editWritten);
  EXPECT_EQ(w.hsc(17)->value(), 1035);
  if (c.editWritten) {
    const char* character[] = {"aggression", "alertness",           "experience", "qualifying",
                               "quickness",  "global_hype_scaling", "hype"};
    EXPECT_EQ(Copy(4, "aggression"), "1.035000");
    EXPECT_EQ(CopyBytes(), WithKeyLines(before, PresentLines({4}, character)));
  } else {
    EXPECT_EQ(CopyBytes(), before);
  }
  EXPECT_NE(Ratings(4), Ratings(5));
  EXPECT_EQ(Ratings(4).mid(7), ratings.mid(7));  // the chances stay as they were
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedOverwriteTest,
                         ::testing::Values(RefusedOverwriteCase{1, false}, RefusedOverwriteCase{2, true}));

}  // namespace
}  // namespace driverstest
