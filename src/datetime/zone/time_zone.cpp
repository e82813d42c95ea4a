// TimeZone: UTC, fixed offsets and the undetermined zone computed directly;
// IANA zones asked through abseil's time-zone library for the offset in
// force at an instant and for the transitions around a civil time.
#include "datetime/zone/time_zone.h"

#include "datetime/text/quote.h"
#include "datetime/zone/zone_table.h"
#include "datetime/zone/zoneinfo_search.h"

namespace quilm::datetime {
namespace {

constexpr std::string_view kUtcName = "UTC";
constexpr std::string_view kUnknownName = "Etc/Unknown";

// Seconds of a civil date-time read as if it were UTC.
int64_t civil_seconds(const DateTime& c) {
  return days_from_civil(c.date) * kSecondsPerDay + (c.time.hour * int64_t{3600} + c.time.minute * 60 + c.time.second);
}

// Rules of an entry the table has already loaded once (TimeZone::iana
// refuses entries whose rules cannot be read, so this cannot be null).
const absl::TimeZone& rules_of(const ZoneEntry* e) { return *zone_rules(*e); }

}  // namespace

TimeZone TimeZone::unknown() { return TimeZone(Kind::kUnknown, 0, nullptr); }

Result<TimeZone> TimeZone::fixed(int64_t offset_seconds) {
  if (offset_seconds < -kMaxOffsetSeconds || offset_seconds > kMaxOffsetSeconds)
    return out_of_range("offset", -kMaxOffsetSeconds, kMaxOffsetSeconds);
  if (offset_seconds == 0) return utc();
  return TimeZone(Kind::kFixed, static_cast<int32_t>(offset_seconds), nullptr);
}

Result<TimeZone> TimeZone::iana(std::string_view identifier) {
  const ZoneEntry* e = find_zone_entry(identifier);
  if (!e) {
    std::string m = "unknown time zone identifier ";
    append_quoted(m, identifier);
    if (!zone_database_found()) m += kNoDatabaseNote;
    return Failure{std::move(m)};
  }
  if (e->name == kUtcName) return utc();
  if (!zone_rules(*e)) return Failure{"time zone '" + e->name + "' could not be read from " + zoneinfo_directory()};
  return TimeZone(Kind::kIana, 0, e);
}

std::string_view TimeZone::identifier() const {
  switch (kind_) {
    case Kind::kUtc: return kUtcName;
    case Kind::kIana: return entry_->name;
    case Kind::kUnknown: return kUnknownName;
    case Kind::kFixed: break;
  }
  return {};
}

ZoneInfo TimeZone::info_at(const Instant& t) const {
  switch (kind_) {
    case Kind::kUtc:
    case Kind::kUnknown: return ZoneInfo{0, kUtcName, false};
    case Kind::kFixed: return ZoneInfo{fixed_offset_, {}, false};
    case Kind::kIana: break;
  }
  const absl::TimeZone::CivilInfo ci = rules_of(entry_).At(absl::FromUnixSeconds(t.seconds));
  return ZoneInfo{ci.offset, ci.zone_abbr ? std::string_view(ci.zone_abbr) : std::string_view(), ci.is_dst};
}

int32_t TimeZone::offset_at(const Instant& t) const {
  if (kind_ != Kind::kIana) return fixed_offset_;
  return rules_of(entry_).At(absl::FromUnixSeconds(t.seconds)).offset;
}

LocalOffsets TimeZone::local_offsets(const DateTime& civil) const {
  if (kind_ != Kind::kIana) return LocalOffsets{LocalOffsets::Kind::kUnique, fixed_offset_, fixed_offset_, {}};
  const absl::TimeZone::TimeInfo ti = rules_of(entry_).At(absl::CivilSecond(
      civil.date.year, civil.date.month, civil.date.day, civil.time.hour, civil.time.minute, civil.time.second));
  const int64_t local = civil_seconds(civil);
  const auto offset_for = [local](absl::Time t) { return static_cast<int32_t>(local - absl::ToUnixSeconds(t)); };
  LocalOffsets r;
  r.before = offset_for(ti.pre);
  r.after = offset_for(ti.post);
  switch (ti.kind) {
    case absl::TimeZone::TimeInfo::UNIQUE: r.kind = LocalOffsets::Kind::kUnique; return r;
    case absl::TimeZone::TimeInfo::SKIPPED: r.kind = LocalOffsets::Kind::kGap; break;
    case absl::TimeZone::TimeInfo::REPEATED: r.kind = LocalOffsets::Kind::kFold; break;
  }
  r.transition = Instant{absl::ToUnixSeconds(ti.trans), 0};
  return r;
}

}  // namespace quilm::datetime
