// The system's zone and clock (see system_zone.h). Only names found in the
// zone table are accepted, so a TZ holding a POSIX rule string ("CET-1CEST")
// or a path outside the zoneinfo directory falls through to /etc/localtime.
#include "datetime/zone/system_zone.h"

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "datetime/zone/zone_table.h"

namespace quilm::datetime {
namespace {

std::optional<TimeZone> zone_named(std::string_view name) {
  Result<TimeZone> z = TimeZone::iana(name);
  if (!z) return std::nullopt;
  return *z;
}

// A path to a file of the zoneinfo directory (or of any directory called
// zoneinfo, as link targets often are), with its "posix/" or "right/" copy
// prefix removed, read as the zone's name.
std::optional<TimeZone> zone_from_path(std::string_view path) {
  const std::string& dir = zoneinfo_directory();
  std::string_view rest;
  if (!dir.empty() && path.size() > dir.size() + 1 && path.substr(0, dir.size()) == dir && path[dir.size()] == '/') {
    rest = path.substr(dir.size() + 1);
  } else if (const size_t at = path.rfind("/zoneinfo/"); at != std::string_view::npos) {
    rest = path.substr(at + 10);
  } else {
    return std::nullopt;
  }
  for (std::string_view copy : {"posix/", "right/"}) {
    if (rest.substr(0, copy.size()) == copy) rest.remove_prefix(copy.size());
  }
  return zone_named(rest);
}

std::optional<TimeZone> zone_from_tz(std::string_view tz) {
  if (!tz.empty() && tz.front() == ':') tz.remove_prefix(1);
  if (tz.empty()) return std::nullopt;
  if (tz.front() == '/') return zone_from_path(tz);
  return zone_named(tz);
}

}  // namespace

TimeZone system_zone() {
  if (const char* tz = std::getenv("TZ"); tz != nullptr) {
    if (auto z = zone_from_tz(tz)) return *z;
  }
  char target[PATH_MAX];
  const ssize_t n = ::readlink("/etc/localtime", target, sizeof target);
  if (n > 0 && static_cast<size_t>(n) < sizeof target) {
    if (auto z = zone_from_path(std::string_view(target, static_cast<size_t>(n)))) return *z;
  }
  return TimeZone::unknown();
}

Instant now_instant() {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  int64_t s = ns / kNanosPerSecond;
  int64_t r = ns % kNanosPerSecond;
  if (r < 0) {
    r += kNanosPerSecond;
    --s;
  }
  return Instant{s, static_cast<int32_t>(r)};
}

}  // namespace quilm::datetime
