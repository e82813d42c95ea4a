// UTF-8 checking and lossy decoding by the Encoding Standard's decoder
// (base/utf8.h's strict reading): a byte that breaks a sequence is looked at
// again on its own.
#include "url/parser/utf8_decode.h"

#include <cstdint>

#include "base/utf8.h"

namespace quilm::url {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the longest well-formed prefix.
size_t valid_prefix_length(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    if (static_cast<uint8_t>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t n = utf8_well_formed_length(s, i);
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
    size_t consumed = 1;
    utf8_well_formed_length(bytes, valid, &consumed);
    out.append(kReplacement);
    bytes.remove_prefix(valid + consumed);
  }
}

}  // namespace quilm::url
