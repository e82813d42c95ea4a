#include "datetime/text/quote.h"

namespace quilm::datetime {

void append_quoted(std::string& out, std::string_view text) {
  out += '\'';
  if (text.size() <= kMaxQuotedBytes) {
    out += text;
  } else {
    size_t n = kMaxQuotedBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // not inside a character
    out += text.substr(0, n);
    out += "...";
  }
  out += '\'';
}

}  // namespace quilm::datetime
