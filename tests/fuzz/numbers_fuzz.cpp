// Fuzzes the number texts of the original run time: ParseNumber, CStr,
// CStrSingle, CInt and Format over arbitrary text.
//
// Checked: a number read from a text and written again is written the same
// way when read back (the files keep their values across saves); a written
// text is never "Infinity", "NaN" or an exponent the reader refuses; CInt
// either gives the nearest whole number in range or raises Overflow; Format
// rounds to its decimals.
#include <QString>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "fuzzcheck.h"
#include "platform/vb.h"

namespace vb = platform::vb;

namespace {

bool IsFiniteText(const QString& text) {
  return !text.contains(QLatin1String("inf"), Qt::CaseInsensitive) &&
         !text.contains(QLatin1String("nan"), Qt::CaseInsensitive);
}

// A written text reads back, and writing what it reads gives the same text.
template <typename Write>
void CheckStable(const QString& text, Write write) {
  FUZZ_CHECK(IsFiniteText(text));
  const std::optional<double> back = vb::ParseNumber(text);
  FUZZ_CHECK(back.has_value());
  FUZZ_CHECK(write(*back) == text);
}

struct Pattern {
  const char* text;
  int decimals;
};
constexpr Pattern kPatterns[] = {{"0", 0},   {"00", 0},     {"0.0", 1},       {"0.00", 2},
                                 {"0.000", 3}, {"0.0000", 4}, {"0.0000000", 7}, {"#.00", 2}};

void CheckFormat(double v) {
  for (const Pattern& p : kPatterns) {
    const QString text = vb::Format(v, QLatin1String(p.text));
    FUZZ_CHECK(IsFiniteText(text));
    const std::optional<double> back = vb::ParseNumber(text);
    FUZZ_CHECK(back.has_value());
    // Rounded to the pattern's decimals: off by at most half its last digit
    // (and the double's own error on large values).
    const double half = 0.5 * std::pow(10.0, -p.decimals);
    FUZZ_CHECK(std::fabs(*back - v) <= half * (1 + 1e-9) + std::fabs(v) * 1e-15);
    if (p.decimals == 0 && std::fabs(v) < 1e15) FUZZ_CHECK(*back == std::trunc(*back));
  }
}

void CheckCInt(double v) {
  try {
    const int16_t n = vb::CInt(v);
    FUZZ_CHECK(std::fabs(v - n) <= 0.5);
    CheckStable(vb::Format(n, QStringLiteral("0")), [](double x) { return vb::Format(x, QStringLiteral("0")); });
    FUZZ_CHECK(vb::ParseNumber(vb::CStr(n)) == double(n));
  } catch (const vb::Error& e) {
    FUZZ_CHECK(e.number() == vb::ErrOverflow);
    FUZZ_CHECK(!std::isfinite(v) || std::nearbyint(v) < -32768.0 || std::nearbyint(v) > 32767.0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::optional<double> parsed = vb::ParseNumber(text);
  // Val reads as far as the text forms a number; never throws.
  (void)vb::Val(text);
  if (!parsed) return 0;
  const double v = *parsed;
  FUZZ_CHECK(!std::isnan(v));
  CheckCInt(v);
  // Too large for a double: the reader's callers raise Overflow.
  if (!std::isfinite(v)) return 0;
  CheckStable(vb::CStr(v), [](double x) { return vb::CStr(x); });
  CheckFormat(v);
  if (std::fabs(v) <= FLT_MAX) {
    const float f = static_cast<float>(v);
    CheckStable(vb::CStrSingle(f), [](double x) { return vb::CStrSingle(static_cast<float>(x)); });
  }
  return 0;
}
