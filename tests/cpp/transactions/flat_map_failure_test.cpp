// The open-addressing map when an allocation fails inside one of its
// changes: insertion that grows the table, copying, copy assignment and
// reserve either complete or leave the map as it was, and the map stays
// usable and destroyable (the packaged abseil map crashes here).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <new>
#include <string>

#include "base/flat_map.h"
#include "failing_new.h"

using namespace quilm;

namespace {

using Map = FlatMap<std::string, std::string>;

// Texts too long for the small-string buffer, so copying them allocates.
std::string text(int i) { return "a text long enough to allocate #" + std::to_string(i); }

std::map<std::string, std::string> contents(const Map& m) {
  std::map<std::string, std::string> out;
  for (const auto& [k, v] : m) out.emplace(k, v);
  return out;
}

struct Change {
  const char* name;
  std::function<void(Map& target, const Map& other)> run;
};

}  // namespace

TEST(FlatMapUnderFailingAllocation, ChangesAreWholeOrNothing) {
  const std::vector<Change> changes = {
      {"insertion that grows the table", [](Map& m, const Map&) { m.try_emplace(text(100), text(101)); }},
      {"insertion by subscript", [](Map& m, const Map&) { m[text(102)]; }},
      {"assignment of a present key", [](Map& m, const Map&) { m.insert_or_assign(text(1), text(104)); }},
      {"copy assignment", [](Map& m, const Map& other) { m = other; }},
      {"copy construction", [](Map& m, const Map& other) { Map copy(other); m = std::move(copy); }},
      {"reserve", [](Map& m, const Map&) { m.reserve(1000); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    for (uint64_t n = 1;; ++n) {
      Map target, other;
      for (int i = 0; i < 7; ++i) target.try_emplace(text(i), text(i + 50));  // the next one grows it
      for (int i = 0; i < 20; ++i) other.try_emplace(text(i + 200), text(i));
      const auto before = contents(target);
      bool failed = false;
      failing_new::arm(n, false);
      try {
        change.run(target, other);
      } catch (const std::bad_alloc&) {
        failed = true;
      }
      const uint64_t asked = failing_new::disarm();
      if (!failed) {
        ASSERT_LT(asked, n) << "a failed allocation was absorbed";
        break;
      }
      ASSERT_EQ(contents(target), before) << "failing allocation " << n;
      ASSERT_EQ(contents(other).size(), 20u);
      for (int i = 0; i < 50; ++i) target.try_emplace(text(i + 300), text(i));  // still usable
      ASSERT_EQ(target.size(), before.size() + 50);
    }
  }
}
