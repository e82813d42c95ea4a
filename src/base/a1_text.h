// A1 column and row text: the values of column letters and row digits and
// their text, which cell ids, the formula tree, formula shapes and the
// reference tools all read and write. Header only, on base/ascii.h alone;
// everything else about A1 addresses (ranges, "$" markers, errors) stays
// with its owner.
//
// Column letters are bijective base 26 (A = 1, Z = 26, AA = 27), computed in
// 64 bits so that the 32-bit limit is a plain comparison, not a wrap to guard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/ascii.h"

namespace quilm {

// The largest column value (MWLQKWU) and the largest row number: 2^32 - 1.
inline constexpr uint64_t kMaxColumnValue = 4294967295u;
inline constexpr uint64_t kMaxRowNumber = 4294967295u;

// Value of a run of ASCII letters (either case), A = 1; nullopt for an empty
// run, a non-letter, or a value beyond kMaxColumnValue.
constexpr std::optional<uint64_t> column_value(std::string_view letters) {
  if (letters.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : letters) {
    if (!is_ascii_alpha(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 26 + static_cast<uint64_t>(ascii_to_upper(c) - 'A' + 1);
    if (value > kMaxColumnValue) return std::nullopt;
  }
  return value;
}

// Value of a run of ASCII digits (leading zeros allowed); nullopt for an empty
// run, a non-digit, or a value beyond kMaxRowNumber.
constexpr std::optional<uint64_t> row_value(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    if (!is_ascii_digit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > kMaxRowNumber) return std::nullopt;
  }
  return value;
}

// Appends the upper-case letters of a column value (>= 1; 0 appends nothing).
inline void append_column_letters(std::string& out, uint64_t value) {
  char buf[16];
  size_t n = sizeof buf;
  while (value > 0) {
    buf[--n] = static_cast<char>('A' + (value - 1) % 26);
    value = (value - 1) / 26;
  }
  out.append(buf + n, sizeof buf - n);
}

// Appends the decimal digits of n.
inline void append_decimal(std::string& out, uint64_t n) {
  char buf[24];
  size_t len = sizeof buf;
  do {
    buf[--len] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  out.append(buf + len, sizeof buf - len);
}

}  // namespace quilm
