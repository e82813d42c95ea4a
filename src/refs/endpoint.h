// Reference endpoints as the token-based rewriters and extraction see them:
// a cell (column letters and row digits, each optionally "$"-marked), a
// whole-column letter run or a whole-row number. Reading checks the one
// validity rule they share; writing renders an endpoint back to A1 text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quilm::refs {

// Largest zero-based indices. A row number read or written runs to 2^32 - 1.
// A column read as an endpoint must have a value below 2^32 - 1 (MWLQKWT at
// most), yet an edit may move it onto MWLQKWU, whose value 2^32 - 1 still
// fits 32 bits: only an index past kMaxWrittenIndex has no A1 form.
inline constexpr uint32_t kMaxColIndex = 4294967293u;
inline constexpr uint32_t kMaxWrittenIndex = 4294967294u;

struct CellEndpoint {
  uint32_t row = 0;
  uint32_t col = 0;
  bool col_abs = false;
  bool row_abs = false;
};

// One end of a whole-column or whole-row range.
struct AxisEndpoint {
  uint32_t index = 0;
  bool abs = false;
};

// A cell reference token: `text` is its token text (upper letters, digits as
// written), `source` the characters it covers ("$" markers included).
std::optional<CellEndpoint> read_cell_endpoint(std::string_view text, std::string_view source);

// True for a non-empty text made only of the letters A-Z.
bool is_column_letters(std::string_view text);

// An identifier token whose text is made of A-Z only.
std::optional<AxisEndpoint> read_column_endpoint(std::string_view text, std::string_view source);

// A number token that is a whole number of at least 1 fitting 32 bits.
std::optional<AxisEndpoint> read_row_endpoint(std::string_view text, std::string_view source);

void append_cell_endpoint(std::string& out, const CellEndpoint& e);
void append_column_endpoint(std::string& out, const AxisEndpoint& e);
void append_row_endpoint(std::string& out, const AxisEndpoint& e);
// "a:b" for a range of two cells, whole columns or whole rows.
void append_cell_range(std::string& out, const CellEndpoint& a, const CellEndpoint& b);
void append_axis_range(std::string& out, const AxisEndpoint& a, const AxisEndpoint& b, bool rows);

}  // namespace quilm::refs
