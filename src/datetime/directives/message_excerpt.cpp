// Bounded, escaped quotations of user texts for failure messages.
#include "datetime/directives/message_excerpt.h"

namespace quilm::datetime {
namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at text[i], or 0.
size_t utf8_length(std::string_view text, size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  const unsigned char second = static_cast<unsigned char>(text[i + 1]);
  if (second < lo || second > hi) return 0;
  for (size_t k = 2; k < n; ++k) {
    if (!is_continuation(static_cast<unsigned char>(text[i + k]))) return 0;
  }
  return n;
}

}  // namespace

size_t utf8_sequence_length(std::string_view text, size_t i) {
  const size_t n = utf8_length(text, i);
  return n == 0 ? 1 : n;
}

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
    const size_t n = c >= 0x80 ? utf8_length(text, i) : 0;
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

std::string quoted_excerpt(std::string_view text, size_t focus) {
  size_t begin = 0;
  if (text.size() > kExcerptBytes && focus > kExcerptBytes / 2) {
    begin = focus - kExcerptBytes / 2;
    if (begin + kExcerptBytes > text.size()) begin = text.size() - kExcerptBytes;
  }
  size_t end = begin + kExcerptBytes < text.size() ? begin + kExcerptBytes : text.size();
  // Cut on character boundaries so that no sequence is split (at most three
  // steps: a longer run of continuation bytes is not UTF-8 anyway).
  for (int k = 0; k < 3 && begin > 0 && is_continuation(static_cast<unsigned char>(text[begin])); ++k) --begin;
  for (int k = 0; k < 3 && end < text.size() && end > begin && is_continuation(static_cast<unsigned char>(text[end])); ++k) --end;
  std::string out = "'";
  if (begin > 0) out += "...";
  append_escaped(out, text.substr(begin, end - begin));
  if (end < text.size()) out += "...";
  out += "'";
  return out;
}

}  // namespace quilm::datetime
