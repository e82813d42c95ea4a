// The `tzdata` package's zoneinfo directory, offered to the date-time
// extension as the last place to find the time-zone database (after $TZDIR
// and the system directories; slim container images have none).
//
// The package is found by the interpreter's own import system,
// importlib.util.find_spec("tzdata"), which searches sys.path exactly as
// `import tzdata` would (virtual environments, user site, PYTHONPATH) without
// running the package's code; a guess from this module's own location would
// miss a tzdata installed elsewhere on sys.path. Its data is read as plain
// files, so a package inside a zip archive is not used.
#pragma once

namespace quilm::py {

// Looks the package up once per process (later calls return at once) and
// hands its directory to the zone table. Failures of the lookup are dropped:
// they only mean that there is no package to offer.
void offer_tzdata_package();

}  // namespace quilm::py
