// Window designs as data: the builder places controls at their twips
// positions, files them into their arrays and refuses designs that do not fit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "app/controlarray.h"
#include "app/controls.h"
#include "app/twips.h"
#include "app/windowdesign.h"

using namespace tavrin;

namespace {

constexpr ControlDesign kDesign[] = {
    {.kind = ControlKind::Frame,
     .array = "fra",
     .index = 3,
     .left = 150,
     .top = 300,
     .width = 6000,
     .height = 4000,
     .text = "Forces"},
    {.kind = ControlKind::HScrollBar,
     .array = "hsc",
     .index = 317,
     .left = 120,
     .top = 240,
     .width = 4100,
     .height = 255,
     .container = "fra",
     .containerIndex = 3,
     .tabIndex = 2},
    {.kind = ControlKind::HScrollBar,
     .array = "hsc",
     .index = 2,
     .left = 120,
     .top = 600,
     .width = 4100,
     .height = 255,
     .container = "fra",
     .containerIndex = 3,
     .tabIndex = 1},
    {.kind = ControlKind::Label,
     .array = "lbl",
     .index = 658,
     .left = 4300,
     .top = 240,
     .width = 1000,
     .height = 255,
     .text = "<b>Driver</b>",
     .flags = flags::Hidden,
     .foreColor = 0x0000FF},
    {.kind = ControlKind::CommandButton,
     .array = "cmd",
     .index = 7,
     .left = 4300,
     .top = 3500,
     .width = 1200,
     .height = 345,
     .text = "Save",
     .tabIndex = 0,
     .flags = flags::Disabled},
    {.kind = ControlKind::CheckBox,
     .array = "chkMagic",
     .left = 150,
     .top = 4400,
     .width = 2000,
     .height = 255,
     .text = "Magic"},
};

struct DesignedWindow : QWidget {
  ControlArray<QGroupBox> fra{QStringLiteral("fra")};
  ControlArray<QScrollBar> hsc{QStringLiteral("hsc")};
  ControlArray<QLabel> lbl{QStringLiteral("lbl")};
  ControlArray<QPushButton> cmd{QStringLiteral("cmd")};
  QCheckBox* chkMagic = nullptr;
  DesignedWindow() {
    BuildWindow(this, {9375, 5700, kDesign}, {Bind(fra), Bind(hsc), Bind(lbl), Bind(cmd), Bind("chkMagic", chkMagic)});
  }
};

TEST(ControlArrayTest, SparseIndexesKeepTheirNumbers) {
  DesignedWindow w;
  EXPECT_EQ(w.hsc.Indexes(), (std::vector<int>{2, 317}));
  EXPECT_EQ(w.hsc(317)->objectName(), QStringLiteral("hsc(317)"));
  EXPECT_EQ(w.hsc.IndexOf(w.hsc(2)), 2);
  EXPECT_FALSE(w.hsc.Contains(3));
  try {
    w.hsc(3);
    FAIL() << "a missing element must raise";
  } catch (const platform::vb::Error& e) {
    EXPECT_EQ(e.number(), 340);
  }
}

TEST(ControlArrayTest, DestroyedElementIsGone) {
  DesignedWindow w;
  delete w.lbl(658);
  EXPECT_EQ(w.lbl.Find(658), nullptr);
  EXPECT_EQ(w.lbl.Count(), 0);
}

TEST(ControlArrayTest, OneHandlerPerArrayReceivesTheIndex) {
  DesignedWindow w;
  std::vector<std::pair<int, int>> seen;
  w.hsc.Connect(&QScrollBar::valueChanged, &w, [&](int index, int value) { seen.emplace_back(index, value); });
  w.hsc(317)->setValue(40);
  w.hsc(2)->setValue(7);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{317, 40}, {2, 7}}));
}

TEST(WindowDesignTest, ControlsStandAtTheirTwipsPositionsInsideTheirContainers) {
  DesignedWindow w;
  EXPECT_EQ(twips::Size(&w), QSize(9375, 5700));
  EXPECT_EQ(w.size(), QSize(625, 380));
  EXPECT_EQ(w.hsc(317)->parentWidget(), w.fra(3));
  // 4100 twips is not a whole number of pixels; the twips read back exactly.
  EXPECT_EQ(twips::Rect(w.hsc(317)), QRect(120, 240, 4100, 255));
  EXPECT_EQ(w.hsc(317)->geometry(), QRect(8, 16, 273, 17));
  EXPECT_EQ(w.hsc(317)->orientation(), Qt::Horizontal);
  // Moved by pixels since: the twips follow the pixels.
  w.hsc(317)->move(10, 16);
  EXPECT_EQ(twips::Rect(w.hsc(317)).left(), 150);
  // Placed again in twips onto whole pixels, at the same pixels: the new twips, not the old.
  twips::Move(w.hsc(317), 120, 240, 4100, 255);
  twips::Move(w.hsc(317), 120, 240, 4095, 255);
  EXPECT_EQ(w.hsc(317)->geometry(), QRect(8, 16, 273, 17));
  EXPECT_EQ(twips::Rect(w.hsc(317)), QRect(120, 240, 4095, 255));
}

// A caption too long for its control steps the font down; a caption that fits
// again gets the designed size back, and one that always fitted keeps its font.
TEST(CaptionFitTest, AFontMadeSmallerComesBackToItsDesignedSize) {
  QWidget parent;
  QLabel shrunk(&parent), kept(&parent);
  for (QLabel* l : {&shrunk, &kept}) {
    QFont f = l->font();
    f.setPointSizeF(12);
    l->setFont(f);
    l->setGeometry(0, 0, 200, 20);
  }
  kept.move(0, 40);
  shrunk.setText(QStringLiteral("A caption somewhat longer than two hundred pixels"));
  FitCaption(&shrunk);
  EXPECT_LT(shrunk.font().pointSizeF(), 12);
  shrunk.setText(QStringLiteral("Short"));
  FitCaption(&shrunk);
  EXPECT_EQ(shrunk.font().pointSizeF(), 12);
  kept.setText(QStringLiteral("Short"));
  FitCaption(&kept);
  EXPECT_EQ(kept.font().pointSizeF(), 12);
}

TEST(WindowDesignTest, DesignFlagsTextsAndColoursApply) {
  DesignedWindow w;
  EXPECT_TRUE(w.lbl(658)->isHidden());
  EXPECT_FALSE(w.cmd(7)->isEnabled());
  EXPECT_EQ(w.cmd(7)->text(), QStringLiteral("Save"));
  EXPECT_EQ(w.fra(3)->title(), QStringLiteral("Forces"));
  EXPECT_EQ(w.chkMagic->text(), QStringLiteral("Magic"));
  // Labels never read their text as markup, and colours are red in the low byte.
  EXPECT_EQ(w.lbl(658)->textFormat(), Qt::PlainText);
  EXPECT_EQ(w.lbl(658)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST(WindowDesignTest, TabOrderFollowsTheDesign) {
  DesignedWindow w;
  std::vector<QWidget*> chain;  // the designed tab stops in focus-chain order
  for (QWidget* c = w.nextInFocusChain(); c != &w; c = c->nextInFocusChain())
    if (c == w.cmd(7) || c == w.hsc(2) || c == w.hsc(317)) chain.push_back(c);
  EXPECT_EQ(chain, (std::vector<QWidget*>{w.cmd(7), w.hsc(2), w.hsc(317)}));
}

// Stops that share a tabIndex follow each other as a reader meets them where
// they stand: top to bottom, left to right along a line, whatever the order of
// their rows or the frame they stand in; a control a little above its
// neighbour's top reads beside it, and a tall one does not draw the rows
// beside it onto its line. A lower index still comes first.
TEST(WindowDesignTest, StopsSharingAnIndexFollowReadingOrder) {
  struct Place {
    int left, top, height;
    int container = kNoIndex;  // fra(0), whose top is 900
    int tabIndex = 1;
  };
  const struct {
    const char* what;
    std::vector<Place> places;  // of cmd(0), cmd(1) ...
    std::vector<int> order;     // the cmd indexes in Tab order
  } cases[] = {
      {"a grid written out of order", {{1500, 600, 375}, {0, 0, 375}, {1500, 0, 375}, {0, 600, 375}}, {1, 2, 3, 0}},
      {"a picture a little above its button", {{0, 1160, 375}, {1600, 1140, 435}, {0, 1600, 375}}, {0, 1, 2}},
      {"a tall list beside short rows", {{1600, 600, 375}, {0, 0, 1800}, {1600, 0, 375}, {0, 1900, 375}},
       {1, 2, 0, 3}},
      {"a frame lower down", {{0, 0, 375, 0}, {1600, 600, 375}, {0, 600, 375}}, {2, 1, 0}},
      {"a lower index first", {{0, 0, 375, kNoIndex, 2}, {0, 600, 375}}, {1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ControlArray<QPushButton> cmd{QStringLiteral("cmd")};
    ControlArray<QGroupBox> fra{QStringLiteral("fra")};
    std::vector<ControlDesign> rows{
        {.kind = ControlKind::Frame, .array = "fra", .index = 0, .top = 900, .width = 4000, .height = 1500}};
    for (size_t i = 0; i < c.places.size(); ++i) {
      const Place& p = c.places[i];
      rows.push_back({.kind = ControlKind::CommandButton, .array = "cmd", .index = int(i), .left = p.left,
                      .top = p.top, .width = 1200, .height = p.height,
                      .container = p.container == kNoIndex ? nullptr : "fra", .containerIndex = p.container,
                      .tabIndex = p.tabIndex});
    }
    // The chain is a ring: a stop of index 0 marks where it starts.
    constexpr int kStart = 99;
    rows.push_back({.kind = ControlKind::CommandButton, .array = "cmd", .index = kStart, .top = 2600, .width = 1200,
                    .height = 375, .tabIndex = 0});
    QWidget w;
    BuildWindow(&w, {6000, 3000, rows}, {Bind(cmd), Bind(fra)});
    std::vector<int> chain;
    for (QWidget* at = cmd(kStart)->nextInFocusChain(); at != cmd(kStart); at = at->nextInFocusChain())
      for (size_t i = 0; i < c.places.size(); ++i)
        if (at == cmd(int(i))) chain.push_back(int(i));
    EXPECT_EQ(chain, c.order);
  }
}

TEST(WindowDesignTest, DesignsThatDoNotFitTheirBindingsAreRefused) {
  ControlArray<QLabel> lbl{QStringLiteral("lbl")};
  ControlArray<QPushButton> cmd{QStringLiteral("cmd")};
  QLabel* single = nullptr;
  const ControlDesign label{.kind = ControlKind::Label, .array = "lbl", .index = 0};
  const ControlDesign labelAsCmd{.kind = ControlKind::Label, .array = "cmd", .index = 0};
  const ControlDesign orphan{
      .kind = ControlKind::Label, .array = "lbl", .index = 1, .container = "fra", .containerIndex = 0};
  const ControlDesign lone{.kind = ControlKind::Label, .array = "lblLone"};
  struct Case {
    const char* what;
    std::vector<ControlDesign> rows;
  };
  const Case cases[] = {
      {"unbound array", {{.kind = ControlKind::Label, .array = "txt", .index = 0}}},
      {"wrong widget type", {labelAsCmd}},
      {"duplicate element", {label, label}},
      {"container not built", {orphan}},
  };
  for (const Case& c : cases) {
    QWidget w;
    EXPECT_THROW(BuildWindow(&w, {0, 0, c.rows}, {Bind(lbl), Bind(cmd)}), DesignError) << c.what;
  }
  QWidget w;
  EXPECT_THROW(BuildWindow(&w, {0, 0, std::span(&label, 1)}, {Bind("lbl", single)}), DesignError)
      << "an array element filed as a single control";
  EXPECT_NO_THROW(BuildWindow(&w, {0, 0, std::span(&lone, 1)}, {Bind("lblLone", single)}));
  EXPECT_NE(single, nullptr);
}

// A widget class of a subsystem's own stands in a design as a Custom row: its
// binding makes it, the builder places and dresses it like any other control.
class Gauge : public QLabel {
 public:
  using QLabel::QLabel;
};

TEST(WindowDesignTest, CustomRowsAreMadeByTheirBindingAndPlacedByTheDesign) {
  ControlArray<QGroupBox> fra{QStringLiteral("fra")};
  ControlArray<QLabel> gauge{QStringLiteral("gauge")};
  const ControlDesign rows[] = {
      {.kind = ControlKind::Frame, .array = "fra", .index = 0, .left = 150, .top = 300, .width = 6000, .height = 4000},
      {.kind = ControlKind::Custom,
       .array = "gauge",
       .index = 1,
       .left = 60,
       .top = 495,
       .width = 3000,
       .height = 600,
       .container = "fra",
       .containerIndex = 0,
       .flags = flags::Hidden,
       .toolTip = "Revs"},
  };
  QWidget w;
  ControlBinding made = Bind(gauge);
  made.make = [](QWidget* parent) -> QWidget* { return new Gauge(parent); };
  BuildWindow(&w, {0, 0, rows}, {Bind(fra), made});
  ASSERT_NE(dynamic_cast<Gauge*>(gauge(1)), nullptr);
  EXPECT_EQ(gauge(1)->parentWidget(), fra(0));
  EXPECT_EQ(twips::Rect(gauge(1)), QRect(60, 495, 3000, 600));
  EXPECT_TRUE(gauge(1)->isHidden());
  EXPECT_EQ(gauge(1)->toolTip(), QStringLiteral("Revs"));

  // Without a maker the row cannot be built; the file names the kind.
  ControlArray<QGroupBox> fra2{QStringLiteral("fra")};
  ControlArray<QLabel> gauge2{QStringLiteral("gauge")};
  QWidget w2;
  EXPECT_THROW(BuildWindow(&w2, {0, 0, rows}, {Bind(fra2), Bind(gauge2)}), DesignError);
  const QByteArray header = QByteArray(
      "kind\tarray\tindex\tleft\ttop\twidth\theight\ttext\tcontainer\tcontainerIndex\ttabIndex\tflags\tforeColor"
      "\tbackColor\tfontName\tfontSize\tborderWidth\ttoolTip\n");
  const Design d =
      ParseDesign(header + "Custom\tgauge\t2\t0\t0\t10\t10\t\t\t\t\t\t\t\t\t\t\t\n", QStringLiteral("t.tsv"));
  EXPECT_EQ(d.controls.at(0).kind, ControlKind::Custom);
}

// A design file row by row: the reader decodes every column and refuses a
// bad kind, flag or colour with file, line and column; the builder names the
// row of a duplicate or a missing container, also across two builds.
TEST(DesignFileTest, ReadsEveryColumnAndRefusesBadRowsWithTheirPlace) {
  const QByteArray header =
      "kind\tarray\tindex\tleft\ttop\twidth\theight\ttext\tcontainer\tcontainerIndex\ttabIndex\tflags\t"
      "foreColor\tbackColor\tfontName\tfontSize\tborderWidth\ttoolTip\n";
  const Design d =
      ParseDesign(header +
                      "# a note\n"
                      "Frame\tfra\t3\t150\t300\t6000\t4000\tForces\t\t\t\t\t\t\t\t\t\t\n"
                      "Label\tlbl\t658\t1\t2\t3\t4\tTwo\\nlines\tfra\t3\t5\tHidden|NoWrap\t0x0000FF\t0x402020\t"
                      "Verdana\t9.75\t2\t Tip \n",
                  QStringLiteral("t.tsv"));
  ASSERT_EQ(d.controls.size(), 2u);
  EXPECT_EQ(d.lines, (std::vector<int>{3, 4}));
  const ControlDesign& frame = d.controls[0];
  EXPECT_EQ(frame.container, nullptr);
  EXPECT_EQ(frame.containerIndex, kNoIndex);
  EXPECT_EQ(frame.tabIndex, -1);
  EXPECT_EQ(frame.foreColor, kDefaultColor);
  EXPECT_EQ(frame.fontName, nullptr);
  EXPECT_EQ(frame.borderWidth, 1);
  EXPECT_EQ(frame.toolTip, nullptr);
  const ControlDesign& l = d.controls[1];
  EXPECT_EQ(l.kind, ControlKind::Label);
  EXPECT_EQ(QString::fromUtf8(l.text), QStringLiteral("Two\nlines"));
  EXPECT_STREQ(l.container, "fra");
  EXPECT_EQ(l.containerIndex, 3);
  EXPECT_EQ(l.tabIndex, 5);
  EXPECT_EQ(l.flags, flags::Hidden | flags::NoWrap);
  EXPECT_EQ(l.foreColor, 0x0000FF);
  EXPECT_EQ(l.backColor, 0x402020);
  EXPECT_STREQ(l.fontName, "Verdana");
  EXPECT_EQ(l.fontSize, 9.75);
  EXPECT_EQ(l.borderWidth, 2);
  EXPECT_STREQ(l.toolTip, " Tip ");

  const struct {
    QByteArray row;
    const char* where;
  } bad[] = {
      {"Button\tcmd\t1\t0\t0\t0\t0\t\t\t\t\t\t\t\t\t\t\t\n", "t.tsv:2:1: unknown kind"},
      {"Label\tlbl\t1\t0\t0\t0\t0\t\t\t\t\tHidden|Bold\t\t\t\t\t\t\n", "t.tsv:2:12: unknown flag"},
      {"Label\tlbl\t1\t0\t0\t0\t0\t\t\t\t\t\tred\t\t\t\t\t\n", "t.tsv:2:13:"},
      {"Label\tlbl\t1\t0\t0\t0\t0\t\t\t\t\t\t\t0xFFFFF\t\t\t\t\n", "t.tsv:2:14:"},
      {"Label\t\t1\t0\t0\t0\t0\t\t\t\t\t\t\t\t\t\t\t\n", "t.tsv:2:3: an index without an array"},
      {"Label\tlbl\t1\t0\t0\t0\t0\t\t\t4\t\t\t\t\t\t\t\t\n", "t.tsv:2:10:"},
      {"Label\tlbl\tone\t0\t0\t0\t0\t\t\t\t\t\t\t\t\t\t\t\n", "t.tsv:2:3:"},
  };
  for (const auto& c : bad) {
    try {
      ParseDesign(header + c.row, QStringLiteral("t.tsv"));
      ADD_FAILURE() << c.where;
    } catch (const std::exception& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(c.where)) << e.what();
    }
  }

  // Two designs built into one window: the second one's duplicate and orphan are named by their rows.
  QWidget w;
  ControlArray<QGroupBox> fra{QStringLiteral("fra")};
  ControlArray<QLabel> lbl{QStringLiteral("lbl")};
  const ControlBinding bindings[] = {Bind(fra), Bind(lbl)};
  BuildControls(&w, d.controls, bindings, &d);
  EXPECT_EQ(lbl(658)->parentWidget(), fra(3));
  EXPECT_TRUE(lbl(658)->isHidden());
  const auto refused = [&](const QByteArray& row, const QString& file) -> std::string {
    const Design d = ParseDesign(header + row, file);
    try {
      BuildControls(&w, d.controls, bindings, &d);
    } catch (const DesignError& e) {
      return e.what();
    }
    return "built";
  };
  EXPECT_EQ(refused("Label\tlbl\t658\t0\t0\t0\t0\t\t\t\t\t\t\t\t\t\t\t\n", QStringLiteral("again.tsv")),
            "again.tsv:2: duplicate control lbl(658)");
  EXPECT_EQ(refused("\nLabel\tlbl\t1\t0\t0\t0\t0\t\tfra\t9\t\t\t\t\t\t\t\t\n", QStringLiteral("orphan.tsv")),
            "orphan.tsv:3: container fra(9) of lbl(1) not built");
}

TEST(PictureControlTest, AutoSizeTakesThePictureSizeAndClicksFireOnRelease) {
  PictureControl p;
  p.setAutoSize(true);
  QPixmap pm(63, 15);
  pm.fill(Qt::green);
  p.setPicture(pm);
  EXPECT_EQ(twips::Rect(&p).size(), QSize(945, 225));
  int clicks = 0, doubles = 0;
  QObject::connect(&p, &PictureControl::clicked, [&] { ++clicks; });
  QObject::connect(&p, &PictureControl::doubleClicked, [&] { ++doubles; });
  p.show();
  QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseClick(&p, Qt::RightButton, {}, QPoint(5, 5));
  QTest::mouseDClick(&p, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(doubles, 1);
}

}  // namespace
