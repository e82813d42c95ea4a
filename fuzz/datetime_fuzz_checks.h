// Checks shared by the date-time fuzz targets: a failed check aborts (what
// libFuzzer reports), and every failure message must be short and valid
// UTF-8, since it becomes a Python str.
#pragma once

#include <cstdlib>
#include <string_view>

#include "datetime/result.h"
#include "uninstrumented.h"

namespace quilm::datetime::fuzz {

inline void require(bool ok) {
  if (!ok) std::abort();
}

UNINSTRUMENTED inline bool valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

template <class T>
void check_message(const Result<T>& r) {
  if (r.ok()) return;
  require(r.message().size() < 1000);
  require(valid_utf8(r.message()));
}

}  // namespace quilm::datetime::fuzz
