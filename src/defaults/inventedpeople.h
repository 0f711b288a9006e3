#pragma once
// The registry of invented people: every driver name, home town and photo
// code that the program's built-in files show comes from this one table
// (resources/people/inventedpeople.inc), so a person reads the same in every
// file that holds him.
#include <span>
#include <string_view>

namespace tavrin::defaults {

struct InventedPerson {
  std::string_view id;  // "pool-01": see the table's notes
  std::string_view first_name;
  std::string_view last_name;
  std::string_view home_town;
  std::string_view photo;
};

std::span<const InventedPerson> InventedPeople();

// The person with this id; nullptr when the table has none.
const InventedPerson* FindInventedPerson(std::string_view id);

}  // namespace tavrin::defaults
