// Parsing of texts against strftime-style formats (parse_with of jdate,
// jtime, jdatetime and jzoned; PARSE_DATE, PARSE_TIME, PARSE_DATETIME,
// PARSE_ZONED), then the rules that turn the parsed fields into a complete
// value. The same directive table as formatting (format.h) drives it.
// Allocation-free on success: string_view in, structs out.
//
// Reading a directive:
// - The whole input must be consumed; bytes of the format other than
//   directives must match exactly.
// - Numbers take 1 up to the directive's digit count (%Y 4, %j 3, %s 12,
//   fractions 9, most others 2); an explicit width is the most bytes read.
//   Directives padded with spaces (%e %k %l, or under the "_" flag) accept
//   leading spaces. %Y %G %C %s accept a sign.
// - Other directives given a width (names, am/pm, offsets, composites)
//   accept up to width - 1 leading spaces, the padding formatting writes
//   (zero padding of texts under "0" does not read back).
// - Names (%B %b %h, %A %a) match a full or abbreviated English name,
//   ignoring ASCII case, the full name tried first; %p and %P match am/pm in
//   any case. Case flags are ignored.
// - %f and %N read 1..9 digits (1..precision with one); %.f reads "." and
//   1..9 digits, or nothing when no "." follows.
// - %z %:z %::z %:::z read any offset form: "Z", +05, +0530, +05:30,
//   +05:30:15. %Q and %:Q read an offset in the same forms, or else an
//   identifier token: an ASCII letter followed by letters, digits and
//   "/_+-." (America/New_York, UTC, Etc/GMT+5).
// - %% %n %t match "%", a newline, a tab.
// - %q %c %x %X %r %Z are for formatting only and make the parse fail.
// - %y alone reads 69..99 as 19xx and 00..68 as 20xx (likewise %g); with %C
//   the year is century * 100 + %y, %C alone gives century * 100. %C reads
//   two digits, so the century -100 (years -9999..=-9901) does not read back.
// - A field read twice (%d and %e, %u and %a, two offsets) must read the
//   same value.
//
// Completeness:
// - Date: year + month + day; or ISO week-based year (%G or %g) + ISO week
//   (%V) + weekday; or year + day of year (%j); or year + week number (%U
//   Sunday-based or %W Monday-based) + weekday (%u %w %a %A). Every other
//   date field parsed (weekday, day of year, week numbers, %y, %C, ...)
//   must agree with the resulting date.
// - Time: an hour (%H %k, or %I %l with %p %P; without %p the 12-hour clock
//   is read as AM), minutes, seconds and fraction defaulting to 0; a minute
//   without an hour, a second without a minute or a fraction without a
//   second is an error; no time field at all is midnight. %p with a 24-hour
//   hour must agree with it.
// - Fields the target does not use are read and checked for shape, then
//   ignored (the date fields by parse_time_with; zone fields and %s by the
//   non-zoned targets).
//
// Failures say what was expected where, quoting at most 40 bytes of the input
// or format (longer texts end in "..."; bytes that are not printable or not
// UTF-8 appear as \xNN): "expected 1 to 2 digits for %m at byte 5 of
// '2026-x4-02'", "expected '-' at byte 4 of '2026/04/02'", "expected the end of the input
// at byte 10 of '2026-04-02x'", range violations as "out of range: parameter
// 'month' is not in the required range of 1..=12 (got 13 for %m at byte 5 of
// '2026-13-02')", "the format gives no complete date: expected ...", "the
// minute (%M) needs an hour", "the weekday Friday (%a) does not agree with
// the date 2026-04-02", "%Z is for formatting only and cannot be used to
// parse". Directive errors (unknown letters, widths, precisions) as in format.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "datetime/calendar/civil.h"
#include "datetime/result.h"

namespace quilm::datetime {

Result<Date> parse_date_with(std::string_view input, std::string_view format);
Result<Time> parse_time_with(std::string_view input, std::string_view format);
Result<DateTime> parse_datetime_with(std::string_view input, std::string_view format);

// What a zoned parse found, for the caller (who owns time zones) to resolve.
// At least one of `civil` and `unix_seconds` is present, and at least one of
// `identifier` and `offset_seconds`. The caller resolves: the identifier wins
// over the offset, which must then agree with the zone; a Unix time fixes the
// instant, and a civil date-time given beside it must agree with the instant
// seen in the zone.
struct ZonedParts {
  std::optional<DateTime> civil;             // present when the format has date fields (time defaults to midnight)
  std::optional<std::string_view> identifier;  // %Q token, a view into the input
  std::optional<int32_t> offset_seconds;     // %z forms or an offset read by %Q
  std::optional<int64_t> unix_seconds;       // %s
};
Result<ZonedParts> parse_zoned_with(std::string_view input, std::string_view format);

}  // namespace quilm::datetime
