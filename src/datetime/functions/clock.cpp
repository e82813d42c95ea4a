// NOW, TODAY and UTCNOW. The clock and, for NOW and TODAY, the system zone
// are read at every call, never cached: a host that changes TZ between
// recalculations sees the new zone. When the system zone cannot be
// determined NOW is in the undetermined zone (Z[Etc/Unknown]), which
// behaves as UTC.
#include "datetime/functions/families.h"
#include "datetime/functions/temporal_args.h"
#include "datetime/zone/system_zone.h"

namespace quilm::datetime {
namespace {

CallAnswer now_fn(ArgumentReader& args) { return answer(args, Zoned::at(now_instant(), system_zone())); }

CallAnswer today_fn(ArgumentReader& args) {
  const Result<Zoned> now = Zoned::at(now_instant(), system_zone());
  if (!now) return args.fail_unlabelled(now.message());
  return temporal_value(now->civil().date);
}

CallAnswer utcnow_fn(ArgumentReader& args) { return answer(args, Zoned::at(now_instant(), TimeZone::utc())); }

constexpr NativeSpec kRows[] = {
    {"TODAY", nullptr, 0, 0, "expected no args", today_fn},
    {"NOW", nullptr, 0, 0, "expected no args", now_fn},
    {"UTCNOW", nullptr, 0, 0, "expected no args", utcnow_fn},
};

}  // namespace

std::span<const NativeSpec> clock_rows() { return kRows; }

}  // namespace quilm::datetime
