// Our zones against Python's zoneinfo: offsets, abbreviations and DST flags
// at thousands of instants (random ones and both sides of every transition
// from 1850 to 2040) and the gap/fold classification of civil times around
// every transition, in zones with odd histories (half-hour and 45-minute
// offsets, negative DST, a skipped day, local mean time). The table is
// written at build time by zone_oracle.py.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datetime/zone/designation.h"
#include "datetime/zone/zoned.h"

namespace quilm::datetime {
namespace {

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  std::string f;
  while (std::getline(ss, f, '\t')) out.push_back(f);
  return out;
}

DateTime read_civil(const std::string& s) {  // "YYYY-MM-DDTHH:MM:SS" from isoformat()
  return DateTime{Date{std::stoi(s.substr(0, 4)), std::stoi(s.substr(5, 2)), std::stoi(s.substr(8, 2))},
                  Time{std::stoi(s.substr(11, 2)), std::stoi(s.substr(14, 2)), std::stoi(s.substr(17, 2)), 0}};
}

TEST(ZoneOracle, MatchesPythonZoneinfo) {
#ifndef QUILM_ZONE_ORACLE
  GTEST_SKIP() << "no Python interpreter at build time, so no zoneinfo table";
#else
  std::ifstream in(QUILM_ZONE_ORACLE);
  ASSERT_TRUE(in) << QUILM_ZONE_ORACLE;
  std::string line;
  int instants = 0, locals = 0, failures = 0;
  const auto fail = [&](const std::string& row, const std::string& why) {
    if (++failures <= 20) ADD_FAILURE() << row << "\n  " << why;
  };
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = split_tabs(line);
    ASSERT_EQ(f.size(), 6u) << line;
    Result<TimeZone> zone = parse_designation(f[1]);
    ASSERT_TRUE(zone.ok()) << zone.message();
    if (f[0] == "I") {
      ++instants;
      const ZoneInfo info = zone->info_at(Instant{std::stoll(f[2]), 0});
      const bool dst = f[5] == "1";
      if (info.offset_seconds != std::stoi(f[3]) || info.abbreviation != f[4] || info.is_dst != dst) {
        fail(line, "got " + std::to_string(info.offset_seconds) + " " + std::string(info.abbreviation) + " " +
                       std::to_string(info.is_dst));
      }
      continue;
    }
    ++locals;
    const DateTime civil = read_civil(f[2]);
    const LocalOffsets lo = zone->local_offsets(civil);
    const char kind = lo.kind == LocalOffsets::Kind::kGap ? 'G' : lo.kind == LocalOffsets::Kind::kFold ? 'F' : 'U';
    const int32_t before = std::stoi(f[4]), after = std::stoi(f[5]);
    if (kind != f[3][0] || lo.before != before || lo.after != after) {
      fail(line, std::string("got ") + kind + " " + std::to_string(lo.before) + " " + std::to_string(lo.after));
      continue;
    }
    // Python's fold=0 is "compatible" in both gaps and folds; fold=1 is
    // "earlier" in a gap and "later" in a fold.
    const Instant fold0 = instant_from_civil(civil, before), fold1 = instant_from_civil(civil, after);
    const struct {
      Disambiguation rule;
      Instant expected;
    } rules[] = {
        {Disambiguation::kCompatible, fold0},
        {Disambiguation::kEarlier, kind == 'G' ? fold1 : fold0},
        {Disambiguation::kLater, kind == 'F' ? fold1 : fold0},
    };
    for (const auto& r : rules) {
      Result<Zoned> z = resolve(civil, *zone, r.rule);
      if (!z.ok() || z->instant() != r.expected) {
        fail(line, "resolve with rule " + std::to_string(static_cast<int>(r.rule)) + ": " +
                       (z.ok() ? std::to_string(z->instant().seconds) : z.message()));
      }
    }
    if (resolve(civil, *zone, Disambiguation::kReject).ok() != (kind == 'U')) fail(line, "reject");
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(instants, 5000);
  EXPECT_GT(locals, 5000);
#endif
}

}  // namespace
}  // namespace quilm::datetime
