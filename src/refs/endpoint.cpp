// Endpoint reading and writing. Markers are read from the source characters
// because the lexer drops them from the token text.
#include "refs/endpoint.h"

#include <algorithm>

#include "refs/a1.h"

namespace quilm::refs {

// Splits the text at its first digit into column letters and row digits. It rejects row 0,
// unparsable parts and column values above kMaxColIndex + 1, and then stores both indices from 0.
std::optional<CellEndpoint> read_cell_endpoint(std::string_view text, std::string_view source) {
  size_t first_digit = 0;
  while (first_digit < text.size() && !is_ascii_digit(text[first_digit])) ++first_digit;
  auto col = column_value(text.substr(0, first_digit));
  auto row = row_value(text.substr(first_digit));
  if (!col || !row || *row == 0 || *col > uint64_t{kMaxColIndex} + 1) return std::nullopt;
  CellEndpoint e;
  e.col = static_cast<uint32_t>(*col - 1);
  e.row = static_cast<uint32_t>(*row - 1);
  e.col_abs = !source.empty() && source.front() == '$';
  // The search starts at 1 so that a leading column marker is not taken for a row marker: "$B$7"
  // sets both flags, "B$7" only the row and "$B7" only the column.
  e.row_abs = source.find('$', 1) != std::string_view::npos;
  return e;
}

// Lower-case letters fail, because the token text these callers pass is upper-case.
bool is_column_letters(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return is_ascii_upper(c); });
}

// The same column limit as for cell endpoints applies; the marker is read from the first source
// character.
std::optional<AxisEndpoint> read_column_endpoint(std::string_view text, std::string_view source) {
  if (!is_column_letters(text)) return std::nullopt;
  auto col = column_value(text);
  if (!col || *col > uint64_t{kMaxColIndex} + 1) return std::nullopt;
  return AxisEndpoint{static_cast<uint32_t>(*col - 1), !source.empty() && source.front() == '$'};
}

// "7", "7." and "7.00" all read as row index 6, while "7.5" is rejected because its fraction holds
// a non-zero digit.
std::optional<AxisEndpoint> read_row_endpoint(std::string_view text, std::string_view source) {
  // A whole number: digits, optionally a point followed only by zeros.
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  if (point != std::string_view::npos) {
    std::string_view fraction = text.substr(point + 1);
    if (!std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; }))
      return std::nullopt;
  }
  auto row = row_value(whole);
  // Row numbers count from 1, so "0" and values row_value rejects are not endpoints.
  if (!row || *row == 0) return std::nullopt;
  return AxisEndpoint{static_cast<uint32_t>(*row - 1), !source.empty() && source.front() == '$'};
}

void append_cell_endpoint(std::string& out, const CellEndpoint& e) {
  append_cell(out, e.row, e.col, e.col_abs, e.row_abs);
}

// The index is widened before adding 1, so index 2^32 - 2 renders as value 2^32 - 1.
void append_column_endpoint(std::string& out, const AxisEndpoint& e) {
  if (e.abs) out.push_back('$');
  append_column_letters(out, uint64_t{e.index} + 1);
}

void append_row_endpoint(std::string& out, const AxisEndpoint& e) {
  if (e.abs) out.push_back('$');
  append_decimal(out, uint64_t{e.index} + 1);
}

void append_cell_range(std::string& out, const CellEndpoint& a, const CellEndpoint& b) {
  append_cell_endpoint(out, a);
  out.push_back(':');
  append_cell_endpoint(out, b);
}

void append_axis_range(std::string& out, const AxisEndpoint& a, const AxisEndpoint& b, bool rows) {
  // Picks the row or column writer once, so both ends of the range use the same form.
  auto append = rows ? append_row_endpoint : append_column_endpoint;
  append(out, a);
  out.push_back(':');
  append(out, b);
}

}  // namespace quilm::refs
