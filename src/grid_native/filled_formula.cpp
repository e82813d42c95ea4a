#include "grid_native/filled_formula.h"

#include <cstring>

#include "base/ascii.h"

namespace quilm::grid {
namespace {

bool movable(std::string_view text, const DigitRun& run) {
  return run.length <= kMaxMovedDigits && (run.length == 1 || text[run.offset] != '0');
}

// The short literals between runs compared with loads of fixed size, and
// copied in blocks of fixed size (a byte loop becomes a call of memcmp or
// memcpy, which costs more than the few bytes they hold).
template <size_t N>
uint64_t load(const char* p) {
  uint64_t v = 0;
  std::memcpy(&v, p, N);
  return v;
}

bool same_bytes(const char* a, const char* b, size_t n) {
  if (n >= 8) {
    if (n > 16) return std::memcmp(a, b, n) == 0;
    return load<8>(a) == load<8>(b) && load<8>(a + n - 8) == load<8>(b + n - 8);
  }
  if (n >= 4) return load<4>(a) == load<4>(b) && load<4>(a + n - 4) == load<4>(b + n - 4);
  if (n >= 2) return load<2>(a) == load<2>(b) && a[n - 1] == b[n - 1];
  return n == 0 || a[0] == b[0];
}

// Copies n bytes, reading and writing up to kTextSlack bytes more than n
// (both texts keep that much room past their ends).
char* copy_bytes(char* out, const char* from, size_t n) {
  if (n <= kTextSlack) std::memcpy(out, from, kTextSlack);
  else std::memcpy(out, from, n);
  return out + n;
}

// Whether v has exactly `length` decimal digits, for a length of at most
// kMaxMovedDigits (a table look-up: this is asked of every moved run).
bool has_digits(uint64_t v, size_t length) {
  static constexpr uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                         1000000000, 10000000000, 100000000000, 1000000000000, 10000000000000};
  static_assert(sizeof kPowers / sizeof kPowers[0] > kMaxMovedDigits + 1);
  return v < kPowers[length] && (length == 1 || v >= kPowers[length - 1]);
}

// Adds a small positive delta to the decimal digits [first, last) in place
// (a formula filled down one row at a time moves its runs by one); false
// when the delta is not small or the sum needs one more digit.
bool add_in_place(char* first, char* last, int64_t delta) {
  if (delta < 1 || delta > 9) return false;
  int carry = static_cast<int>(delta);
  for (char* p = last; carry != 0 && p != first;) {
    --p;
    const int digit = *p - '0' + carry;
    carry = digit >= 10;
    *p = static_cast<char>('0' + digit - 10 * carry);
  }
  return carry == 0;
}

}  // namespace

bool match_filled(const ColumnFormula& last, uint32_t row, std::string_view text, std::string& mask,
                  std::vector<DigitRun>& runs) {
  const int64_t delta = int64_t{row} - int64_t{last.row};
  const char* from = last.text.data();
  const char* x = text.data();
  const size_t size = text.size();
  mask.assign(last.mask_bytes(), '\0');
  runs.clear();
  size_t at_from = 0, at = 0;
  for (size_t i = 0; i < last.runs.size(); ++i) {
    const DigitRun& run = last.runs[i];
    const size_t literal = run.offset - at_from;  // the text before the run, which holds no digit
    if (size - at < literal || !same_bytes(x + at, from + at_from, literal)) return false;
    at += literal;
    // The run's value matters only where it may have moved (at most
    // kMaxMovedDigits + 1 digits, exact); a longer one is marked huge.
    DigitRun mine{at, 0, 0};
    while (at < size && is_ascii_digit(x[at])) ++at;
    mine.length = at - mine.offset;
    if (mine.length == 0) return false;
    if (mine.length <= kMaxMovedDigits + 1) {
      for (size_t k = mine.offset; k < at; ++k) mine.value = mine.value * 10 + static_cast<uint64_t>(x[k] - '0');
    } else {
      mine.value = kHugeValue;
    }
    if (mine.length != run.length || !same_bytes(x + mine.offset, from + run.offset, run.length)) {
      // Moved: exactly the digits the moved value renders as.
      if (!movable(last.text, run) || mine.length > kMaxMovedDigits + 1 || (mine.length > 1 && x[mine.offset] == '0') ||
          static_cast<int64_t>(run.value) + delta != static_cast<int64_t>(mine.value))
        return false;
      mask[i / 8] = static_cast<char>(mask[i / 8] | (1 << (i % 8)));
    }
    runs.push_back(mine);
    at_from = run.offset + run.length;
  }
  // The tail, which holds no digit either.
  return size - at == last.text.size() - at_from && same_bytes(x + at, from + at_from, size - at);
}

bool render_filled(const ColumnFormula& last, uint32_t row, const unsigned char* mask, ColumnFormula& out) {
  const size_t n = last.runs.size();
  if (n % 8 != 0 && (mask[n / 8] >> (n % 8)) != 0) return false;  // a bit beyond the runs
  const int64_t delta = int64_t{row} - int64_t{last.row};
  const char* from = last.text.data();
  out.row = row;
  out.ascii = last.ascii;
  out.runs.resize(n);
  // A moved run grows to at most kMaxMovedDigits + 1 digits.
  out.text.resize(last.text.size() + n * (kMaxMovedDigits + 1) + kTextSlack);
  char* const begin = out.text.data();
  char* put = begin;
  size_t at_from = 0;
  for (size_t i = 0; i < n; ++i) {
    const DigitRun& run = last.runs[i];
    put = copy_bytes(put, from + at_from, run.offset - at_from);
    DigitRun& mine = out.runs[i];
    mine.offset = static_cast<size_t>(put - begin);
    if (mask[i / 8] & (1 << (i % 8))) {
      const int64_t moved = static_cast<int64_t>(run.value) + delta;
      if (!movable(last.text, run) || moved < 0) return false;
      char* const digits = put;
      put = copy_bytes(put, from + run.offset, run.length);
      if (!add_in_place(digits, put, delta)) put = put_decimal(digits, static_cast<uint64_t>(moved));
      mine.value = static_cast<uint64_t>(moved);  // below 10^12 + 2^32 < kHugeValue
      mine.length = static_cast<size_t>(put - begin) - mine.offset;
    } else {
      put = copy_bytes(put, from + run.offset, run.length);
      mine.value = run.value;
      mine.length = run.length;
    }
    at_from = run.offset + run.length;
  }
  put = copy_bytes(put, from + at_from, last.text.size() - at_from);
  out.text.resize(static_cast<size_t>(put - begin));
  return true;
}

bool refill_in_place(ColumnFormula& last, uint32_t row, std::string_view text) {
  if (!last.filled || text.size() != last.text.size() || last.mask.size() != last.mask_bytes()) return false;
  const int64_t delta = int64_t{row} - int64_t{last.row};
  const char* from = last.text.data();
  const char* x = text.data();
  const auto* mask = reinterpret_cast<const unsigned char*>(last.mask.data());
  size_t at = 0;
  for (size_t i = 0; i < last.runs.size(); ++i) {
    const DigitRun& run = last.runs[i];
    const bool moved = mask[i / 8] & (1 << (i % 8));
    // The literal before the run, and an unmoved run, as they were.
    const size_t same = (moved ? run.offset : run.offset + run.length) - at;
    if (!same_bytes(x + at, from + at, same)) return false;
    at += same;
    if (!moved) continue;
    // A moved run: the digits of its moved value, as many as it had and
    // with no leading zero (the encoder moves only runs without them).
    const int64_t value = static_cast<int64_t>(run.value) + delta;
    if (!movable(last.text, run) || value < 0 || (run.length > 1 && x[at] == '0')) return false;
    uint64_t mine = 0;
    for (size_t k = 0; k < run.length; ++k) {
      if (!is_ascii_digit(x[at + k])) return false;
      mine = mine * 10 + static_cast<uint64_t>(x[at + k] - '0');
    }
    if (mine != static_cast<uint64_t>(value)) return false;
    at += run.length;
  }
  if (!same_bytes(x + at, from + at, text.size() - at)) return false;
  // The same runs at the same places: the moved ones take their new values.
  for (size_t i = 0; i < last.runs.size(); ++i)
    if (mask[i / 8] & (1 << (i % 8))) last.runs[i].value = static_cast<uint64_t>(static_cast<int64_t>(last.runs[i].value) + delta);
  std::memcpy(last.text.data(), x, text.size());
  last.row = row;
  return true;
}

bool render_filled_over(ColumnFormula& last, uint32_t row, const unsigned char* mask, ColumnFormula& scratch) {
  const size_t n = last.runs.size();
  if (n % 8 != 0 && (mask[n / 8] >> (n % 8)) != 0) return false;  // a bit beyond the runs
  const int64_t delta = int64_t{row} - int64_t{last.row};
  bool same_lengths = true;
  for (size_t i = 0; i < n; ++i) {
    if (!(mask[i / 8] & (1 << (i % 8)))) continue;
    const DigitRun& run = last.runs[i];
    const int64_t moved = static_cast<int64_t>(run.value) + delta;
    if (!movable(last.text, run) || moved < 0) return false;
    same_lengths = same_lengths && has_digits(static_cast<uint64_t>(moved), run.length);
  }
  if (!same_lengths) {
    if (!render_filled(last, row, mask, scratch)) return false;
    last.swap(scratch);
    return true;
  }
  char* const text = last.text.data();
  for (size_t i = 0; i < n; ++i) {
    if (!(mask[i / 8] & (1 << (i % 8)))) continue;
    DigitRun& run = last.runs[i];
    const auto moved = static_cast<uint64_t>(static_cast<int64_t>(run.value) + delta);
    if (!add_in_place(text + run.offset, text + run.offset + run.length, delta)) put_decimal(text + run.offset, moved);
    run.value = moved;
  }
  last.row = row;
  return true;
}

}  // namespace quilm::grid
