#pragma once
// The Drivertype presets: the 27 file types (speed by caution by reliability)
// turned into a driver's 20 rated keys, a random Drivertype, a copy of one
// driver's ratings and either applied to every driver. Headless: they change
// a driver file in memory, which the caller writes back once, so a
// failed write leaves the working copy as it was. The draws come in as a
// parameter so a test can fix them.
#include <QString>
#include <functional>
#include <optional>

#include "defaults/filetypes.h"
#include "drivers/driverfile.h"

namespace tavrin::drivers {

// R: a single-precision draw in [0, 1).
using Draw = std::function<float()>;
// The program's one generator cut to 24 bits, so a draw never rounds up to 1.
float ProgramDraw();

// The four value texts of the presets ("." always).
// R * a + b in single precision, 7 significant digits, six decimals.
QString ReliabilityText(float r, int a, int b);
// (R * a + b) * scale in double precision, at most 15 significant digits.
QString SpeedText(float r, int a, int b, double scale);
// (2 * R + c) * 0.01, 15 significant digits, six decimals.
QString CautionText(float r, int c);

// Levels by their file-type codes: speed "f" "a" "s", caution "ag" "a" "c",
// reliability "h" "a" "l". An unknown code writes nothing.
void ApplySpeed(DriverDocument& doc, const QString& section, const QString& level, const Draw& draw);
void ApplyCaution(DriverDocument& doc, const QString& section, const QString& level, const Draw& draw);
void ApplyReliability(DriverDocument& doc, const QString& section, const QString& level, const Draw& draw);

void ApplyFastSpeed(DriverDocument& doc, const QString& section, const Draw& draw);
void ApplyAverageSpeed(DriverDocument& doc, const QString& section, const Draw& draw);
void ApplySlowSpeed(DriverDocument& doc, const QString& section, const Draw& draw);
void ApplyHighReliability(DriverDocument& doc, const QString& section, const Draw& draw);
void ApplyAverageReliability(DriverDocument& doc, const QString& section, const Draw& draw);
void ApplyLowReliability(DriverDocument& doc, const QString& section, const Draw& draw);

// The Drivertype named exactly by one of the 27 list texts (" Fast, Aggressive,
// High Reliability" ...): speed part, aggression, reliability part. Returns
// false and writes nothing for any other text.
bool ApplyDrivertype(DriverDocument& doc, const QString& section, const QString& description, const Draw& draw);
// Three rolls, one draw each before the part's values are drawn.
void RandomiseDriver(DriverDocument& doc, const QString& section, const Draw& draw);
// The 20 rated keys as the source holds them; a key the source lacks leaves
// the target's key as it is.
void CopyDriverRatings(DriverDocument& doc, const QString& target, const QString& source);

// What goes to every driver: a Drivertype text, or the ratings of a driver (1 to 19).
struct AllDriversSource {
  std::optional<QString> drivertype;  // set: a Drivertype text
  int driver = 0;                     // else: a driver number
};
// Drivers 1 to 19 in order. Returns false and writes nothing when the source
// is neither one of the 27 texts nor a driver number 1 to 19.
bool ApplyFileTypeToAllDrivers(DriverDocument& doc, const AllDriversSource& source, const Draw& draw);

}  // namespace tavrin::drivers
