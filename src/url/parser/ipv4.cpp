// IPv4 parsing. Numbers saturate just above 2^32 while being read, so
// arbitrarily long digit runs cost nothing and still fail the range checks.
#include "url/parser/ipv4.h"

#include <array>

#include "url/parser/ascii.h"

namespace quilm::url {
namespace {

// The cap 2^33 is above every valid part (at most 2^32 - 1), and re-clamping after each digit
// keeps value * 16 + 15 far below 2^64.
constexpr uint64_t kSaturated = uint64_t{1} << 33;

// The IPv4 number parser: nothing on failure.
std::optional<uint64_t> parse_ipv4_number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  unsigned radix = 10;
  // A bare "0x" leaves nothing to read and yields 0, as a lone "0" does; "08" selects octal and
  // then fails on the 8.
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    radix = 16;
  } else if (s.size() >= 2 && s[0] == '0') {
    s.remove_prefix(1);
    radix = 8;
  }
  uint64_t value = 0;
  for (unsigned char c : s) {
    unsigned digit;
    if (radix == 16) {
      if (!is_ascii_hex_digit(c)) return std::nullopt;
      digit = hex_value(c);
    } else {
      if (!is_ascii_digit(c) || unsigned(c - '0') >= radix) return std::nullopt;
      digit = c - '0';
    }
    value = value * radix + digit;
    if (value > kSaturated) value = kSaturated;
  }
  return value;
}

// One trailing empty label is ignored.
std::string_view without_trailing_dot(std::string_view s) {
  if (!s.empty() && s.back() == '.') s.remove_suffix(1);
  return s;
}

}  // namespace

// "1.2.3." drops its one trailing dot and tests "3"; "a.." tests an empty label, which
// parse_ipv4_number rejects, so it answers false.
bool ends_in_a_number(std::string_view domain) {
  if (domain.empty()) return false;
  const std::string_view body = without_trailing_dot(domain);
  const size_t dot = body.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? body : body.substr(dot + 1);
  if (!last.empty()) {
    bool digits = true;
    for (unsigned char c : last) digits = digits && is_ascii_digit(c);
    if (digits) return true;
  }
  // This catches hexadecimal or octal labels such as "0x" or "0x1f", which the all-digits loop
  // misses.
  return parse_ipv4_number(last).has_value();
}

std::optional<uint32_t> parse_ipv4(std::string_view text) {
  std::array<uint64_t, 4> numbers{};
  size_t count = 0;
  const std::string_view body = without_trailing_dot(text);
  size_t start = 0;
  while (true) {
    size_t end = body.find('.', start);
    if (end == std::string_view::npos) end = body.size();
    // A fifth part fails before it is parsed; since every pass parses one part first, count is at
    // least 1 afterwards.
    if (count == 4) return std::nullopt;
    const auto n = parse_ipv4_number(body.substr(start, end - start));
    if (!n) return std::nullopt;
    numbers[count++] = *n;
    if (end == body.size()) break;
    start = end + 1;
  }
  // Saturated or oversized leading parts fail here. The last part may fill the remaining 5 - count
  // bytes: for "192.168.1", count is 3 and the limit is 2^16.
  for (size_t i = 0; i + 1 < count; ++i)
    if (numbers[i] > 255) return std::nullopt;
  const uint64_t limit = uint64_t{1} << (8 * (5 - count));
  if (numbers[count - 1] >= limit) return std::nullopt;
  uint64_t address = numbers[count - 1];
  // Leading part i goes into byte 3 - i: "192.168.1" gives 1 + (192 << 24) + (168 << 16).
  for (size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<uint32_t>(address);
}

void append_ipv4(std::string& out, uint32_t address) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) out.push_back('.');
  }
}

}  // namespace quilm::url
