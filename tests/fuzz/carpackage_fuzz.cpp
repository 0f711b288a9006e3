// Fuzzes the car installer and remover over generated package trees in a
// scratch simulation: file names with "..", separators, case twins, control
// characters and state-file names, links out of the package and out of the
// team folder, a team folder that is a link, planted backup records.
//
// Checked, with the file layer's fault rule logging every path written,
// renamed or removed: no such path lies outside the team folder, the backup
// folders and the installer's own scratch folders; nothing outside them
// changes at all; and an installation that did not succeed leaves the whole
// simulation as it was.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <cstdint>

#include "app/globals.h"
#include "cars/installer.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/settingsstore.h"
#include "platform/vb.h"

namespace files = platform::files;
using namespace tavrin::cars;

namespace {

const char* const kTeams[] = {"brabham", "brm", "coventry", "eagle", "ferrari", "lotus", "murasama", "nosuchteam"};
const QString kNames[] = {
    QStringLiteral("car.3do"),          QStringLiteral("CAR.3DO"),        QStringLiteral("fer12.3do"),
    QStringLiteral("FER12.MIP"),        QStringLiteral("ferrari.dat"),    QStringLiteral("vesk.bmp"),
    QStringLiteral("VESK.BMP"),         QStringLiteral("veskcardesc.vesk"), QStringLiteral("veskacc_Wheels.vesk"),
    QStringLiteral("veskbmp_x.bmp"),    QStringLiteral("a\\b"),           QStringLiteral("x:y"),
    QStringLiteral("tab\there"),        QStringLiteral("line\nbreak"),    QStringLiteral(" lead"),
    QStringLiteral("trail."),           QStringLiteral("..."),            QStringLiteral("~$lock"),
    QString(200, QLatin1Char('n')),     QStringLiteral("brabham.dat"),    QStringLiteral("wheel.mip"),
};
const QString kCaptions[] = {QStringLiteral("Complete Car"), QStringLiteral("Wheels"), QStringLiteral(".."),
                             QStringLiteral("a/b"), QStringLiteral("Car")};


void Put(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// Every entry under root, links not followed: path -> bytes, "dir" or the link's target.
QMap<QString, QByteArray> Snapshot(const QString& root) {
  QMap<QString, QByteArray> out;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    const QString rel = QDir(root).relativeFilePath(it.filePath());
    if (info.isSymLink())
      out.insert(rel, "link:" + QFile::encodeName(info.symLinkTarget()));
    else if (info.isDir())
      out.insert(rel, "dir");
    else
      out.insert(rel, files::ReadAll(it.filePath()));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnsureApplication();
  static fuzz::SilentDialogs silent;
  platform::dialogs::Install(&silent);
  QTemporaryDir scratch;
  FUZZ_CHECK(scratch.isValid());
  const QString root = scratch.path();
  const QString sim = root + QStringLiteral("/sim/"), cars = sim + QStringLiteral("cars/");
  const QString carFolder = cars + QStringLiteral("cars67/"), package = root + QStringLiteral("package");
  // The journals' proofs go into a settings store of the run's own.
  const QString settings = root + QStringLiteral("/settings/");
  platform::settingsstore::SetFolder(settings);
  const QString victim = root + QStringLiteral("/outside/victim.3do");
  tavrin::SimFolder = sim;
  Put(victim, "not the package's");

  fuzz::Bytes in(data, size);
  const uint8_t flags = in.Next();
  const bool accessory = flags & 1, remove = flags & 2, addOnCar = flags & 4, teamIsLink = flags & 8,
             descriptor = flags & 16, packageCar = flags & 32;
  const QString team = QString::fromLatin1(kTeams[in.Next() % std::size(kTeams)]);
  const QString caption = kCaptions[in.Next() % std::size(kCaptions)];
  const int record = in.Next() % 4;

  for (const char* t : kTeams) {
    if (QLatin1String(t) == QLatin1String("nosuchteam")) continue;
    Put(carFolder + QLatin1String(t) + QLatin1Char('/') + QLatin1String(t) + QStringLiteral(".dat"), t);
  }
  const QString teamDir = carFolder + team;
  if (teamIsLink && QFileInfo(teamDir).isDir()) {
    QDir(teamDir).removeRecursively();
    QFile::link(root + QStringLiteral("/outside"), teamDir);
  }
  if (addOnCar) Put(teamDir + QStringLiteral("/veskcardesc.vesk"), "an add-on car");
  const QString kept = cars + QStringLiteral("replacedcars/") + team + QStringLiteral("1122000/");
  const QString records[] = {QString(), kept, root + QStringLiteral("/outside/"), carFolder + QStringLiteral("lotus/")};
  if (record) {
    if (record == 1) Put(kept + QStringLiteral("fer12.3do"), "kept standard car");
    Put(ReplacedCarRecord(team), "[standardfile]\r\nstandard = " + QFile::encodeName(records[record]) + "\r\n");
  }
  const QString item = package + QLatin1Char('/') + (caption.contains(QLatin1Char('/')) ? QStringLiteral("item") : caption);
  QDir().mkpath(item);
  if (descriptor) Put(package + QStringLiteral("/veskcar.vesk"), "[files]\r\nfile1desc = " + caption.toUtf8() + "\r\n");
  for (int n = 0; n < 24 && !in.Done(); ++n) {
    const uint8_t where = in.Next();
    const QString name = kNames[in.Next() % std::size(kNames)];
    const QByteArray content(1 + in.Next() % 8, char('a' + where % 26));
    const QString folder = (where & 2) ? teamDir : item;
    const QString path = folder + QLatin1Char('/') + name;
    if (where & 1)
      QFile::link((where & 4) ? victim : carFolder + QStringLiteral("lotus/lotus.dat"), path);
    else if (where & 8)
      QDir().mkpath(path);
    else
      Put(path, content);
  }

  const QMap<QString, QByteArray> before = Snapshot(root);
  QStringList touched;
  files::SetFaultRule([&](files::Op, const QString& path) {
    touched << QDir::cleanPath(path);
    return false;
  });
  const InstallResult result = InstallAddOnCar(accessory, team, item, caption,
                                               packageCar ? package + QStringLiteral("/car") : QString(), package);
  if (result == InstallResult::Installed && remove) {
    try {
      RemoveAddOnFiles(team, accessory ? caption : QStringLiteral("Complete Car"));
    } catch (const platform::vb::Error&) {
    }
  }
  files::SetFaultRule({});
  platform::dialogs::Install(nullptr);
  const QMap<QString, QByteArray> after = Snapshot(root);

  // Where the installer and the remover may write.
  const QStringList allowed = {QDir::cleanPath(teamDir) + QLatin1Char('/'), cars + QStringLiteral("replacedcars/"),
                               cars + QStringLiteral("replacedaccessories/"), cars + QStringLiteral(".tavrin-"),
                               settings};
  auto isAllowed = [&](const QString& path) {
    const QString p = QDir::cleanPath(path);
    for (const QString& a : allowed)
      if (p.startsWith(a) || p + QLatin1Char('/') == a) return true;
    return false;
  };
  for (const QString& path : touched) {
    if (!isAllowed(path)) std::fprintf(stderr, "touched outside: %s\n", qPrintable(path));
    FUZZ_CHECK(isAllowed(path));
  }
  // Links are judged by where they lie, not by where they point.
  for (auto it = before.begin(); it != before.end(); ++it)
    if (!isAllowed(root + QLatin1Char('/') + it.key())) FUZZ_CHECK(after.value(it.key()) == it.value());
  for (auto it = after.begin(); it != after.end(); ++it)
    if (!isAllowed(root + QLatin1Char('/') + it.key())) FUZZ_CHECK(before.contains(it.key()));
  if (result != InstallResult::Installed) {
    // The settings store is the program's own: a failed install may leave its file, but no proof record.
    auto simulationOnly = [](QMap<QString, QByteArray> m) {
      m.removeIf([](const auto& e) { return e.key() == QLatin1String("settings") || e.key().startsWith(QLatin1String("settings/")); });
      return m;
    };
    FUZZ_CHECK(simulationOnly(after) == simulationOnly(before));
    FUZZ_CHECK(!QFile::exists(settings + QStringLiteral("Brindlecove.ini")) ||
               !files::ReadAll(settings + QStringLiteral("Brindlecove.ini")).contains("CarInstallJournal"));
  }
  return 0;
}
