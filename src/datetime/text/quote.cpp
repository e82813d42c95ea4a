#include "datetime/text/quote.h"

#include "base/utf8.h"
#include "datetime/directives/message_excerpt.h"

namespace quilm::datetime {

void append_quoted(std::string& out, std::string_view text) {
  out += '\'';
  if (text.size() <= kMaxQuotedBytes) {
    append_escaped(out, text);
  } else {
    // Cut on a character boundary (at most three steps back: a longer run of
    // continuation bytes is not UTF-8 anyway, and is escaped byte by byte).
    const size_t n = utf8_char_start(text, kMaxQuotedBytes, 0, kUtf8MaxContinuations);
    append_escaped(out, text.substr(0, n));
    out += "...";
  }
  out += '\'';
}

}  // namespace quilm::datetime
