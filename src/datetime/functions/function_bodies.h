// The bodies of the 52 date-time functions, by family file. Each reads its
// arguments through the native-function kit's reader, which has already
// checked their count against the function's own arity message
// (function_list.cpp), and checks the rest in the order its messages are
// meant to be met: the first failing check decides the message.
#pragma once

#include "core/extension/argument_reader.h"
#include "datetime/ops/shift.h"
#include "datetime/span/span.h"

namespace quilm::datetime {

// constructors.cpp: values from numbers and texts.
CallAnswer date_fn(ArgumentReader& args);
CallAnswer time_fn(ArgumentReader& args);
CallAnswer datetime_fn(ArgumentReader& args);
CallAnswer span_fn(ArgumentReader& args);
template <Unit U>
CallAnswer unit_span_fn(ArgumentReader& args);  // YEARS ... SECONDS
CallAnswer timezone_fn(ArgumentReader& args);

// clock.cpp: the system clock and zone, read at every call.
CallAnswer now_fn(ArgumentReader& args);
CallAnswer today_fn(ArgumentReader& args);
CallAnswer utcnow_fn(ArgumentReader& args);

// conversions.cpp: zones and conversions between the kinds.
CallAnswer zoned_fn(ArgumentReader& args);  // ZONED and TO_ZONED
CallAnswer in_tz_fn(ArgumentReader& args);
CallAnswer to_utc_fn(ArgumentReader& args);
CallAnswer to_date_fn(ArgumentReader& args);
CallAnswer to_time_fn(ArgumentReader& args);
CallAnswer to_datetime_fn(ArgumentReader& args);

// parsing.cpp: texts read with the data-text parsers or a format.
CallAnswer parse_date_fn(ArgumentReader& args);
CallAnswer parse_time_fn(ArgumentReader& args);
CallAnswer parse_datetime_fn(ArgumentReader& args);
CallAnswer parse_zoned_fn(ArgumentReader& args);
CallAnswer parse_span_fn(ArgumentReader& args);

// accessors.cpp: fields of dates, times and zoned values.
CallAnswer year_fn(ArgumentReader& args);
CallAnswer month_fn(ArgumentReader& args);
CallAnswer day_fn(ArgumentReader& args);
CallAnswer weekday_fn(ArgumentReader& args);
CallAnswer dayofyear_fn(ArgumentReader& args);
CallAnswer weekofyear_fn(ArgumentReader& args);
CallAnswer quarter_fn(ArgumentReader& args);
CallAnswer is_leap_year_fn(ArgumentReader& args);
CallAnswer hour_fn(ArgumentReader& args);
CallAnswer minute_fn(ArgumentReader& args);
CallAnswer second_fn(ArgumentReader& args);
CallAnswer nanosecond_fn(ArgumentReader& args);
CallAnswer tz_name_fn(ArgumentReader& args);
CallAnswer tz_offset_seconds_fn(ArgumentReader& args);
CallAnswer is_dst_fn(ArgumentReader& args);

// formatting.cpp
CallAnswer format_fn(ArgumentReader& args);
CallAnswer iso_fn(ArgumentReader& args);

// differences.cpp: exact distances as numbers.
template <int SecondsPerUnit>
CallAnswer between_fn(ArgumentReader& args);  // DAYS_BETWEEN (86400) ... SECONDS_BETWEEN (1)
CallAnswer span_to_seconds_fn(ArgumentReader& args);
CallAnswer span_to_days_fn(ArgumentReader& args);

// arithmetic.cpp: DATEADD (kAdd) and DATESUB (kSubtract).
template <Direction D>
CallAnswer shift_fn(ArgumentReader& args);

}  // namespace quilm::datetime
