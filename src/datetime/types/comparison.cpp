// The comparisons of the six types: both operands must carry the type's own
// tag (anything else is declined). Dates, date-times and times compare
// chronologically, zoned values by instant (zones ignored), spans by the end
// points they reach from 1970-01-01T00:00:00, time zones only for "=" and
// "<>", by the bytes of their data texts.
#include <compare>

#include "datetime/span/relative.h"
#include "datetime/types/operand.h"
#include "datetime/types/temporal_type.h"

namespace quilm::datetime {
namespace {

bool holds(CompareOp op, int c) {
  switch (op) {
    case CompareOp::Eq: return c == 0;
    case CompareOp::Ne: return c != 0;
    case CompareOp::Lt: return c < 0;
    case CompareOp::Le: return c <= 0;
    case CompareOp::Gt: return c > 0;
    case CompareOp::Ge: return c >= 0;
  }
  return false;
}

int sign_of(std::strong_ordering o) { return o < 0 ? -1 : o > 0 ? 1 : 0; }

Result<int> order(const Temporal& a, const Temporal& b) {
  switch (kind_of(a)) {
    case TemporalKind::kZoned: return sign_of(std::get<Zoned>(a).instant() <=> std::get<Zoned>(b).instant());
    case TemporalKind::kDateTime: return sign_of(std::get<DateTime>(a) <=> std::get<DateTime>(b));
    case TemporalKind::kDate: return sign_of(std::get<Date>(a) <=> std::get<Date>(b));
    case TemporalKind::kTime: return sign_of(std::get<Time>(a) <=> std::get<Time>(b));
    case TemporalKind::kSpan: return compare_spans(std::get<Span>(a), std::get<Span>(b));
    case TemporalKind::kTimeZone: break;
  }
  return Failure{"time zones have no order"};
}

}  // namespace

CompareAnswer TemporalType::compare(CompareOp op, const Value& l, const Value& r) const {
  if (temporal_kind(l) != kind_ || temporal_kind(r) != kind_) return NotApplicable{};
  const bool equality = op == CompareOp::Eq || op == CompareOp::Ne;
  if (kind_ == TemporalKind::kTimeZone && !equality) return NotApplicable{};
  Result<Temporal> a = read_temporal(kind_, l.as_custom().data);
  if (!a) return hook_error(a.message());
  Result<Temporal> b = read_temporal(kind_, r.as_custom().data);
  if (!b) return hook_error(b.message());
  if (kind_ == TemporalKind::kTimeZone) return holds(op, l.as_custom().data == r.as_custom().data ? 0 : 1);
  Result<int> c = order(*a, *b);
  if (!c) return hook_error(c.message());
  return holds(op, *c);
}

}  // namespace quilm::datetime
