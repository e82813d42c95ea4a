// Where the IANA time-zone database is looked for, in the order CPython's
// zoneinfo uses: $TZDIR when set and non-empty, then the usual system
// directories (/usr/share/zoneinfo, /usr/lib/zoneinfo,
// /usr/share/lib/zoneinfo, /etc/zoneinfo), then the data of the `tzdata`
// package from PyPI, whose directory the host names (slim container images
// have no system database). The zone table takes the first of these that
// offers zone names.
#pragma once

#include <string>
#include <vector>

namespace quilm::datetime {

// Names the `tzdata` package's zoneinfo directory as the last place to look.
// Takes effect when it comes before the zone table is built (the table is
// built once, on first use); thread-safe.
void set_packaged_zoneinfo_directory(std::string directory);

// The directories to try, in order, without trailing "/".
std::vector<std::string> zoneinfo_candidates();

// What failed lookups add when no database was found anywhere.
inline constexpr const char* kNoDatabaseNote =
    " (no time-zone database found: set TZDIR, or install the system's tzdata or the tzdata Python package)";

}  // namespace quilm::datetime
