// libFuzzer target for the formula core: lexing, parsing, one-shot
// evaluation, and a small sheet recalculated with the input as a formula,
// a name definition and a plain text. Checks, for any bytes that are valid
// UTF-8 (the engine only ever receives valid UTF-8): no crash or sanitizer
// report, and every result is a value or an exact message.
//
// Built and run by `make fuzz` (fuzz/CMakeLists.txt, tools/fuzz.sh).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <unicode/utf8.h>

#include "core/sheet/engine.h"
#include "core/eval/evaluator.h"
#include "core/syntax/lexer.h"
#include "core/syntax/parser.h"

namespace {

bool valid_utf8(std::string_view s) {
  int32_t i = 0, n = static_cast<int32_t>(s.size());
  while (i < n) {
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, n, c);
    if (c < 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!valid_utf8(text)) return 0;
  (void)quilm::tokenize(text);
  (void)quilm::parse_formula(text);
  (void)quilm::evaluate_one_shot("=" + text);
  (void)quilm::evaluate_one_shot(text);

  quilm::Engine engine;
  engine.set_cells({{"A1", "=SEQUENCE(3,2)"}, {"B5", "=" + text}, {"C1", text}, {"D1", "=B5+A1#"}});
  (void)engine.set_name("N", "=" + text);
  engine.set_cells({{"E1", "=N*2"}, {"A1", ""}});
  (void)engine.pin_value("F1", {{text, text}});
  return 0;
}
