// A formula seen as literal text and maximal runs of ASCII digits. The
// formula lexer decides tokens by character classes alone (a digit's value
// never changes where a token starts or ends or what kind it is), so two
// formulas that differ only inside their digit runs tokenize alike, and the
// reference rewriting treats them alike wherever their digit values agree on
// every comparison the rewriting makes. `class_key` names that equivalence:
// the text with each run written "0", and per run its validity as a row
// number, whether it is zero, whether it has leading zeros and which piece
// of the edit's row map it falls in, plus the order of every pair of runs.
// The runs' values are written back as decimal digits here too.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "grid_native/axis_edit.h"

namespace quilm::grid {

struct DigitRun {
  size_t offset = 0;  // byte offset in the text
  size_t length = 0;
  uint64_t value = 0;  // saturated at kHugeValue
};

inline constexpr uint64_t kHugeValue = uint64_t{1} << 40;
// Formulas with more runs are rewritten one by one (the key grows with the
// square of the run count).
inline constexpr size_t kMaxRuns = 24;

// Calls `visit(run)` for each maximal run of ASCII digits of a text, in
// order, until it returns false; true when every call returned true.
template <class Visit>
bool for_each_digit_run(std::string_view text, Visit&& visit) {
  for (size_t i = 0; i < text.size();) {
    if (!is_ascii_digit(text[i])) {
      ++i;
      continue;
    }
    DigitRun run{i, 0, 0};
    for (; i < text.size() && is_ascii_digit(text[i]); ++i)
      run.value = run.value < kHugeValue ? run.value * 10 + static_cast<uint64_t>(text[i] - '0') : kHugeValue;
    if (run.value > kHugeValue) run.value = kHugeValue;
    run.length = i - run.offset;
    if (!visit(run)) return false;
  }
  return true;
}

// Writes the decimal digits of v at `out` (room for 20); past them.
char* put_decimal(char* out, uint64_t v);

// Appends the decimal digits of v.
inline void append_decimal(std::string& out, uint64_t v) {
  char digits[20];
  out.append(digits, put_decimal(digits, v));
}

// Appends the digit runs of a text to `out`, in order.
void append_digit_runs(std::string_view text, std::vector<DigitRun>& out);

inline std::vector<DigitRun> digit_runs(std::string_view text) {
  std::vector<DigitRun> runs;
  append_digit_runs(text, runs);
  return runs;
}

// Writes the class key of a text with the given runs, under the edit, into `key`.
void class_key(std::string_view text, std::span<const DigitRun> runs, const AxisEdit& edit, std::string& key);

inline std::string class_key(std::string_view text, std::span<const DigitRun> runs, const AxisEdit& edit) {
  std::string key;
  class_key(text, runs, edit, key);
  return key;
}

}  // namespace quilm::grid
