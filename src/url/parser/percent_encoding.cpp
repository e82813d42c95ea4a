// Percent-encoding and decoding loops: runs of bytes that stay as they are
// are appended in one piece.
#include "url/parser/percent_encoding.h"

#include "url/parser/ascii.h"

namespace quilm::url {

// run marks the first byte not yet copied. For "a b" with the Fragment set, this appends "a", then
// "%20", then "b".
void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set) {
  size_t run = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (!in_encode_set(c, set)) continue;
    out.append(bytes.substr(run, i - run));
    append_percent_byte(out, c);
    run = i + 1;
  }
  out.append(bytes.substr(run));
}

void append_percent_decoded(std::string& out, std::string_view bytes) {
  size_t run = 0;
  // Stopping two bytes early guarantees the digits exist. A "%" too near the end is kept by the
  // final append: "%41%4" becomes "A%4".
  for (size_t i = 0; i + 2 < bytes.size();) {
    if (bytes[i] == '%' && is_ascii_hex_digit(bytes[i + 1]) && is_ascii_hex_digit(bytes[i + 2])) {
      out.append(bytes.substr(run, i - run));
      out.push_back(static_cast<char>(hex_value(bytes[i + 1]) * 16 + hex_value(bytes[i + 2])));
      i += 3;
      run = i;
    } else {
      ++i;
    }
  }
  out.append(bytes.substr(run));
}

std::string percent_decode(std::string_view bytes) {
  std::string out;
  // Decoding never lengthens the input.
  out.reserve(bytes.size());
  append_percent_decoded(out, bytes);
  return out;
}

}  // namespace quilm::url
