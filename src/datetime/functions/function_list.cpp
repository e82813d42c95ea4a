// The registration order of the 52 date-time functions. It is part of the
// extension's interface (list_functions shows it) and runs across the family
// files, so it is kept as this one list of names; each function's row
// (counts, arity message, body) stands beside its body.
#include "datetime/functions/function_list.h"

#include <string_view>

#include "core/extension/native_function_list.h"
#include "datetime/functions/families.h"

namespace quilm::datetime {
namespace {

constexpr std::string_view kOrder[] = {
    "DATE", "TODAY", "PARSE_DATE",
    "YEARS", "MONTHS", "WEEKS", "DAYS", "HOURS", "MINUTES", "SECONDS", "SPAN", "PARSE_SPAN",
    "SPAN_TO_SECONDS", "SPAN_TO_DAYS",
    "TIME", "PARSE_TIME", "DATETIME", "PARSE_DATETIME", "TIMEZONE",
    "ZONED", "TO_ZONED", "PARSE_ZONED", "IN_TZ", "TO_UTC", "NOW", "UTCNOW",
    "YEAR", "MONTH", "DAY", "WEEKDAY", "DAYOFYEAR", "WEEKOFYEAR", "QUARTER", "IS_LEAP_YEAR",
    "HOUR", "MINUTE", "SECOND", "NANOSECOND", "TZ_NAME", "TZ_OFFSET_SECONDS", "IS_DST",
    "TO_DATE", "TO_TIME", "TO_DATETIME",
    "FORMAT", "ISO", "DAYS_BETWEEN", "HOURS_BETWEEN", "MINUTES_BETWEEN", "SECONDS_BETWEEN", "DATEADD", "DATESUB",
};
static_assert(std::size(kOrder) == 52);

constexpr NativeFamily kFamilies[] = {
    constructor_rows, clock_rows,      parsing_rows,    conversion_rows,
    accessor_rows,    formatting_rows, difference_rows, arithmetic_rows,
};

}  // namespace

std::vector<std::shared_ptr<const CustomFunction>> make_datetime_functions() {
  return native_functions_in_order(kOrder, kFamilies);
}

}  // namespace quilm::datetime
