// SORT: reorders the rows of an array by one column, stably, in the value
// order numbers/booleans < texts < empties < errors < customs.
//
// That order makes a NaN equal to every number, so it is not a strict weak
// order and std::stable_sort's precondition would not hold. The row indices
// are therefore sorted by a small merge sort of our own, which is stable and
// well defined for any comparison: equal rows keep their input order, and a
// NaN can only shift the order, never break the sort.
#include <algorithm>
#include <string>
#include <vector>

#include "core/eval/builtins/count_arg.h"
#include "core/eval/builtins/families.h"
#include "core/values/coercions.h"
#include "core/values/three_way.h"

namespace quilm::builtins {
namespace {

// The sort key of one cell: its class and payload. Texts and custom values
// are viewed in place; error display texts are made once per row.
struct SortKey {
  int rank = 0;  // 0 number/boolean, 1 text, 2 empty, 3 error, 4 custom
  double number = 0;
  std::string_view text;  // text bytes, error display text, or custom tag
  std::string_view data;  // custom data
};

int compare_keys(const SortKey& a, const SortKey& b) {
  if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
  switch (a.rank) {
    case 0:
      return three_way(a.number, b.number);  // 0 for equal, or a NaN on either side
    case 1:
    case 3:
      return three_way(a.text, b.text);
    case 4:
      if (int c = three_way(a.text, b.text)) return c;
      return three_way(a.data, b.data);
    default:
      return 0;
  }
}

SortKey key_of(const Value& v, std::string& error_text) {
  switch (v.kind()) {
    case ValueKind::Number:
      return {0, v.as_number(), {}, {}};
    case ValueKind::Boolean:
      return {0, v.as_boolean() ? 1.0 : 0.0, {}, {}};
    case ValueKind::String:
      return {1, 0, v.as_string(), {}};
    case ValueKind::Empty:
      return {2, 0, {}, {}};
    case ValueKind::Error:
      error_text = error_display(v.as_error());
      return {3, 0, error_text, {}};
    case ValueKind::Custom:
      return {4, 0, v.as_custom().type_tag, v.as_custom().data};
  }
  return {};
}

// Bottom-up merge sort of `order` by `before(a, b)` (true when a must precede
// b). Taking from the left run unless the right element must precede it keeps
// equal elements in input order.
template <typename Before>
void merge_sort(std::vector<uint32_t>& order, Before before) {
  std::vector<uint32_t> buffer(order.size());
  for (size_t width = 1; width < order.size(); width *= 2) {
    for (size_t lo = 0; lo < order.size(); lo += 2 * width) {
      size_t mid = std::min(lo + width, order.size());
      size_t hi = std::min(lo + 2 * width, order.size());
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) buffer[k++] = before(order[j], order[i]) ? order[j++] : order[i++];
      while (i < mid) buffer[k++] = order[i++];
      while (j < hi) buffer[k++] = order[j++];
    }
    order.swap(buffer);
  }
}

EvalResult sort(std::span<const ArrayValue> args, const RegistrySnapshot*) {
  if (args.empty()) return ErrorCode::invalid_value("SORT: array required");
  const ArrayValue& a = args[0];
  uint32_t sort_col = 1;
  if (args.size() > 1) {
    if (auto n = single_number(args[1])) sort_col = count_from_number(*n);
  }
  if (sort_col == 0 || sort_col > a.cols()) return ErrorCode::invalid_value("SORT: sort_col out of range");
  bool ascending = args.size() > 2 ? truthy(args[2].top_left()) : true;

  const uint32_t rows = a.rows();
  std::vector<std::string> error_texts(rows);
  std::vector<SortKey> keys(rows);
  for (uint32_t r = 0; r < rows; ++r) keys[r] = key_of(a.at(r, sort_col - 1), error_texts[r]);

  std::vector<uint32_t> order(rows);
  for (uint32_t r = 0; r < rows; ++r) order[r] = r;
  merge_sort(order, [&](uint32_t x, uint32_t y) {
    int c = compare_keys(keys[x], keys[y]);
    return ascending ? c < 0 : c > 0;
  });

  std::vector<Value> out;
  out.reserve(a.size());
  for (uint32_t r : order) {
    const Value* row = a.data() + static_cast<uint64_t>(r) * a.cols();
    out.insert(out.end(), row, row + a.cols());
  }
  return ArrayValue(rows, a.cols(), std::move(out));
}

// Catalogue rows, shown to users verbatim.
constexpr ParamInfo kSortParams[] = {
    {"array", "Array to sort.", false},
    {"sort_col", "1-based column index to sort by (default 1).", true},
    {"ascending", "TRUE (nonzero) for ascending (default), FALSE (zero) for descending.", true},
};
constexpr ExampleInfo kSortExamples[] = {
    {"=SORT(A1:A5)", "(sorted ascending)"},
    {"=SORT(A1:B5, 2, 0)", "(sort by col 2 descending)"},
};

constexpr CatalogueEntry kRows[] = {
    array_row("SORT", sort, Category::Array, kSortParams,
              "Returns the array sorted by the given column.",
              kSortExamples),
};

}  // namespace

std::span<const CatalogueEntry> sort_rows() { return kRows; }

}  // namespace quilm::builtins
