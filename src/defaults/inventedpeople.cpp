#include "inventedpeople.h"

#include <array>

namespace tavrin::defaults {

namespace {

// The rows of resources/data/people/people.tsv, compiled in when the program
// is built (tools/tablegen.cpp, with the checks of peoplefile.cpp): nothing
// is read or checked at run time.
#include "peopletable.inc"

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

std::span<const InventedPerson> InventedPeople() { return kDrivers; }
std::span<const InventedPerson> RegisteredPeople() { return kPeople; }

const InventedPerson* FindInventedPerson(std::string_view id) {
  for (const InventedPerson& p : kPeople)
    if (p.id == id) return &p;
  return nullptr;
}

QString CreditName(const InventedPerson& p) {
  QString name = Text(p.first_name) + QStringLiteral("  ") + Text(p.last_name);
  if (!p.nickname.empty()) name += QStringLiteral(" (") + Text(p.nickname) + QLatin1Char(')');
  return name;
}

QStringList CreditNames() {
  QStringList names;
  for (const InventedPerson& p : kPeople)
    if (p.role == "credit") names << CreditName(p);
  return names;
}

QString ClosingCreditName() {
  for (const InventedPerson& p : kPeople)
    if (p.role == "closing-credit") return CreditName(p);
  return {};
}

}  // namespace tavrin::defaults
