// A time zone as the date-time values see it: the UTC zone, a fixed offset
// (±25:59:59), an IANA zone with its full rules, or the undetermined system
// zone (behaves as UTC and is called "Etc/Unknown"). A TimeZone is a few
// bytes and cheap to copy: an IANA zone points at its entry in the process-
// wide zone table (zone_table.h), which lives until the process ends.
//
// IANA rules come from abseil's time-zone library reading the zoneinfo
// files (TZDIR honoured); UTC, fixed offsets and the undetermined zone are
// computed here, because abseil's fixed zones stop at ±24 hours.
#pragma once

#include <cstdint>
#include <string_view>

#include "datetime/calendar/civil.h"
#include "datetime/result.h"
#include "datetime/zone/instant.h"

namespace quilm::datetime {

struct ZoneEntry;  // an IANA zone of the zone table (zone_table.h)

// What a zone says about one instant.
struct ZoneInfo {
  int32_t offset_seconds = 0;     // east of UTC
  std::string_view abbreviation;  // "EST", "CEST", "UTC"; empty for a fixed offset. Static storage.
  bool is_dst = false;            // daylight-saving time in force (IANA zones only)
};

// How a civil date-time maps onto a zone's time line.
struct LocalOffsets {
  enum class Kind : uint8_t {
    kUnique,  // one offset: `before` == `after`
    kGap,     // skipped by a forward transition: no instant has this civil time
    kFold,    // repeated by a backward transition: two instants have it
  };
  Kind kind = Kind::kUnique;
  int32_t before = 0;     // the offset in force before the transition
  int32_t after = 0;      // the offset in force after it
  Instant transition{};   // when the transition happened (kGap, kFold only)
};

class TimeZone {
 public:
  enum class Kind : uint8_t { kUtc, kFixed, kIana, kUnknown };

  // The UTC zone.
  TimeZone() = default;
  static TimeZone utc() { return TimeZone(); }
  // The undetermined system zone: UTC's rules, identifier "Etc/Unknown".
  static TimeZone unknown();
  // A fixed offset in seconds east of UTC. Zero gives the UTC zone; beyond
  // ±93599 fails with "out of range: parameter 'offset' is not in the
  // required range of -93599..=93599".
  static Result<TimeZone> fixed(int64_t offset_seconds);
  // The IANA zone named `identifier`, looked up ignoring ASCII case; the zone
  // carries the database's spelling. The database's "UTC" gives the UTC zone.
  // Fails with "unknown time zone identifier '{identifier}'" (a long one
  // shortened to its first 100 bytes and "..."), to which kNoDatabaseNote
  // is added when no time-zone database was found at all; or with a message
  // saying the zone's file could not be read.
  static Result<TimeZone> iana(std::string_view identifier);

  Kind kind() const { return kind_; }
  bool is_utc() const { return kind_ == Kind::kUtc; }
  // The offset of a kFixed zone (0 for the others).
  int32_t fixed_offset() const { return fixed_offset_; }
  // "UTC", the database's spelling of an IANA zone, "Etc/Unknown"; empty for
  // a fixed offset (its name is its offset text, see timezone_text.h).
  std::string_view identifier() const;

  // Offset, abbreviation and DST flag at an instant. UTC and the
  // undetermined zone: 0, "UTC", false; fixed: the offset, "", false.
  ZoneInfo info_at(const Instant& t) const;
  int32_t offset_at(const Instant& t) const;

  // The offsets a civil date-time can have in this zone (see LocalOffsets).
  // Sub-second parts do not matter: transitions fall on whole seconds.
  LocalOffsets local_offsets(const DateTime& civil) const;

  // Same zone: same kind and the same offset or the same IANA entry.
  friend bool operator==(const TimeZone& a, const TimeZone& b) {
    return a.kind_ == b.kind_ && a.fixed_offset_ == b.fixed_offset_ && a.entry_ == b.entry_;
  }

 private:
  TimeZone(Kind kind, int32_t offset, const ZoneEntry* entry) : kind_(kind), fixed_offset_(offset), entry_(entry) {}
  Kind kind_ = Kind::kUtc;
  int32_t fixed_offset_ = 0;
  const ZoneEntry* entry_ = nullptr;
};

}  // namespace quilm::datetime
