// Scaling a span by a whole number: every unit count is multiplied, nothing
// is rebalanced (PT90M * 2 is PT180M).
#pragma once

#include <cstdint>

#include "datetime/result.h"
#include "datetime/span/span.h"

namespace quilm::datetime {

// s * factor. A count beyond its unit's limit fails with the unit's
// "out of range: " message. The scalar checks ("span * value: ...") belong to
// the caller and come before the span is read.
Result<Span> scale_span(const Span& s, int64_t factor);

// A finite, integral double converted to int64_t, saturating at the ends (the
// conversion the scaling operator applies to its scalar).
int64_t saturating_int64(double whole);

}  // namespace quilm::datetime
