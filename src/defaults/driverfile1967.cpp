#include "driverfile1967.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/vb.h"

namespace tavrin::defaults {

namespace {

struct Exchange {
  int slot;
  DriverRecordData record;
};

// Drivers of the season who take the place of a default driver. Their name
// lines keep the usual columns; their home town is a country alone and their
// photo is another driver's.
// clang-format off
constexpr Exchange kExchanged[] = {
    {7,
     {"pool-21", 1, 1, 13, 12, 14, 16,
      "0.990000", "1.020000", "1.000000", "1.000000", "1.010000", "1.007000", "1.000000", "1.070", "0.125",
      {40, 40, 40, 60, 60, 35, 40, 35, 50, 35, 50, 35, 35},
      45, 45, 49}},
    {9,
     {"pool-23", 0, 3, 12, 12, 8, 2,
      "0.980000", "1.000000", "1.000000", "0.985000", "1.000000", "0.977000", "1.000000", "1.03", "0.2",
      {35, 35, 40, 60, 55, 35, 35, 35, 35, 40, 40, 35, 35},
      45, 45, 49}},
    {10,
     {"pool-20", 1, 3, 20, 12, 14, 14,
      "0.990000", "1.020000", "1.000000", "1.000000", "1.005000", "1.000000", "1.000000", "1.03", "0.125",
      {30, 30, 30, 35, 35, 30, 30, 30, 35, 30, 30, 30, 30},
      45, 45, 49}},
    {13,
     {"pool-29", 0, 3, 12, 10, 8, 13,
      "0.980000", "1.000000", "0.960000", "0.985000", "1.000000", "0.962000", "1.000000", "1.03", "0.6",
      {35, 35, 40, 60, 55, 35, 35, 35, 35, 40, 40, 35, 35},
      45, 45, 49}},
};
// clang-format on

// Default drivers who stay but start from another bump position.
struct BumpChange {
  int slot;
  int bump_order;
};
constexpr BumpChange kBumpChanges[] = {{4, 1}, {15, 3}, {16, 6}};

std::array<DriverRecordData, 19> Build() {
  std::array<DriverRecordData, 19> records{};
  const auto defaults = DefaultDriverFileText();
  std::copy(defaults.begin(), defaults.end(), records.begin());
  for (const Exchange& e : kExchanged) records[e.slot - 1] = e.record;
  for (const BumpChange& b : kBumpChanges) records[b.slot - 1].bump_order = b.bump_order;
  return records;
}

}  // namespace

const std::array<DriverRecordData, 19>& Default1967DriverFile() {
  static const std::array<DriverRecordData, 19> records = Build();
  return records;
}

QList<QByteArray> Default1967DriverFileLines() {
  return RenderDriverFile(Default1967DriverFile(), HeaderForm::Compact);
}

void Write1967DriverFile(const QString& workingCopy) {
  // The working copy exists whenever a driver file is current; one that is
  // gone or write-protected means something else holds it, so leave it be.
  if (workingCopy.isEmpty() || !platform::files::FileExists(workingCopy))
    throw platform::vb::Error(platform::vb::ErrFileNotFound).At(workingCopy);
  if (platform::files::IsReadOnly(workingCopy))
    throw platform::vb::Error(platform::vb::ErrPermissionDenied).At(workingCopy);
  WriteTextLines(workingCopy, Default1967DriverFileLines());
}

}  // namespace tavrin::defaults
