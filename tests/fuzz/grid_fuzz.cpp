// Fuzzes the starting grid of a track file over arbitrary track.ini bodies:
// the twenty places read as the Starting Grid page reads them, and the save
// that the page makes of what it read.
//
// Checked: a grid the reader accepts is either refused by the save with its
// reason, or saved as twenty places of finite numbers that, written into the
// file and read back, give the same layout; the positions read are within the
// sliders' ranges.
#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstdint>

#include "fuzzcheck.h"
#include "platform/ini.h"
#include "platform/vb.h"
#include "tracks/startinggrid.h"

namespace vb = platform::vb;
using namespace tavrin::tracks;

namespace {

const QByteArray kSection = "starting_grid_0";

QByteArray StallKey(int i) { return "stall_" + QByteArray::number(i); }

// As GetIniValue reads a place: "Not Found!" when the key is missing.
GridTexts Places(const platform::ini::Document& doc) {
  GridTexts places;
  for (int i = 0; i < kGridPlaces; ++i) {
    const auto value = doc.Read(kSection, StallKey(i));
    places[size_t(i)] = value ? QString::fromLatin1(*value) : QStringLiteral("Not Found!");
  }
  return places;
}

// The layout the page shows after reading: the sliders' positions; a front
// row of one car leaves the width slider as it was.
GridLayout Shown(const GridReading& r) {
  GridLayout layout;
  layout.formation = GridFormations().contains(r.formation) ? r.formation : QString();
  layout.left = r.left;
  layout.polesitter = r.polesitter.position();
  if (r.width) layout.width = r.width->position();
  layout.rows = r.rows.position();
  layout.evenOffset = r.evenOffset.position();
  return layout;
}

bool InRange(int position, int low, int high) { return position >= low && position <= high; }

bool IsFinitePlace(const QString& place) {
  const QStringList parts = place.split(QLatin1Char(' '));
  if (parts.size() != 2) return false;
  for (const QString& p : parts) {
    const auto v = vb::ParseNumber(p);
    if (!v || !std::isfinite(*v) || std::fabs(*v) > 3.4e38) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const platform::ini::Document doc = platform::ini::Document::Parse(body);
  const GridTexts places = Places(doc);
  const auto reading = ReadGridLayout(places);
  if (!reading) return 0;  // the page shows its box and neither edits nor saves this grid

  const GridLayout layout = Shown(*reading);
  FUZZ_CHECK(InRange(layout.polesitter, 0, 1300) && InRange(layout.width, 300, 650) &&
             InRange(layout.rows, 500, 1100) && InRange(layout.evenOffset, 150, 650));

  // The save: the front row's dlong from the polesitter's place.
  const qsizetype blank = places[0].indexOf(QLatin1Char(' '));
  const auto front = vb::ParseNumber(vb::Trim(places[0].left(blank < 0 ? 0 : blank)));
  if (!front) return 0;  // the save raises error 13 and writes nothing
  QString refusal;
  const auto saved = GenerateGrid(layout, float(*front), &refusal);
  if (!saved) {
    FUZZ_CHECK(!refusal.isEmpty());
    return 0;
  }
  for (const QString& place : *saved) FUZZ_CHECK(IsFinitePlace(place));

  // Written into the file and read back: the same layout, nothing to adjust.
  QByteArray written = body;
  for (int i = 0; i < kGridPlaces; ++i) {
    const auto next = platform::ini::Document::Parse(written).Write(kSection, StallKey(i), (*saved)[size_t(i)].toLatin1());
    FUZZ_CHECK(next.has_value());
    written = *next;
  }
  const GridTexts back = Places(platform::ini::Document::Parse(written));
  FUZZ_CHECK(back == *saved);
  const auto again = ReadGridLayout(back);
  FUZZ_CHECK(again.has_value());
  // Hundredths of a metre survive a single's precision on any circuit's length.
  if (std::fabs(*front) > 30000) return 0;
  const GridLayout reread = Shown(*again);
  FUZZ_CHECK(reread.formation == layout.formation && reread.left == layout.left);
  FUZZ_CHECK(reread.polesitter == layout.polesitter && reread.rows == layout.rows &&
             reread.evenOffset == layout.evenOffset);
  if (again->width) FUZZ_CHECK(reread.width == layout.width);
  return 0;
}
