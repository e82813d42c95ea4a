// YEAR ... NANOSECOND, WEEKDAY, TZ_NAME, TZ_OFFSET_SECONDS and IS_DST: one
// field of a date-like, time-like or zoned argument. The fields come from the
// calendar (day of the year, ISO week) and the zone (offset, DST flag in
// force at the instant); a jzoned gives the civil fields seen in its own zone.
#include "datetime/functions/families.h"
#include "datetime/functions/temporal_args.h"
#include "datetime/zone/offset_text.h"

namespace quilm::datetime {
namespace {

template <Value (*Read)(const Date&)>
CallAnswer date_field(ArgumentReader& args) {
  const auto dt = date_like_arg(args);
  if (!dt) return args.failure();
  return Read(dt->date);
}

template <Value (*Read)(const Time&)>
CallAnswer time_field(ArgumentReader& args) {
  const auto t = time_like_arg(args);
  if (!t) return args.failure();
  return Read(*t);
}

template <Value (*Read)(const Zoned&)>
CallAnswer zoned_field(ArgumentReader& args) {
  const auto z = zoned_arg(args);
  if (!z) return args.failure();
  return Read(*z);
}

Value number(double v) { return Value::number(v); }

Value year_of(const Date& d) { return number(d.year); }
Value month_of(const Date& d) { return number(d.month); }
Value day_of(const Date& d) { return number(d.day); }
Value day_of_year_of(const Date& d) { return number(day_of_year(d)); }
Value iso_week_of(const Date& d) { return number(iso_week(d).week); }
Value quarter_of(const Date& d) { return number((d.month - 1) / 3 + 1); }
Value is_leap_year_of(const Date& d) { return Value::boolean(is_leap_year(d.year)); }

Value hour_of(const Time& t) { return number(t.hour); }
Value minute_of(const Time& t) { return number(t.minute); }
Value second_of(const Time& t) { return number(t.second); }
Value nanosecond_of(const Time& t) { return number(t.nanosecond); }

// The IANA identifier, "UTC", or (fixed offsets, the undetermined zone) the
// offset in its short form: "+00", "-08", "+05:30", "-04:56:02".
Value tz_name_of(const Zoned& z) {
  const TimeZone& zone = z.zone();
  if (zone.kind() == TimeZone::Kind::kIana || zone.is_utc()) return Value::string(std::string(zone.identifier()));
  return Value::string(short_offset(z.offset_seconds()));
}
Value tz_offset_of(const Zoned& z) { return number(z.offset_seconds()); }
Value is_dst_of(const Zoned& z) { return Value::boolean(z.info().is_dst); }

CallAnswer year_fn(ArgumentReader& args) { return date_field<year_of>(args); }
CallAnswer month_fn(ArgumentReader& args) { return date_field<month_of>(args); }
CallAnswer day_fn(ArgumentReader& args) { return date_field<day_of>(args); }
CallAnswer dayofyear_fn(ArgumentReader& args) { return date_field<day_of_year_of>(args); }
CallAnswer weekofyear_fn(ArgumentReader& args) { return date_field<iso_week_of>(args); }
CallAnswer quarter_fn(ArgumentReader& args) { return date_field<quarter_of>(args); }
CallAnswer is_leap_year_fn(ArgumentReader& args) { return date_field<is_leap_year_of>(args); }
CallAnswer hour_fn(ArgumentReader& args) { return time_field<hour_of>(args); }
CallAnswer minute_fn(ArgumentReader& args) { return time_field<minute_of>(args); }
CallAnswer second_fn(ArgumentReader& args) { return time_field<second_of>(args); }
CallAnswer nanosecond_fn(ArgumentReader& args) { return time_field<nanosecond_of>(args); }
CallAnswer tz_name_fn(ArgumentReader& args) { return zoned_field<tz_name_of>(args); }
CallAnswer tz_offset_seconds_fn(ArgumentReader& args) { return zoned_field<tz_offset_of>(args); }
CallAnswer is_dst_fn(ArgumentReader& args) { return zoned_field<is_dst_of>(args); }

// ISO numbering (Monday 1 .. Sunday 7) unless the second argument is FALSE
// or 0 (Sunday 1 .. Saturday 7). The date is read before the flag.
CallAnswer weekday_fn(ArgumentReader& args) {
  const auto dt = date_like_arg(args);
  if (!dt) return args.failure();
  bool iso = true;
  if (args.given(2)) {
    const Value& flag = *args.get(2);
    if (flag.is_boolean())
      iso = flag.as_boolean();
    else if (flag.is_number())
      iso = flag.as_number() != 0;  // NaN is not zero
    else
      return args.fail("iso arg must be a boolean");
  }
  const int weekday = iso_weekday(dt->date);
  return number(iso ? weekday : weekday % 7 + 1);
}

constexpr NativeSpec kRows[] = {
    {"YEAR", nullptr, 1, 1, kOneArg, year_fn},
    {"MONTH", nullptr, 1, 1, kOneArg, month_fn},
    {"DAY", nullptr, 1, 1, kOneArg, day_fn},
    {"WEEKDAY", nullptr, 1, 2, "expected 1 or 2 args (date, [iso=true])", weekday_fn},
    {"DAYOFYEAR", nullptr, 1, 1, kOneArg, dayofyear_fn},
    {"WEEKOFYEAR", nullptr, 1, 1, kOneArg, weekofyear_fn},
    {"QUARTER", nullptr, 1, 1, kOneArg, quarter_fn},
    {"IS_LEAP_YEAR", nullptr, 1, 1, kOneArg, is_leap_year_fn},
    {"HOUR", nullptr, 1, 1, kOneArg, hour_fn},
    {"MINUTE", nullptr, 1, 1, kOneArg, minute_fn},
    {"SECOND", nullptr, 1, 1, kOneArg, second_fn},
    {"NANOSECOND", nullptr, 1, 1, kOneArg, nanosecond_fn},
    {"TZ_NAME", nullptr, 1, 1, kOneArg, tz_name_fn},
    {"TZ_OFFSET_SECONDS", nullptr, 1, 1, kOneArg, tz_offset_seconds_fn},
    {"IS_DST", nullptr, 1, 1, kOneArg, is_dst_fn},
};

}  // namespace

std::span<const NativeSpec> accessor_rows() { return kRows; }

}  // namespace quilm::datetime
