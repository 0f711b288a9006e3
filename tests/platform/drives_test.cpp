/*
 * Checks how a drive list is built from a Wine prefix on disk, how a path is matched to its drive,
 * and how the current list is replaced, followed and reset. The fixture lays out a bare prefix in
 * a temporary folder, and a test adds the dosdevices links it needs before asking for a list. The
 * current list is shared state that outlives a test, so the tests that set it end by resetting it.
 */
#include "platform/drives.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class DrivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test works with paths built on
    // a folder that was not made.
    ASSERT_TRUE(dir_.isValid());
    prefix_ = dir_.path() + QStringLiteral("/prefix");
    QDir().mkpath(prefix_ + QStringLiteral("/drive_c"));
    QDir().mkpath(prefix_ + QStringLiteral("/dosdevices"));
    QDir().mkpath(dir_.path() + QStringLiteral("/data"));
  }
  // The target is stored as given, so a relative one resolves from dosdevices: "../drive_c" leads
  // to the prefix's own drive_c.
  void Link(const QString& name, const QString& target) {
    ASSERT_TRUE(QFile::link(target, prefix_ + QStringLiteral("/dosdevices/") + name));
  }
  QTemporaryDir dir_;
  QString prefix_;
};

TEST_F(DrivesTest, WinePrefixDrivesComeInLetterOrderMappedToTheirFolders) {
  // z: is linked before c: and d: yet expected last, so the order must come from the names and not
  // from creation.
  Link(QStringLiteral("z:"), QStringLiteral("/"));
  Link(QStringLiteral("c:"), QStringLiteral("../drive_c"));
  Link(QStringLiteral("d:"), dir_.path() + QStringLiteral("/data"));
  Link(QStringLiteral("e:"), dir_.path() + QStringLiteral("/gone"));  // dangling: left out
  Link(QStringLiteral("c::"), QStringLiteral("/dev/null"));           // raw device entry: not a drive
  const auto list = platform::drives::DriveList::FromWinePrefix(prefix_);
  // Drive folders come back with links resolved, so the expected paths are resolved too; the
  // temporary folder may itself lie behind a link.
  const QString c = QDir(prefix_ + QStringLiteral("/drive_c")).canonicalPath();
  const QString d = QDir(dir_.path() + QStringLiteral("/data")).canonicalPath();
  ASSERT_EQ(list.drives().size(), 3);
  EXPECT_EQ(list.drives()[0].name, QStringLiteral("c:"));
  EXPECT_EQ(list.drives()[0].folder, c);
  EXPECT_EQ(list.drives()[1].name, QStringLiteral("d:"));
  EXPECT_EQ(list.drives()[2].folder, QStringLiteral("/"));

  // The longest containing folder wins; everything else is on "/".
  EXPECT_EQ(list.DriveOf(c + QStringLiteral("/Tallwater/Orvo/orvo_ai.ini")).name, QStringLiteral("c:"));
  EXPECT_EQ(list.DriveOf(c).name, QStringLiteral("c:"));
  // The path becomes ".../drive_cx/file": it starts with the text of c:'s folder but has no
  // separator after it, so only "/" contains it.
  EXPECT_EQ(list.DriveOf(c + QStringLiteral("x/file")).name, QStringLiteral("z:")) << "a prefix of a name is no folder";
  EXPECT_EQ(list.DriveOf(QStringLiteral("/usr/share")).name, QStringLiteral("z:"));
  EXPECT_EQ(list.StartFolder(), c);
}

TEST_F(DrivesTest, WithoutAPrefixTheRootIsTheOnlyDrive) {
  const auto list = platform::drives::DriveList::FromWinePrefix(dir_.path() + QStringLiteral("/nothing"));
  ASSERT_EQ(list.drives().size(), 1);
  EXPECT_EQ(list.drives()[0].folder, QStringLiteral("/"));
  EXPECT_EQ(list.DriveOf(QStringLiteral("/home/x")).folder, QStringLiteral("/"));
  // With no c: drive to start in, the home folder is used.
  EXPECT_EQ(list.StartFolder(), QDir::homePath());
  // A list without "/" still answers for paths outside its drives.
  platform::drives::DriveList only({{QStringLiteral("c:"), QStringLiteral("/srv/c")}});
  // The answer is a drive named "/" that the list itself does not hold.
  EXPECT_EQ(only.DriveOf(QStringLiteral("/tmp")).name, QStringLiteral("/"));
  // Backslashes count as separators here, so the path matches the folder /srv/c.
  EXPECT_EQ(only.DriveOf(QStringLiteral("\\srv\\c\\x.ini")).name, QStringLiteral("c:"));
}

TEST_F(DrivesTest, ASimulationInAPrefixBringsThatPrefixsDrives) {
  Link(QStringLiteral("c:"), QStringLiteral("../drive_c"));
  const QString sim = prefix_ + QStringLiteral("/drive_c/Tallwater/Orvo");
  QDir().mkpath(sim);
  // A prefix inside another prefix's drive: the nearest one counts.
  const QString inner = prefix_ + QStringLiteral("/drive_c/inner");
  // It takes drive_c and dosdevices side by side to make a prefix, so inner gets both.
  QDir().mkpath(inner + QStringLiteral("/drive_c/Orvo"));
  QDir().mkpath(inner + QStringLiteral("/dosdevices"));
  // A folder with drive_c alone is no prefix.
  QDir().mkpath(dir_.path() + QStringLiteral("/half/drive_c/Orvo"));
  // A link from outside into the prefix's drive.
  ASSERT_TRUE(QFile::link(sim, dir_.path() + QStringLiteral("/games")));
  // The prefix is expected in the spelling of the path asked about. Only the link from outside
  // gives a resolved one, as no prefix stands above that path as written.
  const struct {
    const char* what;
    QString path, prefix;
  } cases[] = {
      {"deep in drive_c", sim, prefix_},
      {"the file, Windows-style",
       QString(sim + QStringLiteral("/orvo_ai.ini")).replace(QLatin1Char('/'), QLatin1Char('\\')), prefix_},
      {"through the drive's link", prefix_ + QStringLiteral("/dosdevices/c:/Tallwater/Orvo"), prefix_},
      {"through a link from outside", dir_.path() + QStringLiteral("/games"), QDir(prefix_).canonicalPath()},
      {"the prefix itself", prefix_, prefix_},
      {"a prefix inside another", inner + QStringLiteral("/drive_c/Orvo"), inner},
      {"drive_c without dosdevices", dir_.path() + QStringLiteral("/half/drive_c/Orvo"), QString()},
      {"no prefix above", dir_.path() + QStringLiteral("/data"), QString()},
      {"nothing", QString(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::drives::PrefixHolding(c.path), c.prefix) << c.what;

  // Outside a prefix the list stays as it was; inside one it becomes the prefix's.
  const platform::drives::DriveList mine({{QStringLiteral("c:"), QStringLiteral("/srv/c")}});
  platform::drives::SetCurrent(mine);
  platform::drives::FollowSimulation(dir_.path() + QStringLiteral("/data"));
  EXPECT_EQ(platform::drives::Current().StartFolder(), QStringLiteral("/srv/c"));
  platform::drives::FollowSimulation(sim);
  // The prefix's list replaces the old one whole: c: is the only link made, and no "/" drive is
  // added.
  ASSERT_EQ(platform::drives::Current().drives().size(), 1);
  EXPECT_EQ(platform::drives::Current().drives()[0].name, QStringLiteral("c:"));
  EXPECT_EQ(platform::drives::Current().drives()[0].folder, QDir(prefix_ + QStringLiteral("/drive_c")).canonicalPath());
  platform::drives::ResetCurrent();
}

TEST_F(DrivesTest, TestsCanReplaceTheCurrentList) {
  platform::drives::SetCurrent(platform::drives::DriveList({{QStringLiteral("c:"), QStringLiteral("/srv/c")}}));
  EXPECT_EQ(platform::drives::Current().StartFolder(), QStringLiteral("/srv/c"));
  platform::drives::ResetCurrent();
  EXPECT_FALSE(platform::drives::Current().drives().isEmpty());
}

}  // namespace
