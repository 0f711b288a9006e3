#pragma once
// The registry of invented people: every person's name the program shows
// (the drivers of the built-in files, the main menu's credits) comes from
// this one table, resources/data/people/people.tsv, so a person reads the
// same wherever he is shown.
#include <QString>
#include <QStringList>
#include <span>
#include <string_view>

namespace tavrin::defaults {

struct InventedPerson {
  std::string_view id;  // "pool-01", "p-0001", "credit-01": see the table's notes
  std::string_view first_name;
  std::string_view last_name;
  std::string_view home_town;
  std::string_view photo;
  std::string_view role;      // "driver", "season", "credit", "closing-credit" or "assistant"
  std::string_view nickname;  // empty for most
};

// The drivers, in the table's order.
std::span<const InventedPerson> InventedPeople();
// Every row of the registry, drivers and credits.
std::span<const InventedPerson> RegisteredPeople();

// The person with this id; nullptr when the table has none.
const InventedPerson* FindInventedPerson(std::string_view id);

// A name as the credits show it: "First  Last", then " (Nickname)" when there is one.
QString CreditName(const InventedPerson& p);
// The credits ticker's names in order, and its closing credit.
QStringList CreditNames();
QString ClosingCreditName();

}  // namespace tavrin::defaults
