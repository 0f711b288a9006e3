#pragma once
// What every fuzz target shares: a check that stops the run with the failed
// condition (libFuzzer then keeps the input), and the offscreen application
// that the targets over widgets need.
#include <QString>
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

// The target's own scratch folder under the temporary folder, made on the
// first call and gone when the program ends.
QString ScratchFolder(const char* target);

}  // namespace fuzz
