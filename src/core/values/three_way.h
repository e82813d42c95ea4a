// Three-way comparison of the two payloads values are ordered by: numbers
// (a NaN on either side compares equal, as the comparison operators and SORT
// both treat it) and texts (byte by byte on UTF-8, which orders by code
// point). The evaluator's comparisons and SORT's key order build on these.
#pragma once

#include <string_view>

namespace quilm {

constexpr int three_way(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

constexpr int three_way(std::string_view a, std::string_view b) {
  int c = a.compare(b);  // char_traits<char> compares as unsigned bytes
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace quilm
