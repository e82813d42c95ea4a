// The two texts of a span: the data text (an ISO 8601 duration, the value's
// canonical form) and the friendly display.
#pragma once

#include <string>

#include "datetime/span/span.h"

namespace quilm::datetime {

// "-" for a negative span, "P", the non-zero calendar units with "Y", "M",
// "W", "D"; then, when a time unit is non-zero, "T" and the non-zero hours
// "H", minutes "M" and seconds "S", with milliseconds, microseconds and
// nanoseconds folded into the seconds as a fraction with trailing zeros
// removed. The zero span is PT0S. P1Y2M3DT4H5M6S, P2W, PT1.5S, -P1D, PT36H.
void append_span_iso(std::string& out, const Span& s);
std::string span_iso_text(const Span& s);

// Each non-zero unit from the largest down as the count immediately followed
// by "y", "mo", "w", "d", "h", "m", "s", "ms", "µs", "ns", separated by one
// blank; "0s" for the zero span; " ago" after a negative span. The counts are
// written as they are (no folding): 1y 2mo 3d 4h 5m 6s, 1s 500ms, 1d 2h ago.
// parse_span reads every such text back to the same span.
void append_span_friendly(std::string& out, const Span& s);
std::string span_friendly_text(const Span& s);

}  // namespace quilm::datetime
