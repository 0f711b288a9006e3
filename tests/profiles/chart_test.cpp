// The driver comparison chart on the real window: its places, its captions
// and pictures, the values it reads from the driver working copy (the mended
// out-of-range values among them) and every trigger that refreshes it.
#include <cmath>

#include "app/twips.h"
#include "files/filemanagement.h"
#include "platform/vb.h"
#include "profiles_fixture.h"

namespace profilestest {
namespace {

using testsupport::Click;

QStringList Entries(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

class ChartTest : public ProfilesTest {
 protected:
  static int Bar(const frmAI& w, int slot) { return w.pgb(slot - 1)->value(); }
  static QString Caption(const frmAI& w, int slot) { return w.pgb(slot - 1)->caption(); }
  // Every bar's value as the working copy gives it, scaled and rounded.
  QList<int> Expected(const char* key, int scale) const {
    QList<int> out;
    for (int n = 1; n <= 19; ++n) out << int(std::nearbyint(Copy(n, key).toDouble() * scale));
    return out;
  }
  static QList<int> Bars(const frmAI& w) {
    QList<int> out;
    for (int i = 0; i < 19; ++i) out << w.pgb(i)->value();
    return out;
  }
};

TEST_F(ChartTest, TheControlsStandAtTheirPlacesInTwips) {
  frmAI& w = OpenChart();
  // The option buttons and check boxes are designed wide enough for their captions in the page's font.
  EXPECT_EQ(twips::Rect(w.opt(0)).topLeft(), QPoint(3330, 120));
  EXPECT_EQ(twips::Rect(w.opt(1)).topLeft(), QPoint(4185, 120));
  EXPECT_EQ(twips::Rect(w.cbo(3)), QRect(6480, 120, 2175, 315));
  EXPECT_EQ(twips::Rect(w.chk(0)).topLeft(), QPoint(120, 120));
  EXPECT_EQ(twips::Rect(w.chk(1)).topLeft(), QPoint(1755, 120));
  for (int i = 0; i < 19; ++i) {
    const int left = i == 0 ? 120 : i == 1 ? 571 : 1021 + 450 * (i - 2);
    EXPECT_EQ(twips::Rect(w.pgb(i)), QRect(left, 480, 450, 3855)) << i;
    EXPECT_EQ(w.pgb(i)->parentWidget(), w.fra(38));
    // Dark blue: the names read on the red fill too (at least 3:1), not only on the white back.
    EXPECT_EQ(w.pgb(i)->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(w.pgb(i)->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(w.pgb(i)->fillColor(), QColor(255, 0, 0));
  }
  EXPECT_EQ(twips::Rect(w.pgb(18)).left(), 8221);
}

TEST_F(ChartTest, TheLoadShowsAggressionWithPicturesAndPlainNames) {
  frmAI& w = OpenChart();
  EXPECT_TRUE(w.opt(0)->isChecked());
  EXPECT_FALSE(w.chk(0)->isChecked());
  EXPECT_EQ(w.chk(0)->text(), "Show Values");
  EXPECT_TRUE(w.chk(1)->isChecked());
  EXPECT_EQ(Entries(w.cbo(3)), QStringList({"Aggression", "Alertness", "Experience", "Global Hype Scaling", "Hype",
                                            "Qualifying", "Quickness"}));
  EXPECT_EQ(w.cbo(3)->currentText(), "Aggression");
  EXPECT_EQ(Bars(w), Expected("aggression", 100));
  for (int i = 0; i < 19; ++i) {
    EXPECT_EQ(w.pgb(i)->caption(), w.drivers.DriverNames[i]);
    EXPECT_EQ(std::pair(w.pgb(i)->minimum(), w.pgb(i)->maximum()), std::pair(96, 104));
    EXPECT_TRUE(w.pgb(i)->pictureShown());
    EXPECT_EQ(w.pgb(i)->picture().cacheKey(), profiles::BarPicture(i).cacheKey()) << "picture " << 101 + i;
  }
  EXPECT_TRUE(dialogs_->Texts().isEmpty());
}

TEST_F(ChartTest, CaptionsInBothKindsWithAndWithoutValues) {
  SetSimValue(3, "aggression", "0.98");
  frmAI& w = OpenChart();
  Click(w.chk(0));
  EXPECT_EQ(Caption(w, 3), Name(w, 3) + " 98");
  Click(w.opt(1));
  EXPECT_EQ(w.chk(0)->text(), "Show Percentages");
  EXPECT_TRUE(w.chk(0)->isChecked());  // the tick stays with the kind
  EXPECT_EQ(Entries(w.cbo(3)).size(), 13);
  EXPECT_EQ(w.cbo(3)->currentText(), "Brake Failure");
  EXPECT_EQ(Entries(w.cbo(3)).last(), "Tire Problem");
  EXPECT_EQ(Bars(w), Expected("chance_brake_failure", 1));
  EXPECT_EQ(Caption(w, 2), Name(w, 2) + " 15%");  // "15.000000" in the file
  ASSERT_TRUE(testsupport::Choose(w.cbo(3), "Fuel System Problem"));
  EXPECT_EQ(Bars(w), Expected("chance_fuel_system_problem", 1));
  Click(w.chk(0));
  for (int slot = 1; slot <= 19; ++slot) EXPECT_EQ(Caption(w, slot), Name(w, slot));
  Click(w.opt(0));
  EXPECT_EQ(w.chk(0)->text(), "Show Values");
  ASSERT_TRUE(testsupport::Choose(w.cbo(3), "Hype"));
  Click(w.chk(0));
  EXPECT_EQ(Caption(w, 1), Name(w, 1) + QStringLiteral(" %1").arg(Bar(w, 1)));
  EXPECT_EQ(std::pair(w.pgb(0)->minimum(), w.pgb(0)->maximum()), std::pair(960, 1015));
}

TEST_F(ChartTest, ValuesTheFileMayHold) {
  SetSimValue(1, "hype", "0.975");
  SetSimValue(2, "global_hype_scaling", "0.125");
  RemoveSimKey(4, "aggression");
  RemoveSimKey(5, "global_hype_scaling");
  SetSimValue(6, "aggression", "0.94");           // an imported rating below the range
  SetSimValue(10, "aggression", "1.2");           // above it
  SetSimValue(8, "aggression", "fast");           // no number
  SetSimValue(3, "chance_brake_failure", "150");  // a chance above 100
  SetSimValue(9, "chance_brake_failure", "-4");
  frmAI& w = OpenChart();
  Click(w.chk(0));
  const struct {
    const char* property;
    int slot;
    int bar;
    const char* value;  // the caption's value
  } kCases[] = {
      {"Hype", 1, 975, "975"},        {"Global Hype Scaling", 2, 12, "12"},
      {"Aggression", 4, 96, "96"},    {"Global Hype Scaling", 5, 0, "0"},
      {"Aggression", 6, 96, "94"},    {"Aggression", 10, 104, "120"},
      {"Aggression", 8, 96, "96"},    {"Brake Failure", 3, 100, "150%"},
      {"Brake Failure", 9, 0, "-4%"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.property) + " " + std::to_string(c.slot));
    const bool mech = QString::fromLatin1(c.property) == "Brake Failure";
    if (w.opt(1)->isChecked() != mech) Click(w.opt(mech ? 1 : 0));
    if (w.cbo(3)->currentText() != c.property) ASSERT_TRUE(testsupport::Choose(w.cbo(3), c.property));
    EXPECT_EQ(Bar(w, c.slot), c.bar);
    EXPECT_EQ(Caption(w, c.slot), Name(w, c.slot) + " " + c.value);
  }
  // A chance out of range ends nothing: every later bar and caption is renewed.
  EXPECT_EQ(Bar(w, 19), int(std::lround(Copy(19, "chance_brake_failure").toDouble())));
  EXPECT_EQ(Caption(w, 19), Name(w, 19) + QStringLiteral(" %1%").arg(Bar(w, 19)));
  EXPECT_TRUE(dialogs_->Texts().isEmpty());
}

TEST_F(ChartTest, PicturesGoOffAndComeBackBySlot) {
  frmAI& w = OpenChart();
  Click(w.chk(1));
  for (int i = 0; i < 19; ++i) EXPECT_FALSE(w.pgb(i)->pictureShown());
  EXPECT_EQ(Bars(w), Expected("aggression", 100));  // refilled
  // Another driver in slot 1 keeps picture 101 there.
  Click(w.chk(1));
  for (int i = 0; i < 19; ++i) {
    EXPECT_TRUE(w.pgb(i)->pictureShown());
    EXPECT_EQ(w.pgb(i)->picture().cacheKey(), profiles::BarPicture(i).cacheKey());
  }
  // The bar shows the picture in its filled part, the white back above it.
  const QImage shot = w.pgb(0)->grab().toImage();
  const QRect filled = w.pgb(0)->filledRect();
  ASSERT_FALSE(filled.isEmpty());
  EXPECT_NE(shot.pixelColor(filled.center().x(), filled.bottom() - 2), QColor(Qt::white));
  if (filled.top() > 5) EXPECT_EQ(shot.pixelColor(3, 3), QColor(Qt::white));
}

TEST_F(ChartTest, SavesOfTheShownKindRefreshTheChart) {
  frmAI& w = Open();
  const auto kind = [&](int option) {
    ShowPageOf(w.fra(38));
    Click(w.opt(option));
  };
  // The character panel of the individual page, with "Char" shown.
  ShowPageOf(w.hsc(17));
  Show(w, 2);
  w.hsc(17)->setValue(1000);
  Click(w.cmd(4));
  EXPECT_EQ(Bar(w, 2), 100);
  // A chance save with "Char" shown leaves the bars; with "Mech" it refreshes them.
  ShowPageOf(w.hsc(11));
  w.hsc(11)->setValue(76);
  Click(w.cmd(2));
  EXPECT_EQ(Bar(w, 2), 100);
  kind(1);
  ShowPageOf(w.hsc(11));
  w.hsc(11)->setValue(77);
  Click(w.cmd(2));
  EXPECT_EQ(Bar(w, 2), 77);
  // The Properties view's saves, of either kind.
  ShowPageOf(w.opt(3));
  Click(w.opt(3));
  Click(w.opt(5));
  ASSERT_EQ(w.cbo(0)->currentText(), "Brake Failure");
  w.hsc(54)->setValue(66);
  Click(w.cmd(22));
  EXPECT_EQ(Bar(w, 2), 66);
  kind(0);
  ShowPageOf(w.opt(4));
  Click(w.opt(4));
  ASSERT_EQ(w.cbo(0)->currentText(), "Aggression");
  w.hsc(54)->setValue(1030);
  Click(w.cmd(22));
  EXPECT_EQ(Bar(w, 2), 103);
  EXPECT_TRUE(dialogs_->Texts().isEmpty()) << Texts().toStdString();
}

TEST_F(ChartTest, ADriverFileOpenedAloneRefreshesTheChartAndItsNames) {
  frmAI& w = OpenChart();
  platform::ini::WriteValue(DriverWorkingCopy, "driver_4", "aggression", "1.01");
  platform::ini::WriteValue(DriverWorkingCopy, "driver_4", "last_name", "Renamed");
  files::ReloadFilePages(w, FileKind::AI);  // another AI file: the chart stays
  EXPECT_NE(Bar(w, 4), 101);
  files::ReloadFilePages(w, FileKind::Driver);
  EXPECT_EQ(Bar(w, 4), 101);
  EXPECT_TRUE(Caption(w, 4).endsWith("Renamed"));
  files::ReloadFilePages(w, FileSet(FileKind::AI) | FileKind::Driver);
  EXPECT_EQ(Bar(w, 4), 101);
}

}  // namespace
}  // namespace profilestest
