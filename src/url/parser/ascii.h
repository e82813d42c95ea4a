// ASCII character classes the URL parser switches on. The parser walks UTF-8
// bytes: every delimiter it looks for is ASCII, and every byte of a non-ASCII
// character is simply copied or percent-encoded, so byte tests are enough.
#pragma once

#include <string_view>

namespace quilm::url {

constexpr bool is_ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_alpha(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
constexpr bool is_ascii_alphanumeric(unsigned char c) { return is_ascii_digit(c) || is_ascii_alpha(c); }
constexpr bool is_ascii_hex_digit(unsigned char c) {
  return is_ascii_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
constexpr bool is_ascii_tab_or_newline(unsigned char c) { return c == '\t' || c == '\n' || c == '\r'; }
constexpr bool is_c0_control_or_space(unsigned char c) { return c <= 0x20; }
constexpr unsigned char ascii_lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 0x20 : c; }

// Value of a hex digit already known to be one.
constexpr unsigned hex_value(unsigned char c) { return is_ascii_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

constexpr bool is_ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// ASCII case-insensitive equality with a lower-case literal.
constexpr bool equals_ignoring_ascii_case(std::string_view s, std::string_view lower) {
  if (s.size() != lower.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (ascii_lower(s[i]) != static_cast<unsigned char>(lower[i])) return false;
  return true;
}

// Forbidden host code points: what an opaque host may not contain.
constexpr bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':':
    case '<': case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

// Forbidden domain code points: the above plus C0 controls, "%" and DEL.
constexpr bool is_forbidden_domain_code_point(unsigned char c) {
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

}  // namespace quilm::url
