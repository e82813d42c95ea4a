// The four differences (see difference.h), on the span component's layouts.
#include "datetime/temporal/difference.h"

#include "datetime/span/difference.h"

namespace quilm::datetime {

Result<Span> difference(const Date& l, const Date& r) { return date_difference(l, r); }

Result<Span> difference(const DateTime& l, const DateTime& r) { return datetime_difference(l, r); }

Result<Span> difference(const Zoned& l, const Zoned& r) {
  return span_from_nanos(nanos_between(r.instant(), l.instant()));
}

Span difference(const Time& l, const Time& r) { return time_difference(l, r); }

}  // namespace quilm::datetime
