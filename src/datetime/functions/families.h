// The 52 date-time functions by family. Each family's source file holds its
// bodies and, beside them, one NativeSpec row per function (name, message
// label, argument counts, arity message, body); function_list.cpp only fixes
// the registration order. Every body reads its arguments through the
// native-function kit's reader, which has already checked their count, and
// checks the rest in the order its messages are meant to be met: the first
// failing check decides the message.
#pragma once

#include <span>

#include "core/extension/native_function.h"

namespace quilm::datetime {

// The arity message of the functions that take one value and read it.
inline constexpr const char* kOneArg = "expected 1 arg(s), got {count}";

// constructors.cpp: DATE, YEARS ... SECONDS, SPAN, TIME, DATETIME, TIMEZONE.
std::span<const NativeSpec> constructor_rows();
// clock.cpp: TODAY, NOW, UTCNOW.
std::span<const NativeSpec> clock_rows();
// parsing.cpp: PARSE_DATE, PARSE_SPAN, PARSE_TIME, PARSE_DATETIME, PARSE_ZONED.
std::span<const NativeSpec> parsing_rows();
// conversions.cpp: ZONED, TO_ZONED, IN_TZ, TO_UTC, TO_DATE, TO_TIME, TO_DATETIME.
std::span<const NativeSpec> conversion_rows();
// accessors.cpp: YEAR ... IS_DST.
std::span<const NativeSpec> accessor_rows();
// formatting.cpp: FORMAT, ISO.
std::span<const NativeSpec> formatting_rows();
// differences.cpp: SPAN_TO_SECONDS, SPAN_TO_DAYS, DAYS_BETWEEN ... SECONDS_BETWEEN.
std::span<const NativeSpec> difference_rows();
// arithmetic.cpp: DATEADD, DATESUB.
std::span<const NativeSpec> arithmetic_rows();

}  // namespace quilm::datetime
