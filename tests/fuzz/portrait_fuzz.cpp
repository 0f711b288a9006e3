// Fuzzes the portrait lookup over a user's bitmap: arbitrary bytes as the
// driver's file in the scheme's image folder or in the neutral one, its name
// in either letter case, read by Qt's decoder as its content names it.
//
// Checked: a lookup gives either no picture or one of 105 x 124; a file that
// cannot be read is said in exactly one box, naming it, and a second lookup in
// the same run gives the same answer and no box.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <cstdint>

#include "app/globals.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "platform/dialogs.h"
#include "profiles/portraits.h"

namespace {

class CountingDialogs : public fuzz::SilentDialogs {
 public:
  void MessageBox(const QString& text, const QString&, platform::dialogs::Icon) override {
    ++boxes;
    last = text;
  }
  int boxes = 0;
  QString last;
};

// Empties an image folder of everything but its readme.
void ClearPortraits(const QString& folder) {
  QDir dir(folder);
  for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
    if (entry != QStringLiteral("readme.txt")) dir.remove(entry);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnsureApplication();
  static CountingDialogs dialogs;
  platform::dialogs::Install(&dialogs);
  const QString sim = fuzz::ScratchFolder("portrait_fuzz");
  tavrin::SimFolder = sim + QLatin1Char('/');

  fuzz::Bytes in(data, size);
  const int16_t scheme = static_cast<int16_t>(in.Next() % 3 + 1);
  const uint8_t where = in.Next();
  const QByteArray bytes = in.Take(static_cast<int>(size));

  const QString word = tavrin::profiles::SchemeWord(scheme);
  const QString schemeFolder = sim + QStringLiteral("/veskdriverimages") + word;
  const QString neutralFolder = sim + QStringLiteral("/veskdriverimages");
  QDir().mkpath(schemeFolder);
  QDir().mkpath(neutralFolder);
  ClearPortraits(schemeFolder);
  ClearPortraits(neutralFolder);
  const QString file = ((where & 1) ? neutralFolder : schemeFolder) + QLatin1Char('/') +
                       ((where & 2) ? QStringLiteral("orrinvantesh.BMP") : QStringLiteral("OrrinVantesh.bmp"));
  {
    QFile f(file);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly));
    FUZZ_CHECK(f.write(bytes) == bytes.size());
  }

  QStringList folders, files;
  tavrin::profiles::PortraitReports reports{folders, files};
  dialogs.boxes = 0;
  const QImage first = tavrin::profiles::LookUpPortrait(QStringLiteral("Orrin Vantesh"), scheme, reports);
  FUZZ_CHECK(first.isNull() || first.size() == QSize(105, 124));
  FUZZ_CHECK(folders.isEmpty());
  if (first.isNull()) {
    FUZZ_CHECK(dialogs.boxes == 1);
    FUZZ_CHECK(dialogs.last.contains(file));
    FUZZ_CHECK(files == QStringList{file});
  } else {
    FUZZ_CHECK(dialogs.boxes == 0);
    FUZZ_CHECK(files.isEmpty());
  }
  const int boxes = dialogs.boxes;
  const QImage second = tavrin::profiles::LookUpPortrait(QStringLiteral("Orrin Vantesh"), scheme, reports);
  FUZZ_CHECK(second.isNull() == first.isNull());
  FUZZ_CHECK(dialogs.boxes == boxes);
  platform::dialogs::Install(nullptr);
  return 0;
}
