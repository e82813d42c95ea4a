// PARSE_DATE, PARSE_TIME, PARSE_DATETIME, PARSE_ZONED and PARSE_SPAN. Without
// a format a text is read by the same parser as the data texts (no literal
// shape test); with one, by the directive engine and its completeness rules.
// Unlike a literal that is simply not claimed, a failed parse answers with
// the parser's message, which says what was expected where.
#include "datetime/directives/parse.h"
#include "datetime/functions/families.h"
#include "datetime/functions/temporal_args.h"
#include "datetime/temporal/zoned_parts.h"
#include "datetime/text/span_parse.h"

namespace quilm::datetime {
namespace {

struct ParseTexts {
  std::string_view value;
  std::string_view format;  // empty: no format
};

// The value text, then the optional format (omitted, an empty cell or "").
std::optional<ParseTexts> parse_texts(ArgumentReader& args) {
  const std::string* value = args.text(1, "arg #1 must be a string");
  if (value == nullptr) return std::nullopt;
  ParseTexts texts{*value, {}};
  if (args.given(2)) {
    const std::string* format = args.text(2, "arg #2 (fmt) must be a string or omitted");
    if (format == nullptr) return std::nullopt;
    texts.format = *format;
  }
  return texts;
}

Result<Zoned> parse_zoned_with_format(std::string_view input, std::string_view format) {
  const Result<ZonedParts> parts = parse_zoned_with(input, format);
  if (!parts) return parts.error();
  return resolve_zoned_parts(*parts);
}

template <class T, Result<T> (*WithFormat)(std::string_view, std::string_view)>
CallAnswer parse_fn(ArgumentReader& args) {
  const auto texts = parse_texts(args);
  if (!texts) return args.failure();
  if (texts->format.empty()) return answer(args, read_as<T>(texts->value));
  return answer(args, WithFormat(texts->value, texts->format));
}

CallAnswer parse_date_fn(ArgumentReader& args) { return parse_fn<Date, parse_date_with>(args); }
CallAnswer parse_time_fn(ArgumentReader& args) { return parse_fn<Time, parse_time_with>(args); }
CallAnswer parse_datetime_fn(ArgumentReader& args) { return parse_fn<DateTime, parse_datetime_with>(args); }
CallAnswer parse_zoned_fn(ArgumentReader& args) { return parse_fn<Zoned, parse_zoned_with_format>(args); }

CallAnswer parse_span_fn(ArgumentReader& args) {
  const std::string* text = args.text(1, "arg must be a string");
  if (text == nullptr) return args.failure();
  return answer(args, parse_span(*text));
}

constexpr const char* kParseArgs = "expected 1 or 2 string args (value, [fmt])";

constexpr NativeSpec kRows[] = {
    {"PARSE_DATE", nullptr, 1, 2, kParseArgs, parse_date_fn},
    {"PARSE_SPAN", nullptr, 1, 1, "expected 1 string arg", parse_span_fn},
    {"PARSE_TIME", nullptr, 1, 2, kParseArgs, parse_time_fn},
    {"PARSE_DATETIME", nullptr, 1, 2, kParseArgs, parse_datetime_fn},
    {"PARSE_ZONED", nullptr, 1, 2, kParseArgs, parse_zoned_fn},
};

}  // namespace

std::span<const NativeSpec> parsing_rows() { return kRows; }

}  // namespace quilm::datetime
