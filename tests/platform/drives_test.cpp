#include "platform/drives.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class DrivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    prefix_ = dir_.path() + QStringLiteral("/prefix");
    QDir().mkpath(prefix_ + QStringLiteral("/drive_c"));
    QDir().mkpath(prefix_ + QStringLiteral("/dosdevices"));
    QDir().mkpath(dir_.path() + QStringLiteral("/data"));
  }
  void Link(const QString& name, const QString& target) {
    ASSERT_TRUE(QFile::link(target, prefix_ + QStringLiteral("/dosdevices/") + name));
  }
  QTemporaryDir dir_;
  QString prefix_;
};

TEST_F(DrivesTest, WinePrefixDrivesComeInLetterOrderMappedToTheirFolders) {
  Link(QStringLiteral("z:"), QStringLiteral("/"));
  Link(QStringLiteral("c:"), QStringLiteral("../drive_c"));
  Link(QStringLiteral("d:"), dir_.path() + QStringLiteral("/data"));
  Link(QStringLiteral("e:"), dir_.path() + QStringLiteral("/gone"));  // dangling: left out
  Link(QStringLiteral("c::"), QStringLiteral("/dev/null"));           // raw device entry: not a drive
  const auto list = platform::drives::DriveList::FromWinePrefix(prefix_);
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
  EXPECT_EQ(list.DriveOf(c + QStringLiteral("x/file")).name, QStringLiteral("z:")) << "a prefix of a name is no folder";
  EXPECT_EQ(list.DriveOf(QStringLiteral("/usr/share")).name, QStringLiteral("z:"));
  EXPECT_EQ(list.StartFolder(), c);
}

TEST_F(DrivesTest, WithoutAPrefixTheRootIsTheOnlyDrive) {
  const auto list = platform::drives::DriveList::FromWinePrefix(dir_.path() + QStringLiteral("/nothing"));
  ASSERT_EQ(list.drives().size(), 1);
  EXPECT_EQ(list.drives()[0].folder, QStringLiteral("/"));
  EXPECT_EQ(list.DriveOf(QStringLiteral("/home/x")).folder, QStringLiteral("/"));
  EXPECT_EQ(list.StartFolder(), QDir::homePath());
  // A list without "/" still answers for paths outside its drives.
  platform::drives::DriveList only({{QStringLiteral("c:"), QStringLiteral("/srv/c")}});
  EXPECT_EQ(only.DriveOf(QStringLiteral("/tmp")).name, QStringLiteral("/"));
  EXPECT_EQ(only.DriveOf(QStringLiteral("\\srv\\c\\x.ini")).name, QStringLiteral("c:"));
}

TEST_F(DrivesTest, TestsCanReplaceTheCurrentList) {
  platform::drives::SetCurrent(platform::drives::DriveList({{QStringLiteral("c:"), QStringLiteral("/srv/c")}}));
  EXPECT_EQ(platform::drives::Current().StartFolder(), QStringLiteral("/srv/c"));
  platform::drives::ResetCurrent();
  EXPECT_FALSE(platform::drives::Current().drives().isEmpty());
}

}  // namespace
