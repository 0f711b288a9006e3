#pragma once
// A small simulation car folder and package folders made by the tests, and a
// byte-for-byte snapshot of the whole tree to compare before and after.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <functional>

#include "app/globals.h"
#include "cars/installer.h"
#include "support/fixtures.h"

namespace carstest {

// Runs `body` in a child process as the user `uid`; its exit code is the answer.
inline int AsUser(uid_t uid, gid_t gid, const std::function<int()>& body) {
  return testsupport::InChildAs(uid, gid, body);
}

class CarFixture : public testsupport::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    tavrin::SimFolder = Path("sim/");
    for (const char* team : {"brabham", "brm", "coventry", "eagle", "ferrari", "lotus", "murasama"})
      Team(QString::fromLatin1(team), {{QString::fromLatin1(team) + ".dat", "dat of " + QByteArray(team)}});
    Team("ferrari", {{"fer12.3do", "std model"}, {"fer12.mip", "std texture"}});
  }

  // The installs' clock: the backup folders are named by this moment.
  const tavrin::cars::Clock clock = [] { return QDateTime(QDate(2002, 3, 5), QTime(14, 7, 9)); };

  // Adds files to a team folder (made when missing).
  void Team(const QString& team, const QMap<QString, QByteArray>& files) {
    QDir().mkpath(Path("sim/cars/cars67/" + team));
    for (auto it = files.begin(); it != files.end(); ++it)
      Write("sim/cars/cars67/" + team + "/" + it.key(), it.value());
  }
  QString TeamDir(const QString& team) { return Path("sim/cars/cars67/" + team); }

  // A package: descriptor text, and per item folder its files.
  QString Package(const QString& name, const QByteArray& descriptor,
                  const QMap<QString, QMap<QString, QByteArray>>& items, const QMap<QString, QByteArray>& loose = {}) {
    const QString folder = "packages/" + name;
    QDir().mkpath(Path(folder));
    if (!descriptor.isEmpty()) Write(folder + "/veskcar.vesk", descriptor);
    for (auto it = items.begin(); it != items.end(); ++it) {
      QDir().mkpath(Path(folder + "/" + it.key()));
      for (auto f = it.value().begin(); f != it.value().end(); ++f)
        Write(folder + "/" + it.key() + "/" + f.key(), f.value());
    }
    for (auto it = loose.begin(); it != loose.end(); ++it) Write(folder + "/" + it.key(), it.value());
    return Path(folder);
  }

  // Every file under the folder (relative path -> bytes); empty folders as "dir/".
  QMap<QString, QByteArray> Snapshot(const QString& rel = "sim") {
    QMap<QString, QByteArray> out;
    const QString root = Path(rel);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      it.next();
      const QString r = QDir(root).relativeFilePath(it.filePath());
      if (it.fileInfo().isDir()) {
        if (QDir(it.filePath()).isEmpty()) out.insert(r + "/", {});
      } else {
        out.insert(r, testsupport::ReadBytes(it.filePath()));
      }
    }
    return out;
  }
  QMap<QString, QByteArray> TeamSnapshot(const QString& team) { return Snapshot("sim/cars/cars67/" + team); }
  // Every file of the test but the settings store's folder (its lock file, records naming what stays).
  QMap<QString, QByteArray> FilesButSettings() {
    auto tree = Snapshot("");
    for (const QString& key : tree.keys())
      if (key.startsWith("settings/")) tree.remove(key);
    return tree;
  }
};

}  // namespace carstest
