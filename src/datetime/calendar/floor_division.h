// Integer division rounded toward negative infinity, and its remainder, which
// is never negative for a positive divisor: what calendar fields of negative
// years and instants before 1970 need (floor_div(-44, 100) is -1,
// floor_mod(-44, 100) is 56), where C++'s / and % truncate toward zero.
#pragma once

#include <cstdint>

namespace quilm::datetime {

constexpr int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
constexpr int64_t floor_mod(int64_t a, int64_t b) { return a - floor_div(a, b) * b; }

}  // namespace quilm::datetime
