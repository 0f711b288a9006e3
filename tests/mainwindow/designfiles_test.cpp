// Every window design file: it reads (header, kinds, flags, colours), its
// containers exist, and no (array, index) is designed twice among the files
// built into the main window; the tab-control tables hold together.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <map>
#include <set>

#include "app/windowdesign.h"
#include "mainwindow/frmai.h"
#include "mainwindow/frmai_design.h"

using namespace tavrin;

namespace {

// The skinned dialogs and the splash build their own windows; every other
// design is a page of the main window.
const std::set<QString> kDialogDesigns = {
    QStringLiteral("about"), QStringLiteral("file"),      QStringLiteral("msgbox"),          QStringLiteral("splash"),
    QStringLiteral("yesno"), QStringLiteral("carfolder"), QStringLiteral("profiles_details")};

using Key = std::pair<QString, int>;

QString Name(const Key& k) { return QStringLiteral("%1(%2)").arg(k.first).arg(k.second); }

TEST(DesignFiles, EveryFileReadsAndItsControlsStandOnceInContainersThatExist) {
  std::map<QString, Design> designs;
  QDirIterator it(QStringLiteral(":/designs"));
  while (it.hasNext()) {
    const QString name = QFileInfo(it.next()).completeBaseName();
    designs.emplace(name, ReadDesign(name));  // throws on a bad header, kind, flag or colour
  }
  EXPECT_EQ(designs.size(), 18u);
  for (const char* page :
       {"web", "webpanes", "files", "drivers", "tracks", "grids", "cars", "viewer", "profiles", "assistant", "seasons"})
    EXPECT_TRUE(designs.count(QString::fromLatin1(page))) << page;

  // The frames the main window's tabs show are there before any page.
  std::map<Key, QString> mainWindow;
  for (const TabControlDesign& t : ReadTabControls())
    for (const TabPageDesign& p : t.tabs)
      for (const auto& [frame, hidden] : p.frames) mainWindow[{QStringLiteral("fra"), frame}] = QStringLiteral("tabs");

  for (const auto& [name, design] : designs) {
    const bool dialog = kDialogDesigns.count(name) > 0;
    std::map<Key, QString> own;
    std::map<Key, QString>& filed = dialog ? own : mainWindow;
    for (size_t i = 0; i < design.controls.size(); ++i) {
      const ControlDesign& row = design.controls[i];
      const QString where = QStringLiteral("%1:%2").arg(name).arg(design.lines[i]);
      if (row.container && dialog) {  // a dialog's containers come before their controls
        EXPECT_TRUE(own.count({QString::fromUtf8(row.container), row.containerIndex}))
            << where.toStdString() << ": no container";
      }
      if (!*row.array) continue;
      const Key k{QString::fromUtf8(row.array), row.index};
      const auto [at, added] = filed.emplace(k, where);
      EXPECT_TRUE(added) << where.toStdString() << ": " << Name(k).toStdString() << " also at "
                         << at->second.toStdString();
    }
  }
  // A page's containers are frames of the tabs or of some page (pages are built one after another).
  for (const auto& [name, design] : designs) {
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
    ASSERT_EQ(places.size(), design.controls.size()) << name.toStdString();
    for (size_t i = 0; i < places.size(); ++i) {
      const ControlDesign& row = design.controls[i];
      const std::string where = QStringLiteral("%1:%2").arg(name).arg(design.lines[i]).toStdString();
      EXPECT_EQ(places[i].array, QString::fromUtf8(row.array)) << where;
      EXPECT_EQ(places[i].index, row.index) << where;
      EXPECT_EQ(places[i].container, QString::fromUtf8(row.container ? row.container : "")) << where;
      EXPECT_EQ(places[i].containerIndex, row.containerIndex) << where;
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
  EXPECT_EQ(frames, 62u);
  // The whole window builds: the one builder refuses a duplicate or a missing container.
  frmAI w;
  EXPECT_EQ(w.tabDrivers.Count(), 20);
  EXPECT_EQ(w.tabDrivers(0)->count(), 4);
  EXPECT_TRUE(w.fra(21)->isHidden());
}

}  // namespace
