// Walks the UTF-8 bytes only as far as the cursor, so a short cursor in a long
// formula costs nothing for the rest of it.
#include "assist/cursor_text.h"

#include "base/utf8.h"

namespace quilm::assist {

TextBeforeCursor text_before_cursor(std::string_view formula, uint64_t cursor) {
  size_t byte = 0;
  uint64_t points = 0;
  while (points < cursor && byte < formula.size()) {
    byte = utf8_next(formula, byte);
    ++points;
  }
  TextBeforeCursor out;
  out.cursor = points;
  if (byte > 1) out.body = formula.substr(1, byte - 1);
  return out;
}

}  // namespace quilm::assist
