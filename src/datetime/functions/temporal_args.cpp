// Temporal arguments: tag first, then the data text read back.
#include "datetime/functions/temporal_args.h"

#include <string>
#include <utility>

#include "datetime/zone/designation.h"

namespace quilm::datetime {

// Reads `v.data` as `kind`. On failure the reader's message goes through fail_unlabelled, so it
// reaches the user without a function label, and nullopt tells the caller to stop.
std::optional<Temporal> read_back(ArgumentReader& args, TemporalKind kind, const CustomValue& v) {
  Result<Temporal> read = read_temporal(kind, v.data);
  if (!read) {
    args.fail_unlabelled(read.message());
    return std::nullopt;
  }
  return std::move(read).value();
}

std::optional<Temporal> temporal_arg(ArgumentReader& args, size_t n, std::initializer_list<std::string_view> tags,
                                     std::string_view refusal, bool show_tag) {
  // A null result means custom_of has already recorded its refusal, so this returns without
  // reporting again.
  const CustomValue* c = args.custom_of(n, tags, refusal, show_tag);
  if (c == nullptr) return std::nullopt;
  // custom_of only lets the listed tags through, and callers list temporal tags.
  return read_back(args, *kind_of_tag(c->type_tag), *c);
}

std::optional<DateTime> date_like_arg(ArgumentReader& args) {
  const auto v = temporal_arg(args, 1, {"jdate", "jdatetime", "jzoned"},
                              "arg #1 must be a jdate, jdatetime, or jzoned value");
  if (!v) return std::nullopt;
  if (const Date* d = std::get_if<Date>(&*v)) return DateTime{*d, Time{}};
  if (const DateTime* dt = std::get_if<DateTime>(&*v)) return *dt;
  // The value is neither a Date nor a DateTime, so by the tag list it is a Zoned, which std::get
  // relies on.
  return std::get<Zoned>(*v).civil();
}

std::optional<Time> time_like_arg(ArgumentReader& args) {
  const auto v = temporal_arg(args, 1, {"jtime", "jdatetime", "jzoned"},
                              "arg #1 must be a jtime, jdatetime, or jzoned value");
  if (!v) return std::nullopt;
  if (const Time* t = std::get_if<Time>(&*v)) return *t;
  if (const DateTime* dt = std::get_if<DateTime>(&*v)) return dt->time;
  return std::get<Zoned>(*v).civil().time;
}

std::optional<Zoned> zoned_arg(ArgumentReader& args) {
  auto v = temporal_arg(args, 1, {"jzoned"}, "arg #1 must be a jzoned value", /*show_tag=*/false);
  if (!v) return std::nullopt;
  // Only jzoned passes the tag filter, so the Zoned alternative is the one held.
  return std::get<Zoned>(std::move(*v));
}

std::optional<TimeZone> zone_arg(ArgumentReader& args, size_t n) {
  const Value* v = args.get(n);
  // The UTC start value is never returned: every branch below either replaces it or fails.
  Result<TimeZone> zone = TimeZone::utc();
  if (v != nullptr && v->is_string()) {
    zone = parse_designation(v->as_string());
  } else if (v != nullptr && v->is_custom() && v->as_custom().type_tag == tag_of(TemporalKind::kTimeZone)) {
    // The data text: a designation, or an offset with seconds a parse made.
    zone = parse_timezone(v->as_custom().data);
  } else {
    // A missing argument, or any value that is neither a string nor a jtimezone, fails here
    // through the labelled fail rather than fail_unlabelled.
    args.fail("arg #" + std::to_string(n) + " must be a jtimezone value or a string");
    return std::nullopt;
  }
  // A designation that names no zone fails from either branch with the parser's message, labelled
  // through fail.
  if (!zone) {
    args.fail(zone.message());
    return std::nullopt;
  }
  return *zone;
}

}  // namespace quilm::datetime
