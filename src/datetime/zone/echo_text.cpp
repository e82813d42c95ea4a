// Capped quoting of user texts in messages (see echo_text.h).
#include "datetime/zone/echo_text.h"

namespace quilm::datetime {

void append_quoted(std::string& out, std::string_view text) {
  out.push_back('\'');
  if (text.size() <= kMaxEcho) {
    out.append(text);
  } else {
    size_t n = kMaxEcho;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // not inside a character
    out.append(text.substr(0, n)).append("...");
  }
  out.push_back('\'');
}

}  // namespace quilm::datetime
