#include "inventedpeople.h"

#include <array>

namespace tavrin::defaults {

namespace {

// The rows live with the other resources; the relative path keeps the build
// files as they are.
constexpr InventedPerson kPeople[] = {
#include "../../resources/people/inventedpeople.inc"
};

}  // namespace

std::span<const InventedPerson> InventedPeople() { return kPeople; }

const InventedPerson* FindInventedPerson(std::string_view id) {
  for (const InventedPerson& p : kPeople)
    if (p.id == id) return &p;
  return nullptr;
}

}  // namespace tavrin::defaults
