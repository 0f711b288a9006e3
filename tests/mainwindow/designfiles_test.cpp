// Every window design file: it reads (header, kinds, flags, colours), its
// containers exist, and no (array, index) is designed twice among the files
// built into the main window; the tab-control tables hold together.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <map>
#include <set>
#include <vector>

#include "app/controls.h"
#include "app/frmteamfolder.h"
#include "app/globals.h"
#include "app/windowdesign.h"
#include "mainwindow/frmai.h"
#include "mainwindow/frmai_design.h"
#include "web/frmurl.h"

using namespace tavrin;

namespace {

// The skinned dialogs and the splash build their own windows; every other
// design is a page of the main window.
const std::set<QString> kDialogDesigns = {QStringLiteral("about"),
                                          QStringLiteral("file"),
                                          QStringLiteral("msgbox"),
                                          QStringLiteral("splash"),
                                          QStringLiteral("yesno"),
                                          QStringLiteral("carfolder"),
                                          QStringLiteral("profiles_details"),
                                          QStringLiteral("teamfolder"),
                                          QStringLiteral("url")};

using Key = std::pair<QString, int>;

// Gives a key in the form the window's code uses, so {"fra", 21} reads "fra(21)" in a failure
// message.
QString Name(const Key& k) { return QStringLiteral("%1(%2)").arg(k.first).arg(k.second); }

// Works in two passes over the parsed designs. The first files each named control under its
// (array, index) and reports a second use. The second looks up the pages' containers, which it can
// only do once the frames of every page are filed.
TEST(DesignFiles, EveryFileReadsAndItsControlsStandOnceInContainersThatExist) {
  std::map<QString, Design> designs;
  QDirIterator it(QStringLiteral(":/designs"));
  while (it.hasNext()) {
    const QString name = QFileInfo(it.next()).completeBaseName();
    designs.emplace(name, ReadDesign(name));  // throws on a bad header, kind, flag or colour
  }
  // The 20 are the nine dialog designs in kDialogDesigns and the eleven pages named in the loop
  // below. Adding a design file means changing this number and one of those two lists.
  EXPECT_EQ(designs.size(), 20u);
  // Naming the pages catches a file that was renamed or swapped for another, which would leave the
  // count at 20.
  for (const char* page :
       {"web", "webpanes", "files", "drivers", "tracks", "grids", "cars", "viewer", "profiles", "assistant", "seasons"})
    EXPECT_TRUE(designs.count(QString::fromLatin1(page))) << page;

  // The frames the main window's tabs show are there before any page.
  std::map<Key, QString> mainWindow;
  // Seeding these frames first means that a page designing the same frame again is reported as a
  // duplicate, with "tabs" as the earlier place. The assignment overwrites, so a frame listed
  // under two tabs is not reported here.
  for (const TabControlDesign& t : ReadTabControls())
    for (const TabPageDesign& p : t.tabs)
      for (const auto& [frame, hidden] : p.frames) mainWindow[{QStringLiteral("fra"), frame}] = QStringLiteral("tabs");

  // The map runs in name order, so of two pages that design the same control the alphabetically
  // later one is reported, and the message points back to the earlier.
  for (const auto& [name, design] : designs) {
    const bool dialog = kDialogDesigns.count(name) > 0;
    std::map<Key, QString> own;
    // Each dialog gets a fresh map, because it is a window of its own: pic(0) may stand in both
    // the team chooser and the address dialog. Pages share one map, since they all fill the main
    // window, and there a second pic(0) is an error.
    std::map<Key, QString>& filed = dialog ? own : mainWindow;
    for (size_t i = 0; i < design.controls.size(); ++i) {
      const ControlDesign& row = design.controls[i];
      // The lines list runs parallel to the controls, so the same index gives the design file's
      // line, as in "cars:12".
      const QString where = QStringLiteral("%1:%2").arg(name).arg(design.lines[i]);
      // The look-up comes before this row is filed below, so a row that names itself as its
      // container fails too.
      if (row.container && dialog) {  // a dialog's containers come before their controls
        EXPECT_TRUE(own.count({QString::fromUtf8(row.container), row.containerIndex}))
            << where.toStdString() << ": no container";
      }
      // A row with an empty array name has no key that could clash, so it is not filed. Its
      // container has already been checked above.
      if (!*row.array) continue;
      const Key k{QString::fromUtf8(row.array), row.index};
      // emplace leaves an existing entry alone, so on a clash the iterator still holds the place
      // of the first design, which the message prints.
      const auto [at, added] = filed.emplace(k, where);
      EXPECT_TRUE(added) << where.toStdString() << ": " << Name(k).toStdString() << " also at "
                         << at->second.toStdString();
    }
  }
  // A page's containers are frames of the tabs or of some page (pages are built one after another).
  for (const auto& [name, design] : designs) {
    // Dialogs were checked in the first pass against their own controls, which are not in the main
    // window's map.
    if (kDialogDesigns.count(name)) continue;
    for (size_t i = 0; i < design.controls.size(); ++i)
      if (const char* c = design.controls[i].container) {
        EXPECT_TRUE(mainWindow.count({QString::fromUtf8(c), design.controls[i].containerIndex}))
            << name.toStdString() << ":" << design.lines[i] << ": container not designed";
      }
  }
}

// A page registered at start takes its controls and host frames from a scan
// of its design file: every file's scan says what its parse says.
TEST(DesignFiles, TheScanOfEveryFileFindsTheParsedPlaces) {
  QDirIterator it(QStringLiteral(":/designs"));
  while (it.hasNext()) {
    const QString name = QFileInfo(it.next()).completeBaseName();
    const Design design = ReadDesign(name);
    const std::vector<DesignPlace> places = ScanDesignPlaces(name);
    // This must stop the test instead of only noting the failure: the loop below indexes both
    // lists with the same i.
    ASSERT_EQ(places.size(), design.controls.size()) << name.toStdString();
    for (size_t i = 0; i < places.size(); ++i) {
      const ControlDesign& row = design.controls[i];
      const std::string where = QStringLiteral("%1:%2").arg(name).arg(design.lines[i]).toStdString();
      EXPECT_EQ(places[i].array, QString::fromUtf8(row.array)) << where;
      EXPECT_EQ(places[i].index, row.index) << where;
      // The parse marks a row without a container by a null pointer, while the scan must give an
      // empty string for it.
      EXPECT_EQ(places[i].container, QString::fromUtf8(row.container ? row.container : "")) << where;
      EXPECT_EQ(places[i].containerIndex, row.containerIndex) << where;
      // Hidden is one bit among the row's flags, so it is masked out before the comparison with
      // the scan's plain bool.
      EXPECT_EQ(places[i].hidden, (row.flags & flags::Hidden) != 0) << where;
    }
  }
}

TEST(DesignFiles, TabTablesHoldTwentyControlsAndTheWindowBuildsFromThem) {
  const std::vector<TabControlDesign> tabs = ReadTabControls();
  ASSERT_EQ(tabs.size(), 20u);
  size_t frames = 0;
  for (const TabControlDesign& t : tabs)
    for (const TabPageDesign& p : t.tabs) frames += p.frames.size();
  // Counts the listings on all tabs, so a frame shown by two tabs would count twice.
  EXPECT_EQ(frames, 62u);
  // The whole window builds: the one builder refuses a duplicate or a missing container.
  frmAI w;
  EXPECT_EQ(w.tabDrivers.Count(), 20);
  EXPECT_EQ(w.tabDrivers(0)->count(), 4);
  // isHidden tells whether the control itself was hidden. The window is never shown here, so
  // isVisible would be false for every control and prove nothing.
  EXPECT_TRUE(w.fra(21)->isHidden());
}

// What a user sees of a built dialog, one line per control in stacking
// order: class, name, place and size in pixels, text, font, colours, state;
// then the window's own size, title and flags, and the Tab order.
QStringList SeenControls(QWidget* dialog) {
  QStringList rows;
  const auto font = [](const QWidget* w) {
    // Only a control given a font of its own prints its family and size. The others print fixed
    // words, so the expected rows do not depend on the default font of the machine.
    if (!w->testAttribute(Qt::WA_SetFont)) return QStringLiteral("window font");
    const QFont f = w->font();
    return QStringLiteral("%1 %2px%3").arg(f.family()).arg(f.pixelSize()).arg(f.bold() ? " bold" : "");
  };
  // Only direct children are listed. A widget inside another control would not appear, and
  // children that are no widgets are skipped.
  for (QObject* o : dialog->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) continue;
    QString text;
    // The first matching class decides the text. Alignment prints as a number: 33 is left (1) plus
    // top (32). A control of none of these classes keeps an empty text, which is why the shape's
    // expected row has two spaces before the bar.
    if (auto* l = qobject_cast<QLabel*>(w))
      text = QStringLiteral("\"%1\" align %2 wrap %3").arg(l->text()).arg(int(l->alignment())).arg(l->wordWrap());
    else if (auto* e = qobject_cast<QLineEdit*>(w))
      text = QStringLiteral("\"%1\"").arg(e->text());
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
      // The entries are joined by commas, followed by the current index, which is -1 while nothing
      // is chosen, as in the team chooser.
      QStringList items;
      for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
      text = QStringLiteral("[%1] at %2").arg(items.join(QLatin1Char(','))).arg(c->currentIndex());
    } else if (auto* p = qobject_cast<PictureControl*>(w))
      text = QStringLiteral("\"%1\" picture %2x%3 autosize %4")
                 .arg(p->caption())
                 .arg(p->picture().deviceIndependentSize().width())
                 .arg(p->picture().deviceIndependentSize().height())
                 .arg(p->autoSize());
    // These are the resolved palette colours, inherited ones included. A background is printed
    // even where fill is 0 and the control does not paint it by itself.
    const QPalette pal = w->palette();
    // Each arg call fills the lowest numbers still open, so the calls must stay in the order of
    // the placeholders. The focus policy prints as its Qt value: 0 none, 11 strong, 15 wheel.
    rows << QStringLiteral("%1 %2 %3,%4 %5x%6 %7 | %8 | fg %9 bg %10 fill %11 | %12%13 focus %14 tip \"%15\"")
                .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                .arg(w->x())
                .arg(w->y())
                .arg(w->width())
                .arg(w->height())
                .arg(text, font(w), pal.color(QPalette::WindowText).name(), pal.color(QPalette::Window).name())
                .arg(w->autoFillBackground())
                .arg(w->isEnabled() ? "enabled" : "disabled", w->isHidden() ? " hidden" : "")
                .arg(int(w->focusPolicy()))
                .arg(w->toolTip());
  }
  // The flags print in hexadecimal: 803 is a dialog (3) without a frame (800), and 8003003 is a
  // dialog with title, system menu and close button.
  rows << QStringLiteral("window %1x%2 \"%3\" flags %4 modal %5")
              .arg(dialog->width())
              .arg(dialog->height())
              .arg(dialog->windowTitle())
              .arg(int(dialog->windowFlags()), 0, 16)
              .arg(dialog->isModal());
  QStringList tab;
  // The focus chain is a ring, so the walk ends when it comes back to the dialog. Controls that
  // cannot be reached with Tab are left out, such as pic(0) with focus 0.
  for (QWidget* w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain())
    if (w->parentWidget() == dialog && (w->focusPolicy() & Qt::TabFocus)) tab << w->objectName();
  rows << QStringLiteral("tab ") + tab.join(QLatin1Char(' '));
  return rows;
}

// The team chooser and the address dialog build from their design files the
// very controls they have always shown (at scale 1).
TEST(DesignFiles, TheTeamChooserAndTheAddressDialogShowTheirDesignedControls) {
  // The address dialog shows this global, so it is set before Form_Load and put back straight
  // afterwards, leaving the other tests in the process with the old value.
  const QString savedURL = WebsiteURL;
  WebsiteURL = QStringLiteral("https://vesk.example");
  frmTeamFolder chooser;
  web::frmURL address;
  address.Form_Load();
  WebsiteURL = savedURL;
  // Adjacent raw strings join into one row, and a comma starts the next. The address dialog's
  // window row needs the ~ delimiter because its title ends in a bracket and a quote, which would
  // close a plain raw string.
  const struct {
    QWidget* dialog;
    std::vector<const char*> expected;
  } cases[] = {
      {&chooser,
       {R"(tavrin::PictureControl pic(0) 0,0 30x27 "" picture 0x0 autosize 1 | window font | fg #000000 bg #404040 )"
        R"(fill 0 | enabled hidden focus 0 tip "")",
        R"(QLabel lbl(0) 16,8 217x44 "Please select the team that these files are to be added to:" align 33 wrap 1 )"
        R"(| window font | fg #ffffff bg #404040 fill 0 | enabled focus 0 tip "")",
        R"(QComboBox cbo(0) 72,56 97x21 [Brabham,BRM,Cooper,Eagle,Ferrari,Honda,Lotus] at -1 | window font | )"
        R"(fg #000000 bg #404040 fill 0 | enabled focus 15 tip "")",
        R"(tavrin::PictureControl img(0) 162,90 63x15 "OK" picture 63x15 autosize 0 | window font | fg #000000 )"
        R"(bg #404040 fill 0 | enabled focus 11 tip "")",
        R"(tavrin::ShapeControl shp 0,0 240x119  | window font | fg #ffffff bg #404040 fill 0 | enabled focus 0 )"
        R"(tip "")",
        R"(window 240x119 "" flags 803 modal 1)", R"(tab cbo(0) img(0))"}},
      {&address,
       {R"(tavrin::PictureControl pic(0) 0,0 30x27 "" picture 30x27 autosize 1 | window font | fg #000000 )"
        R"(bg #404040 fill 0 | enabled hidden focus 0 tip "")",
        R"(QLabel lbl(0) 16,12 368x100 "The internet address shown below is the address currently held by Tavrin )"
        R"(for the Vesk! website.  If you can no longer get to the website using Tavrin and you know the website )"
        R"(has changed it's address, enter the new correct address in the box below and use the green button to )"
        R"(save the new value.  If you want to cancel this, use the red button or close this form." align 33 wrap 1 )"
        R"(| DejaVu Sans 11px | fg #ffffff bg #404040 fill 0 | enabled focus 0 tip "")",
        R"(QLineEdit txt(0) 16,120 368x21 "https://vesk.example" | window font | fg #000000 bg #404040 fill 0 | )"
        R"(enabled focus 11 tip "")",
        R"(tavrin::PictureControl img(0) 240,156 63x15 "OK" picture 63x15 autosize 1 | window font | fg #000000 )"
        R"(bg #404040 fill 0 | enabled focus 11 tip "")",
        R"(tavrin::PictureControl img(1) 320,156 63x15 "Cancel" picture 63x15 autosize 1 | window font | )"
        R"(fg #000000 bg #404040 fill 0 | enabled focus 11 tip "")",
        R"~(window 400x184 " Vesk Internet Address (url)" flags 8003003 modal 0)~", R"(tab txt(0) img(0) img(1))"}},
  };
  for (const auto& c : cases) {
    const QStringList seen = SeenControls(c.dialog);
    QStringList expected;
    for (const char* row : c.expected) expected << QString::fromUtf8(row);
    // Comparing the joined rows makes a missing, extra or reordered control fail as well as a
    // changed one.
    EXPECT_EQ(seen.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString())
        << c.dialog->metaObject()->className();
  }
}

}  // namespace
