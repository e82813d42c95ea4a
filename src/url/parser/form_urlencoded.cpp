// Decoding of form pieces: plus to blank, percent-decode, lossy UTF-8.
#include "url/parser/form_urlencoded.h"

#include "url/parser/percent_encoding.h"
#include "url/parser/utf8_decode.h"

namespace quilm::url {

// The raw text is copied only when it holds a "+", so a piece without one is percent-decoded
// straight from the view.
std::string decode_form_component(std::string_view raw) {
  std::string bytes;
  if (raw.find('+') == std::string_view::npos) {
    bytes = percent_decode(raw);
  } else {
    // Pluses become blanks before percent-decoding, so "a+b%2B" gives "a b+": a literal plus is a
    // blank, and an encoded one stays a plus.
    std::string plus_free(raw);
    for (char& c : plus_free)
      if (c == '+') c = ' ';
    bytes = percent_decode(plus_free);
  }
  // Valid bytes are returned as they are; otherwise utf8_lossy rebuilds the text with ill-formed
  // bytes replaced.
  if (is_valid_utf8(bytes)) return bytes;
  return utf8_lossy(bytes);
}

std::vector<FormPair> parse_form_urlencoded(std::string_view input) {
  std::vector<FormPair> out;
  for_each_form_piece(input, [&out](std::string_view name, std::string_view value) {
    out.push_back(FormPair{decode_form_component(name), decode_form_component(value)});
    // Returning false never stops the walk, so every non-empty piece becomes one pair, in order,
    // and duplicate names are kept.
    return false;
  });
  return out;
}

}  // namespace quilm::url
