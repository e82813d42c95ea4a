// ZONED (and TO_ZONED, the same body under a second name, whose messages
// also begin "ZONED:"), IN_TZ, TO_UTC, TO_DATE, TO_TIME and TO_DATETIME:
// one temporal value seen as another. Resolution in a zone, with its four
// rules for gaps and folds, belongs to zone/; this file picks the rule from
// the argument and words the refusal.
#include <string>

#include "datetime/functions/families.h"
#include "datetime/functions/temporal_args.h"

namespace quilm::datetime {
namespace {

// The third argument of ZONED: omitted, empty or "" mean "compatible".
std::optional<Disambiguation> disambiguation_arg(ArgumentReader& args) {
  if (!args.given(3)) return Disambiguation::kCompatible;
  const Value& v = *args.get(3);
  if (!v.is_string()) {
    args.fail("disambiguation must be a string or omitted");
    return std::nullopt;
  }
  if (v.as_string().empty()) return Disambiguation::kCompatible;
  if (const auto rule = disambiguation_from_name(v.as_string())) return rule;
  std::string message = "disambiguation must be 'compatible', 'earlier', 'later', or 'reject' (got ";
  const size_t start = message.size();
  append_capped(message, v.as_string());
  // The word is echoed lower-cased (ASCII), as it was compared.
  for (size_t i = start; i < message.size(); ++i)
    if (message[i] >= 'A' && message[i] <= 'Z') message[i] = static_cast<char>(message[i] - 'A' + 'a');
  message += ')';
  args.fail(message);
  return std::nullopt;
}

CallAnswer zoned_fn(ArgumentReader& args) {
  const auto civil = temporal_arg(args, 1, {"jdatetime"}, "arg #1 must be a jdatetime value", /*show_tag=*/false);
  if (!civil) return args.failure();
  const auto zone = zone_arg(args, 2);
  if (!zone) return args.failure();
  const auto rule = disambiguation_arg(args);
  if (!rule) return args.failure();
  const Result<Zoned> z = resolve(std::get<DateTime>(*civil), *zone, *rule);
  if (!z && is_ambiguity(z.error())) return args.fail("ambiguous local time (" + z.message() + ")");
  return answer(args, z);
}

CallAnswer in_tz_fn(ArgumentReader& args) {
  const auto z = zoned_arg(args);
  if (!z) return args.failure();
  const auto zone = zone_arg(args, 2);
  if (!zone) return args.failure();
  return answer(args, z->in(*zone));
}

CallAnswer to_utc_fn(ArgumentReader& args) {
  const auto z = zoned_arg(args);
  if (!z) return args.failure();
  return answer(args, z->in(TimeZone::utc()));
}

CallAnswer to_date_fn(ArgumentReader& args) {
  const auto dt = date_like_arg(args);
  if (!dt) return args.failure();
  return temporal_value(dt->date);
}

CallAnswer to_time_fn(ArgumentReader& args) {
  const auto t = time_like_arg(args);
  if (!t) return args.failure();
  return temporal_value(*t);
}

// The second argument is looked at only after the first has been read.
CallAnswer to_datetime_fn(ArgumentReader& args) {
  auto dt = date_like_arg(args);
  if (!dt) return args.failure();
  if (args.given(2)) {
    const auto t = temporal_arg(args, 2, {"jtime"}, "arg #2 must be a jtime value or omitted", /*show_tag=*/false);
    if (!t) return args.failure();
    dt->time = std::get<Time>(*t);
  }
  return temporal_value(*dt);
}

constexpr const char* kZonedArgs = "expected 2 or 3 args (datetime, tz, [disambiguation])";

constexpr NativeSpec kRows[] = {
    {"ZONED", nullptr, 2, 3, kZonedArgs, zoned_fn},
    {"TO_ZONED", "ZONED", 2, 3, kZonedArgs, zoned_fn},
    {"IN_TZ", nullptr, 2, 2, "expected 2 args (zoned, tz)", in_tz_fn},
    {"TO_UTC", nullptr, 1, 1, "expected 1 jzoned arg", to_utc_fn},
    {"TO_DATE", nullptr, 1, 1, kOneArg, to_date_fn},
    {"TO_TIME", nullptr, 1, 1, kOneArg, to_time_fn},
    {"TO_DATETIME", nullptr, 1, 2, "expected 1 or 2 args (date_like, [time])", to_datetime_fn},
};

}  // namespace

std::span<const NativeSpec> conversion_rows() { return kRows; }

}  // namespace quilm::datetime
