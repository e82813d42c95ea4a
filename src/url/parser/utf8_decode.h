// UTF-8 validation and the WHATWG "UTF-8 decode without BOM" (each maximal
// ill-formed subsequence becomes one U+FFFD). Written here because the parser
// works on UTF-8 bytes end to end; converting through UTF-16 for ICU's
// converters would cost two copies per component for the same answer.
#pragma once

#include <string>
#include <string_view>

namespace quilm::url {

bool is_valid_utf8(std::string_view bytes);

// Appends bytes to out, replacing ill-formed sequences by U+FFFD.
void append_utf8_lossy(std::string& out, std::string_view bytes);

inline std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  append_utf8_lossy(out, bytes);
  return out;
}

}  // namespace quilm::url
