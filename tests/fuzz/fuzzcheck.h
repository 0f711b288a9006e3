#pragma once
// What every fuzz target shares: a check that stops the run with the failed
// condition (libFuzzer then keeps the input), and the offscreen application
// that the targets over widgets need.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                                          \
  do {                                                                                            \
    if (!(cond)) {                                                                                \
      std::fprintf(stderr, "%s: check failed at line %d: %s\n", __FILE__, __LINE__, #cond);       \
      std::abort();                                                                               \
    }                                                                                             \
  } while (0)

namespace fuzz {

// Makes the one QApplication (offscreen platform) on the first call.
void EnsureApplication();

}  // namespace fuzz
