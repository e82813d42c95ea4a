// ASCII character classes the URL parser switches on, beyond the common ones
// of base/ascii.h. The parser walks UTF-8 bytes: every delimiter it looks
// for is ASCII, and every byte of a non-ASCII character is simply copied or
// percent-encoded, so byte tests are enough.
#pragma once

#include <string_view>

#include "base/ascii.h"

namespace quilm::url {

constexpr bool is_ascii_hex_digit(unsigned char c) {
  return is_ascii_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
constexpr bool is_ascii_tab_or_newline(unsigned char c) { return c == '\t' || c == '\n' || c == '\r'; }
constexpr bool is_c0_control_or_space(unsigned char c) { return c <= 0x20; }

// Value of a hex digit already known to be one.
constexpr unsigned hex_value(unsigned char c) { return is_ascii_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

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
