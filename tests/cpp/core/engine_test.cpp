// Sheet engine: stores, classification, dependency order, cycles, spills,
// pins and the convergence of passes.
#include <gtest/gtest.h>

#include "core/sheet/engine.h"

using namespace quilm;

namespace {

using Changes = std::vector<std::pair<std::string, std::string>>;

std::string get(const Engine& e, std::string_view id) { return display_text(e.get(id)); }

std::string error_of(const std::optional<EngineError>& err) { return err ? err->display() : "ok"; }

}  // namespace

TEST(Engine, ClassifiesAndOrders) {
  Engine e;
  EXPECT_EQ(error_of(e.set_cells({{"B1", "=A1*2"}, {"A1", "1"}})), "ok");
  EXPECT_EQ(get(e, "B1"), "2");
  e.set_cells({{"C1", " 42"}, {"C2", "42"}, {"C3", "TRUE"}, {"C4", "true"}, {"C5", "1e400"}, {"C6", "="},
               {"C7", "tRuE"}, {"C8", "inf"}});
  EXPECT_TRUE(e.get("C1").is_string());
  EXPECT_TRUE(e.get("C2").is_number());
  EXPECT_TRUE(e.get("C3").is_boolean());
  EXPECT_TRUE(e.get("C4").is_boolean());
  EXPECT_TRUE(e.get("C5").is_string());
  EXPECT_EQ(get(e, "C6"), "Unexpected token: Eof ()");
  EXPECT_TRUE(e.get("C7").is_boolean());
  EXPECT_TRUE(e.get("C8").is_string());
  // Deleting a cell.
  e.set_cells({{"A1", ""}});
  EXPECT_TRUE(e.get("A1").is_empty());
  EXPECT_EQ(get(e, "B1"), "");
  // Non-A1 and lower-case ids are kept but never referenced.
  e.set_cells({{"total", "5"}, {"b1", "7"}, {"D1", "=B1"}});
  EXPECT_EQ(get(e, "total"), "5");
  EXPECT_EQ(get(e, "b1"), "7");
  EXPECT_EQ(get(e, "D1"), "");
}

TEST(Engine, CyclesAreSortedAndKeepContents) {
  Engine e;
  EXPECT_EQ(error_of(e.set_cells({{"A1", "=B1"}, {"B1", "=A1"}})), "#CIRCULAR! Cycle detected involving: A1, B1");
  Engine f;
  EXPECT_EQ(error_of(f.set_cells({{"A1", "=B1"}, {"B1", "=A1"}, {"C1", "=A1+1"}})),
            "#CIRCULAR! Cycle detected involving: A1, B1, C1");
  Engine g;
  EXPECT_EQ(error_of(g.set_cells({{"A2", "=A10"}, {"A10", "=A2"}})), "#CIRCULAR! Cycle detected involving: A10, A2");
  EXPECT_EQ(error_of(g.set_cells({{"A10", "1"}})), "ok");
  EXPECT_EQ(get(g, "A2"), "1");
  Engine h;
  EXPECT_EQ(error_of(h.set_cells({{"A1", "=A1+1"}})), "#CIRCULAR! Cycle detected involving: A1");
}

TEST(Engine, LongChainsAndCyclesNeedNoRecursion) {
  Engine e;
  Changes chain;
  const int n = 100000;
  chain.emplace_back("A1", "1");
  for (int i = 2; i <= n; ++i) chain.emplace_back("A" + std::to_string(i), "=A" + std::to_string(i - 1) + "+1");
  EXPECT_EQ(error_of(e.set_cells(chain)), "ok");
  EXPECT_EQ(get(e, "A100000"), "100000");
  chain[0].second = "=A100000";
  auto err = e.set_cells({chain[0]});
  ASSERT_TRUE(err);
  EXPECT_EQ(err->cycle.size(), static_cast<size_t>(n));
}

TEST(Engine, TypedInputs) {
  Engine e;
  std::vector<std::pair<std::string, TypedInput>> typed;
  typed.emplace_back("A1", Value::string("=1+1"));
  typed.emplace_back("A2", Value::number(5));
  typed.emplace_back("A3", std::string("=A2*2"));
  EXPECT_EQ(error_of(e.set_cells_typed(std::move(typed))), "ok");
  EXPECT_EQ(get(e, "A1"), "=1+1");
  EXPECT_EQ(get(e, "A3"), "10");
  e.set_cells({{"A1", "=1+1"}});
  EXPECT_EQ(get(e, "A1"), "2");
}

TEST(Engine, SpillsAndBlocking) {
  Engine e;
  e.set_cells({{"A1", "=SEQUENCE(3)"}});
  EXPECT_EQ(get(e, "A3"), "3");
  ASSERT_TRUE(e.spill_at("A1"));
  EXPECT_EQ(e.spill_at("A1")->rows, 3u);
  EXPECT_EQ(e.owner_of("A2"), "A1");
  EXPECT_EQ(e.owner_of("A1"), "A1");
  ASSERT_TRUE(e.get_array("A1"));
  EXPECT_EQ(e.get_array("A1")->size(), 3u);
  // A reader of a member is ordered after the anchor once the spill exists.
  e.set_cells({{"B1", "=A2*10"}});
  EXPECT_EQ(get(e, "B1"), "20");
  e.set_cells({{"A2", "x"}});
  EXPECT_EQ(get(e, "A1"), "#SPILL!");
  EXPECT_EQ(get(e, "A3"), "");
  EXPECT_FALSE(e.spill_at("A1"));
  e.set_cells({{"A2", ""}});
  EXPECT_EQ(get(e, "A3"), "3");
  // Whole-column ranges stop at the extent (spilled rows do not widen it).
  e.set_cells({{"C1", "=SUM(A:A)"}});
  EXPECT_EQ(get(e, "C1"), "1");
  // A 1x1 result makes no record.
  e.set_cells({{"D1", "=SEQUENCE(1)"}});
  EXPECT_FALSE(e.spill_at("D1"));
  EXPECT_FALSE(e.get_array("D1"));
  // Spills from a non-A1 anchor store the top-left value.
  e.set_cells({{"total", "=SEQUENCE(2)"}});
  EXPECT_EQ(get(e, "total"), "1");
  // A spill that would run past the last row is blocked.
  e.set_cells({{"A4294967295", "=SEQUENCE(2)"}});
  EXPECT_EQ(get(e, "A4294967295"), "#SPILL!");
}

TEST(Engine, OverlappingSpillsFirstPlacedWins) {
  Engine e;
  e.set_cells({{"A1", "=SEQUENCE(1,3)"}, {"B1", "=1"}, {"A5", "=SEQUENCE(1,3)"}, {"B4", "=SEQUENCE(2,1)"}});
  EXPECT_EQ(get(e, "A1"), "#SPILL!");  // blocked by B1's raw text
  EXPECT_EQ(get(e, "B5"), "2");        // A5 was placed first and keeps B5
  EXPECT_EQ(get(e, "B4"), "#SPILL!");
}

TEST(Engine, SpillReferences) {
  Engine e;
  e.set_cells({{"A1", "=SEQUENCE(3)"}, {"B1", "=SUM(A1#)"}, {"C1", "=B1#"}, {"D1", "=SEQUENCE(0)"}});
  EXPECT_EQ(get(e, "B1"), "6");
  EXPECT_EQ(get(e, "C1"), "#REF!");
}

TEST(Engine, Pins) {
  Engine e;
  e.set_cells({{"B2", "=1+1"}});
  EXPECT_EQ(e.pin_value("B2", {}), "array must have at least one row");
  EXPECT_EQ(e.pin_value("B2", {{}}), "array must have at least one column");
  EXPECT_EQ(e.pin_value("B2", {{"a"}, {"b", "c"}}), "rows must all have the same length");
  EXPECT_FALSE(e.pin_value("B2", {{"x", "y"}, {"z", "w"}}));
  EXPECT_EQ(get(e, "B2"), "x");
  EXPECT_EQ(get(e, "C3"), "w");
  EXPECT_TRUE(e.is_pinned("B2"));
  e.pin_value("A10", {{"1"}});
  e.pin_value("A2", {{"1"}});
  EXPECT_EQ(e.pinned_cells(), (std::vector<std::string>{"A10", "A2", "B2"}));
  EXPECT_TRUE(e.get("A10").is_string());
  // Pins widen the extent.
  e.pin_value("G30", {{"1"}, {"2"}});
  e.set_cells({{"B1", "=COUNT(G:G)"}});
  EXPECT_EQ(get(e, "B1"), "2");
  e.unpin_value("B2");
  EXPECT_EQ(get(e, "B2"), "2");
  EXPECT_EQ(get(e, "C3"), "");
  // A pinned cell blocks a spill, whatever the order of placement.
  e.pin_value("E2", {{"p"}});
  e.set_cells({{"E1", "=SEQUENCE(3)"}});
  EXPECT_EQ(get(e, "E1"), "#SPILL!");
  EXPECT_EQ(get(e, "E2"), "p");
}
