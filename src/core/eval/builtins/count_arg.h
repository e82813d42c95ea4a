// Reading a number argument as a row or column count (SEQUENCE, SORT).
#pragma once

#include <cmath>
#include <cstdint>

namespace quilm::builtins {

// Truncated toward zero and held to 0..UINT32_MAX; NaN gives 0.
inline uint32_t count_from_number(double d) {
  if (std::isnan(d) || d <= 0) return 0;
  if (d >= 4294967295.0) return UINT32_MAX;
  return static_cast<uint32_t>(d);
}

}  // namespace quilm::builtins
