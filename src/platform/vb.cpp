/*
 * Turns numbers into text and text into numbers by fixed rules, rounds, trims blanks, draws random
 * numbers and words the numbered errors. Both number readers reduce their input to plain unsigned
 * ASCII, pass it to one shared conversion and put the sign back afterwards. Writing goes the other
 * way: digits come from std::to_chars, so no locale takes part, and are then laid out or rounded
 * as text. The random functions share one generator, so a seed set by one call governs the draws
 * that follow it. Values out of range leave the readers as infinity, and CInt is where that
 * becomes an Overflow error.
 */
#include "platform/vb.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <utility>

namespace platform::vb {

namespace {

// One row of the table that ErrorDescription searches from the top. The texts must stay within
// Latin-1, because they are converted with fromLatin1.
struct ErrorText {
  int number;
  const char* description;
};

// The original run time's own English wording, kept because users report
// these numbers and texts.
constexpr ErrorText kErrorTexts[] = {
    {3, "Return without GoSub"},
    {5, "Invalid procedure call or argument"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {91, "Object variable or With block variable not set"},
    {321, "Invalid file format"},
    {326, "Resource with identifier not found"},
    {340, "Control array element doesn't exist"},
    {380, "Invalid property value"},
    {381, "Invalid property array index"},
    {429, "ActiveX component can't create object"},
};

// The generator is created on first use with a fixed seed, so a run that calls neither Randomize
// nor SeedRandom gets the same sequence each time.
std::mt19937_64& Generator() {
  static std::mt19937_64 gen(0x7a5e1967u);
  return gen;
}

bool IsBlankOrTab(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Rounds a plain decimal text "ddd.ddd" (no sign) to n decimals, halves away
// from zero, and returns integer and fraction digits.
void RoundDecimalText(const std::string& text, int n, std::string& intPart, std::string& fracPart) {
  // Works on digits, not on a double, so no binary error enters the rounding. Traced for "9.96"
  // with n = 1: the fraction "96" is cut to "9", the dropped 6 asks for rounding up, "99" becomes
  // "00", a 1 goes in front, and "100" splits into "10" and "0". n must not be negative.
  auto dot = text.find('.');
  intPart = dot == std::string::npos ? text : text.substr(0, dot);
  fracPart = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  // Only the first dropped digit decides, which is enough for halves away from zero. It has to be
  // read before the resize below removes it.
  bool roundUp = static_cast<int>(fracPart.size()) > n && fracPart[n] >= '5';
  if (static_cast<int>(fracPart.size()) > n) fracPart.resize(n);
  while (static_cast<int>(fracPart.size()) < n) fracPart.push_back('0');
  if (!roundUp) return;
  // Integer and fraction digits are joined so that a carry can run across the decimal point.
  std::string digits = intPart + fracPart;
  int i = static_cast<int>(digits.size()) - 1;
  while (i >= 0) {
    if (digits[i] == '9') {
      digits[i] = '0';
      --i;
    } else {
      ++digits[i];
      break;
    }
  }
  // The index falls below zero only when every digit was a 9 (or there was none), so the number
  // grows by one digit.
  if (i < 0) digits.insert(digits.begin(), '1');
  // The split counts n digits from the end, not from the front, because the integer part may just
  // have grown.
  intPart = digits.substr(0, digits.size() - n);
  fracPart = digits.substr(digits.size() - n);
}

}  // namespace

// Takes the standard wording for the number. Use the other constructor when the message needs its
// own text.
Error::Error(int number) : Error(number, ErrorDescription(number)) {}

// what() carries number and text together, such as "53 File not found", while number() and
// description() give them apart. The path stays empty until At() sets it.
Error::Error(int number, const QString& description)
    : std::runtime_error(std::to_string(number) + " " + description.toStdString()),
      number_(number),
      description_(description) {}

QString ErrorDescription(int number) {
  for (const auto& e : kErrorTexts)
    if (e.number == number) return QString::fromLatin1(e.description);
  // A number without a row in the table gets this general text.
  return QStringLiteral("Application-defined or object-defined error");
}

QString LTrim(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
  // A text of blanks alone leaves i at the size, and mid then gives an empty text.
  return s.mid(i);
}

QString RTrim(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
  return s.left(n);
}

QString Trim(const QString& s) { return LTrim(RTrim(s)); }

namespace {

// The decimal order of magnitude of an unsigned "digits[.digits][e[+-]digits]"
// text with a non-zero digit: 0 for 1 to 9.99, -1 for 0.1 to 0.999 (saturated).
long long DecimalOrder(const std::string& number) {
  // Without an exponent mark e is the text's length, and without a point dot equals e, so the
  // arithmetic below needs no special cases.
  const size_t e = std::min(number.find_first_of("eE"), number.size());
  const size_t dot = std::min(number.find('.'), e);
  const size_t first = number.find_first_of("123456789");
  // The first non-zero digit lies in the exponent or nowhere, so the mantissa is zero and has no
  // order.
  if (first >= e) return 0;
  // For "123" first is 0 and dot is 3, giving 2. For "0.001" first is 4 and dot is 1, giving -3.
  // With "e5" added the latter ends at 2, as 0.001e5 is 100.
  long long order = first < dot ? static_cast<long long>(dot - first) - 1 : -static_cast<long long>(first - dot);
  long long exponent = 0;
  bool negative = false;
  for (size_t i = e + 1; i < number.size(); ++i) {
    if (number[i] == '-') negative = true;
    // Digits stop being added once the exponent reaches a thousand million, so a very long
    // exponent cannot overflow the long long.
    if (number[i] >= '0' && number[i] <= '9' && exponent < 1'000'000'000) exponent = exponent * 10 + (number[i] - '0');
  }
  return order + (negative ? -exponent : exponent);
}

// A plain unsigned decimal text as a double. Too large gives infinity (the
// callers' range checks turn it into Overflow); too small to tell from zero
// is zero, as the run time reads it: underflow is no overflow.
std::optional<double> FromDecimalText(const std::string& number) {
  double value = 0;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars reports the same error for too large and too small and leaves value untouched, so
  // the order of magnitude has to tell them apart: "1e-400" gives 0, "1e400" gives infinity.
  if (res.ec == std::errc::result_out_of_range) return DecimalOrder(number) < 0 ? 0.0 : HUGE_VAL;
  // Anything left unread makes the whole text invalid. Callers must strip a leading sign, since
  // from_chars does not accept a plus there.
  if (res.ec != std::errc() || res.ptr != number.data() + number.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> ParseNumber(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsBlankOrTab(s[b])) ++b;
  while (e > b && IsBlankOrTab(s[e - 1])) --e;
  // Past this check the text has at least one character, which the sign test on text[0] below
  // relies on.
  if (b == e) return std::nullopt;
  std::string text;
  text.reserve(e - b);
  for (qsizetype i = b; i < e; ++i) {
    QChar c = s[i];
    // Non-ASCII characters, digits of other scripts among them, make the text no number, and the
    // cast to char below loses nothing.
    if (c.unicode() > 127) return std::nullopt;
    text.push_back(static_cast<char>(c.unicode()));
  }
  size_t i = 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  size_t digits = 0, dots = 0;
  size_t mantissaStart = i;
  // Scans the mantissa. A second point leaves the loop with dots at 2, so "1.2.3" is refused just
  // below, as is a lone "." for having no digit.
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9')
      ++digits;
    else if (text[i] == '.' && ++dots == 1)
      continue;
    else
      break;
  }
  if (digits == 0 || dots > 1) return std::nullopt;
  std::string number = text.substr(mantissaStart, i - mantissaStart);
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
    std::string exponent = "e";
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent.push_back(text[i++]);
    size_t expDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++expDigits) exponent.push_back(text[i]);
    // An exponent mark needs at least one digit, and nothing may follow it: "1e" and "1e5x" both
    // give nothing.
    if (expDigits == 0 || i != text.size()) return std::nullopt;
    number += exponent;
  }
  const std::optional<double> value = FromDecimalText(number);
  if (!value) return std::nullopt;
  // The result can be infinite for a text such as "1e999", which therefore still counts as
  // numeric.
  return negative ? -*value : *value;
}

// Drops the blanks first and then reads the longest number at the front: "1 234.5.6" becomes
// "1234.5.6" and gives 1234.5. Unlike ParseNumber it has no failure result, so callers cannot tell
// "0" from a text without a number.
double Val(const QString& s) {
  std::string text;
  qsizetype i = 0;
  while (i < s.size() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t') || s[i] == QLatin1Char('\n'))) ++i;
  for (; i < s.size(); ++i) {
    QChar c = s[i];
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) continue;
    // A non-ASCII character ends the text here, and what was gathered before it is still read.
    if (c.unicode() > 127) break;
    text.push_back(static_cast<char>(c.unicode()));
  }
  size_t p = 0;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  std::string number;
  bool seenDot = false, seenDigit = false;
  for (; p < text.size(); ++p) {
    char c = text[p];
    if (c >= '0' && c <= '9') {
      number.push_back(c);
      seenDigit = true;
    } else if (c == '.' && !seenDot) {
      number.push_back(c);
      seenDot = true;
    } else {
      break;
    }
  }
  if (!seenDigit) return 0.0;
  // D is accepted as an exponent mark besides E, and both are written as "e" because from_chars
  // knows only that form.
  if (p < text.size() && (text[p] == 'e' || text[p] == 'E' || text[p] == 'd' || text[p] == 'D')) {
    size_t q = p + 1;
    std::string exponent = "e";
    if (q < text.size() && (text[q] == '+' || text[q] == '-')) exponent.push_back(text[q++]);
    size_t start = exponent.size();
    while (q < text.size() && text[q] >= '0' && text[q] <= '9') exponent.push_back(text[q++]);
    // A mark without digits after it is ignored rather than spoiling the number: "12e+" reads as
    // 12.
    if (exponent.size() > start) number += exponent;
  }
  if (number.front() == '.') number.insert(number.begin(), '0');
  const double value = FromDecimalText(number).value_or(0.0);
  return negative ? -value : value;
}

int16_t CInt(double v) {
  // NaN would pass the range test below, as comparisons with it are false, and converting it to an
  // integer is undefined.
  if (!std::isfinite(v)) throw Error(ErrOverflow);
  // Rounding comes before the range test: 32767.4 becomes 32767 and fits, while 32767.5 goes to
  // the even 32768 and overflows. Halves go to even under the default floating-point rounding
  // mode.
  double r = std::nearbyint(v);
  if (r < -32768.0 || r > 32767.0) throw Error(ErrOverflow);
  return static_cast<int16_t>(r);
}

// Rounds downwards, not towards zero: -1.5 gives -2.
double Int(double v) { return std::floor(v); }

// Counts the pattern's places, rounds the value's decimal digits to them and then applies the
// rules for the integer part. After the point "0" and "#" count alike, and counting stops at the
// first other character.
QString Format(double v, const QString& pattern) {
  qsizetype dot = pattern.indexOf(QLatin1Char('.'));
  int decimals = 0;
  if (dot >= 0)
    for (qsizetype i = dot + 1;
         i < pattern.size() && (pattern[i] == QLatin1Char('0') || pattern[i] == QLatin1Char('#')); ++i)
      ++decimals;
  QString integerPattern = dot >= 0 ? pattern.left(dot) : pattern;
  bool leadingZero = integerPattern.contains(QLatin1Char('0'));
  // "00" asks for at least two integer digits: 7 shows "07".
  const auto minDigits = static_cast<size_t>(integerPattern.count(QLatin1Char('0')));

  bool negative = std::signbit(v) && v != 0.0;
  double a = std::fabs(v);
  char buf[400];
  // Without a precision to_chars writes the shortest digits that read back as the same double. So
  // 0.15 arrives as "0.15" and rounds to "0.2" at one decimal, although its binary value lies
  // slightly below the half. The buffer holds the fixed form of any finite double.
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed);
  std::string text(buf, res.ptr);
  std::string intPart, fracPart;
  RoundDecimalText(text, decimals, intPart, fracPart);
  // Strip leading zeros of the integer part, then apply the pattern's rule.
  size_t nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
  if (intPart.empty() && leadingZero) intPart = "0";
  if (intPart.size() < minDigits) intPart.insert(0, minDigits - intPart.size(), '0');
  // The sign is decided after rounding, so -0.04 in the pattern "0.0" shows as "0.0" and not
  // "-0.0".
  bool allZero =
      intPart.find_first_not_of('0') == std::string::npos && fracPart.find_first_not_of('0') == std::string::npos;
  std::string out = (negative && !allZero) ? "-" : "";
  out += intPart;
  if (decimals > 0) out += "." + fracPart;
  return QString::fromLatin1(out.c_str());
}

namespace {
// The plain number form of a value given by its significant digits (no
// trailing zeros) and decimal exponent, in a form of `precision` digits.
std::string NumberLayout(const std::string& digits, int exponent, int precision) {
  // Examples for precision 15: digits "15" with exponent 20 give "1.5E+20", with 3 "1500", with 0
  // "1.5" and with -3 "0.0015". The exponent form starts where the integer digits would outnumber
  // the precision.
  std::string out;
  if (exponent >= precision || exponent < -precision) {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "E-" : "E+";
    std::string e = std::to_string(std::abs(exponent));
    // The exponent has at least two digits, as in "E+07".
    if (e.size() < 2) e.insert(e.begin(), '0');
    out += e;
  } else if (exponent < 0) {
    out = "0." + std::string(-exponent - 1, '0') + digits;
  } else if (static_cast<int>(digits.size()) <= exponent + 1) {
    out = digits + std::string(exponent + 1 - digits.size(), '0');
  } else {
    out = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
  }
  return out;
}

// Splits to_chars' scientific text "d.ddde[+-]XX" (no sign) into its
// significant digits without trailing zeros and its exponent.
std::pair<std::string, int> SplitScientific(const std::string& sci) {
  const auto epos = sci.find('e');
  // With a single digit there is no point, so the "e" stands at index 1 and there is no fraction
  // to take: "5e+03" gives "5", "1.500e+03" gives "15".
  std::string digits = sci.substr(0, 1) + (epos > 1 ? sci.substr(2, epos - 2) : std::string());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return {digits, std::stoi(sci.substr(epos + 1))};
}

// The plain number form with at most `precision` significant digits.
QString ShortNumberText(double v, int precision) {
  // Catches negative zero too, which therefore shows no sign.
  if (v == 0.0) return QStringLiteral("0");
  if (!std::isfinite(v))
    return std::isnan(v) ? QStringLiteral("NaN") : (v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
  char buf[64];
  // The precision counts digits after the point, hence one less than the significant digits.
  // Rounding here, before the layout is chosen, lets a carry reach the exponent: 999999.99 at
  // seven digits becomes "1.000000e+06" and is written "1000000".
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, precision - 1);
  const auto [digits, exponent] = SplitScientific(std::string(buf, res.ptr));
  return QString::fromLatin1(((v < 0 ? "-" : "") + NumberLayout(digits, exponent, precision)).c_str());
}
}  // namespace

QString CStr(double v) { return ShortNumberText(v, 15); }

// Seven digits rounded may read back as the neighbouring single where singles
// lie closer than seven digits tell apart (near 1E+28): the shortest text whose
// nearest single is the value is written when seven digits or fewer hold it.
QString CStrSingle(float v) {
  if (v == 0.0f || !std::isfinite(v)) return ShortNumberText(double(v), 7);
  char buf[64];
  // The value must stay a float here: the shortest text of the single 0.1 is "0.1", whereas
  // widened to double it would need many more digits.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  const auto [digits, exponent] = SplitScientific(std::string(buf, res.ptr));
  if (digits.size() > 7) return ShortNumberText(double(v), 7);
  return QString::fromLatin1(((v < 0 ? "-" : "") + NumberLayout(digits, exponent, 7)).c_str());
}

// The top 53 of the 64 random bits fill a double's precision exactly. The largest result is 1 -
// 2^-53, so no rounding can produce 1.
double Rnd() { return static_cast<double>(Generator()() >> 11) * 0x1p-53; }

// Restarts the shared generator, so it replaces a seed set earlier through SeedRandom.
void Randomize() {
  Generator().seed(static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

// The same seed repeats the same sequence of Rnd values, whatever was drawn before.
void SeedRandom(uint64_t seed) { Generator().seed(seed); }

}  // namespace platform::vb
