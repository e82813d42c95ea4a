/*
 * Screens a formula's text without parsing it. Rows go through for_each_digit_run with a check
 * that each run is at most first_affected. Columns use the letter scan below.
 */
#include "grid_native/formula_screen.h"

#include "grid_native/digit_runs.h"

namespace quilm::grid {
namespace {

int letter_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c >= 'a' && c <= 'z') return c - 'a' + 1;
  return 0;
}

}  // namespace

bool rows_all_before(std::string_view f, uint64_t first_affected) {
  return for_each_digit_run(f, [&](const DigitRun& run) { return run.value <= first_affected; });
}

bool cols_all_before(std::string_view f, uint64_t first_affected) {
  for (size_t i = 0; i < f.size();) {
    if (!letter_value(f[i])) {
      ++i;
      continue;
    }
    uint64_t v = 0;
    // Letters are read in base 26 with A=1, so "AB" gives 1*26+2 = 28. Once v reaches kHugeValue
    // it stays there, so a long run such as a name saturates instead of overflowing.
    for (; i < f.size() && letter_value(f[i]); ++i) v = v < kHugeValue ? v * 26 + static_cast<uint64_t>(letter_value(f[i])) : kHugeValue;
    // The run just read is followed by "(", so it is a function name and is not compared; i
    // already points past it.
    if (i < f.size() && f[i] == '(') continue;
    if (v > first_affected) return false;
  }
  return true;
}

}  // namespace quilm::grid
