// The process-wide table of IANA zone identifiers, built once on first use
// (thread-safe) from the first zoneinfo directory that offers zone names
// (zoneinfo_search.h: $TZDIR, the system directories, the tzdata package).
// The names come from its tzdata.zi (zones and links); without that file,
// from a bounded walk of the directory keeping files that begin with the
// TZif magic. Each entry loads its rules through abseil once, on first use,
// from that directory; entries live until the process ends, so TimeZone
// values may point at them.
//
// Only names in this table are ever handed to abseil's loader (as the path
// of their file in the table's directory); abseil would otherwise also read
// any path, "localtime" and "Fixed/..." names.
// Internal to zone/.
#pragma once

#include <absl/time/time.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quilm::datetime {

struct ZoneEntry {
  std::string name;  // the database's spelling
  // Loaded on first use; `rules_ok` false when the zone's file cannot be read.
  mutable std::once_flag once;
  mutable absl::TimeZone rules;
  mutable bool rules_ok = false;
};

// The entry whose name equals `identifier` ignoring ASCII case, or nullptr.
const ZoneEntry* find_zone_entry(std::string_view identifier);

// The entry's rules, loaded once; nullptr when they cannot be read.
const absl::TimeZone* zone_rules(const ZoneEntry& entry);

// The zoneinfo directory the table was built from (no trailing "/"); empty
// when no database was found.
const std::string& zoneinfo_directory();

// False when no place offered a database: the table is empty.
bool zone_database_found();

// The zone names a zoneinfo directory offers (tzdata.zi, else the walk),
// unsorted. What the table is built from; public for tests.
std::vector<std::string> zone_names_in_directory(const std::string& dir);

// The number of identifiers in the table (tests and diagnostics).
size_t zone_table_size();

}  // namespace quilm::datetime
