// A1 addressing. Column arithmetic is done in 64 bits so that the 32-bit
// limit (MWLQKWU) is a plain comparison rather than a wrap-around to guard.
#include "refs/a1.h"

#include <unicode/utf8.h>

#include <algorithm>

#include "core/values/unicode.h"

namespace quilm::refs {
namespace {

// InvalidColumn and InvalidRow carry the offending text; the other kinds leave it empty because
// message() does not print it.
RangeError error(RangeError::Kind kind, std::string_view text = {}) {
  return RangeError{kind, std::string(text)};
}

// Reads a normalised row part: digits only (else UnknownShape), value 1..max
// (else InvalidRow). An empty part is "no row".
A1Result<std::optional<uint32_t>> read_row_part(std::string_view part) {
  // Success holding an empty optional, not an error: a range side such as the "B" of "A1:B" has no
  // row.
  if (part.empty()) return std::optional<uint32_t>{};
  // The digit check comes before row_value, so a tail such as "1B" is reported as UnknownShape
  // rather than InvalidRow.
  if (!std::all_of(part.begin(), part.end(), [](char c) { return is_ascii_digit(c); }))
    return error(RangeError::Kind::UnknownShape);
  auto value = row_value(part);
  // Row numbers count from 1, so "0" and any value row_value rejects become InvalidRow with the
  // text, while "1" maps to index 0.
  if (!value || *value == 0) return error(RangeError::Kind::InvalidRow, part);
  return std::optional<uint32_t>(static_cast<uint32_t>(*value - 1));
}

// Input has already been normalised, so the counted letters are upper-case ASCII.
size_t leading_letters(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && is_ascii_alpha(s[n])) ++n;
  return n;
}

}  // namespace

// Only the column and row kinds append the offending text, e.g. "InvalidColumn: " followed by the
// letters.
std::string RangeError::message() const {
  switch (kind) {
    case Kind::Empty: return "Empty: range string is empty";
    case Kind::UnknownShape: return "UnknownShape: input does not match any supported range form";
    case Kind::InvalidColumn: return "InvalidColumn: " + text;
    case Kind::InvalidRow: return "InvalidRow: " + text;
  }
  // Reached only for a value outside the enumerators, since every named kind returns inside the
  // switch.
  return {};
}

// The one-based values are formed in 64 bits, so column index 2^32 - 2 becomes 2^32 - 1 without
// wrapping; row 0 and column 27 with both markers give "$AB$1".
void append_cell(std::string& out, uint32_t row, uint32_t col, bool col_abs, bool row_abs) {
  if (col_abs) out.push_back('$');
  append_column_letters(out, uint64_t{col} + 1);
  if (row_abs) out.push_back('$');
  append_decimal(out, uint64_t{row} + 1);
}

// column_value counts from 1, so "A" gives 0 and "AA" gives 26; letters it rejects become
// InvalidColumn.
A1Result<uint32_t> col_to_index(std::string_view letters) {
  auto value = column_value(letters);
  if (!value) return error(RangeError::Kind::InvalidColumn, letters);
  return static_cast<uint32_t>(*value - 1);
}

std::string index_to_col(uint32_t index) {
  std::string out;
  // index + 1 is clamped to kMaxColumnValue, so even UINT32_MAX produces letters instead of an
  // out-of-range value.
  append_column_letters(out, std::min<uint64_t>(uint64_t{index} + 1, kMaxColumnValue));
  return out;
}

std::optional<std::string> cell_id(uint32_t row, uint32_t col) {
  // UINT32_MAX on either axis would need the one-based value 2^32, which has no A1 form.
  if (row == UINT32_MAX || col == UINT32_MAX) return std::nullopt;
  std::string out;
  append_cell(out, row, col);
  return out;
}

// Walks UTF-8 code points, dropping "$" and white space and upper-casing ASCII, so " $a$1 "
// becomes "A1". Any other code point, including a malformed sequence U8_NEXT reports as negative,
// is copied byte for byte from begin to i.
std::string normalize_address(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  const auto* s = reinterpret_cast<const uint8_t*>(input.data());
  // U8_NEXT takes 32-bit signed offsets, so the length it scans is capped at INT32_MAX.
  int32_t length = static_cast<int32_t>(std::min<size_t>(input.size(), INT32_MAX));
  int32_t i = 0;
  while (i < length) {
    int32_t begin = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c == '$' || (c >= 0 && is_unicode_white_space(static_cast<char32_t>(c)))) continue;
    if (c >= 0 && c < 0x80) {
      out.push_back(ascii_to_upper(static_cast<char>(c)));
    } else {
      out.append(input.data() + begin, static_cast<size_t>(i - begin));
    }
  }
  return out;
}

// Checks run in order: empty, colon, leading letters, row part present, row value, then column.
// When both row and column are bad, the row error is reported.
A1Result<ZeroBasedCoord> parse_cell_id(std::string_view input) {
  std::string text = normalize_address(input);
  if (text.empty()) return error(RangeError::Kind::Empty);
  if (text.find(':') != std::string::npos) return error(RangeError::Kind::UnknownShape);
  std::string_view view(text);
  size_t letters = leading_letters(view);
  if (letters == 0) return error(RangeError::Kind::UnknownShape);
  std::string_view row_part = view.substr(letters);
  // Letters with no digits ("A") are a whole column, not a cell id.
  if (row_part.empty()) return error(RangeError::Kind::UnknownShape);
  auto row = read_row_part(row_part);
  if (!row) return row.error();
  auto col = col_to_index(view.substr(0, letters));
  if (!col) return col.error();
  return ZeroBasedCoord{**row, *col};
}

// Exactly one colon is allowed; both sides need leading letters, but either row part may be empty
// at this stage.
A1Result<RangeRecord> parse_range(std::string_view input) {
  RangeRecord record;
  record.normalized = normalize_address(input);
  std::string_view text(record.normalized);
  if (text.empty()) return error(RangeError::Kind::Empty);
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos)
    return error(RangeError::Kind::UnknownShape);
  std::string_view parts[2] = {text.substr(0, colon), text.substr(colon + 1)};
  size_t letters[2];
  for (int k = 0; k < 2; ++k) {
    letters[k] = leading_letters(parts[k]);
    if (letters[k] == 0) return error(RangeError::Kind::UnknownShape);
  }
  std::optional<uint32_t> rows[2];
  for (int k = 0; k < 2; ++k) {
    auto row = read_row_part(parts[k].substr(letters[k]));
    if (!row) return row.error();
    rows[k] = *row;
  }
  uint32_t cols[2];
  for (int k = 0; k < 2; ++k) {
    auto col = col_to_index(parts[k].substr(0, letters[k]));
    if (!col) return col.error();
    cols[k] = *col;
  }
  // Both rows present: they are sorted, so "C5:A2" gives start (1, 0), end_row 4, end_col 2. A row
  // only on the right ("A:B5") is rejected. Otherwise the start row is the left row or 0 and
  // end_row stays empty, so "B3:A" is unbounded downward from row 3.
  if (rows[0] && rows[1]) {
    record.start.row = std::min(*rows[0], *rows[1]);
    record.end_row = std::max(*rows[0], *rows[1]);
  } else if (rows[1]) {
    return error(RangeError::Kind::UnknownShape);
  } else {
    record.start.row = rows[0].value_or(0);
  }
  record.start.col = std::min(cols[0], cols[1]);
  record.end_col = std::max(cols[0], cols[1]);
  return record;
}

// A parse error counts as bounded, so the result is false for invalid input.
bool is_unbounded_range(std::string_view input) {
  auto result = parse_range(input);
  return result && !result->end_row;
}

}  // namespace quilm::refs
