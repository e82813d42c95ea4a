// Recognising a raw cell text as a literal of one temporal kind: the kind's
// cheap shape test, then its full parser; a text that fails either is not a
// literal. Every non-formula cell text is offered to every kind, so the shape
// tests look at a few bytes first. jtimezone has no literals.
#pragma once

#include <optional>
#include <string_view>

#include "datetime/temporal/temporal.h"

namespace quilm::datetime {

// jzoned: looks_like_zoned_literal, parse_zoned; jdatetime:
// looks_like_datetime, parse_datetime (a trailing offset dropped, "Z"
// refused); jdate: looks_like_date, parse_date (an impossible date is no
// literal); jtime: looks_like_time, parse_time; jspan: looks_like_span,
// parse_span. The text is not trimmed.
std::optional<Temporal> read_literal(TemporalKind kind, std::string_view raw);

}  // namespace quilm::datetime
