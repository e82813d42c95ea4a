// Bounded, escaped quotations of user texts for failure messages.
#include "datetime/text/quote.h"

#include "base/utf8.h"

namespace quilm::datetime {

void append_escaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < text.size();) {
    size_t plain = i;  // a run of printable ASCII goes in at once
    while (plain < text.size() && text[plain] >= 0x20 && text[plain] < 0x7F) ++plain;
    if (plain > i) {
      out.append(text.substr(i, plain - i));
      i = plain;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t n = c >= 0x80 ? utf8_well_formed_length(text, i) : 0;
    if (n > 0) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    out += "\\x";
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
    ++i;
  }
}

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

std::string quoted_excerpt(std::string_view text, size_t focus) {
  size_t begin = 0;
  if (text.size() > kExcerptBytes && focus > kExcerptBytes / 2) {
    begin = focus - kExcerptBytes / 2;
    if (begin + kExcerptBytes > text.size()) begin = text.size() - kExcerptBytes;
  }
  size_t end = begin + kExcerptBytes < text.size() ? begin + kExcerptBytes : text.size();
  // Cut on character boundaries so that no sequence is split (at most three
  // steps: a longer run of continuation bytes is not UTF-8 anyway).
  begin = utf8_char_start(text, begin, 0, kUtf8MaxContinuations);
  end = utf8_char_start(text, end, begin, kUtf8MaxContinuations);
  std::string out = "'";
  if (begin > 0) out += "...";
  append_escaped(out, text.substr(begin, end - begin));
  if (end < text.size()) out += "...";
  out += "'";
  return out;
}

}  // namespace quilm::datetime
