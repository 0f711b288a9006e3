/*
 * Turns the text a file holds for a value into a slider position and a position back into label
 * text, and supplies the colours, advice and messages that go with them. Reading runs from
 * ConvertFileText, which picks the whole text or its leading number, to ConvertValue, which
 * scales, rounds and sorts the result into a LoadOutcome. DisplayText goes the other way, by the
 * row's form. Nothing here keeps state between calls, so the order of calls is free.
 */
#include "catalogue/parameters.h"

#include <cmath>

#include "app/startup.h"
#include "platform/vb.h"

namespace tavrin::catalogue {

// A second point ends the scan, so "1.2.3" gives "1.2"; a sign or blank in front ends it at once,
// so "-5x" comes back whole.
QString GetNumericPrefix(const QString& text) {
  QString prefix;
  bool point = false;
  for (QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      prefix += c;
    } else if (c == QLatin1Char('.') && !point) {
      prefix += c;
      point = true;
    } else {
      break;
    }
  }
  // The scan may have collected nothing or a lone point, so the prefix is tested before it
  // replaces the text.
  return platform::vb::IsNumeric(prefix) ? prefix : text;
}

Conversion ConvertFileText(const QString& text, double scale, int min, int max) {
  // The whole text is tried first because the prefix scan would lose forms such as the minus of
  // "-3".
  return ConvertValue(platform::vb::IsNumeric(text) ? text : GetNumericPrefix(text), scale, min, max);
}

Conversion ConvertValue(const QString& text, double scale, int min, int max) {
  const auto number = platform::vb::ParseNumber(text);
  if (!number) return {LoadOutcome::Corrupt, 0};
  // With scale 100, "0.125" gives 12.5 and then position 12, while "0.375" gives 37.5 and then 38.
  const double product = scale > 0 ? *number * scale : *number;
  if (!std::isfinite(product)) return {LoadOutcome::Overflow, 0};
  const double rounded = std::nearbyint(product);  // ties to even in the default rounding mode
  // Tested after rounding and before the cast: 32767.4 still fits, 32767.5 rounds to 32768 and
  // does not, and casting a double beyond 16 bits would be undefined.
  if (rounded < -32768.0 || rounded > 32767.0) return {LoadOutcome::Overflow, 0};
  const auto position = static_cast<int16_t>(rounded);
  // Both bounds belong to the range.
  if (position < min || position > max) return {LoadOutcome::OutOfRange, position};
  return {LoadOutcome::Success, position};
}

QString DisplayText(const SliderRow& row, int position) {
  switch (row.form) {
    case Form::Scaled:
      // Both sides are doubles to keep the fraction: position 12563 with divisor 1000 gives
      // 12.563, not 12.
      return platform::vb::Format(double(position) / double(row.divisor), QString::fromLatin1(row.pattern));
    case Form::Plain:
      return QString::number(position);
    case Form::Percent:
      return QString::number(position) + QLatin1Char('%');
    case Form::UnscaledPattern:
      return platform::vb::Format(double(position), QString::fromLatin1(row.pattern));
  }
  return {};
}

Advice RangeAdvice(int p) {
  // The caution is a dark amber: pure yellow on the light page reads at about 1.1:1;
  // this keeps the meaning and reads at better than 3:1, as the red and green do.
  const QColor red(255, 0, 0), yellow(160, 110, 0), green(0, 128, 0);
  // The outer limits come before the inner ones, or 25 would only get the caution; 17 to 20 and 4
  // to 5 are cautioned, 6 to 16 is green.
  if (p > 20) return {red, QStringLiteral(" This Value is Too High to be Realistic! ")};
  if (p > 16) return {yellow, QStringLiteral(" This Value is Higher than Recommended! ")};
  if (p < 4) return {red, QStringLiteral(" This Value is Too Low to be Realistic! ")};
  if (p < 6) return {yellow, QStringLiteral(" This Value is Lower than Recommended! ")};
  return {green, QStringLiteral(" This Value is Within the Recommended Range. ")};
}

QColor ValueLabelColor() { return QColor(128, 0, 0); }
QColor AverageLabelColor() { return QColor(0, 0, 255); }

int FailureAverage(std::span<const int> positions) {
  int sum = 0;
  for (int p : positions) sum += p;
  // Thirteen whole numbers never average to an exact half, so the rounding rule never matters.
  return positions.empty() ? 0 : int(std::nearbyint(double(sum) / double(positions.size())));
}

bool SwitchTicked(const SwitchRow& row, const QString& text) {
  const bool zero = platform::vb::Val(text) == 0.0;
  // Text without a leading number reads as 0, so it ticks a tickedWhenZero box and clears the
  // others.
  return row.tickedWhenZero ? zero : !zero;
}

QString OutOfRangeQuestion(const QString& section, const QString& key, const QString& caption,
                           const QString& groupCaption) {
  const QString crlf = QStringLiteral("\r\n");
  // Joined with + rather than arg(), so a percent sign in a key or caption stays as it is.
  return QStringLiteral("The ") + key + QStringLiteral(" value in the ") + section +
         QStringLiteral(" section of your ini file was outside the acceptable range.  ") +
         QStringLiteral("This might have happened as a result of using another program ") +
         QStringLiteral("or because you have manually changed the file (with a text editor, for example) ") +
         QStringLiteral("or because you have acquired an unacceptable file from another source.") + crlf + crlf +
         QStringLiteral("Do you wish to change this value to the Orvo default?") + crlf +
         QStringLiteral("Use the 'Yes' button to change the ") + caption + QStringLiteral(" slider on the ") +
         groupCaption + QStringLiteral(" page to the default Orvo value, ") +
         QStringLiteral(
             "and use the 'No' button to retain the original value (in which case the slider will be "
             "disabled and you may not make changes to the value).");
}

QString CorruptValueMessage(const QString& file, const QString& section, const QString& key, const QString& value) {
  const QStringList lines = {
      QStringLiteral("The following value is corrupt in the file (") + GetBaseName(file) +
          QStringLiteral(".ini) you have tried to load: "),
      QStringLiteral("Key: ") + key,
      QStringLiteral("Value: ") + value,
      QStringLiteral("Please note: THIS IS NOT A PROBLEM WITH Tavrin, BUT WITH YOUR FILE."),
      QStringLiteral("Here is the information you need to fix the problem:"),
      QString(),
      QStringLiteral("1. Open the file in notepad or some other textfile reader "),
      QStringLiteral("2. Use the Search or Find option to locate the section '") + section + QLatin1Char('\''),
      QStringLiteral("3. Then search for the line '") + key + QStringLiteral("'."),
      QStringLiteral("4. Look at the line and see if it differs from other lines in a fundamental way"),
      QStringLiteral("5. Correct manually as necessary."),
      QString(),
      QStringLiteral("For example, a common problem is that the required semi-colon ( ; ) is missing"),
      QStringLiteral("between the actual value and the comment that follows on the same line."),
      QStringLiteral("Manually fixing a corrupt file will mean that it can be used with Tavrin without error."),
  };
  // The empty entries become blank lines, and no break follows the last line.
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace tavrin::catalogue
