// Randomised round trips over generated formulas (fixed seeds, so failures
// reproduce): token spans tile the text, insert-then-delete and a block move
// followed by its inverse put every reference back, a shift and its reverse
// restore references that stay on the grid, and arbitrary text never breaks
// any function. Positions are compared, not texts: rewriting may change case,
// markers and leading zeros.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/syntax/lexer.h"
#include "refs/a1.h"
#include "refs/block_move.h"
#include "refs/extract.h"
#include "refs/rewrite.h"
#include "refs/shift.h"
#include "refs/token_classes.h"

namespace quilm::refs {
namespace {

class FormulaGen {
 public:
  explicit FormulaGen(uint32_t seed) : rng_(seed) {}

  std::string formula() {
    std::string f = "=";
    int pieces = pick(1, 6);
    for (int i = 0; i < pieces; ++i) {
      if (i > 0) f += pick_of({"+", "-", "*", "&", ",", " + ", "<>", "^"});
      f += piece();
    }
    return f;
  }

  std::string text(size_t max_len) {
    static const std::vector<std::string> alphabet = {
        "=", "$", ":", "#", "A", "b", "Z", "1", "0", "9", "\"", "'", " ", "\t", "é", "_", ".",
        "(", ")", ",", ";", "{", "}", "+", "<", ">", "!", "\u00a0", "\U0001F600", "x", "R"};
    std::string s = pick(0, 3) ? "=" : "";
    size_t n = static_cast<size_t>(pick(0, static_cast<int>(max_len)));
    for (size_t i = 0; i < n; ++i) s += alphabet[static_cast<size_t>(pick(0, static_cast<int>(alphabet.size()) - 1))];
    return s;
  }

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

 private:
  std::string pick_of(std::initializer_list<const char*> options) {
    auto it = options.begin();
    std::advance(it, pick(0, static_cast<int>(options.size()) - 1));
    return *it;
  }
  std::string marker() { return pick(0, 2) == 0 ? "$" : ""; }
  std::string column() {
    std::string letters;
    append_column_letters(letters, static_cast<uint64_t>(pick(1, 30)));
    if (pick(0, 3) == 0) std::transform(letters.begin(), letters.end(), letters.begin(), ::tolower);
    return marker() + letters;
  }
  std::string row() { return marker() + std::to_string(pick(1, 30)); }
  std::string cell() { return column() + row(); }
  std::string piece() {
    switch (pick(0, 9)) {
      case 0: case 1: return cell();
      case 2: return cell() + (pick(0, 1) ? ":" : " : ") + cell();
      case 3: return column() + ":" + column();
      case 4: return row() + ":" + row();
      case 5: return "SUM(" + cell() + ":" + cell() + ", " + cell() + ")";
      case 6: return cell() + "#";
      case 7: return pick_of({"rate", "my_name", "TRUE", "3.5", "\"A1 é\"", "'B2'"});
      case 8: return "IF(" + cell() + ">0, " + column() + ":" + column() + ", \"x\")";
      default: return "(" + cell() + ")";
    }
  }
  std::mt19937 rng_;
};

// The positions a formula refers to: (kind, top, left, bottom, right) for
// cells, spills and ranges; whole columns and rows as ordered index pairs.
using Place = std::tuple<std::string, uint64_t, uint64_t, uint64_t, uint64_t>;

std::vector<Place> places(std::string_view formula) {
  std::vector<Place> out;
  for (const auto& r : extract_refs(formula)) {
    std::string kind(ref_kind_name(r.kind));
    if (r.cells) {
      out.emplace_back(kind, r.cells->top, r.cells->left, r.cells->bottom, r.cells->right);
    } else if (r.kind == RefKind::WholeColumn || r.kind == RefKind::WholeRow) {
      auto norm = normalize_address(r.text);
      auto colon = norm.find(':');
      auto value = [&](std::string_view part) {
        return r.kind == RefKind::WholeRow ? *row_value(part) : *column_value(part);
      };
      uint64_t a = value(std::string_view(norm).substr(0, colon));
      uint64_t b = value(std::string_view(norm).substr(colon + 1));
      out.emplace_back(kind, std::min(a, b), 0, std::max(a, b), 0);
    } else {
      out.emplace_back(kind + " " + r.text, 0, 0, 0, 0);
    }
  }
  return out;
}

bool single_cells_equal(std::string_view a, std::string_view b) {
  auto pa = places(a), pb = places(b);
  if (pa.size() != pb.size()) return false;
  for (size_t i = 0; i < pa.size(); ++i) {
    if (std::get<0>(pa[i]) == "cell" && pa[i] != pb[i]) return false;
  }
  return true;
}

TEST(RefsProperties, TokenSpansTileTheBody) {
  FormulaGen gen(1);
  for (int n = 0; n < 3000; ++n) {
    std::string f = n % 2 ? gen.formula() : gen.text(24);
    auto spans = formula_tokens(f);
    if (f.empty() || f[0] != '=') {
      EXPECT_TRUE(spans.empty()) << f;
      continue;
    }
    size_t at = 1;
    for (const auto& s : spans) {
      ASSERT_EQ(s.start, at) << f;
      ASSERT_LT(s.start, s.end) << f;
      at = s.end;
    }
    EXPECT_EQ(at, count_code_points(f)) << f;
  }
}

TEST(RefsProperties, InsertThenDeleteRestoresPositions) {
  FormulaGen gen(2);
  int changed = 0;
  for (int n = 0; n < 3000; ++n) {
    std::string f = gen.formula();
    std::vector<uint32_t> index = {static_cast<uint32_t>(gen.pick(0, 31))};
    std::vector<uint32_t> none;
    bool rows = gen.pick(0, 1);
    auto& cols_list = rows ? none : index;
    auto& rows_list = rows ? index : none;
    std::string inserted = adjust_refs_for_insertion(f, cols_list, rows_list);
    std::string back = adjust_refs_for_deletion(inserted, cols_list, rows_list);
    EXPECT_EQ(places(back), places(f)) << f << " -> " << inserted << " -> " << back;
    changed += inserted != f;
  }
  EXPECT_GT(changed, 1500);  // the round trip is not vacuous
}

TEST(RefsProperties, BlockMoveThenInverseRestoresCells) {
  FormulaGen gen(3);
  int changed = 0;
  for (int n = 0; n < 3000; ++n) {
    std::string f = gen.formula();
    uint32_t start = static_cast<uint32_t>(gen.pick(0, 25));
    uint32_t end = start + static_cast<uint32_t>(gen.pick(0, 5));
    uint32_t final_start = static_cast<uint32_t>(gen.pick(0, 30));
    uint32_t final_end = final_start + (end - start);
    for (auto move : {adjust_refs_for_row_block_move, adjust_refs_for_column_block_move,
                      adjust_refs_for_row_block_move_data_following,
                      adjust_refs_for_column_block_move_data_following}) {
      std::string moved = move(f, start, end, final_start);
      std::string back = move(moved, final_start, final_end, start);
      EXPECT_TRUE(single_cells_equal(back, f)) << f << " -> " << moved << " -> " << back;
      EXPECT_EQ(moved.find("#REF!"), std::string::npos) << f;
      changed += moved != f;
    }
  }
  EXPECT_GT(changed, 4000);
}

TEST(RefsProperties, ShiftAndBackRestoresReferencesOnTheGrid) {
  FormulaGen gen(4);
  int round_trips = 0;
  for (int n = 0; n < 3000; ++n) {
    std::string f = gen.formula();
    int32_t d_row = gen.pick(-5, 5), d_col = gen.pick(-5, 5);
    std::string there = shift_formula_refs(f, d_row, d_col, 40, 40);
    if (there.find("#REF!") != std::string::npos) continue;
    std::string back = shift_formula_refs(there, -d_row, -d_col, 40, 40);
    EXPECT_EQ(places(back), places(f)) << f << " -> " << there << " -> " << back;
    round_trips += there != f;
  }
  EXPECT_GT(round_trips, 1000);
}

TEST(RefsProperties, ArbitraryTextNeverBreaksAnything) {
  FormulaGen gen(5);
  std::vector<uint32_t> a = {0, 3, 3, 7}, b = {1, 4294967295u};
  for (int n = 0; n < 5000; ++n) {
    std::string t = gen.text(30);
    extract_refs(t);
    formula_tokens(t);
    adjust_refs_for_insertion(t, a, b);
    adjust_refs_for_deletion(t, b, a);
    rewrite_refs_for_deletion(t, a, b);
    shift_formula_refs(t, -3, 2, 50, 50);
    shift_formula_refs(t, INT32_MIN, INT32_MAX, UINT32_MAX, UINT32_MAX);
    adjust_refs_for_row_block_move(t, 0, 2, 5);
    adjust_refs_for_column_block_move_data_following(t, 4, 6, 0);
    for (auto r : {parse_range(t), parse_range(t.substr(std::min<size_t>(1, t.size())))}) (void)r;
    parse_cell_id(t);
    is_unbounded_range(t);
    col_to_index(t);
  }
}

}  // namespace
}  // namespace quilm::refs
