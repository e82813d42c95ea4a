// FORMAT and ISO. FORMAT renders with the directive engine (format.h), fed
// from the read-back value as the jzoned display is (temporal/format_input.h); a
// rendering failure (a directive the value cannot supply, a bad directive)
// is named as FORMAT's. ISO gives any custom value's data text unchanged.
#include "datetime/directives/format.h"
#include "datetime/functions/families.h"
#include "datetime/functions/temporal_args.h"
#include "datetime/temporal/format_input.h"

namespace quilm::datetime {
namespace {

// The format is checked before the value, so a bad format is reported even
// when the value is fine.
CallAnswer format_fn(ArgumentReader& args) {
  const std::string* format = args.text(2, "arg #2 (fmt) must be a string");
  if (format == nullptr) return args.failure();
  const CustomValue* value = args.custom(1, "arg #1 must be a jdate, jtime, jdatetime, or jzoned value");
  if (value == nullptr) return args.failure();
  const auto kind = kind_of_tag(value->type_tag);
  if (!kind || (*kind != TemporalKind::kDate && *kind != TemporalKind::kTime && *kind != TemporalKind::kDateTime &&
                *kind != TemporalKind::kZoned)) {
    std::string message = "arg #1 must be a date/time/datetime/zoned (format_custom_value: unsupported type ";
    append_capped(message, value->type_tag);
    message += " (need jdate, jtime, jdatetime, or jzoned))";
    return args.fail(message);
  }
  const auto read = read_back(args, *kind, *value);
  if (!read) return args.failure();
  Result<std::string> text = format_with(*format, *format_input(*read));
  if (!text) return args.fail(text.message());
  return Value::string(std::move(text).value());
}

CallAnswer iso_fn(ArgumentReader& args) {
  const CustomValue* value = args.custom(1, "arg #1 must be a jdate, jtime, jdatetime, jzoned, or jspan value");
  if (value == nullptr) return args.failure();
  return Value::string(value->data);
}

constexpr NativeSpec kRows[] = {
    {"FORMAT", nullptr, 2, 2, "expected 2 arg(s), got {count}", format_fn},
    {"ISO", nullptr, 1, 1, kOneArg, iso_fn},
};

}  // namespace

std::span<const NativeSpec> formatting_rows() { return kRows; }

}  // namespace quilm::datetime
