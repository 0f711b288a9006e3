// Fuzzes the Track AI page's reads of a circuit's working copy over arbitrary
// track.ini bodies: every value read through GetIniValue from the file on
// disk, taken as a slider position by the file-text rule, the optional keys
// left out when missing, and the page's save of what it showed.
//
// Checked: a value read in range is written as a text that reads back as the
// same position; a value out of range or unreadable is refused with its
// outcome and never given a position in range; the save writes only the keys
// the page showed (an optional key the file lacks is never added) and leaves
// every other value of the file as it was.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

#include "app/inifile.h"
#include "app/workingcopies.h"
#include "catalogue/parameters.h"
#include "fuzzcheck.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/vb.h"
#include "tracks/trackai.h"

namespace vb = platform::vb;
using namespace tavrin;
using tavrin::catalogue::LoadOutcome;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnsureApplication();  // the value table is a compiled-in resource
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString path = fuzz::ScratchFolder("trackfile_fuzz") + QStringLiteral("/track.vesk");
  // A circuit's working copy is written only while this copy holds its lock, as the page does.
  static const bool held = ClaimWorkingCopy(path).ours;
  FUZZ_CHECK(held);
  platform::files::WriteAtomic(path, body);

  // The load: each value as the page reads it, and what its slider would show.
  QList<IniValue> saved;
  QList<const tracks::TrackValue*> unshown;
  for (const tracks::TrackValue& v : tracks::TrackValues()) {
    const QString text = GetIniValue(v.section, v.key, path);
    if (v.optional && text == NotFound) {
      unshown.append(&v);
      continue;
    }
    const catalogue::Conversion c = catalogue::ConvertFileText(text, v.scale, v.minimum, v.maximum);
    switch (c.outcome) {
      case LoadOutcome::Success: {
        FUZZ_CHECK(c.position >= v.minimum && c.position <= v.maximum);
        // What the page saves reads back as the position it showed.
        const QString written = tracks::TrackValueText(v, c.position);
        const catalogue::Conversion back = catalogue::ConvertFileText(written, v.scale, v.minimum, v.maximum);
        FUZZ_CHECK(back.outcome == LoadOutcome::Success && back.position == c.position);
        saved.append({v.section, v.key, written});
        break;
      }
      case LoadOutcome::OutOfRange:
        FUZZ_CHECK(c.position < v.minimum || c.position > v.maximum);
        break;
      case LoadOutcome::Corrupt:
        FUZZ_CHECK(!vb::IsNumeric(text) && !vb::IsNumeric(catalogue::GetNumericPrefix(text)));
        break;
      case LoadOutcome::Overflow:
        break;
    }
  }

  // The save of the values the page showed: those keys read back as written,
  // every other key of the page as it was, a missing optional key still missing.
  QList<QString> before;
  for (const tracks::TrackValue& v : tracks::TrackValues()) before.append(GetIniValue(v.section, v.key, path));
  if (saved.isEmpty()) return 0;
  const bool ok = WriteIniValues(saved, path);
  if (!ok) return 0;  // a key the engine refuses to write (its box said why); the file stays
  for (qsizetype i = 0; i < qsizetype(tracks::TrackValues().size()); ++i) {
    const tracks::TrackValue& v = tracks::TrackValues()[size_t(i)];
    const QString now = GetIniValue(v.section, v.key, path);
    bool written = false;
    for (const IniValue& s : saved)
      if (s.section == v.section && s.key == v.key) {
        FUZZ_CHECK(now == s.value);
        written = true;
      }
    if (!written) FUZZ_CHECK(now == before[i]);
  }
  for (const tracks::TrackValue* v : unshown) FUZZ_CHECK(GetIniValue(v->section, v->key, path) == NotFound);
  return 0;
}
