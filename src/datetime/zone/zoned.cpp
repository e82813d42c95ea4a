// Zoned values and the resolution of civil date-times (see zoned.h).
#include "datetime/zone/zoned.h"

#include "datetime/zone/offset_text.h"
#include "datetime/text/civil_write.h"
#include "datetime/zone/designation.h"

namespace quilm::datetime {
namespace {

// Only `a` is lower-cased; `b` is compared as it stands, so it must already be lower case, as the
// rule names passed below are.
bool equal_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

// "2026-03-08T02:30:00 does not exist in America/New_York: the offset
// changes from -05:00 to -04:00 at 2026-03-08T07:00:00Z" (or "occurs twice").
Failure ambiguity(const DateTime& civil, const TimeZone& zone, const LocalOffsets& lo) {
  std::string m = datetime_text(civil);
  m += lo.kind == LocalOffsets::Kind::kGap ? " does not exist in " : " occurs twice in ";
  append_timezone(m, zone);
  m += ": the offset changes from ";
  append_offset(m, lo.before, OffsetStyle::kColonExact);
  m += " to ";
  append_offset(m, lo.after, OffsetStyle::kColonExact);
  m += " at ";
  // The transition is written as its UTC civil time, the instant seen at offset 0, followed by
  // 'Z'.
  append_datetime(m, civil_from_instant(lo.transition, 0));
  m += 'Z';
  return Failure{std::move(m)};
}

// "offset -05:00 does not match America/New_York at 2026-04-02T14:30:00,
// whose offset is -04:00" (or "whose offsets are ... and ...", "a time that
// does not exist there").
Failure offset_mismatch(int32_t written, const DateTime& civil, const TimeZone& zone, const LocalOffsets& lo) {
  std::string m = "offset ";
  append_offset(m, written, OffsetStyle::kColonExact);
  m += " does not match ";
  append_timezone(m, zone);
  m += " at ";
  append_datetime(m, civil);
  // A gap lists no offset; a fold lists `before` then `after`; a unique time lists only `before`,
  // which equals `after`.
  if (lo.kind == LocalOffsets::Kind::kGap) {
    m += ", a time that does not exist there";
  } else {
    m += lo.kind == LocalOffsets::Kind::kFold ? ", whose offsets are " : ", whose offset is ";
    append_offset(m, lo.before, OffsetStyle::kColonExact);
    if (lo.kind == LocalOffsets::Kind::kFold) {
      m += " and ";
      append_offset(m, lo.after, OffsetStyle::kColonExact);
    }
  }
  return Failure{std::move(m)};
}

}  // namespace

Result<Zoned> Zoned::at(const Instant& t, const TimeZone& zone) {
  // Instants outside the supported seconds fail before the zone is asked for an offset;
  // civil_in_range can still fail once the offset is applied, and its failure is returned
  // unchanged.
  if (t.seconds < kMinInstantSeconds || t.seconds > kMaxInstantSeconds) return out_of_range("year", kMinYear, kMaxYear);
  const int32_t offset = zone.offset_at(t);
  Result<DateTime> civil = civil_in_range(t, offset);
  if (!civil) return civil.error();
  Zoned z;
  z.instant_ = t;
  z.zone_ = zone;
  z.civil_ = *civil;
  z.offset_ = offset;
  return z;
}

// The offset is found afresh for the new instant, so crossing a transition changes it: one hour
// after 01:30 on 2026-03-08 in New York is 03:30 at -04:00.
Result<Zoned> Zoned::plus_nanos(__int128 nanos) const {
  Result<Instant> t = add_nanos(instant_, nanos);
  if (!t) return t.error();
  return at(*t, zone_);
}

std::optional<Disambiguation> disambiguation_from_name(std::string_view name) {
  if (equal_folded(name, "compatible")) return Disambiguation::kCompatible;
  if (equal_folded(name, "earlier")) return Disambiguation::kEarlier;
  if (equal_folded(name, "later")) return Disambiguation::kLater;
  if (equal_folded(name, "reject")) return Disambiguation::kReject;
  return std::nullopt;
}

Result<Zoned> resolve(const DateTime& civil, const TimeZone& zone, Disambiguation rule) {
  const LocalOffsets lo = zone.local_offsets(civil);
  int32_t offset = lo.before;
  if (lo.kind != LocalOffsets::Kind::kUnique) {
    if (rule == Disambiguation::kReject) return ambiguity(civil, zone, lo);
    // In a gap the offset before the transition lands after the gap and the
    // one after it lands before; in a fold the offset before gives the
    // earlier instant.
    const bool take_after = lo.kind == LocalOffsets::Kind::kGap ? rule == Disambiguation::kEarlier
                                                                 : rule == Disambiguation::kLater;
    // `before` also serves the unique case and compatible in both gap and fold. Example, the New
    // York gap at 2026-03-08T02:30 (before -05:00, after -04:00): compatible uses -05:00, giving
    // 07:30Z, seen as 03:30; earlier uses -04:00, giving 06:30Z, seen as 01:30.
    if (take_after) offset = lo.after;
  }
  // Zoned::at looks the offset up again from the instant, so after a gap the stored offset is the
  // one in force at the result (-04:00 for 07:30Z above).
  return Zoned::at(instant_from_civil(civil, offset), zone);
}

Result<Zoned> resolve_with_offset(const DateTime& civil, const TimeZone& zone, int32_t offset_seconds, bool exact) {
  const auto matches = [&](int32_t actual) {
    return exact ? offset_seconds == actual : offset_seconds == round_offset_to_minutes(actual);
  };
  const LocalOffsets lo = zone.local_offsets(civil);
  int32_t actual;
  // `before` is tried first, so in a fold whose two offsets match equally the earlier instant
  // wins; a gap skips both tests and always fails.
  if (lo.kind != LocalOffsets::Kind::kGap && matches(lo.before)) actual = lo.before;
  else if (lo.kind == LocalOffsets::Kind::kFold && matches(lo.after)) actual = lo.after;
  else return offset_mismatch(offset_seconds, civil, zone, lo);
  return Zoned::at(instant_from_civil(civil, actual), zone);
}

// Any message not starting with "out of range: " counts, which holds because ambiguity() starts
// its messages with the date-time text; rfind at position 0 is a starts-with test.
bool is_ambiguity(const Failure& failure) { return failure.message.rfind("out of range: ", 0) != 0; }

}  // namespace quilm::datetime
