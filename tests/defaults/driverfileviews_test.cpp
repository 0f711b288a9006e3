// The viewer's text and tree of the default driver file: texts, counts,
// order, and how they relate to a newly written file.
#include "defaults/driverfileviews.h"

#include <gtest/gtest.h>

#include <QSet>

#include "app/mousepointer.h"
#include "defaults/defaultdriverfile.h"
#include "driverexpected.h"
#include "files/defaultviews.h"

namespace {

using namespace tavrin::defaults;

// Joining puts a line end between lines and none after the last, so 634 lines carry 633 line ends.
// Latin-1 turns each byte into one character.
QString NewFileText() { return QString::fromLatin1(NewDriverFileLines().join("\r\n")); }

// The panel starts with foreign text and the pointer as an hourglass, so the checks for replaced
// text and the default pointer can't pass on the starting state.
TEST(DefaultDriverFileTextView, IsTheNewFileWithoutItsLastLineEnd) {
  ViewerTextPanel panel;
  panel.text = QStringLiteral("another file's text\r\n");
  tavrin::SetScreenPointer(tavrin::ScreenPointer::Hourglass);
  tavrin::files::ShowDefaultDriverFileText(panel);
  EXPECT_EQ(panel.text, NewFileText()) << "the box's former text is replaced";
  // Blank lines count as pieces too. A line end after the last line would add an empty piece and
  // make it 635.
  EXPECT_EQ(panel.text.split(QStringLiteral("\r\n")).size(), 634);
  EXPECT_TRUE(panel.text.startsWith(QLatin1String("[ driver_1 ]\r\n")));
  EXPECT_TRUE(panel.text.endsWith(QLatin1String("; photo_file")));
  // This is the seam between records 10 and 11, where AppendDefaultDriverFileText's half begins:
  // exactly one blank line must stand there.
  EXPECT_TRUE(panel.text.contains(QLatin1String("; photo_file\r\n\r\n[ driver_11 ]\r\n")));
  EXPECT_TRUE(panel.visible);
  EXPECT_EQ(panel.caption.text, QStringLiteral(" ** default Orvo driver.ini file **"));
  EXPECT_EQ(panel.caption.background, QColor(192, 192, 192));
  EXPECT_EQ(panel.caption.foreground, QColor(255, 255, 255));
  EXPECT_EQ(tavrin::CurrentScreenPointer(), tavrin::ScreenPointer::Default);

  tavrin::files::ShowDefaultDriverFileText(panel);
  EXPECT_EQ(panel.text, NewFileText()) << "shown twice, the text stands once";
}

TEST(DefaultDriverFileTextView, TheSecondHalfIsAppendedToWhateverTheBoxHolds) {
  // The three characters stand for text already in the box; mid(3) below cuts them off again. The
  // panel starts hidden with the loading caption, so both must be changed by the call.
  ViewerTextPanel panel{QStringLiteral("xyz"), false, LoadingCaption()};
  tavrin::files::AppendDefaultDriverFileText(panel);
  ASSERT_TRUE(panel.text.startsWith(QLatin1String("xyz[ driver_11 ]\r\nteam_number = 2 ")));
  const QStringList block = panel.text.mid(3).split(QStringLiteral("\r\n"));
  // Nine records give 9 headers and 283 key lines (five records of 31, four of 32); with the 8
  // blank lines between them that makes 300.
  EXPECT_EQ(block.size(), 300);
  EXPECT_EQ(block.count(QString()), 8);
  EXPECT_TRUE(panel.visible);
  EXPECT_EQ(panel.caption.text, DefaultDriverFileTextCaption);
  // The block is the new file's records 11 to 19, line for line.
  const QString file = NewFileText();
  EXPECT_EQ(panel.text.mid(3), file.mid(file.indexOf(QLatin1String("[ driver_11 ]"))));
  // Giving the same number as first and last yields a single record, so a magic_grip line from a
  // neighbour can't blur the result.
  for (int n : {12, 14, 15, 16, 18}) {
    const QString record = DefaultDriverFileTextBlock(n, n);
    EXPECT_FALSE(record.contains(QLatin1String("magic_grip"))) << n;
  }
  for (int n : {11, 13, 17, 19})
    EXPECT_TRUE(DefaultDriverFileTextBlock(n, n).contains(QLatin1String("magic_grip"))) << n;
}

class DefaultDriverFileTree : public ::testing::Test {
 protected:
  const TreeViewModel tree_ = BuildDefaultDriverFileTree();
  // A key that isn't in the tree gives a text no node is expected to have, so the comparison fails
  // and shows what was missing.
  QString TextOf(const QString& key) const {
    for (const TreeNode& n : tree_.nodes)
      if (n.key == key) return n.text;
    return QStringLiteral("<missing>");
  }
};

TEST_F(DefaultDriverFileTree, HasOneRootPerDriverAndOneChildPerKeyLine) {
  // 19 roots plus 597 children: 8 drivers with 32 key lines and 11 with 31. The file's 634 lines
  // are these 616 plus the 18 blank lines between records.
  ASSERT_EQ(tree_.nodes.size(), 616);
  QSet<QString> keys;
  QStringList roots;
  QMap<QString, QStringList> children;
  for (const TreeNode& n : tree_.nodes) {
    EXPECT_FALSE(keys.contains(n.key)) << n.key.toStdString();
    keys.insert(n.key);
    if (n.parentKey.isEmpty()) {
      roots.append(n.key);
    } else {
      // The last root seen is the open one, so a child placed after the next driver's root fails
      // here even if its parent key is right.
      ASSERT_EQ(n.parentKey, roots.last()) << "children follow their own root";
      children[n.parentKey].append(n.key);
      EXPECT_FALSE(n.key.startsWith(QLatin1String("starting_grid_seed")));
    }
  }
  ASSERT_EQ(roots.size(), 19);
  const QSet<int> magicGrip = {4, 5, 7, 9, 11, 13, 17, 19};
  for (int n = 1; n <= 19; ++n) {
    EXPECT_EQ(roots[n - 1], QStringLiteral("driver_%1").arg(n));
    EXPECT_EQ(children[roots[n - 1]].size(), magicGrip.contains(n) ? 32 : 31) << n;
    const QString root = TextOf(roots[n - 1]);
    // Section 1 onward drops the key and the first separator, leaving the bare value from which
    // the root's "last, first" text is rebuilt.
    const QString last = TextOf(QStringLiteral("last_name%1").arg(n)).section(QStringLiteral("  -  "), 1);
    const QString first = TextOf(QStringLiteral("first_name%1").arg(n)).section(QStringLiteral("  -  "), 1);
    EXPECT_EQ(root, last + QStringLiteral(", ") + first);
  }
  // Where a record has magic_grip it stands between smoothness and global_hype_scaling. Driver 1
  // has none, so there those two must be neighbours.
  const QStringList d4 = children[QStringLiteral("driver_4")];
  EXPECT_EQ(d4.indexOf(QStringLiteral("magic_grip4")), d4.indexOf(QStringLiteral("smoothness4")) + 1);
  EXPECT_EQ(d4.indexOf(QStringLiteral("global_hype_scaling4")), d4.indexOf(QStringLiteral("magic_grip4")) + 1);
  const QStringList d1 = children[QStringLiteral("driver_1")];
  EXPECT_EQ(d1.indexOf(QStringLiteral("global_hype_scaling1")), d1.indexOf(QStringLiteral("smoothness1")) + 1);
  // Keys are the name plus the slot number, so one driver's key can be the beginning of another's;
  // both must exist as separate nodes.
  EXPECT_TRUE(keys.contains(QStringLiteral("hype1")) && keys.contains(QStringLiteral("hype11")));
  EXPECT_EQ(tree_.nodes.last().key, QStringLiteral("photo19"));
  EXPECT_EQ(tree_.nodes.last().parentKey, QStringLiteral("driver_19"));
  EXPECT_EQ(tree_.caption.text, QStringLiteral(" ** default Orvo values **"));
  EXPECT_EQ(tree_.caption.background, QColor(192, 192, 192));
  EXPECT_EQ(tree_.caption.foreground, QColor(255, 255, 255));
}

// Values are compared as text because the number of decimals varies: 1.050000, 0.9700000 and
// 1.02000 would lose their form if read as numbers. Quickness also has one blank before its dash
// where the others have two.
TEST_F(DefaultDriverFileTree, ShowsEveryValueTextAsTheFileHoldsIt) {
  struct Case {
    const char* key;
    const char* text;
  };
  for (const Case& c :
       {Case{"team_number1", "team_number  -  5"}, Case{"team_order1", "team_order  -  1"},
        Case{"global_hype_scaling1", "global_hype_scaling  -  0.05"}, Case{"quickness1", "quickness -  1.050000"},
        Case{"quickness13", "quickness -  0.9700000"}, Case{"quickness18", "quickness -  1.02000"},
        Case{"magic_grip4", "magic_grip  -  1.070"}, Case{"magic_grip19", "magic_grip  -  1.02"},
        Case{"global_hype_scaling7", "global_hype_scaling  -  1.0"},
        Case{"chance_oil_leak4", "chance_oil_leak  -  50.000000"}})
    EXPECT_EQ(TextOf(QLatin1String(c.key)), QLatin1String(c.text)) << c.key;

  // Every child against the written file's line of the same record and key.
  int slot = 0;
  // A header moves on to the next slot, and key plus slot names the node: team_number in the first
  // record is looked up as team_number1.
  for (const QByteArray& line : NewDriverFileLines()) {
    if (line.startsWith("[ driver_")) ++slot;
    const auto k = driverexpected::ParseKeyLine(QString::fromLatin1(line));
    if (!k) continue;
    const QString sep = k->key == QLatin1String("quickness") ? QStringLiteral(" -  ") : QStringLiteral("  -  ");
    EXPECT_EQ(TextOf(k->key + QString::number(slot)), k->key + sep + k->value);
  }
  // Without this count, a file in which no header was recognised could slip through the loop
  // unnoticed.
  EXPECT_EQ(slot, 19);
}

}  // namespace
