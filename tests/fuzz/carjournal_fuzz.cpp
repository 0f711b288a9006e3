// Fuzzes the repair at start over the car manager's two journals: the
// install's (or removal's) journal in the cars folder and the car folder
// swap's journal beside the car folder, each a regular file of generated
// lines, a pipe, a link to an endless device, a folder or missing, with no
// record in the settings store, a record of generated text, or a record that
// proves the generated journal as the program would have written it.
//
// Checked: the repair returns at once (a pipe is never opened for waiting,
// an endless file never read whole), shows at most one box, and never
// touches a file outside the simulation; a journal the settings store does
// not prove changes nothing in the car folder, and one whose token no record
// holds stays where it is, neither followed nor renamed.
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <cstdint>

#include "app/clsreg.h"
#include "app/globals.h"
#include "cars/journal.h"
#include "cars/recovery.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/settingsstore.h"

namespace {

class CountingDialogs : public fuzz::SilentDialogs {
 public:
  void SkinnedMessage(const QString&, std::optional<platform::dialogs::SizeTwips>) override { ++boxes; }
  void MessageBox(const QString&, const QString&, platform::dialogs::Icon) override { ++boxes; }
  int boxes = 0;
};

enum class Shape { Regular, Fifo, EndlessLink, Folder, Missing };

void Put(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

void Make(const QString& path, Shape shape, const QByteArray& text) {
  switch (shape) {
    case Shape::Regular:
      Put(path, text);
      break;
    case Shape::Fifo:
      ::mkfifo(QFile::encodeName(path).constData(), 0644);
      break;
    case Shape::EndlessLink:
      QFile::link(QStringLiteral("/dev/zero"), path);
      break;
    case Shape::Folder:
      QDir().mkpath(path);
      break;
    case Shape::Missing:
      break;
  }
}

// Every regular file under the folder with its bytes (pipes and links are not read).
QMap<QString, QByteArray> Files(const QString& root) {
  QMap<QString, QByteArray> out;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    if (!it.fileInfo().isFile() || it.fileInfo().isSymLink()) continue;
    QFile f(it.filePath());
    out.insert(it.filePath(), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
  }
  return out;
}

// The install journal's record as the program writes it: token, the digest of its plan lines, none before, the phase.
QString InstallRecord(const QByteArray& text, const QString& phase) {
  QList<QByteArray> plan;
  QString token;
  QByteArray whole = text;
  whole.truncate(whole.lastIndexOf('\n') + 1);
  for (const QByteArray& line : platform::files::SplitLines(whole)) {
    if (line.startsWith("state")) continue;
    plan << line;
    if (line.startsWith("token\t")) token = QString::fromUtf8(line.mid(6));
  }
  return token + QLatin1Char('\t') + tavrin::cars::journal::Digest(plan) + QLatin1Char('\t') + QLatin1Char('\t') + phase;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnsureApplication();
  static CountingDialogs dialogs;
  dialogs.boxes = 0;
  platform::dialogs::Install(&dialogs);
  QTemporaryDir scratch;
  FUZZ_CHECK(scratch.isValid());
  const QString root = scratch.path();
  tavrin::SimFolder = root + QStringLiteral("/sim/");
  platform::settingsstore::SetFolder(root + QStringLiteral("/settings"));
  const QString cars = root + QStringLiteral("/sim/cars");
  Put(cars + QStringLiteral("/cars67/ferrari/fer12.3do"), "model");
  Put(cars + QStringLiteral("/cars67/ferrari/ferrari.dat"), "dat");
  Put(cars + QStringLiteral("/replacedcars/ferrari5320021479/fer12.3do"), "backup");
  Put(root + QStringLiteral("/outside/victim.txt"), "keep");

  fuzz::Bytes in(data, size);
  const Shape installShape = static_cast<Shape>(in.Next() % 5), swapShape = static_cast<Shape>(in.Next() % 5);
  const int recordMode = in.Next() % 4;
  static const char* const phases[] = {"plan", "run", "done", "undone"};
  const QString phase = QString::fromLatin1(phases[in.Next() % 4]);
  const QByteArray installText = in.Take(in.Next() * 8);
  const QByteArray swapText = in.Take(in.Next() * 4);
  const QByteArray recordText = in.Take(in.Next());

  Make(cars + QStringLiteral("/.tavrin-journal"), installShape, installText);
  Make(cars + QStringLiteral("/cars67.tavrin-swap"), swapShape, swapText);
  const auto save = [](const char* key, const QString& value) {
    platform::settingsstore::Save(tavrin::reg::App, tavrin::reg::SectionTavrin, QString::fromLatin1(key), value);
  };
  if (recordMode == 1) save("CarInstallJournal", QString::fromUtf8(recordText));
  if (recordMode == 2) save("CarFolderSwap", QString::fromUtf8(recordText));
  const bool proven = recordMode == 3 && installShape == Shape::Regular;
  if (proven) save("CarInstallJournal", InstallRecord(installText, phase));

  const auto outsideBefore = Files(root + QStringLiteral("/outside"));
  const auto carsBefore = Files(cars + QStringLiteral("/cars67"));
  QElapsedTimer timer;
  timer.start();
  tavrin::cars::RecoverInterruptedWork();
#ifdef TAVRIN_FUZZING
  // A repair that waits is a finding while fuzzing; the seeds' replay in the test suite holds no time.
  FUZZ_CHECK(timer.elapsed() < 10000);
#endif
  FUZZ_CHECK(dialogs.boxes <= 1);
  FUZZ_CHECK(Files(root + QStringLiteral("/outside")) == outsideBefore);
  // Without a proof of either journal nothing in the car folder moves.
  if (!proven && recordMode != 2) FUZZ_CHECK(Files(cars + QStringLiteral("/cars67")) == carsBefore);
  // A journal whose token no record holds (no record of its kind, or a record proving the other) is
  // neither followed nor renamed: it stays where it is, and nothing is set aside in its name.
  const auto leftInPlace = [&](const QString& journal, Shape shape) {
    FUZZ_CHECK(tavrin::cars::journal::Present(journal) == (shape != Shape::Missing));
    FUZZ_CHECK(!tavrin::cars::journal::Present(journal + QStringLiteral("-refused")));
  };
  if (recordMode == 0 || recordMode == 2) leftInPlace(cars + QStringLiteral("/.tavrin-journal"), installShape);
  if (recordMode != 2) leftInPlace(cars + QStringLiteral("/cars67.tavrin-swap"), swapShape);
  // A second start finds nothing left to follow: whatever stays was set aside or is told of once.
  dialogs.boxes = 0;
  tavrin::cars::RecoverInterruptedWork();
  FUZZ_CHECK(dialogs.boxes <= 1);
  platform::dialogs::Install(nullptr);
  return 0;
}
