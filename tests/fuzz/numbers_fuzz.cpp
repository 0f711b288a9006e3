// Fuzzes the number texts of the original run time: ParseNumber, CStr,
// CStrSingle, CInt and Format over arbitrary text.
//
// Checked: a number read from a text and written again is written the same
// way when read back (the files keep their values across saves); a single
// that seven digits can tell apart from its neighbours reads back as itself;
// only a text beyond a double's range reads as infinity (a tiny one is 0); a written
// text is never "Infinity", "NaN" or an exponent the reader refuses; CInt
// either gives the nearest whole number in range or raises Overflow; Format
// rounds to its decimals.
#include <QString>
#include <cfloat>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstdlib>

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
  // Underflow is no overflow: the C library tells the two apart on the same text.
  const double c = std::strtod(text.toLatin1().constData(), nullptr);
  FUZZ_CHECK(std::isinf(v) == std::isinf(c));
  FUZZ_CHECK((v == 0) == (c == 0));
  CheckCInt(v);
  // Too large for a double: the reader's callers raise Overflow.
  if (!std::isfinite(v)) return 0;
  CheckStable(vb::CStr(v), [](double x) { return vb::CStr(x); });
  CheckFormat(v);
  if (std::fabs(v) <= FLT_MAX) {
    const float f = static_cast<float>(v);
    const QString text7 = vb::CStrSingle(f);
    CheckStable(text7, [](double x) { return vb::CStrSingle(static_cast<float>(x)); });
    // Where the shortest text that reads back as this single has seven digits
    // or fewer, the written text reads back as it; elsewhere singles lie closer
    // than seven digits tell apart, and only the text is stable.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const std::string mantissa = sci.substr(0, sci.find('e'));
    size_t digits = 0;
    for (char ch : mantissa) digits += ch >= '0' && ch <= '9';
    if (digits <= 7) FUZZ_CHECK(static_cast<float>(*vb::ParseNumber(text7)) == f);
  }
  return 0;
}
