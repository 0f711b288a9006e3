#pragma once
// The few run-time rules of the original program's language that the file
// formats and the messages depend on: number texts, rounding, blank trimming,
// the random generator and the numbered run-time errors.
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace platform::vb {

// A numbered run-time error, raised where the original raised one and caught
// by the procedure whose error handling reports it.
class Error : public std::runtime_error {
 public:
  explicit Error(int number);
  Error(int number, const QString& description);
  int number() const { return number_; }
  const QString& description() const { return description_; }
  // The file or folder the error concerns ("" when none): error boxes name it.
  const QString& path() const { return path_; }
  Error& At(const QString& path) {
    path_ = path;
    return *this;
  }

 private:
  int number_;
  QString description_;
  QString path_;
};

// English description of a run-time error number ("" for an unknown one).
QString ErrorDescription(int number);

// Well-known numbers.
inline constexpr int ErrInvalidCall = 5;
inline constexpr int ErrOverflow = 6;
inline constexpr int ErrDivisionByZero = 11;
inline constexpr int ErrTypeMismatch = 13;
inline constexpr int ErrFileNotFound = 53;
inline constexpr int ErrDeviceIO = 57;
inline constexpr int ErrDiskFull = 61;
inline constexpr int ErrPermissionDenied = 70;
inline constexpr int ErrPathFileAccess = 75;
inline constexpr int ErrPathNotFound = 76;
inline constexpr int ErrInvalidProperty = 380;

// Blanks only (code 32): tabs and line breaks stay.
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);

// A plain decimal number: optional blanks or tabs around it, optional sign,
// digits with at most one ".", optional exponent. "." is the decimal point
// whatever the locale. Returns nothing for any other text.
std::optional<double> ParseNumber(const QString& s);
inline bool IsNumeric(const QString& s) { return ParseNumber(s).has_value(); }

// Val: leading blanks, tabs and line feeds skipped, blanks inside the number
// ignored, reads as far as the text forms a number, 0 when none.
double Val(const QString& s);

// CInt: nearest integer, halves to even; outside -32768..32767 raises Overflow.
int16_t CInt(double v);
// Int: the largest integer not above v.
double Int(double v);

// Format for the number patterns the program uses: "0", "00" (at least two
// integer digits: 7 gives "07"), "0.0" ... "0.0000000"
// (fixed decimals, at least one digit before the point) and "#.00" style
// patterns (no leading zero: 0.5 gives ".50"). Halves are rounded away from
// zero on the decimal digits, as the original's Format did.
QString Format(double v, const QString& pattern);

// CStr of a double: up to 15 significant digits, no exponent for ordinary
// magnitudes, "." as the decimal point, no leading blank.
QString CStr(double v);
// The same text of a single-precision value: at most seven significant digits
// ("22747.46", "-1.5", "0").
QString CStrSingle(float v);

// Rnd: one generator for the whole program, values in [0, 1), never 1.
double Rnd();
void Randomize();                // seed from the clock
void SeedRandom(uint64_t seed);  // for tests

}  // namespace platform::vb
