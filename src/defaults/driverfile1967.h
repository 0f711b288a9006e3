#pragma once
// The driver file type " 1967": the simulation's default drivers with four of
// them exchanged and three bump orders changed, written whole over the driver
// working copy.
#include <QByteArray>
#include <QList>
#include <array>

#include "defaultdriverfile.h"

namespace tavrin::defaults {

// The 19 records in slot order.
const std::array<DriverRecordData, 19>& Default1967DriverFile();

// The file's 635 lines, headers in the working copies' compact form.
QList<QByteArray> Default1967DriverFileLines();

// Replaces the working copy by the 1967 file through a temporary file and a
// rename, so a failure leaves the previous working copy whole. A missing (53)
// or read-only (70) working copy is refused. Raises platform::vb::Error.
void Write1967DriverFile(const QString& workingCopy);

}  // namespace tavrin::defaults
