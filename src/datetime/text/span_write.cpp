/*
 * Writes a span as an ISO 8601 duration, with the sub-second units folded into a decimal fraction
 * of the seconds, or as a friendly list of each non-zero unit with a short name. The zero span
 * gets a fixed text, and the sign sits outside the counts as a leading "-" or a trailing " ago".
 */
#include "datetime/text/span_write.h"

#include "datetime/text/civil_write.h"
#include "datetime/text/digits.h"

namespace quilm::datetime {
namespace {

// The sign is written elsewhere, so only the count's digits go out.
void append_count(std::string& out, int64_t v) { text::append_digits(out, static_cast<uint64_t>(v)); }

}  // namespace

void append_span_iso(std::string& out, const Span& s) {
  if (s.is_zero()) {
    // Without this the zero span would be a bare "P", which parse_span_iso refuses for lacking a
    // unit.
    out += "PT0S";
    return;
  }
  if (s.negative()) out += '-';
  out += 'P';
  constexpr char kCalendar[4] = {'Y', 'M', 'W', 'D'};
  for (int i = 0; i < 4; ++i) {
    if (s.magnitudes()[i] == 0) continue;
    append_count(out, s.magnitudes()[i]);
    out += kCalendar[i];
  }
  // Sub-second units fold into the seconds; make_span keeps the sum within
  // the seconds' limit, so it fits in 64 bits.
  const Nanos sub = Nanos{s.magnitude(Unit::kMilliseconds)} * kNanosPerMilli +
                    Nanos{s.magnitude(Unit::kMicroseconds)} * kNanosPerMicro + s.magnitude(Unit::kNanoseconds);
  // With 1 s and 1,500 ms, sub is 1,500,000,000, so seconds become 2 and the fraction 500,000,000,
  // written PT2.5S.
  const int64_t seconds = s.magnitude(Unit::kSeconds) + static_cast<int64_t>(sub / kNanosPerSecond);
  const auto fraction = static_cast<int32_t>(sub % kNanosPerSecond);
  const int64_t hours = s.magnitude(Unit::kHours), minutes = s.magnitude(Unit::kMinutes);
  // With only calendar units no "T" is written, as in P2W.
  if (hours == 0 && minutes == 0 && seconds == 0 && fraction == 0) return;
  out += 'T';
  if (hours != 0) {
    append_count(out, hours);
    out += 'H';
  }
  if (minutes != 0) {
    append_count(out, minutes);
    out += 'M';
  }
  if (seconds != 0 || fraction != 0) {
    append_count(out, seconds);
    if (fraction != 0) {
      out += '.';
      append_fraction(out, fraction);
    }
    out += 'S';
  }
}

std::string span_iso_text(const Span& s) {
  std::string out;
  append_span_iso(out, s);
  return out;
}

void append_span_friendly(std::string& out, const Span& s) {
  if (s.is_zero()) {
    // An empty text would not parse back.
    out += "0s";
    return;
  }
  static constexpr const char* kDesignators[kUnitCount] = {"y", "mo", "w", "d", "h", "m", "s", "ms", "\xC2\xB5s", "ns"};
  bool first = true;
  for (int i = 0; i < kUnitCount; ++i) {
    if (s.magnitudes()[i] == 0) continue;
    if (!first) out += ' ';
    first = false;
    append_count(out, s.magnitudes()[i]);
    out += kDesignators[i];
  }
  if (s.negative()) out += " ago";
}

std::string span_friendly_text(const Span& s) {
  std::string out;
  append_span_friendly(out, s);
  return out;
}

}  // namespace quilm::datetime
