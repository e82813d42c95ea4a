// The operations on read-back values that the types and the functions share,
// where the cell-type tables (types_test.cpp) do not reach: resolving the
// parts of a zoned format-driven parse, with the messages PARSE_ZONED shows.
#include <gtest/gtest.h>

#include "datetime/temporal/zoned_parts.h"
#include "datetime/zone/zoned_text.h"

namespace quilm::datetime {
namespace {

// Each case resolves one set of parts, a date-time, a zone identifier, an offset in seconds and a
// Unix time, in that order, each optional. The resolved value is compared as its formatted text,
// or as "! " and the message on failure.
TEST(ZonedParts, IdentifierWinsOffsetsAgreeUnixTimesFixTheInstant) {
  // April 2 is in daylight time in America/New_York, so the zone alone gives -04:00 and an
  // explicit -05:00 is refused.
  const DateTime april{{2026, 4, 2}, {14, 30, 0, 0}};
  // 01:30 on this day occurs twice in America/New_York. With no offset the expected result takes
  // -04:00, the earlier instant, and an offset of -05:00 picks the later one.
  const DateTime fold{{2026, 11, 1}, {1, 30, 0, 0}};
  // 02:30 on this day does not exist in America/New_York. Without an offset it moves forward to
  // 03:30-04:00; with -05:00 there is nothing to match, so it fails.
  const DateTime gap{{2026, 3, 8}, {2, 30, 0, 0}};
  struct Case {
    ZonedParts parts;
    std::string expected;  // data text, or "! " and the message
  } cases[] = {
      {{april, "america/new_york", std::nullopt, std::nullopt}, "2026-04-02T14:30:00-04:00[America/New_York]"},
      {{april, "America/New_York", -4 * 3600, std::nullopt}, "2026-04-02T14:30:00-04:00[America/New_York]"},
      {{april, "America/New_York", -5 * 3600, std::nullopt},
       "! offset -05:00 does not match America/New_York at 2026-04-02T14:30:00, whose offset is -04:00"},
      {{fold, "America/New_York", std::nullopt, std::nullopt}, "2026-11-01T01:30:00-04:00[America/New_York]"},
      {{fold, "America/New_York", -5 * 3600, std::nullopt}, "2026-11-01T01:30:00-05:00[America/New_York]"},
      {{gap, "America/New_York", std::nullopt, std::nullopt}, "2026-03-08T03:30:00-04:00[America/New_York]"},
      {{gap, "America/New_York", -5 * 3600, std::nullopt},
       "! offset -05:00 does not match America/New_York at 2026-03-08T02:30:00, a time that does not exist there"},
      {{april, std::nullopt, 19800, std::nullopt}, "2026-04-02T14:30:00+05:30[+05:30]"},
      {{april, std::nullopt, 0, std::nullopt}, "2026-04-02T14:30:00+00:00[UTC]"},
      {{april, "Z", std::nullopt, std::nullopt}, "2026-04-02T14:30:00+00:00[UTC]"},
      {{april, "Etc/Unknown", std::nullopt, std::nullopt}, "2026-04-02T14:30:00Z[Etc/Unknown]"},
      {{april, "Mars/Base", std::nullopt, std::nullopt}, "! unknown time zone identifier 'Mars/Base'"},
      {{april, std::nullopt, 93600, std::nullopt},
       "! out of range: parameter 'offset' is not in the required range of -93599..=93599"},
      // LMT: whole minutes match the rounded offset, seconds the exact one.
      {{DateTime{{1850, 6, 1}, {12, 0, 0, 0}}, "America/New_York", -(4 * 3600 + 56 * 60), std::nullopt},
       "1850-06-01T12:00:00-04:56[America/New_York]"},
      {{DateTime{{1850, 6, 1}, {12, 0, 0, 0}}, "America/New_York", -(4 * 3600 + 56 * 60 + 2), std::nullopt},
       "1850-06-01T12:00:00-04:56[America/New_York]"},
      {{std::nullopt, "Europe/Berlin", std::nullopt, 1775154600}, "2026-04-02T20:30:00+02:00[Europe/Berlin]"},
      {{std::nullopt, std::nullopt, -4 * 3600, 1775154600}, "2026-04-02T14:30:00-04:00[-04:00]"},
      {{DateTime{{2026, 4, 2}, {20, 30, 0, 0}}, "Europe/Berlin", std::nullopt, 1775154600},
       "2026-04-02T20:30:00+02:00[Europe/Berlin]"},
      {{april, "UTC", std::nullopt, 0},
       "! the date-time 2026-04-02T14:30:00 does not agree with the Unix time 0, which is 1970-01-01T00:00:00 in UTC"},
      {{std::nullopt, "UTC", 3600, 0}, "! offset +01:00 does not agree with the Unix time 0, at which UTC has the offset +00:00"},
      {{std::nullopt, "UTC", std::nullopt, int64_t{1} << 40},
       "! out of range: parameter 'year' is not in the required range of -9999..=9999"},
      {{april, std::nullopt, std::nullopt, std::nullopt}, "! the format gives no time zone"},
      {{std::nullopt, "UTC", std::nullopt, std::nullopt}, "! the format gives no date and time"},
  };
  // The cases run in table order and are independent, so a failing one does not hide the others.
  for (const Case& c : cases) {
    const Result<Zoned> z = resolve_zoned_parts(c.parts);
    // A success is written back with format_zoned so it compares as text; a failure takes the "! "
    // prefix that the expected column uses.
    EXPECT_EQ(z ? format_zoned(*z) : "! " + z.message(), c.expected);
  }
}

}  // namespace
}  // namespace quilm::datetime
