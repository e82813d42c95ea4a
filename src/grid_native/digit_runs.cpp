/*
 * Implements decimal writing and class keys: a key holds the skeleton's length, the skeleton, a
 * feature byte per run and an order byte per pair of runs.
 */
#include "grid_native/digit_runs.h"

#include <cstring>

namespace quilm::grid {
namespace {

// The number of decimal digits of v.
size_t decimal_digits(uint64_t v) {
  size_t digits = 1;
  // Counting stops at 19 digits so that power never passes 10^19; a 20-digit value is caught after
  // the loop.
  for (uint64_t power = 10; digits < 19 && v >= power; power *= 10) ++digits;
  return v >= 10000000000000000000u ? 20 : digits;
}

}  // namespace

// Two digits at a time from the last.
char* put_decimal(char* out, uint64_t v) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* const end = out + decimal_digits(v);
  char* at = end;
  // For 1234 the end is four bytes on; "34" fills the last two, then 12 fills the first two.
  while (v >= 100) {
    at -= 2;
    std::memcpy(at, kPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (v >= 10) std::memcpy(at - 2, kPairs + 2 * v, 2);
  else at[-1] = static_cast<char>('0' + v);
  return end;
}

void append_digit_runs(std::string_view text, std::vector<DigitRun>& runs) {
  for_each_digit_run(text, [&](const DigitRun& run) {
    runs.push_back(run);
    return true;
  });
}

void class_key(std::string_view text, std::span<const DigitRun> runs, const AxisEdit& edit, std::string& key) {
  size_t digits = 0;
  for (const DigitRun& r : runs) digits += r.length;
  const size_t n = runs.size();
  // The skeleton's length first, so that no text can pose as features.
  const size_t skeleton_length = text.size() - digits + n;
  // For "=A10+B2" the runs 10 and 2 take 3 digits, so the skeleton "=A0+B0" has 6 bytes and the
  // key is sizeof(size_t) + 6 + 2 + 1 bytes.
  key.resize(sizeof(size_t) + skeleton_length + n + n * (n - 1) / 2);
  char* out = key.data();
  std::memcpy(out, &skeleton_length, sizeof(size_t));
  out += sizeof(size_t);
  size_t at = 0;
  for (const DigitRun& r : runs) {
    std::memcpy(out, text.data() + at, r.offset - at);
    out += r.offset - at;
    *out++ = '0';
    at = r.offset + r.length;
  }
  std::memcpy(out, text.data() + at, text.size() - at);
  out += text.size() - at;
  constexpr uint64_t kMaxRow = uint64_t{kMaxIndex} + 1;
  for (const DigitRun& r : runs) {
    const bool valid = r.value >= 1 && r.value <= kMaxRow;
    // The feature byte is never 0; the piece is asked only of values that are row numbers, as a
    // zero-based row.
    const int piece = valid ? edit.row_piece(r.value - 1) : 0;
    *out++ = static_cast<char>(1 + valid + 2 * (r.value == 0) + 4 * (r.length > 1 && text[r.offset] == '0') +
                               8 * piece);
  }
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      *out++ = runs[i].value < runs[j].value ? '<' : runs[i].value == runs[j].value ? '=' : '>';
}

}  // namespace quilm::grid
