#include "datetime/text/quote.h"

#include "datetime/directives/message_excerpt.h"

namespace quilm::datetime {

void append_quoted(std::string& out, std::string_view text) {
  out += '\'';
  if (text.size() <= kMaxQuotedBytes) {
    append_escaped(out, text);
  } else {
    // Cut on a character boundary (at most three steps back: a longer run of
    // continuation bytes is not UTF-8 anyway, and is escaped byte by byte).
    size_t n = kMaxQuotedBytes;
    for (int k = 0; k < 3 && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80; ++k) --n;
    append_escaped(out, text.substr(0, n));
    out += "...";
  }
  out += '\'';
}

}  // namespace quilm::datetime
