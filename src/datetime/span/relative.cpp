#include "datetime/span/relative.h"

#include "datetime/span/apply.h"
#include "datetime/span/split.h"

namespace quilm::datetime {
namespace {

Result<DateTime> end_point(const Span& a, const Span& b) {
  Result<DateTime> first = add_span(kSpanAnchor, a);
  if (!first) return first;
  return add_span(*first, b);
}

Unit largest_of(const Span& a, const Span& b) {
  const Unit x = a.largest_unit(), y = b.largest_unit();
  return index_of(x) < index_of(y) ? x : y;
}

}  // namespace

Result<Span> add_spans(const Span& a, const Span& b) {
  Result<DateTime> end = end_point(a, b);
  if (!end) return end.error();
  const Unit largest = largest_of(a, b);
  const Nanos anchor = epoch_nanos(kSpanAnchor);
  if (index_of(largest) > index_of(Unit::kMonths)) {
    const Nanos n = epoch_nanos(*end) - anchor;
    return split_nanos(n < 0, n < 0 ? -n : n, largest, Magnitudes{});
  }
  // Whole months from the anchor toward the end point, never past it. The
  // anchor is the first of a month at midnight, so no day is ever clamped.
  const Nanos end_nanos = epoch_nanos(*end);
  int64_t months = (int64_t{end->date.year} - kSpanAnchor.date.year) * 12 + (end->date.month - 1);
  const bool at_month_start = end->date.day == 1 && end->time == Time{};
  if (end_nanos < anchor && !at_month_start) ++months;  // toward zero, not past the end point
  const Nanos rest = end_nanos - epoch_nanos(DateTime{*add_months(kSpanAnchor.date, months), Time{}});
  const bool negative = months < 0 || rest < 0;
  const int64_t months_magnitude = months < 0 ? -months : months;
  Magnitudes m{};
  if (largest == Unit::kYears) {
    m[index_of(Unit::kYears)] = months_magnitude / 12;
    m[index_of(Unit::kMonths)] = months_magnitude % 12;
  } else {
    m[index_of(Unit::kMonths)] = months_magnitude;
  }
  return split_nanos(negative, rest < 0 ? -rest : rest, Unit::kDays, m);
}

Result<int> compare_spans(const Span& a, const Span& b) {
  Result<DateTime> x = add_span(kSpanAnchor, a);
  if (!x) return x.error();
  Result<DateTime> y = add_span(kSpanAnchor, b);
  if (!y) return y.error();
  return *x < *y ? -1 : (*y < *x ? 1 : 0);
}

}  // namespace quilm::datetime
