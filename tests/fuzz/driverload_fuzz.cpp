// Fuzzes the driver page's loads over arbitrary driver.ini bodies: every
// driver's name, codes and slider values read through GetIniValue from the
// working copy on disk, as the page reads them, and the slider groups' save
// through the in-memory document.
//
// Checked: the file on disk and the in-memory document read every key alike;
// a slider value in range is written as a text that reads back as the same
// position, and the group's save changes only the shown driver's slider keys.
#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstdint>

#include "app/inifile.h"
#include "catalogue/parameters.h"
#include "drivers/driverfile.h"
#include "drivers/drivertables.h"
#include "fuzzcheck.h"
#include "platform/files.h"
#include "platform/vb.h"

namespace vb = platform::vb;
using namespace tavrin;
using namespace tavrin::drivers;
using tavrin::catalogue::LoadOutcome;

namespace {

// A code as the page reads it: a whole number, or error 13 or 6.
void CheckCode(const QString& text) {
  try {
    const int16_t code = WholeNumber(text);
    FUZZ_CHECK(vb::IsNumeric(text));
    FUZZ_CHECK(std::abs(*vb::ParseNumber(text) - code) <= 0.5);
  } catch (const vb::Error& e) {
    FUZZ_CHECK(e.number() == vb::ErrTypeMismatch || e.number() == vb::ErrOverflow);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnsureApplication();  // the code and slider tables are compiled-in resources
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString path = fuzz::ScratchFolder("driverload_fuzz") + QStringLiteral("/driver.vesk");
  platform::files::WriteAtomic(path, body);
  const DriverDocument doc = DriverDocument::FromFile(path);

  for (int n = 1; n <= kDriverCount; ++n) {
    const QString section = DriverSection(n);
    for (const char* k : {"first_name", "last_name", "nationality", "team_number", "helmet_color"}) {
      const QString key = QString::fromLatin1(k);
      FUZZ_CHECK(GetIniValue(section, key, path) == doc.Read(section, key));
    }
    for (const char* k : {"nationality", "team_number", "helmet_color"}) CheckCode(doc.Read(section, QString::fromLatin1(k)));

    // The slider groups as the page loads and saves them for this driver.
    DriverDocument saved = doc;
    bool any = false;
    for (const DriverSliderRow& row : DriverSliders()) {
      const QString text = GetIniValue(section, row.key, path);
      FUZZ_CHECK(text == doc.Read(section, row.key));
      const catalogue::Conversion c = catalogue::ConvertFileText(text, row.scale, row.minimum, row.maximum);
      if (c.outcome != LoadOutcome::Success) continue;
      FUZZ_CHECK(c.position >= row.minimum && c.position <= row.maximum);
      const QString written = DriverValueText(row, c.position);
      const catalogue::Conversion back = catalogue::ConvertFileText(written, row.scale, row.minimum, row.maximum);
      FUZZ_CHECK(back.outcome == LoadOutcome::Success && back.position == c.position);
      saved.Write(section, row.key, written);
      FUZZ_CHECK(saved.Read(section, row.key) == written);
      any = true;
    }
    if (!any) continue;
    // Nothing else of the file moved: every other driver's keys read as before.
    for (int other = 1; other <= kDriverCount; ++other) {
      if (other == n) continue;
      for (const DriverSliderRow& row : DriverSliders())
        FUZZ_CHECK(saved.Read(DriverSection(other), row.key) == doc.Read(DriverSection(other), row.key));
    }
  }
  return 0;
}
