// libFuzzer target for the reference tooling: extraction, token classes,
// insertion and deletion rewriting, copy-and-paste shifting and block moves.
// The first bytes choose index lists, deltas and a move (FuzzedDataProvider);
// the rest is the formula. Checks, for any bytes (the module can hand over
// lone surrogates, so the tooling sees more than valid UTF-8):
// - no crash, sanitizer report or hang;
// - non-formula texts and empty edits come back unchanged;
// - every extracted reference's code-point span slices its own text out of
//   the formula, in order and without overlap; token classes tile the body;
// - inserting rows and columns and then deleting the inserted ones gives the
//   same references and the same text around them (markers and letter case
//   aside, which deletion writes canonically), for every formula that parses
//   and pushes nothing past the last row or column;
// - shifting and shifting back, and a block move followed by its inverse,
//   give back every single cell, whenever nothing left the grid.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/syntax/lexer.h"
#include "core/syntax/parser.h"
#include "refs/a1.h"
#include "refs/block_move.h"
#include "refs/endpoint.h"
#include "refs/extract.h"
#include "refs/rewrite.h"
#include "refs/shift.h"
#include "refs/token_classes.h"
#include "uninstrumented.h"

namespace {

using namespace quilm::refs;

std::string_view current_formula;  // shown when a check fails

void require(bool ok) {
  if (ok) return;
  std::fprintf(stderr, "check failed for formula (%zu bytes): %.*s\n", current_formula.size(),
               static_cast<int>(current_formula.size()), current_formula.data());
  std::abort();
}

UNINSTRUMENTED bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The byte offset of every code point of a text, and of its end, counting as
// the lexer does (every byte that is not a UTF-8 continuation byte starts a
// code point). Built once per text: spans are looked up by the dozen.
class PointOffsets {
 public:
  UNINSTRUMENTED explicit PointOffsets(std::string_view s) {
    bytes_.reserve(s.size() + 1);
    for (size_t i = 0; i < s.size(); ++i)
      if (!is_continuation(static_cast<unsigned char>(s[i]))) bytes_.push_back(i);
    bytes_.push_back(s.size());
  }
  size_t byte_of(size_t point) const {
    require(point < bytes_.size());
    return bytes_[point];
  }
  size_t points() const { return bytes_.size() - 1; }

 private:
  std::vector<size_t> bytes_;
};

UNINSTRUMENTED std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

// An index: mostly small (where formulas' references are), sometimes at the
// top of the 32-bit range.
uint32_t index_from(FuzzedDataProvider& in) {
  uint8_t b = in.ConsumeIntegral<uint8_t>();
  return b >= 0xF0 ? 4294967295u - (b - 0xF0) : b % 40;
}

std::vector<uint32_t> indices_from(FuzzedDataProvider& in) {
  std::vector<uint32_t> out(in.ConsumeIntegralInRange<size_t>(0, 3));
  for (uint32_t& i : out) i = index_from(in);
  return out;
}

// Where the inserted rows or columns sit after an insertion at `inserted`;
// nullopt when one of them has no 32-bit index.
std::optional<std::vector<uint32_t>> inserted_positions(std::vector<uint32_t> inserted) {
  std::sort(inserted.begin(), inserted.end());
  for (size_t k = 0; k < inserted.size(); ++k) {
    uint64_t at = uint64_t{inserted[k]} + k;
    if (at > UINT32_MAX) return std::nullopt;
    inserted[k] = static_cast<uint32_t>(at);
  }
  return inserted;
}

// A reference as deletion's canonical writing leaves it comparable: its kind,
// its cells, and for whole columns and rows their ordered bounds.
struct Shape {
  RefKind kind;
  std::optional<CellRect> cells;
  std::string bounds;

  bool operator==(const Shape& o) const {
    if (kind != o.kind || bounds != o.bounds || cells.has_value() != o.cells.has_value()) return false;
    return !cells || (cells->top == o.cells->top && cells->left == o.cells->left &&
                      cells->bottom == o.cells->bottom && cells->right == o.cells->right);
  }
};

// The two ends of a whole-column or whole-row reference's text, without "$"
// markers and the blanks around ":".
std::pair<std::string, std::string> axis_ends(std::string_view text) {
  std::string plain;
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '.') plain += c;
  size_t colon = plain.find(':');
  require(colon != std::string::npos);
  return {plain.substr(0, colon), plain.substr(colon + 1)};
}

std::string axis_bounds(std::string_view text, bool rows) {
  auto value = [&](std::string_view part) {
    auto v = rows ? row_value(part.substr(0, part.find('.'))) : column_value(part);
    return v ? *v : uint64_t{0};
  };
  const auto [first, last] = axis_ends(text);
  uint64_t a = value(first), b = value(last);
  return std::to_string(std::min(a, b)) + ":" + std::to_string(std::max(a, b));
}

// Whether both ends of a whole-column or whole-row reference are ends the
// rewriters read: an edit may write a column onto MWLQKWU, one past the last
// they read, and later edits leave such a reference as it is.
bool axis_readable(const ExtractedRef& r) {
  const auto [first, last] = axis_ends(ascii_upper(r.text));  // the token texts are upper case
  const auto read = r.kind == RefKind::WholeRow ? read_row_endpoint : read_column_endpoint;
  return read(first, first) && read(last, last);
}

struct Structure {
  std::vector<Shape> refs;
  std::vector<std::string> gaps;  // the text between references
};

Structure structure_of(std::string_view formula, const std::vector<ExtractedRef>& refs) {
  Structure s;
  const PointOffsets offsets(formula);
  size_t at = 0;
  for (const ExtractedRef& r : refs) {
    size_t begin = offsets.byte_of(r.start), end = offsets.byte_of(r.end);
    s.gaps.emplace_back(formula.substr(at, begin - at));
    at = end;
    std::string bounds;
    if (r.kind == RefKind::WholeColumn || r.kind == RefKind::WholeRow) {
      bounds = axis_bounds(r.text, r.kind == RefKind::WholeRow);
    } else if (r.kind == RefKind::Name) {
      bounds = r.text;
    }
    s.refs.push_back({r.kind, r.cells, bounds});
  }
  s.gaps.emplace_back(formula.substr(at));
  return s;
}

bool same_structure(const Structure& a, const Structure& b) {
  return a.refs == b.refs && a.gaps == b.gaps;
}

// Whether two texts hold references of the same kinds, each with cells in
// both or in neither and, for whole columns and rows, readable ends in both
// or in neither: then no reference was lost or pushed out of reach.
bool same_reach(const std::vector<ExtractedRef>& a, const std::vector<ExtractedRef>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].cells.has_value() != b[i].cells.has_value()) return false;
    if ((a[i].kind == RefKind::WholeColumn || a[i].kind == RefKind::WholeRow) &&
        axis_readable(a[i]) != axis_readable(b[i]))
      return false;
  }
  return true;
}

bool lexes(std::string_view formula) {
  return formula.starts_with("=") && quilm::tokenize(formula.substr(1)).index() == 0;
}

UNINSTRUMENTED size_t count_ref_errors(std::string_view s) {
  size_t n = 0;
  for (size_t at = s.find("#REF!"); at != std::string_view::npos; at = s.find("#REF!", at + 1)) ++n;
  return n;
}

void check_extraction(std::string_view formula, const std::vector<ExtractedRef>& refs) {
  const PointOffsets offsets(formula);
  size_t previous_end = 1;
  for (const ExtractedRef& r : refs) {
    require(r.start >= previous_end && r.start < r.end);
    previous_end = r.end;
    size_t begin = offsets.byte_of(r.start), end = offsets.byte_of(r.end);
    std::string_view slice = formula.substr(begin, end - begin);
    if (r.kind == RefKind::Name) {
      // A name's text is its token text: upper case, without a "$" the lexer dropped ("$C").
      std::string plain = ascii_upper(slice);
      std::erase(plain, '$');
      require(plain == r.text);
    } else {
      require(slice == r.text);
    }
    if (r.cells) require(r.cells->top <= r.cells->bottom && r.cells->left <= r.cells->right &&
                         r.cells->cell_count() <= kMaxListedCells);
  }
}

void check_token_classes(std::string_view formula) {
  const auto spans = formula_tokens(formula);
  size_t at = 1;
  for (const ClassSpan& s : spans) {
    require(s.start == at && s.end > s.start);
    at = s.end;
  }
  require(formula.starts_with("=") ? at == PointOffsets(formula).points() : spans.empty());
}

void check_insertion_round_trip(std::string_view formula, const std::vector<ExtractedRef>& refs,
                                const std::vector<uint32_t>& cols, const std::vector<uint32_t>& rows) {
  const std::string inserted = adjust_refs_for_insertion(formula, cols, rows);
  if (cols.empty() && rows.empty()) require(inserted == formula);
  const auto del_cols = inserted_positions(cols), del_rows = inserted_positions(rows);
  if (!del_cols || !del_rows) return;
  const auto inserted_refs = extract_refs(inserted);
  if (!same_reach(refs, inserted_refs)) return;
  // Deletion writes references without "$", which could join the tokens of
  // an unparsable text such as =A5$C3; formulas that parse have no such join.
  if (quilm::parse_formula(formula).index() != 0) return;
  const std::string back = adjust_refs_for_deletion(inserted, *del_cols, *del_rows);
  require(same_structure(structure_of(back, extract_refs(back)), structure_of(formula, refs)));
}

// Single cells (and spills) only: ranges follow their own rules in both.
std::vector<Shape> cells_of(const std::vector<ExtractedRef>& refs) {
  std::vector<Shape> out;
  for (const ExtractedRef& r : refs)
    if (r.kind == RefKind::Cell || r.kind == RefKind::Spill) out.push_back({r.kind, r.cells, {}});
  return out;
}

void check_shift_round_trip(std::string_view formula, const std::vector<ExtractedRef>& refs, int32_t d_row,
                            int32_t d_col, uint32_t max_row, uint32_t max_col) {
  const std::string shifted = shift_formula_refs(formula, d_row, d_col, max_row, max_col);
  if ((d_row == 0 && d_col == 0) || max_row == 0 || max_col == 0) require(shifted == formula);
  if (count_ref_errors(shifted) != count_ref_errors(formula)) return;
  const std::string back = shift_formula_refs(shifted, -d_row, -d_col, max_row, max_col);
  if (count_ref_errors(back) != count_ref_errors(formula)) return;
  require(cells_of(extract_refs(back)) == cells_of(refs));
}

void check_block_move_round_trip(std::string_view formula, const std::vector<ExtractedRef>& refs, bool rows,
                                 uint32_t src_start, uint32_t length, uint32_t final_start) {
  auto move = rows ? adjust_refs_for_row_block_move : adjust_refs_for_column_block_move;
  uint64_t src_end = uint64_t{src_start} + length - 1, final_end = uint64_t{final_start} + length - 1;
  if (length == 0 || src_end > UINT32_MAX || final_end > UINT32_MAX) return;
  const std::string moved = move(formula, src_start, static_cast<uint32_t>(src_end), final_start);
  if (src_start == final_start) require(moved == formula);
  require(count_ref_errors(moved) == count_ref_errors(formula));  // a move never loses a reference
  const auto moved_refs = extract_refs(moved);
  if (!same_reach(refs, moved_refs)) return;
  const std::string back = move(moved, final_start, static_cast<uint32_t>(final_end), src_start);
  require(cells_of(extract_refs(back)) == cells_of(refs));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const auto ins_cols = indices_from(in), ins_rows = indices_from(in);
  const auto int8 = [&] { return static_cast<int32_t>(in.ConsumeIntegral<int8_t>()); };
  const int32_t d_row = int8(), d_col = int8();
  const uint32_t max_row = in.ConsumeBool() ? 4294967295u : index_from(in);
  const uint32_t max_col = in.ConsumeBool() ? 4294967295u : index_from(in);
  const bool move_rows = in.ConsumeBool();
  const uint32_t src_start = index_from(in), length = in.ConsumeIntegralInRange<uint32_t>(0, 4),
                 final_start = index_from(in);
  const std::string formula = in.ConsumeRemainingBytesAsString();
  current_formula = formula;

  const auto refs = extract_refs(formula);
  check_extraction(formula, refs);
  if (!lexes(formula)) require(refs.empty());
  check_token_classes(formula);
  check_insertion_round_trip(formula, refs, ins_cols, ins_rows);
  (void)rewrite_refs_for_deletion(formula, ins_cols, ins_rows);
  check_shift_round_trip(formula, refs, d_row, d_col, max_row, max_col);
  check_block_move_round_trip(formula, refs, move_rows, src_start, length, final_start);
  (void)adjust_refs_for_row_block_move_data_following(formula, src_start, src_start + length, final_start);
  (void)adjust_refs_for_column_block_move_data_following(formula, src_start, src_start + length, final_start);
  if (!formula.starts_with("=")) {
    require(adjust_refs_for_deletion(formula, ins_cols, ins_rows) == formula);
    require(rewrite_refs_for_deletion(formula, ins_cols, ins_rows) == formula);
  }
  return 0;
}
