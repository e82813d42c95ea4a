// The index of ranges answers "which formulas read this cell" exactly as
// the dependency walk of every formula would: relative, fixed and mixed
// bounds, ranges written in either order, whole columns and rows at the
// extent, spill references, ranges beyond MAX_CELLS, offsets that wrap past
// the last row, ids that coordinates do not find; after a rebuild and after
// formulas are added or change shape one by one.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/sheet/range_index.h"
#include "core/sheet/reference_walk.h"

using namespace quilm;

namespace {

constexpr uint32_t kRows = 40, kCols = 8;  // the extent

struct Sheet {
  IdTable ids;
  DenseOrderedMap<RawCell> raw;
  DenseOrderedMap<ArrayValue> pins;
  FormulaTemplates templates;
  OrderedMap<std::string, std::string> names;
  Registry registry;
  FlatMap<uint32_t, SpillSize> sizes;

  SheetView view() { return SheetView{ids, raw, pins, templates, names, 1, registry, sizes}; }

  uint32_t formula(const std::string& id, const std::string& text) {
    uint32_t idx = ids.intern(id);
    OneBasedCoord c = ids.coord(idx);
    if (const RawCell* old = raw.find(idx); old && old->content == Content::Formula) templates.release(old->ref);
    raw.put(idx, RawCell{templates.acquire(text, RefOrigin{c.row, c.col}), Content::Formula});
    return idx;
  }

  // What the dependency walk says each formula reads.
  std::set<std::pair<uint32_t, uint32_t>> walked() {  // (read cell, formula)
    std::set<std::pair<uint32_t, uint32_t>> out;
    SheetView s = view();
    raw.for_each([&](uint32_t idx, const RawCell& cell) {
      if (cell.content != Content::Formula) return;
      const Value* error = nullptr;
      const Expr* tree = s.tree(cell, error);
      if (!tree) return;
      auto emit = [&](uint32_t read) { out.emplace(read, idx); };
      walk_refs(*tree, origin_of(ids.coord(idx)), ids.index(), kRows, kCols, emit);
    });
    return out;
  }
};

// The pairs the index gives, asking for every interned cell with a canonical id.
std::set<std::pair<uint32_t, uint32_t>> indexed(Sheet& sheet, const RangeIndex& index) {
  std::set<std::pair<uint32_t, uint32_t>> out;
  SheetView s = sheet.view();
  for (uint32_t idx = 0; idx < sheet.ids.size(); ++idx) {
    if (!sheet.ids.canonical(idx)) continue;
    OneBasedCoord c = sheet.ids.coord(idx);
    index.for_each_reader(CellRect{c.row, c.col, c.row, c.col}, kRows, kCols, s,
                          [&](uint32_t reader) { out.emplace(idx, reader); });
  }
  return out;
}

}  // namespace

TEST(RangeIndex, AgreesWithTheDependencyWalk) {
  Sheet sheet;
  for (uint32_t r = 1; r <= kRows; ++r)
    for (uint32_t c = 1; c <= kCols; ++c) sheet.ids.intern(OneBasedCoord{r, c});
  for (const char* far : {"A4294967295", "B4294967290", "A2147483649", "A100000", "H3"}) sheet.ids.intern(far);

  for (uint32_t r = 1; r <= 30; ++r) {
    std::string n = std::to_string(r);
    sheet.formula("B" + n, "=A" + n + "*2");
    sheet.formula("C" + n, "=SUM(A" + n + ":A" + std::to_string(r + 2) + ")");
    sheet.formula("E" + n, "=SUM(A$5:A" + n + ")");  // above row 5 the range runs upwards
  }
  for (uint32_t r = 1; r <= 10; ++r) sheet.formula("D" + std::to_string(r), "=$A$1+A$2+$B3+SUM($C$4:D5)");
  for (uint32_t r = 10; r <= 20; ++r) sheet.formula("H" + std::to_string(r), "=SUM(B$12:B1)+G1#");
  // One template (an offset of 2^31 rows) whose reference wraps past the
  // last row between its two cells.
  sheet.formula("G1", "=A2147483649");
  sheet.formula("G2147483658", "=A10");
  ASSERT_EQ(sheet.raw.find(*sheet.ids.find("G1"))->ref, sheet.raw.find(*sheet.ids.find("G2147483658"))->ref);
  sheet.formula("F1", "=SUM(A:B)");
  sheet.formula("F2", "=COUNT(C:C)+1");
  sheet.formula("G5", "=SUM(2:3)");
  sheet.formula("G6", "=SUM(A1:A200000)");  // beyond MAX_CELLS: reads nothing
  sheet.formula("G7", "=A4294967295+B4294967290+A100000");
  sheet.formula("total", "=SUM(A1:B4)");
  sheet.formula("A01", "=B2+C7");
  sheet.formula("G8", "=1+");  // does not parse

  RangeIndex index;
  index.rebuild(sheet.view());
  ASSERT_EQ(indexed(sheet, index), sheet.walked());
  EXPECT_TRUE(index.facts(sheet.raw.find(*sheet.ids.find("F1"))->ref).whole);
  EXPECT_FALSE(index.facts(sheet.raw.find(*sheet.ids.find("B1"))->ref).whole);

  // Formulas added one at a time: shapes already filed spread their boxes,
  // new shapes are filed, and a cell that changes shape leaves its old one.
  std::vector<std::pair<std::string, std::string>> added = {
      {"B35", "=A35*2"},          {"C40", "=SUM(A40:A42)"}, {"E1", "=A1+A2"},     {"H30", "=SUM(A:A)"},
      {"G9", "=SUM(B$12:B1)"},    {"B2", "=C2"},            {"other", "=E3*2"},   {"A01", "=SUM(H1:H3)"},
      {"F3", "=G2#+SUM(1:1)"},    {"D40", "=A1"},           {"C1", "=A1"},        {"B1", "=A1*2+0"}};
  for (const auto& [id, text] : added) {
    uint32_t idx = sheet.formula(id, text);
    index.add(idx, sheet.view());
    ASSERT_EQ(indexed(sheet, index), sheet.walked()) << "after " << id << " " << text;
  }
}

TEST(RangeIndex, AnswersForAreas) {
  Sheet sheet;
  for (uint32_t r = 1; r <= 12; ++r)
    for (uint32_t c = 1; c <= 4; ++c) sheet.ids.intern(OneBasedCoord{r, c});
  uint32_t reader = sheet.formula("D1", "=B3");
  uint32_t ranged = sheet.formula("D2", "=SUM(C5:C6)");
  RangeIndex index;
  index.rebuild(sheet.view());
  std::set<uint32_t> found;
  index.for_each_reader(CellRect{2, 2, 6, 3}, kRows, kCols, sheet.view(), [&](uint32_t idx) { found.insert(idx); });
  EXPECT_EQ(found, (std::set<uint32_t>{reader, ranged}));
  found.clear();
  index.for_each_reader(CellRect{7, 1, 12, 4}, kRows, kCols, sheet.view(), [&](uint32_t idx) { found.insert(idx); });
  EXPECT_TRUE(found.empty());
}
