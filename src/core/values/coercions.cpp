// The shared coercions. The decimal grammar is checked here by hand because
// std::from_chars accepts forms the grammar refuses (nan(...), no "+", hex
// with chars_format::hex) and refuses none we need; from_chars then does the
// correctly rounded conversion.
#include "core/values/coercions.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/values/unicode.h"

namespace quilm {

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
    // Beyond the double range: overflow goes to infinity, underflow to zero.
    bool all_zero = true;
    for (size_t k = body; k < mantissa_end; ++k)
      if (is_ascii_digit(text[k]) && text[k] != '0') all_zero = false;
    size_t e = text.find_first_of("eE", body);
    bool negative_exponent = e != std::string_view::npos && e + 1 < n && text[e + 1] == '-';
    value = (all_zero || negative_exponent) ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (res.ec != std::errc() || res.ptr != text.data() + n) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<double> number_of(const Value& v, const RegistrySnapshot* registry) {
  switch (v.kind()) {
    case ValueKind::Number:
      return v.as_number();
    case ValueKind::Boolean:
      return v.as_boolean() ? 1.0 : 0.0;
    case ValueKind::String:
      return parse_decimal(v.as_string());
    case ValueKind::Custom: {
      if (!registry) return std::nullopt;
      const CustomType* t = registry->type_by_tag(v.as_custom().type_tag);
      return t ? t->as_number(v.as_custom()) : std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::string text_view(const Value& v, const RegistrySnapshot* registry) {
  if (v.is_custom() && registry) {
    if (const CustomType* t = registry->type_by_tag(v.as_custom().type_tag)) return t->display(v.as_custom());
  }
  return display_text(v);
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
