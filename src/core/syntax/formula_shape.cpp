// Shape keys of formulas; see formula_shape.h.
#include "core/syntax/formula_shape.h"

#include "base/a1_text.h"
#include "base/ascii.h"
#include "core/syntax/lexer.h"

namespace quilm {

namespace {

// Appends v as four bytes, lowest first, so rows and columns take a fixed width in the key and
// need no separator; 0x00000102 becomes bytes 02 01 00 00.
void put_u32(std::string& key, uint32_t v) {
  char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
               static_cast<char>(v >> 24)};
  key.append(b, 4);
}

// Prefixes the text with its length in seven-bit groups, lowest group first, with the high bit set
// on every group but the last. A length of 300 becomes bytes 0xAC 0x02. Without the prefix, two
// keys made of different token texts could run together into equal bytes.
void put_text(std::string& key, std::string_view text) {
  size_t n = text.size();
  while (n >= 0x80) {
    key += static_cast<char>(0x80 | (n & 0x7F));
    n >>= 7;
  }
  key += static_cast<char>(n);
  key.append(text);
}

}  // namespace

// Both scratch outputs are cleared first, so a reused ShapeScratch never carries the previous
// formula's key or ranges. Each token appends its kind byte and then that kind's payload.
bool formula_shape(std::string_view body, RefOrigin origin, ShapeScratch& scratch) {
  std::string& key = scratch.key;
  Token& t = scratch.token;
  key.clear();
  scratch.relative_rows.clear();
  LexPos at;
  for (;;) {
    auto status = scan_into(body, at, t, scratch.error);
    if (status == ScanResult::Status::Error) return false;
    if (status == ScanResult::Status::End) return true;
    key += static_cast<char>(t.kind);
    switch (t.kind) {
      case TokenKind::CellRef: {
        // The token text is the upper-cased column letters followed directly by the row digits,
        // with markers dropped, so the first digit splits it.
        size_t d = 0;
        while (d < t.text.size() && !is_ascii_digit(t.text[d])) ++d;
        std::optional<uint64_t> row = row_value(std::string_view(t.text).substr(d));
        if (!row) return false;  // "Invalid cell reference" for the parser to report
        uint32_t r = static_cast<uint32_t>(*row);
        uint32_t c = column_number(std::string_view(t.text).substr(0, d));
        if (!(t.markers & kRowMarker)) {
          // An unmarked row is stored as an unsigned offset that wraps: row 5 keyed at origin row
          // 7 stores 5 - 7 = 0xFFFFFFFE, the same as row 6 at origin row 8.
          r -= origin.row;
          // The digits end the token's bytes; bodies are far below 4 GiB.
          const size_t digits = t.text.size() - d;
          // at.byte already points past the token, so the digits occupy [end - digits, end): "A12"
          // ending at byte 5 gives [3, 5). Ranges are pushed in body order, which same_shape_as
          // relies on.
          scratch.relative_rows.emplace_back(static_cast<uint32_t>(at.byte - digits), static_cast<uint32_t>(at.byte));
        }
        if (!(t.markers & kColumnMarker)) c -= origin.col;
        key += static_cast<char>(t.markers);
        put_u32(key, r);
        put_u32(key, c);
        break;
      }
      case TokenKind::Number:
      case TokenKind::String:
      case TokenKind::Boolean:
      case TokenKind::Function:
      case TokenKind::Operator:
        put_text(key, t.text);
        break;
      default:
        break;  // the kind says it all
    }
  }
}

namespace {

size_t run_end(std::string_view s, size_t at) {
  while (at < s.size() && is_ascii_digit(s[at])) ++at;
  return at;
}

}  // namespace

// The two texts are walked in step. Every non-digit byte must match exactly, and a digit run in
// one must face a digit run in the other. A run that starts at a recorded relative-row offset must
// differ by exactly the row distance; every other run must be the same text.
bool same_shape_as(std::string_view base, RefOrigin base_origin,
                   std::span<const std::pair<uint32_t, uint32_t>> relative_rows, std::string_view body,
                   RefOrigin origin) {
  if (origin.col != base_origin.col) return false;  // column letters would have to move
  const uint32_t moved = origin.row - base_origin.row;  // keys hold rows modulo 2^32
  size_t i = 0, j = 0, next = 0;
  while (i < base.size() && j < body.size()) {
    if (!is_ascii_digit(base[i])) {
      if (base[i] != body[j]) return false;
      ++i, ++j;
      continue;
    }
    if (!is_ascii_digit(body[j])) return false;
    const size_t base_end = run_end(base, i), body_end = run_end(body, j);
    const std::string_view from = base.substr(i, base_end - i), to = body.substr(j, body_end - j);
    // Example: "A2*B2" keyed at row 2 and "A3*B3" at row 3 give moved = 1. Both recorded runs read
    // 2 and 3, a difference of 1, so the call returns true.
    if (next < relative_rows.size() && relative_rows[next].first == i) {
      ++next;  // a relative row, read as formula_shape reads it
      const auto from_row = row_value(from), to_row = row_value(to);
      if (!from_row || !to_row || static_cast<uint32_t>(*to_row - *from_row) != moved) return false;
    } else if (from != to) {
      return false;
    }
    i = base_end, j = body_end;
  }
  // Leftover bytes on either side, or a recorded range never reached, mean the digit runs fell
  // differently.
  return i == base.size() && j == body.size() && next == relative_rows.size();
}

}  // namespace quilm

