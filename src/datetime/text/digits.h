// Decimal digits appended to a text without allocation beyond the text's own
// growth; shared by the writers of civil and span texts.
#pragma once

#include <cstdint>
#include <string>

namespace quilm::datetime::text {

// A non-negative value in at least `width` digits, zero-padded.
inline void append_digits(std::string& out, uint64_t v, int width = 1) {
  char buf[20];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0 || n < width);
  while (n > 0) out += buf[--n];
}

}  // namespace quilm::datetime::text
