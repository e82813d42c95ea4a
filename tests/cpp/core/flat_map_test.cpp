// The open-addressing map against std::unordered_map: random insertions,
// assignments, erasures (single, by predicate), copies and clears, with
// hashes good and deliberately poor (long runs that wrap around the table
// are where erasing by shifting back can go wrong).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>

#include "base/flat_map.h"

using namespace quilm;

namespace {

// Every key of a few values hashes alike: runs are long and wrap.
struct PoorHash {
  // Keys hash only to 0, 1 or 2, so nearly every key collides near the start of the table. Runs
  // grow long and spill past the table end back to the front.
  size_t operator()(uint64_t k) const { return k % 3; }
};

template <class Map>
void expect_same(const Map& map, const std::unordered_map<uint64_t, int>& want, const char* step) {
  ASSERT_EQ(map.size(), want.size()) << step;
  size_t seen = 0;
  for (const auto& [k, v] : map) {
    auto it = want.find(k);
    ASSERT_TRUE(it != want.end()) << step << ": stray key " << k;
    ASSERT_EQ(v, it->second) << step << ": key " << k;
    ++seen;
  }
  ASSERT_EQ(seen, want.size()) << step;
  for (const auto& [k, v] : want) {
    auto it = map.find(k);
    ASSERT_TRUE(it != map.end()) << step << ": lost key " << k;
    ASSERT_EQ(it->second, v) << step;
  }
}

template <class Map>
void random_operations(uint64_t key_range, uint64_t seed) {
  std::mt19937_64 rng(seed);
  Map map;
  std::unordered_map<uint64_t, int> want;
  for (int step = 0; step < 20000; ++step) {
    uint64_t k = rng() % key_range;
    int v = static_cast<int>(rng() % 1000);
    switch (rng() % 10) {
      case 0:
      case 1:
      case 2: {
        // The second member reports whether the key was new. Both maps must agree, including
        // keeping the old value when the key exists.
        bool fresh = map.try_emplace(k, v).second;
        ASSERT_EQ(fresh, want.try_emplace(k, v).second);
        break;
      }
      case 3:
        map.insert_or_assign(k, v);
        want.insert_or_assign(k, v);
        break;
      case 4:
        // A missing key starts at int's default of 0 in both maps before v is added.
        map[k] += v;
        want[k] += v;
        break;
      case 5:
      case 6:
        ASSERT_EQ(map.erase(k), want.erase(k));
        break;
      case 7:
        ASSERT_EQ(map.contains(k), want.count(k) > 0);
        break;
      case 8:
        if (rng() % 50 == 0) {
          int cut = static_cast<int>(rng() % 1000);
          map.erase_if([&](const auto& e) { return e.second < cut; });
          std::erase_if(want, [&](const auto& e) { return e.second < cut; });
          expect_same(map, want, "erase_if");
        }
        break;
      case 9:
        if (rng() % 100 == 0) {
          // Copy construction, then move assignment back into map, each checked against the
          // reference.
          Map copy(map);
          expect_same(copy, want, "copy");
          map = std::move(copy);
        } else if (rng() % 500 == 0) {
          map.clear();
          want.clear();
        }
        break;
    }
  }
  expect_same(map, want, "end");
}

}  // namespace

TEST(FlatMap, AgreesWithTheStandardMap) {
  for (uint64_t seed = 1; seed <= 3; ++seed) {
    // A key range of 64 keeps the table small and nearly full, so runs are long even with a good
    // hash.
    random_operations<FlatMap<uint64_t, int>>(64, seed);          // a small table, full runs
    random_operations<FlatMap<uint64_t, int>>(UINT64_MAX, seed);  // mostly distinct keys
    random_operations<FlatMap<uint64_t, int, PoorHash>>(300, seed);
  }
}

TEST(FlatMap, TextKeysAreFoundByView) {
  FlatMap<std::string, int> map;
  // Keys of varying length, from "id0" up to suffixes of 19 x's.
  for (int i = 0; i < 1000; ++i) map.try_emplace("id" + std::to_string(i) + std::string(i % 20, 'x'), i);
  for (int i = 0; i < 1000; ++i) {
    std::string key = "id" + std::to_string(i) + std::string(i % 20, 'x');
    // Looked up through a std::string_view rather than a std::string.
    auto it = map.find(std::string_view(key));
    ASSERT_TRUE(it != map.end()) << key;
    EXPECT_EQ(it->second, i);
  }
  EXPECT_FALSE(map.contains(std::string_view("id1000")));
  EXPECT_FALSE(map.contains(std::string_view("")));
}
