// The date-time functions' argument kinds on top of the native-function kit:
// temporal values picked by tag and read back from their data texts, time
// zones given as text or as jtimezone values, and answers made of temporal
// results (as custom values by types/operand.h). A data text that does not
// read back fails with its reader's message as it stands (the library's
// message, no function name in front).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "core/extension/argument_reader.h"
#include "datetime/temporal/temporal.h"
#include "datetime/types/operand.h"  // temporal_value

namespace quilm::datetime {

// A custom value's data read back as `kind`; a failure is the reader's
// message as it stands.
std::optional<Temporal> read_back(ArgumentReader& args, TemporalKind kind, const CustomValue& v);

// Argument n as a custom value whose tag is one of `tags` (refusals as
// ArgumentReader::custom_of), read back.
std::optional<Temporal> temporal_arg(ArgumentReader& args, size_t n, std::initializer_list<std::string_view> tags,
                                     std::string_view refusal, bool show_tag = true);

// Argument 1 as a jdate, jdatetime or jzoned: its date and time of day (a
// jdate at midnight, a jzoned as seen in its own zone). Refusal
// "arg #1 must be a jdate, jdatetime, or jzoned value" (" (got {tag})").
std::optional<DateTime> date_like_arg(ArgumentReader& args);
// Argument 1 as a jtime, jdatetime or jzoned: its time of day. Refusal
// "arg #1 must be a jtime, jdatetime, or jzoned value" (" (got {tag})").
std::optional<Time> time_like_arg(ArgumentReader& args);
// Argument 1 as a jzoned, else "arg #1 must be a jzoned value" (no tag).
std::optional<Zoned> zoned_arg(ArgumentReader& args);
// Argument n as a time zone: a text read as a designation, or a jtimezone
// value whose data is read the same way. Another kind fails with
// "arg #{n} must be a jtimezone value or a string"; a text naming no zone
// with "{label}: {the zone lookup's message}".
std::optional<TimeZone> zone_arg(ArgumentReader& args, size_t n);

// The answer of a function whose last step is a library call: the value,
// or the library's message as it stands.
template <class T>
CallAnswer answer(ArgumentReader& args, const Result<T>& r) {
  if (!r) return args.fail_unlabelled(r.message());
  return temporal_value(Temporal(*r));
}

}  // namespace quilm::datetime
