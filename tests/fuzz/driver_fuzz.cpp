// Fuzzes the driver pages' reading of a driver.ini body: the document, the
// code lookups of every record, the team renumbering and the bump order's new
// file, all in memory.
//
// Checked: a code that is no whole number raises only Type mismatch or
// Overflow, and a whole number finds its row or none; renumbering a team
// gives its drivers 1, 2, 3 ... in driver order and touches no other key; the
// bumped file holds every record's values as they were read.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

#include "drivers/driverfile.h"
#include "drivers/drivertables.h"
#include "fuzzcheck.h"
#include "platform/vb.h"

namespace vb = platform::vb;
using namespace tavrin::drivers;

namespace {

// The code of one key, as the identity panel reads it; nothing when the
// page would raise its error.
std::optional<int16_t> Code(const DriverDocument& doc, int driver, const char* key) {
  try {
    return WholeNumber(doc.Read(DriverSection(driver), QString::fromLatin1(key)));
  } catch (const vb::Error& e) {
    FUZZ_CHECK(e.number() == vb::ErrTypeMismatch || e.number() == vb::ErrOverflow);
    return std::nullopt;
  }
}

void CheckLookups(const DriverDocument& doc) {
  for (int n = 1; n <= kDriverCount; ++n) {
    if (const auto team = Code(doc, n, "team_number"); team && FindTeam(*team)) FUZZ_CHECK(FindTeam(*team)->number == *team);
    if (const auto code = Code(doc, n, "nationality"); code && FindNationality(*code))
      FUZZ_CHECK(FindNationality(*code)->code == *code);
    if (const auto colour = Code(doc, n, "helmet_color"); colour && FindHelmetColor(*colour))
      FUZZ_CHECK(FindHelmetColor(*colour)->number == *colour);
  }
}

void CheckRenumber(const DriverDocument& doc) {
  for (const TeamRow& team : TeamTable()) {
    DriverDocument copy(doc.bytes());
    try {
      RenumberTeamOrder(copy, int16_t(team.number));
    } catch (const vb::Error& e) {
      FUZZ_CHECK(e.number() == vb::ErrTypeMismatch || e.number() == vb::ErrOverflow || e.number() == vb::ErrInvalidCall);
      continue;
    }
    int next = 1;
    for (int n = 1; n <= kDriverCount; ++n) {
      const QString section = DriverSection(n);
      for (const char* k : kDriverRecordKeys) {
        const QString key = QString::fromLatin1(k);
        if (key != QLatin1String("team_order")) FUZZ_CHECK(copy.Read(section, key) == doc.Read(section, key));
      }
      if (Code(doc, n, "team_number") == int16_t(team.number))
        FUZZ_CHECK(copy.Read(section, QStringLiteral("team_order")) == QString::number(next++));
      else
        FUZZ_CHECK(copy.Read(section, QStringLiteral("team_order")) == doc.Read(section, QStringLiteral("team_order")));
    }
  }
}

void CheckBumped(const DriverDocument& doc) {
  // The drivers in reverse, as a bump order may put them.
  QList<int> order;
  for (int n = kDriverCount; n >= 1; --n) order.append(n);
  const DriverDocument bumped(BuildBumpedFile(doc, order));
  for (int place = 1; place <= kDriverCount; ++place) {
    const QString from = DriverSection(order[place - 1]), to = DriverSection(place);
    for (const char* k : kDriverRecordKeys) {
      const QString key = QString::fromLatin1(k);
      const bool optional = key == QLatin1String("magic_grip") || key == QLatin1String("starting_grid_seed");
      if (!doc.Has(from, key) || (optional && !vb::IsNumeric(doc.Read(from, key)))) {
        FUZZ_CHECK(!bumped.Has(to, key));
        continue;
      }
      FUZZ_CHECK(bumped.Read(to, key) == doc.Read(from, key));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnsureApplication();  // the code tables are compiled-in resources
  const DriverDocument doc(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  FUZZ_CHECK(doc.bytes().size() == qsizetype(size));
  CheckLookups(doc);
  CheckRenumber(doc);
  CheckBumped(doc);
  return 0;
}
