// A1 addressing: column letters (bijective base 26), canonical cell ids, and
// the parsers for bare cell ids and ranges that the host hands us. Every other
// part of the reference tooling reads and writes references through the
// letter and digit helpers here, so there is one notion of a valid column.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/a1_text.h"
#include "base/expected.h"

namespace quilm::refs {

// Column letters and row digits (column_value, row_value, append_column_letters,
// append_decimal, kMaxColumnValue, kMaxRowNumber) are those of base/a1_text.h.
using quilm::append_column_letters;
using quilm::append_decimal;
using quilm::column_value;
using quilm::kMaxColumnValue;
using quilm::kMaxRowNumber;
using quilm::row_value;

// The failure of one of the addressing parsers; message() is the text shown
// to Python ("InvalidRow: 0", "Empty: range string is empty", ...).
struct RangeError {
  enum class Kind { Empty, UnknownShape, InvalidColumn, InvalidRow };
  Kind kind = Kind::Empty;
  std::string text;  // the offending part of the input (InvalidColumn/InvalidRow)
  std::string message() const;
};

// A parser's value, or why the input is not one.
template <class T>
using A1Result = Expected<T, RangeError>;

// A cell's row and column indexes, both from 0 (row 1 and column A are 0).
// The sheet engine counts from 1 instead (OneBasedCoord).
struct ZeroBasedCoord {
  uint32_t row = 0;
  uint32_t col = 0;
  friend bool operator==(const ZeroBasedCoord&, const ZeroBasedCoord&) = default;
};

struct RangeRecord {
  ZeroBasedCoord start;
  uint32_t end_col = 0;
  std::optional<uint32_t> end_row;  // absent: unbounded downward
  std::string normalized;
};

// Appends an A1 cell with optional "$" markers; row and col are zero-based
// and must have an A1 form (row < 2^32 - 1, col < 2^32 - 1).
void append_cell(std::string& out, uint32_t row, uint32_t col, bool col_abs = false,
                 bool row_abs = false);

A1Result<uint32_t> col_to_index(std::string_view letters);
// Letters of index + 1, the addition saturating at 2^32 - 1.
std::string index_to_col(uint32_t index);
// The canonical id; nullopt for row or col 2^32 - 1, which have no A1 form.
std::optional<std::string> cell_id(uint32_t row, uint32_t col);

// Removes Unicode White_Space and "$", upper-cases ASCII letters.
std::string normalize_address(std::string_view input);

A1Result<ZeroBasedCoord> parse_cell_id(std::string_view input);
A1Result<RangeRecord> parse_range(std::string_view input);
bool is_unbounded_range(std::string_view input);

}  // namespace quilm::refs
