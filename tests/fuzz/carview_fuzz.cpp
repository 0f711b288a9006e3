// Fuzzes the car manager's reads of a package folder: the descriptor, the
// item descriptions and the pictures, as the add-mode view and the installer
// read them, over files that are regular, oversized, FIFOs, folders or links
// (inside and out of the package), with generated descriptor text.
//
// Checked: every read returns at once (a FIFO is never opened for waiting),
// never more bytes than the kind's limit, nothing from a file that is not a
// regular file inside the package, and exactly the file's bytes otherwise;
// the descriptor's values are read only from a descriptor the rule accepts.
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>

#include "app/globals.h"
#include "app/inifile.h"
#include "cars/carteams.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "platform/dialogs.h"
#include "platform/files.h"

using namespace tavrin::cars;

namespace {

enum class Shape { Regular, Oversized, Fifo, Folder, LinkInside, LinkOutside, Missing };

// Makes the file in the given shape; returns the bytes a reader may see (regular files only).
std::optional<QByteArray> Make(const QString& path, Shape shape, const QByteArray& content, PackageFile kind,
                               const QString& inside, const QString& outside) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  const auto put = [](const QString& p, const QByteArray& b) {
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly)) f.write(b);
  };
  switch (shape) {
    case Shape::Regular:
      put(path, content);
      return content;
    case Shape::Oversized:
      put(path, QByteArray(PackageFileLimit(kind) + 1 + content.size(), 'x'));
      return std::nullopt;
    case Shape::Fifo:
      ::mkfifo(QFile::encodeName(path).constData(), 0644);
      return std::nullopt;
    case Shape::Folder:
      QDir().mkpath(path);
      return std::nullopt;
    case Shape::LinkInside:
      put(inside, content);
      QFile::link(inside, path);
      return content;
    case Shape::LinkOutside:
      put(outside, content);
      QFile::link(outside, path);
      return std::nullopt;
    case Shape::Missing:
      return std::nullopt;
  }
  return std::nullopt;
}

// One read by the rule: at once, within the limit, the expected bytes or nothing.
void CheckRead(const QString& path, const QString& package, PackageFile kind, const std::optional<QByteArray>& expected) {
  QElapsedTimer timer;
  timer.start();
  QString refusal;
  const auto got = ReadPackageFile(path, package, kind, &refusal);
#ifdef TAVRIN_FUZZING
  // A slow read is a finding while fuzzing; the seeds' replay in the test suite holds no time.
  FUZZ_CHECK(timer.elapsed() < 2000);
#endif
  FUZZ_CHECK(got.has_value() == expected.has_value());
  if (got) {
    FUZZ_CHECK(*got == *expected);
    FUZZ_CHECK(got->size() <= PackageFileLimit(kind));
    FUZZ_CHECK(refusal.isEmpty());
  }
  if (kind == PackageFile::Picture && got) (void)QImage::fromData(*got);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnsureApplication();
  static fuzz::SilentDialogs silent;
  platform::dialogs::Install(&silent);
  QTemporaryDir scratch;
  FUZZ_CHECK(scratch.isValid());
  const QString root = scratch.path();
  const QString package = root + QStringLiteral("/package"), outside = root + QStringLiteral("/outside");
  QDir().mkpath(package);
  tavrin::SimFolder = root + QStringLiteral("/sim/");

  fuzz::Bytes in(data, size);
  const auto shape = [&] { return static_cast<Shape>(in.Next() % 7); };
  const Shape descriptorShape = shape(), descriptionShape = shape(), pictureShape = shape();
  const QByteArray descriptorText = in.Take(in.Next() * 4);
  const QByteArray descriptionText = in.Take(in.Next() * 2);
  const QByteArray pictureBytes = in.Take(in.Next() * 8);

  const QString descriptor = package + QStringLiteral("/veskcar.vesk");
  const auto descriptorSeen = Make(descriptor, descriptorShape, descriptorText, PackageFile::Text,
                                   package + QStringLiteral("/real.vesk"), outside + QStringLiteral("/d.vesk"));
  CheckRead(descriptor, package, PackageFile::Text, descriptorSeen);
  // The view's walk over the descriptor, only over one the rule accepts.
  if (descriptorSeen) {
    tavrin::GetIniValue(QStringLiteral("header"), QStringLiteral("team"), descriptor);
    for (int n = 1; n < 64; ++n)
      if (tavrin::GetIniValue(QStringLiteral("files"), QStringLiteral("file%1desc").arg(n), descriptor) == tavrin::NotFound)
        break;
  }
  const QString description = package + QStringLiteral("/veskferrari1.vesk");
  CheckRead(description, package, PackageFile::Text,
            Make(description, descriptionShape, descriptionText, PackageFile::Text,
                 package + QStringLiteral("/sub/real1.vesk"), outside + QStringLiteral("/e.vesk")));
  const QString picture = package + QStringLiteral("/Car/vesk.bmp");
  CheckRead(picture, package, PackageFile::Picture,
            Make(picture, pictureShape, pictureBytes, PackageFile::Picture, package + QStringLiteral("/Car/real.bmp"),
                 outside + QStringLiteral("/p.bmp")));
  platform::dialogs::Install(nullptr);
  return 0;
}
