// A plain main for a fuzz target: feeds every file of the folders (or the
// files) named on the command line to LLVMFuzzerTestOneInput once, in name
// order, so that the committed seeds run in every build without libFuzzer.
// Fails when no input was found, so that a moved corpus cannot pass quietly.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

QStringList Inputs(const QString& arg) {
  const QFileInfo info(arg);
  if (!info.isDir()) return {arg};
  QStringList files;
  for (const QFileInfo& f : QDir(arg).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
    files.append(f.filePath());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    for (const QString& path : Inputs(QString::fromLocal8Bit(argv[i]))) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "replay: cannot read %s\n", qPrintable(path));
        return 2;
      }
      const QByteArray bytes = file.readAll();
      std::fprintf(stderr, "replay: %s\n", qPrintable(path));
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
      ++count;
    }
  }
  std::fprintf(stderr, "replay: %d inputs, no failure\n", count);
  return count > 0 ? 0 : 1;
}
