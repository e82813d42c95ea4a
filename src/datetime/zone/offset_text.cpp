// Offset texts (see offset_text.h).
#include "datetime/zone/offset_text.h"

#include <cstdlib>

namespace quilm::datetime {
namespace {

void append2(std::string& out, int v) {
  out.push_back(static_cast<char>('0' + v / 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

bool digit(char c) { return c >= '0' && c <= '9'; }

bool read2(std::string_view t, size_t at, int limit, int& v) {
  if (!digit(t[at]) || !digit(t[at + 1])) return false;
  v = (t[at] - '0') * 10 + (t[at + 1] - '0');
  return v <= limit;
}

}  // namespace

void append_offset(std::string& out, int32_t offset_seconds) {
  const int32_t m = std::abs(offset_seconds);
  out.push_back(offset_seconds < 0 ? '-' : '+');
  append2(out, m / 3600);
  out.push_back(':');
  append2(out, m % 3600 / 60);
  if (m % 60 != 0) {
    out.push_back(':');
    append2(out, m % 60);
  }
}

std::string offset_text(int32_t offset_seconds) {
  std::string s;
  append_offset(s, offset_seconds);
  return s;
}

bool read_offset_with_seconds(std::string_view t, int32_t& offset_seconds) {
  if (t.size() != 9 || (t[0] != '+' && t[0] != '-') || t[3] != ':' || t[6] != ':') return false;
  int h, m, s;
  if (!read2(t, 1, 25, h) || !read2(t, 4, 59, m) || !read2(t, 7, 59, s)) return false;
  const int32_t v = h * 3600 + m * 60 + s;
  offset_seconds = t[0] == '-' ? -v : v;
  return true;
}

}  // namespace quilm::datetime
