// The 52 date-time functions in their registration order, each with the
// argument counts it accepts and its own arity message. The order is part of
// the extension's interface (list_functions shows it), so it is kept as one
// table rather than assembled from the family files.
#include "datetime/functions/function_list.h"

#include "core/extension/native_function.h"
#include "datetime/functions/function_bodies.h"

namespace quilm::datetime {
namespace {

constexpr const char* kOneArg = "expected 1 arg(s), got {count}";
constexpr const char* kParseArgs = "expected 1 or 2 string args (value, [fmt])";
constexpr const char* kBetweenArgs = "expected 2 temporal args";
constexpr const char* kShiftArgs = "expected 2 args (temporal, jspan)";
constexpr const char* kSpanToArgs = "expected 1 or 2 args (span, [relative jdate])";

constexpr NativeSpec kFunctions[] = {
    {"DATE", nullptr, 3, 3, "expected 3 args (year, month, day)", date_fn},
    {"TODAY", nullptr, 0, 0, "expected no args", today_fn},
    {"PARSE_DATE", nullptr, 1, 2, kParseArgs, parse_date_fn},
    {"YEARS", nullptr, 1, 1, "expected 1 arg", unit_span_fn<Unit::kYears>},
    {"MONTHS", nullptr, 1, 1, "expected 1 arg", unit_span_fn<Unit::kMonths>},
    {"WEEKS", nullptr, 1, 1, "expected 1 arg", unit_span_fn<Unit::kWeeks>},
    {"DAYS", nullptr, 1, 1, "expected 1 arg", unit_span_fn<Unit::kDays>},
    {"HOURS", nullptr, 1, 1, "expected 1 arg", unit_span_fn<Unit::kHours>},
    {"MINUTES", nullptr, 1, 1, "expected 1 arg", unit_span_fn<Unit::kMinutes>},
    {"SECONDS", nullptr, 1, 1, "expected 1 arg", unit_span_fn<Unit::kSeconds>},
    {"SPAN", nullptr, 7, 7, "expected 7 args (years, months, weeks, days, hours, minutes, seconds)", span_fn},
    {"PARSE_SPAN", nullptr, 1, 1, "expected 1 string arg", parse_span_fn},
    {"SPAN_TO_SECONDS", nullptr, 1, 2, kSpanToArgs, span_to_seconds_fn},
    {"SPAN_TO_DAYS", nullptr, 1, 2, kSpanToArgs, span_to_days_fn},
    {"TIME", nullptr, 3, 4, "expected 3 or 4 args (hour, minute, second, [nanos])", time_fn},
    {"PARSE_TIME", nullptr, 1, 2, kParseArgs, parse_time_fn},
    {"DATETIME", nullptr, 6, 7, "expected 6 or 7 args (year, month, day, hour, minute, second, [nanos])", datetime_fn},
    {"PARSE_DATETIME", nullptr, 1, 2, kParseArgs, parse_datetime_fn},
    {"TIMEZONE", nullptr, 1, 1, "expected 1 string arg", timezone_fn},
    {"ZONED", nullptr, 2, 3, "expected 2 or 3 args (datetime, tz, [disambiguation])", zoned_fn},
    {"TO_ZONED", "ZONED", 2, 3, "expected 2 or 3 args (datetime, tz, [disambiguation])", zoned_fn},
    {"PARSE_ZONED", nullptr, 1, 2, kParseArgs, parse_zoned_fn},
    {"IN_TZ", nullptr, 2, 2, "expected 2 args (zoned, tz)", in_tz_fn},
    {"TO_UTC", nullptr, 1, 1, "expected 1 jzoned arg", to_utc_fn},
    {"NOW", nullptr, 0, 0, "expected no args", now_fn},
    {"UTCNOW", nullptr, 0, 0, "expected no args", utcnow_fn},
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
    {"TO_DATE", nullptr, 1, 1, kOneArg, to_date_fn},
    {"TO_TIME", nullptr, 1, 1, kOneArg, to_time_fn},
    {"TO_DATETIME", nullptr, 1, 2, "expected 1 or 2 args (date_like, [time])", to_datetime_fn},
    {"FORMAT", nullptr, 2, 2, "expected 2 arg(s), got {count}", format_fn},
    {"ISO", nullptr, 1, 1, kOneArg, iso_fn},
    {"DAYS_BETWEEN", nullptr, 2, 2, kBetweenArgs, between_fn<86400>},
    {"HOURS_BETWEEN", nullptr, 2, 2, kBetweenArgs, between_fn<3600>},
    {"MINUTES_BETWEEN", nullptr, 2, 2, kBetweenArgs, between_fn<60>},
    {"SECONDS_BETWEEN", nullptr, 2, 2, kBetweenArgs, between_fn<1>},
    {"DATEADD", nullptr, 2, 2, kShiftArgs, shift_fn<Direction::kAdd>},
    {"DATESUB", nullptr, 2, 2, kShiftArgs, shift_fn<Direction::kSubtract>},
};
static_assert(std::size(kFunctions) == 52);

}  // namespace

std::vector<std::shared_ptr<const CustomFunction>> make_datetime_functions() {
  std::vector<std::shared_ptr<const CustomFunction>> functions;
  functions.reserve(std::size(kFunctions));
  for (const NativeSpec& spec : kFunctions) functions.push_back(std::make_shared<NativeFunction>(spec));
  return functions;
}

}  // namespace quilm::datetime
