// UNIQUE: keeps each row of an array that equals no row kept before it, in
// first-seen order. Row equality is cell-by-cell Value equality (same kind;
// numbers as doubles, so NaN equals nothing and 0 equals -0; texts by bytes).
//
// Comparing every row with every kept row would be quadratic and stall on a
// large column of distinct values, so kept rows sit in a hash set keyed by a
// hash that agrees with that equality; the result is the same.
#include <algorithm>
#include <cmath>
#include <vector>

#include "absl/container/flat_hash_set.h"
#include "absl/hash/hash.h"
#include "core/eval/builtins/families.h"

namespace quilm::builtins {
namespace {

size_t cell_hash(const Value& v) {
  switch (v.kind()) {
    case ValueKind::Number: {
      double d = v.as_number();
      return absl::HashOf(0, d == 0 ? 0.0 : d);  // 0 and -0 are equal
    }
    case ValueKind::String:
      return absl::HashOf(1, v.as_string());
    case ValueKind::Boolean:
      return absl::HashOf(2, v.as_boolean());
    case ValueKind::Empty:
      return absl::HashOf(3);
    case ValueKind::Error:
      return absl::HashOf(4, static_cast<int>(v.as_error().kind), v.as_error().text);
    case ValueKind::Custom:
      return absl::HashOf(5, v.as_custom().type_tag, v.as_custom().data);
  }
  return 0;
}

bool has_nan(const Value* row, uint32_t cols) {
  for (uint32_t c = 0; c < cols; ++c)
    if (row[c].is_number() && std::isnan(row[c].as_number())) return true;
  return false;
}

EvalResult unique(std::span<const ArrayValue> args, const RegistrySnapshot*) {
  if (args.empty()) return ErrorCode::invalid_value("UNIQUE: array required");
  const ArrayValue& a = args[0];
  const uint32_t cols = a.cols();
  auto row = [&](uint32_t r) { return a.data() + static_cast<uint64_t>(r) * cols; };

  std::vector<size_t> hashes(a.rows());
  for (uint32_t r = 0; r < a.rows(); ++r) {
    size_t h = absl::HashOf(cols);
    for (uint32_t c = 0; c < cols; ++c) h = absl::HashOf(h, cell_hash(row(r)[c]));
    hashes[r] = h;
  }
  auto hash = [&](uint32_t r) { return hashes[r]; };
  auto equal = [&](uint32_t x, uint32_t y) { return std::equal(row(x), row(x) + cols, row(y)); };
  absl::flat_hash_set<uint32_t, decltype(hash), decltype(equal)> kept(0, hash, equal);

  std::vector<Value> out;
  uint32_t kept_rows = 0;
  for (uint32_t r = 0; r < a.rows(); ++r) {
    // A row holding NaN equals no row, so it is always new and never matched.
    bool is_new = has_nan(row(r), cols) || kept.insert(r).second;
    if (!is_new) continue;
    out.insert(out.end(), row(r), row(r) + cols);
    ++kept_rows;
  }
  return ArrayValue(kept_rows, cols, std::move(out));
}

// Catalogue rows, shown to users verbatim.
constexpr ParamInfo kUniqueParams[] = {
    {"array", "Array whose unique rows (or values) to return, in first-seen order.", false},
};
constexpr ExampleInfo kUniqueExamples[] = {{"=UNIQUE(A1:A10)", "(unique values in first-seen order)"}};

constexpr CatalogueEntry kRows[] = {
    array_row("UNIQUE", unique, Category::Array, kUniqueParams,
              "Removes duplicate rows (or values) from an array.",
              kUniqueExamples),
};

}  // namespace

std::span<const CatalogueEntry> unique_rows() { return kRows; }

}  // namespace quilm::builtins
