// The insertion-ordered maps against a plain reference: a vector of live
// (key, value) pairs searched linearly. Random operation sequences over a
// small key space make keys come and go many times, so tombstones pile up,
// compaction runs repeatedly, and re-inserting an erased key must append it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/sheet/ordered_map.h"

using namespace quilm;

namespace {

template <class K>
struct Reference {
  std::vector<std::pair<K, int>> entries;

  int* find(const K& key) {
    for (auto& e : entries)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  void put(const K& key, int value) {
    if (int* v = find(key)) *v = value;
    else entries.emplace_back(key, value);
  }
  bool erase(const K& key) {
    for (auto it = entries.begin(); it != entries.end(); ++it)
      if (it->first == key) {
        entries.erase(it);
        return true;
      }
    return false;
  }
};

template <class Map, class K>
std::vector<std::pair<K, int>> contents(const Map& map) {
  std::vector<std::pair<K, int>> out;
  map.for_each([&](const K& k, const int& v) { out.emplace_back(k, v); });
  return out;
}

// Runs `steps` random puts and erases over keys 0..key_space-1 (made into K
// by `key_of`), checking every answer and, after each step, size and order.
template <class Map, class K, class KeyOf>
void run_against_reference(unsigned seed, int key_space, int steps, KeyOf key_of) {
  std::mt19937 rng(seed);
  Map map;
  Reference<K> ref;
  for (int step = 0; step < steps; ++step) {
    K key = key_of(static_cast<int>(rng() % key_space));
    int value = static_cast<int>(rng() % 1000);
    // Erase a little less often than put, so the map grows past the
    // compaction threshold and shrinks back below it.
    if (rng() % 5 < 2) {
      ASSERT_EQ(map.erase(key), ref.erase(key)) << "step " << step;
    } else {
      ASSERT_EQ(map.put(key, value), value);
      ref.put(key, value);
    }
    ASSERT_EQ(map.size(), ref.entries.size());
    ASSERT_EQ(map.empty(), ref.entries.empty());
    K probe = key_of(static_cast<int>(rng() % key_space));
    const int* found = map.find(probe);
    const int* expected = ref.find(probe);
    ASSERT_EQ(found != nullptr, expected != nullptr) << "step " << step;
    if (found) {
      ASSERT_EQ(*found, *expected);
    }
    ASSERT_EQ(map.contains(probe), expected != nullptr);
    ASSERT_EQ((contents<Map, K>(map)), ref.entries) << "step " << step;
  }
}

}  // namespace

TEST(OrderedMap, AgreesWithAReferenceThroughCompactions) {
  for (unsigned seed : {1u, 2u, 3u})
    run_against_reference<OrderedMap<std::string, int>, std::string>(
        seed, 100, 3000, [](int k) { return "k" + std::to_string(k); });
}

TEST(DenseOrderedMap, AgreesWithAReferenceThroughCompactions) {
  for (unsigned seed : {1u, 2u, 3u})
    run_against_reference<DenseOrderedMap<int>, uint32_t>(
        seed, 100, 3000, [](int k) { return static_cast<uint32_t>(k) * 7; });  // gaps between keys
}

TEST(OrderedMap, ReplacingKeepsThePlaceAndReinsertingAppends) {
  OrderedMap<std::string, int> map;
  for (int i = 0; i < 40; ++i) map.put("k" + std::to_string(i), i);
  map.put("k0", 100);  // replaced in place
  for (int i = 1; i < 39; ++i) ASSERT_TRUE(map.erase("k" + std::to_string(i)));  // compacts
  EXPECT_FALSE(map.erase("k1"));
  map.put("k1", 1);  // erased before: now last
  using Entries = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ((contents<OrderedMap<std::string, int>, std::string>(map)),
            (Entries{{"k0", 100}, {"k39", 39}, {"k1", 1}}));
  EXPECT_EQ(*map.find(std::string("k39")), 39);
}

TEST(DenseOrderedMap, KeysFarBeyondTheIndexAreAbsentUntilPut) {
  DenseOrderedMap<int> map;
  EXPECT_EQ(map.find(1000000u), nullptr);
  EXPECT_FALSE(map.erase(1000000u));
  map.put(1000000u, 5);
  map.put(3u, 6);
  EXPECT_EQ(*map.find(1000000u), 5);
  EXPECT_EQ(map.find(999999u), nullptr);
  using Entries = std::vector<std::pair<uint32_t, int>>;
  EXPECT_EQ((contents<DenseOrderedMap<int>, uint32_t>(map)), (Entries{{1000000u, 5}, {3u, 6}}));
}

namespace {

// Random puts and erases between begin() and rollback() or commit(): a
// rollback gives back exactly the entries and order from before begin(),
// every key answering as before; a commit keeps what the reference did.
template <class Map, class K, class KeyOf>
void transactions_against_reference(unsigned seed, KeyOf key_of) {
  std::mt19937 rng(seed);
  Map map;
  Reference<K> ref;
  auto step = [&] {
    K key = key_of(static_cast<int>(rng() % 60));
    int value = static_cast<int>(rng() % 1000);
    if (rng() % 5 < 2) {
      ASSERT_EQ(map.erase(key), ref.erase(key));
    } else {
      map.put(key, value);
      ref.put(key, value);
    }
  };
  for (int round = 0; round < 200; ++round) {
    for (int i = 0; i < 20; ++i) step();
    const Reference<K> before = ref;
    map.begin();
    for (int i = 0, n = static_cast<int>(rng() % 80); i < n; ++i) step();
    if (rng() % 2) {
      map.rollback();
      ref = before;
    } else {
      map.commit();
    }
    ASSERT_EQ((contents<Map, K>(map)), ref.entries) << "round " << round;
    ASSERT_EQ(map.size(), ref.entries.size());
    for (int k = 0; k < 60; ++k) {
      const int* expected = ref.find(key_of(k));
      const int* found = map.find(key_of(k));
      ASSERT_EQ(found != nullptr, expected != nullptr) << "round " << round << " key " << k;
      if (found) ASSERT_EQ(*found, *expected);
    }
  }
}

}  // namespace

TEST(OrderedMap, RollbackGivesBackEntriesAndOrder) {
  for (unsigned seed : {1u, 2u, 3u})
    transactions_against_reference<OrderedMap<std::string, int>, std::string>(
        seed, [](int k) { return "k" + std::to_string(k); });
}

TEST(DenseOrderedMap, RollbackGivesBackEntriesAndOrder) {
  for (unsigned seed : {1u, 2u, 3u})
    transactions_against_reference<DenseOrderedMap<int>, uint32_t>(
        seed, [](int k) { return static_cast<uint32_t>(k) * 7; });
}
