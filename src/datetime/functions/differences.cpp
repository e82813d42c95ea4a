// DAYS_BETWEEN, HOURS_BETWEEN, MINUTES_BETWEEN, SECONDS_BETWEEN and the two
// span measures. All are exact nanosecond distances (128-bit, so the whole
// supported range fits) turned into seconds once and then divided: results
// are signed and never rounded to whole units. These are numbers, not spans,
// so they do not go through the span differences of temporal/difference.h.
#include "datetime/calendar/exact_time.h"
#include "datetime/functions/families.h"
#include "datetime/functions/temporal_args.h"
#include "datetime/span/apply.h"

namespace quilm::datetime {
namespace {

// b - a in nanoseconds; both of the same kind (date, date-time, zoned, time).
Nanos elapsed(const Temporal& a, const Temporal& b) {
  switch (kind_of(a)) {
    case TemporalKind::kDate:
      return Nanos{days_from_civil(std::get<Date>(b)) - days_from_civil(std::get<Date>(a))} * kNanosPerDay;
    case TemporalKind::kDateTime:
      return epoch_nanos(std::get<DateTime>(b)) - epoch_nanos(std::get<DateTime>(a));
    case TemporalKind::kZoned:
      return nanos_between(std::get<Zoned>(a).instant(), std::get<Zoned>(b).instant());
    default:  // kTime: within the day, no wrap-around
      return Nanos{nanos_of_day(std::get<Time>(b)) - nanos_of_day(std::get<Time>(a))};
  }
}

// The span, then the anchor date: 1970-01-01 when omitted or empty.
CallAnswer span_length(ArgumentReader& args, double seconds_per_unit) {
  const auto span = temporal_arg(args, 1, {"jspan"}, "arg #1 must be a jspan value", /*show_tag=*/false);
  if (!span) return args.failure();
  Date anchor{1970, 1, 1};
  if (args.given(2)) {
    const auto date = temporal_arg(args, 2, {"jdate"}, "arg #2 must be a jdate value or omitted", /*show_tag=*/false);
    if (!date) return args.failure();
    anchor = std::get<Date>(*date);
  }
  const Result<Nanos> length = span_length_from(DateTime{anchor, Time{}}, std::get<Span>(*span));
  if (!length) return args.fail_unlabelled(length.message());
  return Value::number(nanos_to_seconds(*length) / seconds_per_unit);
}

template <int SecondsPerUnit>
CallAnswer between_fn(ArgumentReader& args) {
  const char* kNotTemporal = "both args must be matching temporal values (jdate, jdatetime, jzoned, or jtime)";
  const CustomValue* a = args.custom(1, kNotTemporal);
  if (a == nullptr) return args.failure();
  const CustomValue* b = args.custom(2, kNotTemporal);
  if (b == nullptr) return args.failure();
  if (a->type_tag != b->type_tag) {
    std::string message = "both args must be the same type (got ";
    append_capped(message, a->type_tag);
    message += " and ";
    append_capped(message, b->type_tag);
    message += ')';
    return args.fail(message);
  }
  const auto kind = kind_of_tag(a->type_tag);
  if (!kind || *kind == TemporalKind::kSpan || *kind == TemporalKind::kTimeZone) {
    std::string message = "unsupported temporal type ";
    append_capped(message, a->type_tag);
    return args.fail(message);
  }
  const auto from = read_back(args, *kind, *a);
  if (!from) return args.failure();
  const auto to = read_back(args, *kind, *b);
  if (!to) return args.failure();
  return Value::number(nanos_to_seconds(elapsed(*from, *to)) / SecondsPerUnit);
}

CallAnswer span_to_seconds_fn(ArgumentReader& args) { return span_length(args, 1); }
CallAnswer span_to_days_fn(ArgumentReader& args) { return span_length(args, 86400); }

constexpr const char* kSpanToArgs = "expected 1 or 2 args (span, [relative jdate])";
constexpr const char* kBetweenArgs = "expected 2 temporal args";

constexpr NativeSpec kRows[] = {
    {"SPAN_TO_SECONDS", nullptr, 1, 2, kSpanToArgs, span_to_seconds_fn},
    {"SPAN_TO_DAYS", nullptr, 1, 2, kSpanToArgs, span_to_days_fn},
    {"DAYS_BETWEEN", nullptr, 2, 2, kBetweenArgs, between_fn<86400>},
    {"HOURS_BETWEEN", nullptr, 2, 2, kBetweenArgs, between_fn<3600>},
    {"MINUTES_BETWEEN", nullptr, 2, 2, kBetweenArgs, between_fn<60>},
    {"SECONDS_BETWEEN", nullptr, 2, 2, kBetweenArgs, between_fn<1>},
};

}  // namespace

std::span<const NativeSpec> difference_rows() { return kRows; }

}  // namespace quilm::datetime
