#pragma once
// The rules of the parameter catalogue that need no window: reading a file's
// text as a slider position, the texts of the value labels, the range advice,
// the average failure chance and the messages of a failed load.
#include <QColor>
#include <QString>
#include <cstdint>
#include <span>

#include "catalogue/cataloguetable.h"

namespace tavrin::catalogue {

// The leading number of a text that is not a number as a whole: digits and
// one "." only; anything else ends the scan. The text comes back unchanged
// when no number leads it.
QString GetNumericPrefix(const QString& text);

// What a file's text gives for a slider.
enum class LoadOutcome {
  Success,     // position lies within the slider's range
  OutOfRange,  // a 16-bit position outside the slider's range
  Corrupt,     // no number, not even at its start
  Overflow,    // a number whose position does not fit 16 bits (run-time error 6)
};

struct Conversion {
  LoadOutcome outcome = LoadOutcome::Corrupt;
  int16_t position = 0;  // Success and OutOfRange only
};

// The text (already cut down to its numeric prefix when needed) times the
// scale, rounded half to even; scale 0 takes the number itself, rounded the
// same way.
Conversion ConvertValue(const QString& text, double scale, int min, int max);
// A value as a file holds it: a text that is no number as a whole is taken by
// its numeric prefix first.
Conversion ConvertFileText(const QString& text, double scale, int min, int max);

// The label text for a position in the row's display form.
QString DisplayText(const SliderRow& row, int position);

// Range advice of the two error-chance labels.
struct Advice {
  QColor color;
  QString tooltip;
};
Advice RangeAdvice(int position);

// The value labels' designed colours.
QColor ValueLabelColor();    // dark red
QColor AverageLabelColor();  // blue

// The rounded average of the failure chances, as the average label shows it ("8%").
int FailureAverage(std::span<const int> positions);

// A switch box's tick for the text read from its key.
bool SwitchTicked(const SwitchRow& row, const QString& text);

// The out-of-range question and the corrupt-value message, line breaks CR LF.
QString OutOfRangeQuestion(const QString& section, const QString& key, const QString& caption,
                           const QString& groupCaption);
QString CorruptValueMessage(const QString& file, const QString& section, const QString& key, const QString& value);

// The yes/no box of the out-of-range question.
inline constexpr int kOutOfRangeWidth = 8000;
inline constexpr int kOutOfRangeHeight = 5000;
inline constexpr int kOutOfRangeYesTooltip = 194;  // string resources
inline constexpr int kOutOfRangeNoTooltip = 195;

}  // namespace tavrin::catalogue
