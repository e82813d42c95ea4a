// Offset texts: the writers of every offset style and the lenient reader used
// by the offset directives. Kept apart from the directive engine because the
// zoned data text, TZ_NAME and the displays share them.
#include "datetime/zone/offset_text.h"

namespace quilm::datetime {
namespace {

void append_two(std::string& out, int64_t v) {
  out.push_back(static_cast<char>('0' + v / 10 % 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

void append_hours(std::string& out, int64_t hours) {
  // Two digits at least; magnitudes beyond 99 hours only arise from callers
  // passing values outside any zone's range.
  if (hours >= 100) {
    char buf[20];
    int n = 0;
    while (hours > 0) {
      buf[n++] = static_cast<char>('0' + hours % 10);
      hours /= 10;
    }
    while (n > 0) out.push_back(buf[--n]);
    return;
  }
  append_two(out, hours);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Two ASCII digits at text[at], or -1.
int two_digits(std::string_view text, size_t at) {
  if (at + 2 > text.size() || !is_digit(text[at]) || !is_digit(text[at + 1])) return -1;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// A magnitude in seconds rounded to whole minutes, 30 s and more up.
int64_t magnitude_in_minutes(int64_t magnitude) { return (magnitude + 30) / 60 * 60; }

}  // namespace

int32_t round_offset_to_minutes(int32_t offset_seconds) {
  const int64_t m = magnitude_in_minutes(offset_seconds < 0 ? -int64_t{offset_seconds} : offset_seconds);
  return static_cast<int32_t>(offset_seconds < 0 ? -m : m);
}

void append_offset(std::string& out, int32_t seconds, OffsetStyle style) {
  int64_t magnitude = seconds < 0 ? -int64_t{seconds} : seconds;
  const bool rounded = style == OffsetStyle::kCompact || style == OffsetStyle::kColon;
  if (rounded) magnitude = magnitude_in_minutes(magnitude);
  const int64_t hours = magnitude / 3600;
  const int64_t minutes = magnitude % 3600 / 60;
  const int64_t secs = magnitude % 60;
  out.push_back(seconds < 0 && magnitude != 0 ? '-' : '+');
  append_hours(out, hours);
  switch (style) {
    case OffsetStyle::kCompact:
      append_two(out, minutes);
      return;
    case OffsetStyle::kColon:
      out.push_back(':');
      append_two(out, minutes);
      return;
    case OffsetStyle::kColonSeconds:
      out.push_back(':');
      append_two(out, minutes);
      out.push_back(':');
      append_two(out, secs);
      return;
    case OffsetStyle::kCompactExact:
      append_two(out, minutes);
      if (secs != 0) append_two(out, secs);
      return;
    case OffsetStyle::kShortest:
      // The colon form without its zero tail: "+05", "+05:30", "+05:30:15".
      if (minutes == 0 && secs == 0) return;
      [[fallthrough]];
    case OffsetStyle::kColonExact:
      out.push_back(':');
      append_two(out, minutes);
      if (secs == 0) return;
      out.push_back(':');
      append_two(out, secs);
      return;
  }
}

std::string offset_text(int32_t seconds, OffsetStyle style) {
  std::string out;
  append_offset(out, seconds, style);
  return out;
}

std::optional<int32_t> read_offset(std::string_view text, size_t& consumed) {
  if (!text.empty() && (text[0] == 'Z' || text[0] == 'z')) {
    consumed = 1;
    return 0;
  }
  if (text.empty() || (text[0] != '+' && text[0] != '-')) return std::nullopt;
  const int hours = two_digits(text, 1);
  if (hours < 0) return std::nullopt;
  size_t at = 3;
  int parts[2] = {0, 0};
  for (int& part : parts) {
    const size_t start = at < text.size() && text[at] == ':' ? at + 1 : at;
    const int v = two_digits(text, start);
    if (v < 0) break;
    if (v > 59) return std::nullopt;
    part = v;
    at = start + 2;
  }
  const int32_t magnitude = hours * 3600 + parts[0] * 60 + parts[1];
  if (magnitude > kMaxOffsetSeconds) return std::nullopt;
  consumed = at;
  return text[0] == '-' ? -magnitude : magnitude;
}

}  // namespace quilm::datetime
