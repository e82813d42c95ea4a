// libFuzzer target for the literals and data texts of the six date-time
// types and for the span parser. For any bytes:
// - the literal recognition of every kind and the full parser of every kind
//   (what reads custom payloads back) give a value or a message, never a
//   crash or a sanitizer report; messages are short and valid UTF-8;
// - whatever either accepts has a canonical data text that reads back to the
//   same data text (so every value the types write can be read again), and
//   a claimed literal is also accepted by the full parser;
// - a zoned value renders its display; a span's friendly display reads back
//   to the same span.
//
// `make fuzz` builds and runs it with the seeds in fuzz/corpus/datetime_literals.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datetime/directives/format.h"
#include "datetime/temporal/format_input.h"
#include "datetime/temporal/literal.h"
#include "datetime/temporal/temporal.h"
#include "datetime/text/span_parse.h"
#include "datetime/text/span_write.h"
#include "datetime_fuzz_checks.h"

namespace {

using namespace quilm::datetime;
using fuzz::check_message;
using fuzz::require;

// The canonical text reads back to itself; a zoned value also displays.
void check_value(TemporalKind kind, const Temporal& v) {
  require(kind_of(v) == kind);
  const std::string data = data_text(v);
  const Result<Temporal> back = read_temporal(kind, data);
  require(back.ok());
  require(data_text(*back) == data);
  if (kind == TemporalKind::kZoned) {
    const Result<std::string> display = format_with(kZonedDisplayFormat, *format_input(v));
    require(display.ok());
  }
  if (kind == TemporalKind::kSpan) {
    // The ISO text folds the sub-second units into the seconds (2710ns
    // reads back as 2µs 710ns), so the span itself round-trips through its
    // friendly text, and its data text through the ISO parser (above).
    const Span& s = std::get<Span>(v);
    const Result<Span> friendly = parse_span(span_friendly_text(s));
    require(friendly.ok() && *friendly == s);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  for (int k = 0; k < kTemporalKindCount; ++k) {
    const auto kind = static_cast<TemporalKind>(k);
    const Result<Temporal> full = read_temporal(kind, text);
    check_message(full);
    if (full) check_value(kind, *full);
    if (const std::optional<Temporal> literal = read_literal(kind, text)) {
      require(full.ok());
      check_value(kind, *literal);
      require(data_text(*literal) == data_text(*full));
    }
  }
  const Result<Span> iso = parse_span_iso(text);
  check_message(iso);
  if (iso) check_value(TemporalKind::kSpan, *iso);
  const Result<Span> friendly = parse_span_friendly(text);
  check_message(friendly);
  if (friendly) check_value(TemporalKind::kSpan, *friendly);
  return 0;
}
