// UTF-8 checking and lossy decoding by the Encoding Standard's decoder: the
// bounds on the second byte reject overlongs, surrogates and values past
// U+10FFFF, and a byte that breaks a sequence is looked at again on its own.
#include "url/parser/utf8.h"

#include <cstdint>

namespace quilm::url {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at i, or 0 when ill-formed;
// `consumed` is how many bytes the ill-formed prefix takes (at least 1).
size_t well_formed_length(std::string_view s, size_t i, size_t& consumed) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  consumed = 1;
  if (b0 < 0x80) return 1;
  size_t need;
  uint8_t lower = 0x80, upper = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lower = 0xA0;
    if (b0 == 0xED) upper = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lower = 0x90;
    if (b0 == 0xF4) upper = 0x8F;
  } else {
    return 0;
  }
  for (size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) return 0;
    const auto b = static_cast<uint8_t>(s[i + k]);
    if (b < lower || b > upper) return 0;
    lower = 0x80;
    upper = 0xBF;
    consumed = k + 1;
  }
  return need + 1;
}

// Length of the longest well-formed prefix.
size_t valid_prefix_length(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    if (static_cast<uint8_t>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    size_t consumed;
    const size_t n = well_formed_length(s, i, consumed);
    if (n == 0) return i;
    i += n;
  }
  return i;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) { return valid_prefix_length(bytes) == bytes.size(); }

void append_utf8_lossy(std::string& out, std::string_view bytes) {
  while (true) {
    const size_t valid = valid_prefix_length(bytes);
    out.append(bytes.substr(0, valid));
    if (valid == bytes.size()) return;
    size_t consumed;
    well_formed_length(bytes, valid, consumed);
    out.append(kReplacement);
    bytes.remove_prefix(valid + consumed);
  }
}

}  // namespace quilm::url
