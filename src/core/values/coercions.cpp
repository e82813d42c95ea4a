// The coercions of plain values. The decimal grammar is checked here by hand because
// std::from_chars accepts forms the grammar refuses (nan(...), no "+", hex
// with chars_format::hex) and refuses none we need; from_chars then does the
// correctly rounded conversion.
#include "core/values/coercions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/values/unicode.h"

namespace quilm {

namespace {

// The value of a decimal text that from_chars found outside the double range,
// decided by the decimal order of its leading significant digit: at or above
// 10^0 it overflowed to infinity, below it underflowed to zero. The sign of
// the written exponent says nothing (0.000…1e5 and 1000…0e-10 exist), and
// neither the exponent nor the digit counts may overflow while computing it.
double beyond_range(std::string_view mantissa, std::string_view exponent) {
  constexpr int64_t kSaturated = 1'000'000'000'000'000;  // far beyond any digit count
  size_t point = std::min(mantissa.find('.'), mantissa.size());
  size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return 0.0;
  // 10^order is the place value of the first significant digit.
  int64_t order = first < point ? static_cast<int64_t>(point - first) - 1 : -static_cast<int64_t>(first - point);
  int64_t e = 0;
  for (char c : exponent)
    if (is_ascii_digit(c) && e < kSaturated) e = e * 10 + (c - '0');
  order += !exponent.empty() && exponent[0] == '-' ? -e : e;
  return order >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

std::optional<double> parse_decimal(std::string_view text) {
  size_t i = 0, n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::string_view rest = text.substr(i);
  if (ascii_iequals(rest, "inf") || ascii_iequals(rest, "infinity")) {
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (ascii_iequals(rest, "nan")) {
    double nan = std::numeric_limits<double>::quiet_NaN();
    return negative ? -nan : nan;
  }
  size_t body = i, digits = 0;
  while (i < n && is_ascii_digit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && is_ascii_digit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  size_t mantissa_end = i;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < n && is_ascii_digit(text[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  double value = 0;
  auto res = std::from_chars(text.data() + body, text.data() + n, value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    value = beyond_range(text.substr(body, mantissa_end - body), text.substr(std::min(mantissa_end + 1, n)));
  } else if (res.ec != std::errc() || res.ptr != text.data() + n) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

bool truthy(const Value& v) {
  switch (v.kind()) {
    case ValueKind::Number:
      return v.as_number() != 0.0;  // NaN compares unequal, so it is true
    case ValueKind::String:
      return !v.as_string().empty();
    case ValueKind::Boolean:
      return v.as_boolean();
    case ValueKind::Custom:
      return true;
    default:
      return false;
  }
}

std::optional<double> single_number(const ArrayValue& arg) {
  if (arg.size() == 0) return std::nullopt;
  const Value& v = arg[0];
  switch (v.kind()) {
    case ValueKind::Number:
      return v.as_number();
    case ValueKind::String:
      return parse_decimal(v.as_string());
    case ValueKind::Boolean:
      return v.as_boolean() ? 1.0 : 0.0;
    default:
      return std::nullopt;
  }
}

}  // namespace quilm
