// Shortest round-trip number display in positional notation, on top of
// std::to_chars (exact and allocation-free in libstdc++).
#include "core/values/number_text.h"

#include <charconv>
#include <cmath>

namespace quilm {

void append_number(std::string& out, double d) {
  if (std::isnan(d)) {
    out += "NaN";
    return;
  }
  if (std::isinf(d)) {
    out += d < 0 ? "-inf" : "inf";
    return;
  }
  // Shortest digits come from the scientific form; they are then written out
  // positionally, padded with zeros (fixed form would print exact digits).
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  if (sci[0] == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int exponent = std::stoi(std::string(sci.substr(e + 1)));
  // value = 0.d1d2... * 10^(exponent + 1): the point sits after `point` digits.
  int point = exponent + 1;
  int n = static_cast<int>(digits.size());
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += digits;
  } else if (point >= n) {
    out += digits;
    out.append(static_cast<size_t>(point - n), '0');
  } else {
    out.append(digits, 0, static_cast<size_t>(point));
    out += '.';
    out.append(digits, static_cast<size_t>(point), std::string::npos);
  }
}

std::string format_number(double d) {
  std::string s;
  append_number(s, d);
  return s;
}

}  // namespace quilm
