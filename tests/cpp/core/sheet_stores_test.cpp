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

namespace {

// Releases enough unused templates for collect() to drop them all (and any
// other unused one), then collects.
void drop_every_unused(FormulaTemplates& t) {
  for (uint32_t i = 0; i < 64; ++i) t.release(t.acquire("=A1+" + std::to_string(i), RefOrigin{1, 2}));
  t.collect();
}

// Stores as many new templates as collect() set numbers free, so that every
// such number is taken again; their numbers.
std::vector<FormulaTemplates::Id> take_every_free_number(FormulaTemplates& t) {
  std::vector<FormulaTemplates::Id> taken;
  for (uint32_t i = 0; i < 65; ++i) taken.push_back(t.acquire("=B1*" + std::to_string(i), RefOrigin{1, 3}));
  return taken;
}

}  // namespace

// Told without lexing exactly when the keys agree; never for a pair the lexer
// would tell apart (the oracle is formula_shape itself).
TEST(FormulaShape, AFormulaFilledDownIsToldWithoutLexingOnlyWhenTheKeysAgree) {
  struct Case {
    std::string_view base;
    uint32_t base_row;
    std::string_view body;
    uint32_t row, col;
    bool same;
  };
  const Case cases[] = {
      {"SUM(A1:A10)+MAX(A1:A10)", 1, "SUM(A2:A11)+MAX(A2:A11)", 2, 1, true},
      {"A9*2", 9, "A10*2", 10, 1, true},                // the run grows a digit
      {"A10*2", 10, "A9*2", 9, 1, true},
      {"A1*2", 1, "A2*3", 2, 1, false},                 // a literal changed
      {"A1*2", 1, "A3*2", 2, 1, false},                 // a row that did not move with the cell
      {"A1*2", 1, "A2*2", 2, 2, false},                 // another column: the letters would move
      {"$A$1+A1", 1, "$A$1+A2", 2, 1, true},
      {"$A$1+A1", 1, "$A$2+A2", 2, 1, false},           // a fixed row moved
      {"A$1+A1", 1, "A$2+A2", 2, 1, false},
      {"\"x1\"&A1", 1, "\"x2\"&A2", 2, 1, false},     // digits inside a string
      {"1.5+A1", 1, "1.50+A2", 2, 1, false},            // a number's text is kept as written
      {"A01+1", 1, "A2+1", 2, 1, true},                 // leading zeros: the same row
      {"A1+B1", 1, "A2+B2C", 2, 1, false},              // a tail: another token
      {"A1+B1", 1, "A2+B", 2, 1, false},
      {"A1", 1, "A2 ", 2, 1, false},                    // bytes beyond the base
      {"A1", 4294967294u, "A4", 1, 1, true},            // rows wrap as the keys do
      {"A4294967295", 1, "A4294967296", 2, 1, false},  // past the last row: no shape
      {"LOG10(A1)", 1, "LOG10(A2)", 2, 1, false},       // letters and digits read as a reference
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " -> " + std::string(c.body));
    ShapeScratch base, body;
    ASSERT_TRUE(formula_shape(c.base, RefOrigin{c.base_row, 1}, base));
    const bool told = same_shape_as(c.base, RefOrigin{c.base_row, 1}, base.relative_rows, c.body, RefOrigin{c.row, c.col});
    EXPECT_EQ(told, c.same);
    if (told) {
      ASSERT_TRUE(formula_shape(c.body, RefOrigin{c.row, c.col}, body));
      EXPECT_EQ(body.key, base.key);
    }
  }
  // Every pair of a family of near-alike formulas: told only when the keys agree.
  const std::string_view family[] = {"A1+1", "A2+1", "A2+2", "A12+1", "B1+1", "A1+10", "A$1+1", "A1 +1", "A1+1.0"};
  for (std::string_view a : family)
    for (std::string_view b : family)
      for (uint32_t row = 0; row < 4; ++row) {
        ShapeScratch sa, sb;
        ASSERT_TRUE(formula_shape(a, RefOrigin{1, 0}, sa));
        ASSERT_TRUE(formula_shape(b, RefOrigin{row, 0}, sb));
        if (same_shape_as(a, RefOrigin{1, 0}, sa.relative_rows, b, RefOrigin{row, 0})) EXPECT_EQ(sa.key, sb.key) << a << " " << b;
      }
}

TEST(FormulaTemplates, AColumnFilledDownSharesTheTemplateItsShapeFinds) {
  FormulaTemplates filled, one_by_one;
  std::vector<std::pair<std::string, RefOrigin>> cells;
  for (uint32_t r = 1; r <= 6; ++r) cells.push_back({"=SUM(A" + std::to_string(r) + ":A" + std::to_string(r + 9) + ")", {r, 1}});
  cells.push_back({"=SUM(A7:A17)", {7, 1}});  // breaks the run
  cells.push_back({"=SUM(A8:A17)", {8, 1}});  // back to the first shape
  cells.push_back({"=A9*2", {9, 1}});
  for (const auto& [text, origin] : cells) {
    const auto a = filled.acquire(text, origin);
    one_by_one.acquire("=0", RefOrigin{});  // the one-by-one table never sees two formulas in a row
    const auto b = one_by_one.acquire(text, origin);
    EXPECT_EQ(filled.serial(a) != 0, one_by_one.serial(b) != 0);
  }
  // The same partition into templates either way.
  EXPECT_EQ(filled.size(), 3u);
  EXPECT_EQ(one_by_one.size(), 4u);  // and "=0"
  // Columns filled row by row, two of them sharing a slot of the shortcut
  // (1 and 9), each keep to their own shape.
  FormulaTemplates rows;
  std::vector<FormulaTemplates::Id> b, c, j;
  for (uint32_t r = 1; r <= 5; ++r) {
    const std::string s = std::to_string(r);
    b.push_back(rows.acquire("=A" + s + "*2+1", RefOrigin{r, 1}));
    c.push_back(rows.acquire("=B" + s + "+C" + std::to_string(r - 1), RefOrigin{r, 2}));
    j.push_back(rows.acquire("=A" + s + "*2+1", RefOrigin{r, 9}));  // another column: another shape
  }
  for (const auto* column : {&b, &c, &j})
    EXPECT_EQ(std::count(column->begin(), column->end(), column->front()), 5);
  EXPECT_NE(b.front(), j.front());
  EXPECT_EQ(rows.size(), 3u);
  // A template released and collected is never taken for the next formula filled down.
  OrderedMap<std::string, std::string> names;
  const Value* error = nullptr;
  FormulaTemplates t;
  auto first = t.acquire("=A1+1", RefOrigin{1, 1});
  t.release(first);
  drop_every_unused(t);
  const std::vector<FormulaTemplates::Id> reused = take_every_free_number(t);
  auto next = t.acquire("=A2+1", RefOrigin{2, 1});
  EXPECT_EQ(std::find(reused.begin(), reused.end(), next), reused.end());
  const Expr* tree = t.tree(next, names, 1, error);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->child(0).row_at(RefOrigin{2, 1}), 2u);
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
  drop_every_unused(t);  // the failure's included
  EXPECT_EQ(t.size(), 0u);
  const std::vector<FormulaTemplates::Id> reused = take_every_free_number(t);  // the failure's number among them
  EXPECT_NE(std::find(reused.begin(), reused.end(), failed), reused.end());
  auto again = t.acquire("=SUM(#REF!)", RefOrigin{2, 1});
  EXPECT_EQ(std::find(reused.begin(), reused.end(), again), reused.end());
  EXPECT_EQ(t.tree(again, names, 1, error), nullptr);
  EXPECT_EQ(error->as_error().text, "Unexpected character: ! at position 8");
  EXPECT_EQ(t.acquire("=SUM(#REF!)", RefOrigin{3, 1}), again);
}
