// Incremental recalculation of cells that appear, go or change formulas:
// each step gives what a forced full recalculation gives, and evaluates only
// the formulas that read what changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/sheet/engine.h"

using namespace quilm;

namespace {

using Changes = std::vector<std::pair<std::string, std::string>>;

class Counting : public CustomFunction {
 public:
  std::string name() const override { return "COUNTED"; }
  CallAnswer call(std::vector<Value> args) const override {
    ++calls;
    return args.empty() ? Value() : args[0];
  }
  mutable int calls = 0;
};

// The same changes made to a sheet that recalculates incrementally and to
// one that recalculates in full, compared through every reader.
class Pair {
 public:
  Pair() : counting_(std::make_shared<Counting>()) {
    full_.force_full_recalculation(true);
    incremental_.registry().register_function(counting_);
    full_.registry().register_function(std::make_shared<Counting>());
  }

  // The outcome of the change, after checking the two sheets agree.
  std::string set(const Changes& changes) {
    auto a = incremental_.set_cells(changes), b = full_.set_cells(changes);
    std::string outcome = a ? a->display() : "ok";
    EXPECT_EQ(outcome, b ? b->display() : "ok");
    EXPECT_EQ(readers(incremental_), readers(full_));
    return outcome;
  }
  // Calls of COUNTED by the incremental sheet since the last look.
  int calls() { return std::exchange(counting_->calls, 0); }
  std::string get(std::string_view id) { return display_text(incremental_.get(id)); }

 private:
  static std::vector<std::string> readers(const Engine& e) {
    std::vector<std::string> out;
    e.for_each_computed([&](const std::string& id, const Value& v) { out.push_back(id + "=" + display_text(v)); });
    std::sort(out.begin(), out.end());
    for (char col = 'A'; col <= 'H'; ++col)
      for (int row = 1; row <= 12; ++row) {
        std::string id = std::string(1, col) + std::to_string(row);
        if (auto size = e.spill_at(id)) out.push_back(id + " spills " + std::to_string(size->rows) + "x" + std::to_string(size->cols));
        if (auto owner = e.owner_of(id)) out.push_back(id + " owned by " + *owner);
      }
    return out;
  }

  std::shared_ptr<Counting> counting_;
  Engine incremental_, full_;
};

}  // namespace

TEST(Incremental, NewAndDeletedCellsReachTheFormulasReadingThem) {
  Pair p;
  p.set({{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"B1", "=COUNTED(SUM(A1:A4))"}, {"B2", "=COUNTED(A5)"},
         {"B3", "=COUNTED(C1)"}, {"C1", "7"}, {"B4", "=COUNTED($A$1:A2)"}});
  p.calls();
  p.set({{"A4", "10"}});  // inside B1's range
  EXPECT_EQ(p.get("B1"), "16");
  EXPECT_EQ(p.calls(), 1);
  p.set({{"A5", "4"}});  // what B2 refers to
  EXPECT_EQ(p.get("B2"), "4");
  EXPECT_EQ(p.calls(), 1);
  p.set({{"A2", ""}});  // read by B1 and B4
  EXPECT_EQ(p.calls(), 2);
  p.set({{"A2", "=A1*20"}});  // back, as a formula
  EXPECT_EQ(p.get("B1"), "34");
  EXPECT_EQ(p.calls(), 2);
  p.set({{"E9", "x"}, {"F1", "=COUNTED(E9)&A1"}});  // outside every range: only the new formula
  EXPECT_EQ(p.get("F1"), "x1");
  EXPECT_EQ(p.calls(), 1);
  p.set({{"B3", "=COUNTED(A3)*2"}});  // another shape
  EXPECT_EQ(p.get("B3"), "6");
  EXPECT_EQ(p.calls(), 1);
  p.set({{"B3", ""}, {"B2", "5"}});
  EXPECT_EQ(p.calls(), 0);
}

TEST(Incremental, NewFormulasAreOrderedBeforeTheirReaders) {
  Pair p;
  p.set({{"A1", "1"}, {"C1", "=B1*10"}, {"D1", "=C1+B2"}});
  // B1 is read already; it depends on A1 and is read by C1, whose reader
  // D1 also reads the new B2, which reads C1 in turn.
  p.set({{"B1", "=A1+1"}});
  EXPECT_EQ(p.get("D1"), "20");
  p.set({{"B2", "=C1*2"}});
  EXPECT_EQ(p.get("D1"), "60");
  p.set({{"A1", "5"}});
  EXPECT_EQ(p.get("D1"), "180");
}

TEST(Incremental, CycleClosedByANewFormulaIsReportedWhole) {
  Pair p;
  p.set({{"A1", "1"}, {"B1", "=C1+A1"}, {"D1", "=B1*2"}, {"E1", "=D1"}, {"F1", "=A1"}});
  EXPECT_EQ(p.set({{"C1", "=D1"}}), "#CIRCULAR! Cycle detected involving: B1, C1, D1, E1");
  EXPECT_EQ(p.set({{"A1", "2"}}), "#CIRCULAR! Cycle detected involving: B1, C1, D1, E1");
  EXPECT_EQ(p.set({{"C1", "=A1"}}), "ok");
  EXPECT_EQ(p.get("E1"), "8");
  EXPECT_EQ(p.set({{"G1", "=G1"}}), "#CIRCULAR! Cycle detected involving: G1");
}

TEST(Incremental, SpillsKeepTheirShapesOrTheSheetRecalculatesInFull) {
  Pair p;
  p.set({{"A1", "=SEQUENCE(3)"}, {"B1", "=A2*10"}, {"C1", "=SEQUENCE(2,2)"}, {"C4", "x"}, {"E1", "=SEQUENCE(3)"},
         {"E2", "y"}});
  EXPECT_EQ(p.get("B1"), "20");
  p.set({{"A3", "z"}});  // content in A1's area blocks it
  EXPECT_EQ(p.get("A1"), "#SPILL!");
  EXPECT_EQ(p.get("B1"), "");
  p.set({{"A3", ""}});  // and going, lets it spill again
  EXPECT_EQ(p.get("B1"), "20");
  p.set({{"E2", ""}});  // the blocker of E1 goes
  EXPECT_EQ(p.get("E3"), "3");
  p.set({{"D1", "=SEQUENCE(1,2)"}});  // a new formula blocked by C1's area
  EXPECT_EQ(p.get("D1"), "#SPILL!");
  p.set({{"F6", "=SEQUENCE(2)"}, {"F7", "w"}});  // a new formula blocked by content: stays incremental
  EXPECT_EQ(p.get("F6"), "#SPILL!");
  p.set({{"G1", "=SUM(E1:E3)"}});
  EXPECT_EQ(p.get("G1"), "6");
}

TEST(Incremental, ANewCellCanReorderCompetingSpills) {
  // C2 spills over C3 first; B3 wants B3:C3. Once C2 reads a cell that
  // comes later in the store, B3 is placed first and wins C3.
  Pair p;
  p.set({{"C2", "=SEQUENCE(2,1,E8)"}});
  p.set({{"B3", "=SEQUENCE(1,2)"}});
  EXPECT_EQ(p.get("B3"), "#SPILL!");
  p.set({{"E8", "5"}});
  EXPECT_EQ(p.get("C2"), "#SPILL!");
  EXPECT_EQ(p.get("C3"), "2");

  // Deleted and written again in one change, C2 goes to the end of the
  // store, after B3, which then wins.
  Pair q;
  q.set({{"C2", "=SEQUENCE(2)"}, {"B3", "=SEQUENCE(1,2)"}});
  EXPECT_EQ(q.get("B3"), "#SPILL!");
  q.set({{"C2", ""}, {"C2", "=SEQUENCE(2)"}});
  EXPECT_EQ(q.get("C2"), "#SPILL!");
  EXPECT_EQ(q.get("C3"), "2");
}

TEST(Incremental, WholeColumnsFollowTheExtent) {
  Pair p;
  p.set({{"A1", "1"}, {"A2", "2"}, {"B1", "=COUNTED(SUM(A:A))"}, {"C1", "=COUNTED(COUNT(2:2))"}, {"E1", "=COUNTED(A1)"},
         {"D3", "=SEQUENCE(9)"}});
  p.calls();
  p.set({{"A9", "5"}});  // beyond the last row: the whole references reach it
  EXPECT_EQ(p.get("B1"), "8");
  EXPECT_EQ(p.calls(), 2);
  p.set({{"H2", "1"}});  // beyond the last column
  EXPECT_EQ(p.get("C1"), "2");
  EXPECT_EQ(p.calls(), 2);
  p.set({{"F1", "=SUM(D:D)"}});  // reads D3's area as far as the last row
  EXPECT_EQ(p.get("F1"), "28");
  p.set({{"A11", "4"}});  // and now two rows more of it
  EXPECT_EQ(p.get("F1"), "45");
  p.set({{"A11", ""}});  // the last row goes: the extent is no longer known
  EXPECT_EQ(p.get("B1"), "8");
  p.set({{"B1", "=A1"}, {"C1", ""}, {"F1", ""}});  // no whole references left
  p.set({{"A12", "4"}, {"D1", "=SUM(A:A)"}});
  EXPECT_EQ(p.get("D1"), "12");
}
