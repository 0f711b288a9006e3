// Runs the demo simulation maker as a user would and checks the prefix it
// makes, the folder it prints and what it refuses.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>

#include "defaults/defaultaifile.h"
#include "defaults/defaultdriverfile.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/installpaths.h"
#include "support/fixtures.h"
#include "tracks/factorytracks.h"

namespace {

struct Outcome {
  // Stays -1 unless the process ended by itself, so a crash cannot pass for one of the expected
  // codes 0, 1 or 2.
  int exitCode = -1;
  QStringList out;
  QString err;
};

// Runs the maker to its end and collects what it printed. The 30 second limit is only an EXPECT,
// so after a timeout the caller still gets an Outcome. Empty lines are dropped from the output,
// which makes out.last() the last line with text even though the output ends in a newline.
Outcome RunMaker(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(TAVRIN_DEMO_SIM), args);
  EXPECT_TRUE(p.waitForFinished(30000));
  Outcome o;
  o.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  o.out = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  o.err = QString::fromLocal8Bit(p.readAllStandardError());
  return o;
}

// Lists everything in a folder, sorted by name, so tests can compare whole lists and notice extra
// entries as well as missing ones. Hidden brings in dot files, and System brings in links whose
// target is missing, which QDir otherwise leaves out.
QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class DemoSim : public ::testing::Test {
 protected:
  // Only builds a path inside the temporary folder; nothing is created there until a test does so.
  QString Dir(const QString& name) const { return QDir(tmp_.path()).filePath(name); }
  QTemporaryDir tmp_;
};

TEST_F(DemoSim, MakesAWinePrefixWithTheSimulationInstalledOnDriveC) {
  // Two usable targets: first a folder that does not exist and whose parent "new" is missing too,
  // then one that exists but is empty.
  for (bool existsEmpty : {false, true}) {
    const QString dir = Dir(existsEmpty ? QStringLiteral("empty") : QStringLiteral("new/prefix"));
    if (existsEmpty) {
      ASSERT_TRUE(QDir().mkpath(dir));
    }
    const Outcome o = RunMaker({dir});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    ASSERT_FALSE(o.out.isEmpty());

    EXPECT_EQ(Entries(dir), QStringList({QStringLiteral("dosdevices"), QStringLiteral("drive_c")}));
    const QFileInfo link(dir + QStringLiteral("/dosdevices/c:"));
    EXPECT_TRUE(link.isSymLink());
    // read_symlink gives the target as stored, without resolving it. It is relative to dosdevices,
    // so the link still holds if the whole prefix is moved.
    EXPECT_EQ(std::filesystem::read_symlink(link.filePath().toStdString()), std::filesystem::path("../drive_c"));

    // Start-up's search: drive C of the prefix, then the first default install folder.
    const platform::drives::DriveList list = platform::drives::DriveList::FromWinePrefix(dir);
    // Must be an ASSERT, as the paths below are all built from this first drive.
    ASSERT_EQ(list.drives().first().name, QStringLiteral("c:"));
    const QString simFolder =
        list.drives().first().folder + QLatin1Char('/') + platform::installpaths::DefaultInstallFolders().first();
    EXPECT_EQ(o.out.last(), simFolder) << "the last line names the simulation folder";
    EXPECT_TRUE(QFileInfo(o.out.last()).isAbsolute());

    const QByteArray aiFile = testsupport::ReadBytes(simFolder + QLatin1Char('/') + platform::installpaths::AIFileName);
    EXPECT_EQ(aiFile, platform::files::JoinLinesCrLf(tavrin::defaults::NewAIFileLines()));
    // A fixed count beside the comparison above: that one would follow any change in
    // NewAIFileLines(), while this one fails if a line is added or lost there.
    EXPECT_EQ(aiFile.count("\r\n"), 326);
    EXPECT_EQ(testsupport::ReadBytes(simFolder + QLatin1Char('/') + platform::installpaths::DriverFileName),
              platform::files::JoinLinesCrLf(tavrin::defaults::NewDriverFileLines()));
    // The eleven circuits' factory files under "Tracks".
    const QStringList folders = {"kyalami", "mexico", "monaco", "monza",   "mosport", "nurburgring",
                                 "rouen",   "silver", "spa",    "watglen", "zandvort"};
    EXPECT_EQ(Entries(simFolder + QStringLiteral("/Tracks")), folders);
    // folders[i] is paired with FactoryTrack(i), so the list above has to be in the order of the
    // enum as well as in the name order that Entries returns.
    for (int i = 0; i < tavrin::tracks::kFactoryTrackCount; ++i)
      EXPECT_EQ(
          testsupport::ReadBytes(simFolder + QStringLiteral("/Tracks/") + folders[i] + QStringLiteral("/track.ini")),
          tavrin::tracks::FactoryTrackFileBytes(tavrin::tracks::FactoryTrack(i)));
    // The car folder: seven team folders, each its ".dat" and a model and texture per car number.
    const QString cars = simFolder + QStringLiteral("/cars/cars67");
    EXPECT_EQ(Entries(cars), QStringList({"brabham", "brm", "coventry", "eagle", "ferrari", "lotus", "murasama"}));
    for (const QString& team : Entries(cars))
      EXPECT_TRUE(QFileInfo(cars + "/" + team + "/" + team + ".dat").isFile()) << team.toStdString();
    // Each default driver must have a model and a texture. team_number counts from 0 and indexes
    // both tables, so their order matters: team 4 with car number 2 would give ferrari/fer2.3do
    // and ferrari/fer2.mip.
    for (const auto& d : tavrin::defaults::DefaultDriverFileText()) {
      static const char* const kFolders[] = {"brabham", "brm", "coventry", "eagle", "ferrari", "lotus", "murasama"};
      static const char* const kPrefixes[] = {"bra", "brm", "cov", "eag", "fer", "lot", "mur"};
      const QString base =
          cars + "/" + kFolders[d.team_number] + "/" + kPrefixes[d.team_number] + QString::number(d.car_number);
      EXPECT_TRUE(QFileInfo(base + ".3do").isFile() && QFileInfo(base + ".mip").isFile()) << base.toStdString();
    }
    // The sample package beside the simulation on drive C.
    const QString pkg = list.drives().first().folder + QStringLiteral("/Add-ons/Scarlet Arrow 67");
    // The sort is case sensitive, so the two capitalised folders come before the lower-case files.
    EXPECT_EQ(Entries(pkg), QStringList({"Complete Car", "Racing Mirrors", "veskcar.vesk", "veskferrari1.vesk",
                                         "veskferrari2.vesk"}));
    EXPECT_TRUE(Entries(pkg + "/Racing Mirrors").contains("vesk.bmp"));
  }
}

// Each refusal must give its exit code and a reason on the error output, and must leave the
// temporary folder as it was.
TEST_F(DemoSim, RefusesWhatItCannotUseAndChangesNothing) {
  const QString full = Dir(QStringLiteral("full"));
  ASSERT_TRUE(QDir().mkpath(full));
  testsupport::WriteBytes(full + QStringLiteral("/.hidden"), "x");
  const QString file = Dir(QStringLiteral("plain-file"));
  testsupport::WriteBytes(file, "x");
  const QString dangling = Dir(QStringLiteral("dangling"));
  ASSERT_TRUE(QDir().mkpath(dangling));
  // The target "nowhere" is never made. A check that follows links, or a listing that skips broken
  // ones, would take this folder for an empty one and accept it.
  ASSERT_TRUE(QFile::link(Dir(QStringLiteral("nowhere")), dangling + QStringLiteral("/link")));

  struct Case {
    const char* what;
    QStringList args;
    int exitCode;
  };
  // Code 1 stands for a folder that cannot be used, code 2 for the wrong number of arguments. The
  // paths "a" and "b" do not exist, so any attempt to make them would show in the listing.
  const Case cases[] = {
      {"a folder with a hidden file", {full}, 1},
      {"a folder with a dangling link", {dangling}, 1},
      {"a plain file", {file}, 1},
      {"a folder below a plain file", {file + QStringLiteral("/sub")}, 1},
      {"no folder", {}, 2},
      {"two folders", {Dir(QStringLiteral("a")), Dir(QStringLiteral("b"))}, 2},
  };
  // Taken after the set-up and compared after each run. It holds the top-level names only, which
  // is why the hidden file and the plain file's contents are checked separately after the loop.
  const QStringList before = Entries(tmp_.path());
  for (const Case& c : cases) {
    const Outcome o = RunMaker(c.args);
    EXPECT_EQ(o.exitCode, c.exitCode) << c.what;
    EXPECT_FALSE(o.err.isEmpty()) << c.what;
    EXPECT_EQ(Entries(tmp_.path()), before) << c.what;
  }
  EXPECT_EQ(Entries(full), QStringList({QStringLiteral(".hidden")}));
  EXPECT_EQ(testsupport::ReadBytes(file), QByteArray("x"));
}

}  // namespace

namespace {

// The run script asks the tool whether there is a simulation to start on:
// the settings' recorded file first, then the install folders of the prefix.
TEST_F(DemoSim, FindAnswersAsStartUpWouldSearch) {
  const QString prefix = Dir(QStringLiteral("prefix"));
  ASSERT_EQ(RunMaker({prefix}).exitCode, 0);
  const QString config = Dir(QStringLiteral("config"));
  // Runs the tool with --find and returns its exit code and the printed path without the line end.
  // Settings folder and home both point into the temporary folder, so the settings and the .wine
  // folder of whoever runs the tests cannot affect the answer.
  auto find = [&](const QString& winePrefix) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WINEPREFIX"), winePrefix);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("HOME"), Dir(QStringLiteral("home")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TAVRIN_DEMO_SIM), {QStringLiteral("--find")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return std::make_pair(p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed());
  };
  const auto [found, path] = find(prefix);
  EXPECT_EQ(found, 0);
  EXPECT_TRUE(path.endsWith(QStringLiteral("/Tallwater/Orvo/orvo_ai.ini"))) << path.toStdString();
  // The config folder has not been made yet, so neither the settings nor the prefix can supply a
  // simulation.
  EXPECT_EQ(find(Dir(QStringLiteral("no-prefix"))).first, 1);
  // A file recorded in the settings counts even without a prefix.
  QDir().mkpath(config);
  // Records the path found by the first search; that file is still on disk in the first prefix. As
  // WINEPREFIX again names a folder that does not exist, only this entry can lead to it.
  platform::files::WriteAtomic(config + QStringLiteral("/Brindlecove.ini"),
                               ("[Tavrin]\nAIIniFile=" + path + "\n").toUtf8());
  EXPECT_EQ(find(Dir(QStringLiteral("no-prefix"))), std::make_pair(0, path));
}

}  // namespace
