// DATEADD and DATESUB: a temporal value moved by a span with exactly the
// rules of the "+" and "-" operators (temporal/shift.h), but with these
// functions' own messages, a jtime's refusal of calendar units included.
#include "datetime/functions/families.h"
#include "datetime/functions/temporal_args.h"
#include "datetime/temporal/shift.h"

namespace quilm::datetime {
namespace {

constexpr const char* kTargetRefusal = "arg #1 must be a jdate/jdatetime/jzoned/jtime value";

template <class T>
CallAnswer shifted(ArgumentReader& args, const CustomValue& target, const Span& span, Direction dir) {
  const auto value = read_back(args, *kind_of_tag(target.type_tag), target);
  if (!value) return args.failure();
  return answer(args, shift(std::get<T>(*value), span, dir));
}

// The first argument must be a custom value before the span is looked at;
// its tag is judged after the span has been read.
template <Direction D>
CallAnswer shift_fn(ArgumentReader& args) {
  const CustomValue* target = args.custom(1, kTargetRefusal);
  if (target == nullptr) return args.failure();
  const auto span_value = temporal_arg(args, 2, {"jspan"}, "arg #2 must be a jspan value");
  if (!span_value) return args.failure();
  const Span& span = std::get<Span>(*span_value);
  switch (kind_of_tag(target->type_tag).value_or(TemporalKind::kSpan)) {
    case TemporalKind::kDate:
      return shifted<Date>(args, *target, span, D);
    case TemporalKind::kDateTime:
      return shifted<DateTime>(args, *target, span, D);
    case TemporalKind::kZoned:
      return shifted<Zoned>(args, *target, span, D);
    case TemporalKind::kTime:
      if (span.has_calendar_units()) return args.fail("span has calendar units; jtime has no calendar anchor");
      return shifted<Time>(args, *target, span, D);
    default:
      return args.fail_tag(kTargetRefusal, target->type_tag);
  }
}

constexpr const char* kShiftArgs = "expected 2 args (temporal, jspan)";

constexpr NativeSpec kRows[] = {
    {"DATEADD", nullptr, 2, 2, kShiftArgs, shift_fn<Direction::kAdd>},
    {"DATESUB", nullptr, 2, 2, kShiftArgs, shift_fn<Direction::kSubtract>},
};

}  // namespace

std::span<const NativeSpec> arithmetic_rows() { return kRows; }

}  // namespace quilm::datetime
