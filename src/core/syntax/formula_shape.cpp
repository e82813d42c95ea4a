// Shape keys of formulas; see formula_shape.h.
#include "core/syntax/formula_shape.h"

#include "base/a1_text.h"
#include "base/ascii.h"
#include "core/syntax/lexer.h"

namespace quilm {

namespace {

void put_u32(std::string& key, uint32_t v) {
  char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
               static_cast<char>(v >> 24)};
  key.append(b, 4);
}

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

bool formula_shape(std::string_view body, RefOrigin origin, ShapeScratch& scratch) {
  std::string& key = scratch.key;
  Token& t = scratch.token;
  key.clear();
  LexPos at;
  for (;;) {
    auto status = scan_into(body, at, t, scratch.error);
    if (status == ScanResult::Status::Error) return false;
    if (status == ScanResult::Status::End) return true;
    key += static_cast<char>(t.kind);
    switch (t.kind) {
      case TokenKind::CellRef: {
        size_t d = 0;
        while (d < t.text.size() && !is_ascii_digit(t.text[d])) ++d;
        std::optional<uint64_t> row = row_value(std::string_view(t.text).substr(d));
        if (!row) return false;  // "Invalid cell reference" for the parser to report
        uint32_t r = static_cast<uint32_t>(*row);
        uint32_t c = column_number(std::string_view(t.text).substr(0, d));
        if (!(t.markers & kRowMarker)) r -= origin.row;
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

}  // namespace quilm
