// The sheet's compact stores: interned ids (canonical ones kept as
// coordinates only), the text arena, and formula templates shared by shape.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/sheet/formula_templates.h"
#include "core/sheet/id_table.h"
#include "core/sheet/text_arena.h"
#include "core/syntax/formula_shape.h"

using namespace quilm;

TEST(IdTable, CanonicalIdsByCoordinateOthersByText) {
  IdTable ids;
  struct Case {
    const char* id;
    OneBasedCoord coord;
    bool canonical;
  } cases[] = {
      {"B12", {12, 2}, true},        {"A01", {1, 1}, false},   {"A0", {0, 1}, false},
      {"b1", {0, 0}, false},          {"total", {0, 0}, false}, {"", {0, 0}, false},
      {"MWLQKWU4294967295", {4294967295u, 4294967295u}, true},
      {"MWLQKWV1", {0, 0}, false},    {"A4294967296", {0, 0}, false},
  };
  for (const Case& c : cases) {
    uint32_t idx = ids.intern(c.id);
    EXPECT_EQ(ids.intern(c.id), idx) << c.id;
    EXPECT_EQ(ids.find(c.id), idx) << c.id;
    EXPECT_EQ(ids.text(idx), c.id);
    EXPECT_EQ(ids.coord(idx), c.coord) << c.id;
    EXPECT_EQ(ids.find(c.coord).has_value() && *ids.find(c.coord) == idx, c.canonical) << c.id;
  }
  // "A01" and "A1" are different ids with the same letters+digits coordinates.
  EXPECT_NE(ids.intern("A1"), *ids.find("A01"));
  EXPECT_EQ(ids.intern(OneBasedCoord{1, 1}), *ids.find("A1"));
  EXPECT_FALSE(ids.find("C3"));
}

TEST(TextArena, KeepsTextsOfEveryLengthAndCountsGarbage) {
  TextArena arena;
  std::vector<std::string> texts = {"", "7", std::string(127, 'x'), std::string(128, 'y'),
                                    std::string(20000, 'z'), "tail"};
  std::vector<TextArena::Handle> handles;
  for (const auto& t : texts) handles.push_back(arena.add(t));
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(arena.get(handles[i]), texts[i]);
  EXPECT_FALSE(arena.wants_compaction());
  arena.release(handles[4]);  // most of the bytes
  EXPECT_TRUE(arena.wants_compaction());
}

TEST(FormulaShape, RelativeReferencesShareMarkedOnesDoNot) {
  auto key = [](std::string_view body, uint32_t row, uint32_t col) {
    ShapeScratch s;
    EXPECT_TRUE(formula_shape(body, RefOrigin{row, col}, s));
    return s.key;
  };
  EXPECT_EQ(key("A1*2+1", 1, 2), key("A7*2+1", 7, 2));
  EXPECT_EQ(key("a1 * 2 + 1", 1, 2), key("A7*2+1", 7, 2));  // case and blanks do not matter
  EXPECT_NE(key("A1*2+1", 1, 2), key("A7*2+1", 8, 2));
  EXPECT_EQ(key("$A$1+A1", 1, 2), key("$A$1+A5", 5, 2));
  EXPECT_NE(key("$A$1+A1", 1, 2), key("$A$5+A5", 5, 2));
  EXPECT_EQ(key("$A1", 1, 2), key("$A3", 3, 7));   // column fixed, row relative
  EXPECT_NE(key("A1:B2", 1, 1), key("A1:B3", 1, 1));
  EXPECT_NE(key("1.5", 1, 1), key("1.50", 1, 1));  // texts are kept as written
  ShapeScratch s;
  EXPECT_FALSE(formula_shape("A99999999999", RefOrigin{}, s));  // the parser reports it
  EXPECT_FALSE(formula_shape("1 @", RefOrigin{}, s));
}

TEST(FormulaTemplates, ShapesShareOneTemplateAndFailuresStayApart) {
  FormulaTemplates t;
  OrderedMap<std::string, std::string> names;
  auto a = t.acquire("=B1*2+1", RefOrigin{1, 3});
  auto b = t.acquire("=B2*2+1", RefOrigin{2, 3});
  EXPECT_EQ(a, b);
  auto bad1 = t.acquire("=A1 B1", RefOrigin{1, 3});
  auto bad2 = t.acquire("=A2 B2", RefOrigin{2, 3});
  EXPECT_NE(bad1, bad2);
  const Value* error = nullptr;
  EXPECT_EQ(t.tree(bad1, names, 1, error), nullptr);
  EXPECT_EQ(error->as_error().text, "Unexpected token: B1");
  EXPECT_EQ(t.tree(bad2, names, 1, error), nullptr);
  EXPECT_EQ(error->as_error().text, "Unexpected token: B2");
  // The shared tree holds the reference relative to the cell.
  const Expr* tree = t.tree(a, names, 1, error);
  ASSERT_NE(tree, nullptr);
  const Expr& ref = tree->child(0).child(0);
  ASSERT_EQ(ref.kind, ExprKind::CellRef);
  EXPECT_EQ(ref.row_at(RefOrigin{9, 3}), 9u);
  EXPECT_EQ(ref.col_at(RefOrigin{9, 3}), 2u);
  // A reference far from its cell wraps and comes back exactly.
  auto far = t.acquire("=A4294967295", RefOrigin{1, 2});
  tree = t.tree(far, names, 1, error);
  EXPECT_EQ(tree->row_at(RefOrigin{1, 2}), 4294967295u);
  EXPECT_EQ(tree->col_at(RefOrigin{1, 2}), 1u);
  const size_t live = t.size();
  t.release(bad1);
  EXPECT_EQ(t.size(), live - 1);  // a failure belongs to its one cell
  t.release(a);
  t.release(b);
  t.collect();  // too few unused templates to bother
  EXPECT_EQ(t.acquire("=B5*2+1", RefOrigin{5, 3}), a);
}

TEST(FormulaTemplates, FormulasThatDoNotLexShareOneTemplateByText) {
  FormulaTemplates t;
  OrderedMap<std::string, std::string> names;
  const Value* error = nullptr;
  auto first = t.acquire("=SUM(#REF!)+1", RefOrigin{1, 2});
  auto second = t.acquire("=SUM(#REF!)+1", RefOrigin{7, 9});
  auto other = t.acquire("=SUM(#REF!)+2", RefOrigin{1, 2});
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);
  EXPECT_EQ(t.tree(first, names, 1, error), nullptr);
  EXPECT_EQ(error->as_error().text, "Unexpected character: ! at position 8");
  EXPECT_EQ(t.tree(other, names, 1, error), nullptr);
  EXPECT_EQ(error->as_error().text, "Unexpected character: ! at position 8");
  // Still in use by one cell after the other lets go; kept for reuse after both.
  t.release(first);
  EXPECT_EQ(t.tree(second, names, 1, error), nullptr);
  t.release(second);
  EXPECT_EQ(t.acquire("=SUM(#REF!)+1", RefOrigin{3, 3}), first);
  // A rolled-back acquisition gives its count back.
  t.begin();
  t.acquire("=SUM(#REF!)+1", RefOrigin{4, 4});
  t.rollback();
  t.release(first);
  EXPECT_EQ(t.acquire("=SUM(#REF!)+1", RefOrigin{5, 5}), first);
}

TEST(FormulaTemplates, ARepeatedFailureIsNotTakenForATemplateStoredUnderItsFormerNumber) {
  FormulaTemplates t;
  OrderedMap<std::string, std::string> names;
  const Value* error = nullptr;
  auto failed = t.acquire("=SUM(#REF!)", RefOrigin{1, 1});
  t.release(failed);
  // Enough unused templates for collect() to drop them all, the failure's included.
  for (uint32_t i = 0; i < 64; ++i) t.release(t.acquire("=A1+" + std::to_string(i), RefOrigin{1, 2}));
  t.collect();
  EXPECT_EQ(t.size(), 0u);
  // Every number set free is taken again, the failure's among them.
  std::vector<FormulaTemplates::Id> reused;
  for (uint32_t i = 0; i < 65; ++i) reused.push_back(t.acquire("=B1*" + std::to_string(i), RefOrigin{1, 3}));
  EXPECT_NE(std::find(reused.begin(), reused.end(), failed), reused.end());
  auto again = t.acquire("=SUM(#REF!)", RefOrigin{2, 1});
  EXPECT_EQ(std::find(reused.begin(), reused.end(), again), reused.end());
  EXPECT_EQ(t.tree(again, names, 1, error), nullptr);
  EXPECT_EQ(error->as_error().text, "Unexpected character: ! at position 8");
  EXPECT_EQ(t.acquire("=SUM(#REF!)", RefOrigin{3, 1}), again);
}
