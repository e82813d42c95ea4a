// The binary operators of the six types. Each type answers only the pairs
// that involve its own kind and declines the rest, so registration order
// never decides an answer:
//   point ± span, span + point (point: jzoned, jdatetime, jdate, jtime),
//     answered by the point's type;
//   point - point of one kind, span ± span, span * scalar, scalar * span,
//     answered by jspan;
//   everything else (other operators, mixed kinds, numbers, time zones) is
//   declined and falls to the engine's generic rules.
// Operands are read left to right; an unreadable one answers with its
// parser's message.
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>

#include "core/values/coercions.h"
#include "datetime/span/relative.h"
#include "datetime/span/scale.h"
#include "datetime/temporal/difference.h"
#include "datetime/temporal/shift.h"
#include "datetime/types/operand.h"
#include "datetime/types/temporal_type.h"

namespace quilm::datetime {
namespace {

template <class T>
Result<T> read(const Value& v) {
  return read_as<T>(v.as_custom().data);
}

template <class T>
BinaryOpAnswer answer(Result<T> r) {
  if (!r) return hook_error(r.message());
  return temporal_value(Temporal(std::in_place_type<T>, std::move(r).value()));
}

// Both operands read left to right; the first that does not read back is
// the answer.
template <class L, class R>
struct Operands {
  Result<L> l = Failure{};
  Result<R> r = Failure{};
  std::optional<HookError> error;
};
template <class L, class R>
Operands<L, R> read_operands(const Value& l, const Value& r) {
  Operands<L, R> o;
  o.l = read<L>(l);
  if (!o.l) {
    o.error = hook_error(o.l.message());
    return o;
  }
  o.r = read<R>(r);
  if (!o.r) o.error = hook_error(o.r.message());
  return o;
}

template <class T>
BinaryOpAnswer moved(BinaryOp op, const T& point, const Span& span) {
  Result<T> m = shift(point, span, op == BinaryOp::Sub ? Direction::kSubtract : Direction::kAdd);
  if constexpr (std::is_same_v<T, Time>) {
    // The only failure of a time shift: a span with calendar units.
    if (!m) return hook_error(std::string(op == BinaryOp::Sub ? "jtime - jspan: " : "jtime + jspan: ") + m.message());
  }
  return answer(std::move(m));
}

// point ± span or span + point; `point_left` says which side the point is on.
template <class T>
BinaryOpAnswer shift_point(BinaryOp op, const Value& l, const Value& r, bool point_left) {
  if (point_left) {
    auto o = read_operands<T, Span>(l, r);
    return o.error ? BinaryOpAnswer(*o.error) : moved(op, *o.l, *o.r);
  }
  auto o = read_operands<Span, T>(l, r);
  return o.error ? BinaryOpAnswer(*o.error) : moved(op, *o.r, *o.l);
}

template <class T>
BinaryOpAnswer point_with_span(TemporalKind self, BinaryOp op, const Value& l, const Value& r,
                               std::optional<TemporalKind> lk, std::optional<TemporalKind> rk) {
  if (op == BinaryOp::Add || op == BinaryOp::Sub) {
    if (lk == self && rk == TemporalKind::kSpan) return shift_point<T>(op, l, r, true);
  }
  if (op == BinaryOp::Add && lk == TemporalKind::kSpan && rk == self) return shift_point<T>(op, l, r, false);
  return NotApplicable{};
}

template <class T>
BinaryOpAnswer subtract_points(const Value& l, const Value& r) {
  auto o = read_operands<T, T>(l, r);
  if (o.error) return *o.error;
  Result<Span> d = difference(*o.l, *o.r);
  return answer(std::move(d));
}

BinaryOpAnswer sum_spans(BinaryOp op, const Value& l, const Value& r) {
  auto o = read_operands<Span, Span>(l, r);
  if (o.error) return *o.error;
  return answer(add_spans(*o.l, op == BinaryOp::Sub ? o.r->negated() : *o.r));
}

// The scalar by the engine's argument coercion: a number, a boolean as 1 or
// 0, a text that reads in full by the decimal grammar.
std::optional<double> scalar_number(const Value& v) {
  if (v.is_number()) return v.as_number();
  if (v.is_boolean()) return v.as_boolean() ? 1.0 : 0.0;
  if (v.is_string()) return parse_decimal(v.as_string());
  return std::nullopt;
}

// The scalar is checked before the span is read.
BinaryOpAnswer scale(const Value& span, const Value& scalar) {
  const std::optional<double> x = scalar_number(scalar);
  if (!x) return hook_error("span * value: scalar must be a number");
  if (!std::isfinite(*x) || std::trunc(*x) != *x)
    return hook_error("span * value: scalar must be a whole number (fractional scaling not supported in v1)");
  Result<Span> s = read<Span>(span);
  if (!s) return hook_error(s.message());
  return answer(scale_span(*s, saturating_int64(*x)));
}

BinaryOpAnswer span_operator(BinaryOp op, const Value& l, const Value& r, std::optional<TemporalKind> lk,
                             std::optional<TemporalKind> rk) {
  const bool l_span = lk == TemporalKind::kSpan, r_span = rk == TemporalKind::kSpan;
  if (op == BinaryOp::Mul) {
    if (l_span && !r_span) return scale(l, r);
    if (r_span && !l_span) return scale(r, l);
    return NotApplicable{};
  }
  if (op != BinaryOp::Add && op != BinaryOp::Sub) return NotApplicable{};
  if (l_span && r_span) return sum_spans(op, l, r);
  if (op != BinaryOp::Sub || !lk || lk != rk) return NotApplicable{};
  switch (*lk) {
    case TemporalKind::kZoned: return subtract_points<Zoned>(l, r);
    case TemporalKind::kDateTime: return subtract_points<DateTime>(l, r);
    case TemporalKind::kDate: return subtract_points<Date>(l, r);
    case TemporalKind::kTime: return subtract_points<Time>(l, r);
    default: return NotApplicable{};  // two time zones
  }
}

}  // namespace

BinaryOpAnswer TemporalType::binary_op(BinaryOp op, const Value& l, const Value& r) const {
  if (op != BinaryOp::Add && op != BinaryOp::Sub && op != BinaryOp::Mul) return NotApplicable{};
  const std::optional<TemporalKind> lk = temporal_kind(l), rk = temporal_kind(r);
  if (!lk && !rk) return NotApplicable{};
  switch (kind_) {
    case TemporalKind::kZoned: return point_with_span<Zoned>(kind_, op, l, r, lk, rk);
    case TemporalKind::kDateTime: return point_with_span<DateTime>(kind_, op, l, r, lk, rk);
    case TemporalKind::kDate: return point_with_span<Date>(kind_, op, l, r, lk, rk);
    case TemporalKind::kTime: return point_with_span<Time>(kind_, op, l, r, lk, rk);
    case TemporalKind::kSpan: return span_operator(op, l, r, lk, rk);
    case TemporalKind::kTimeZone: break;
  }
  return NotApplicable{};
}

}  // namespace quilm::datetime
