// The zoned value: an instant together with a time zone, carrying the civil
// date-time and offset seen in that zone so that readers need not compute
// them again. Every Zoned in existence has a civil date within years
// -9999..=9999. Also here: resolving a civil date-time in a zone into one
// instant, with the four rules for civil times that a transition skipped
// (gap) or repeated (fold).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "datetime/calendar/civil.h"
#include "datetime/result.h"
#include "datetime/zone/instant.h"
#include "datetime/zone/time_zone.h"

namespace quilm::datetime {

class Zoned {
 public:
  // `t` seen in `zone`. Fails with "out of range: parameter 'year' is not in
  // the required range of -9999..=9999" when the civil date leaves those
  // years.
  static Result<Zoned> at(const Instant& t, const TimeZone& zone);

  const Instant& instant() const { return instant_; }
  const TimeZone& zone() const { return zone_; }
  const DateTime& civil() const { return civil_; }
  int32_t offset_seconds() const { return offset_; }
  // Offset, abbreviation and DST flag in force at the instant.
  ZoneInfo info() const { return zone_.info_at(instant_); }

  // The same instant in another zone (IN_TZ, TO_UTC).
  Result<Zoned> in(const TimeZone& zone) const { return at(instant_, zone); }
  // The instant moved by exact elapsed time, same zone (zoned + span's time
  // part). Fails with an "out of range: " message beyond the supported years.
  Result<Zoned> plus_nanos(__int128 nanos) const;

  // Equal instants and equal zones.
  friend bool operator==(const Zoned& a, const Zoned& b) { return a.instant_ == b.instant_ && a.zone_ == b.zone_; }

 private:
  Instant instant_;
  TimeZone zone_;
  DateTime civil_;
  int32_t offset_ = 0;
};

enum class Disambiguation : uint8_t {
  kCompatible,  // gap: offset before the transition (lands after the gap); fold: earlier instant
  kEarlier,     // gap: offset after the transition (lands before the gap); fold: earlier instant
  kLater,       // gap: as kCompatible; fold: later instant
  kReject,      // gap or fold: fails
};

// "compatible", "earlier", "later", "reject", compared ignoring ASCII case.
std::optional<Disambiguation> disambiguation_from_name(std::string_view name);

// The instant at which `civil` is seen in `zone`, chosen by `rule` in a gap
// or a fold. Under kReject a gap or fold fails with a message describing it,
// for example "2026-03-08T02:30:00 does not exist in America/New_York: the
// clocks moved forward from -05:00 to -04:00" (callers wrap it, for ZONED
// as "ZONED: ambiguous local time ({message})"); see is_ambiguity below. A
// result whose civil date leaves years -9999..=9999 fails with the "out of
// range: " message of Zoned::at.
Result<Zoned> resolve(const DateTime& civil, const TimeZone& zone, Disambiguation rule);

// The instant at which `civil` is seen in `zone` with a written UTC offset.
// An offset written with whole minutes (`exact` false) matches when it equals
// the zone's offset rounded to minutes as the zoned data text rounds it; one
// written with seconds (`exact`) must equal it. In a fold the offset picks
// the instant; in a gap no offset matches. A mismatch fails with
// "offset -05:00 does not match America/New_York at 2026-04-02T14:30:00,
// whose offset is -04:00" (", whose offsets are -04:00 and -05:00" in a fold,
// ", a time that does not exist there" in a gap).
Result<Zoned> resolve_with_offset(const DateTime& civil, const TimeZone& zone, int32_t offset_seconds, bool exact);

// Whether a failure of resolve() under kReject is the gap-or-fold refusal
// (as opposed to a range failure): such messages never begin "out of range: ".
bool is_ambiguity(const Failure& failure);

}  // namespace quilm::datetime
