// Reading and writing the data texts of the six kinds (see temporal.h): a
// dispatch over the parsers and writers of calendar/, span/, text/ and zone/.
#include "datetime/temporal/temporal.h"

#include "datetime/text/civil_write.h"
#include "datetime/text/span_write.h"

namespace quilm::datetime {
namespace {

// Turns a parser's Result<T> into a Result<Temporal>: a failure passes through unchanged, and a
// success is moved into the alternative of type T, so the variant's index is the kind that was
// read.
template <class T>
Result<Temporal> widen(Result<T> r) {
  if (!r) return r.error();
  return Temporal(std::in_place_type<T>, std::move(r).value());
}

}  // namespace

// A linear scan over the six tags; the index found is cast to TemporalKind, which relies on
// kTemporalTags being in enumerator order: "jdate" is at index 2, kDate.
std::optional<TemporalKind> kind_of_tag(std::string_view tag) {
  for (size_t i = 0; i < kTemporalTags.size(); ++i)
    if (kTemporalTags[i] == tag) return static_cast<TemporalKind>(i);
  return std::nullopt;
}

Result<Temporal> read_temporal(TemporalKind kind, std::string_view data) {
  switch (kind) {
    case TemporalKind::kZoned: return widen(read_as<Zoned>(data));
    case TemporalKind::kDateTime: return widen(read_as<DateTime>(data));
    case TemporalKind::kDate: return widen(read_as<Date>(data));
    case TemporalKind::kTime: return widen(read_as<Time>(data));
    case TemporalKind::kSpan: return widen(read_as<Span>(data));
    case TemporalKind::kTimeZone: return widen(read_as<TimeZone>(data));
  }
  // Reached only for a value outside the six enumerators, such as one cast from an out-of-range
  // integer.
  return Failure{"unknown temporal kind"};
}

void append_data_text(std::string& out, const Temporal& v) {
  // One overload per alternative; spans are written in their ISO form.
  struct Writer {
    std::string& out;
    void operator()(const Zoned& z) const { append_zoned(out, z); }
    void operator()(const DateTime& dt) const { append_datetime(out, dt); }
    void operator()(const Date& d) const { append_date(out, d); }
    void operator()(const Time& t) const { append_time(out, t); }
    void operator()(const Span& s) const { append_span_iso(out, s); }
    void operator()(const TimeZone& z) const { append_timezone(out, z); }
  };
  std::visit(Writer{out}, v);
}

std::string data_text(const Temporal& v) {
  std::string out;
  append_data_text(out, v);
  return out;
}

}  // namespace quilm::datetime
