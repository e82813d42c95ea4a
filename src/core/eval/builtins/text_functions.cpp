// CONCAT, LEN, UPPER and LOWER: functions over the text view of values.
// Case mapping is ICU's full default mapping (ß to SS, final sigma), reached
// through core/values/unicode.h.
#include <string>

#include "core/eval/builtins/families.h"
#include "core/eval/custom_coercions.h"
#include "core/values/unicode.h"

namespace quilm::builtins {
namespace {

// Text view of the first value of an elementwise list ("" when there is none).
std::string first_text(std::span<const Value> args, const RegistrySnapshot* registry) {
  return args.empty() ? std::string() : text_view(args.front(), registry);
}

EvalResult concat(std::span<const Value> args, const RegistrySnapshot* registry) {
  std::string out;
  for (const Value& v : args) out += text_view(v, registry);
  return Value::string(std::move(out));
}

// Length in UTF-8 bytes, not characters.
EvalResult len(std::span<const Value> args, const RegistrySnapshot* registry) {
  return Value::number(static_cast<double>(first_text(args, registry).size()));
}

EvalResult upper(std::span<const Value> args, const RegistrySnapshot* registry) {
  return Value::string(unicode_upper(first_text(args, registry)));
}

EvalResult lower(std::span<const Value> args, const RegistrySnapshot* registry) {
  return Value::string(unicode_lower(first_text(args, registry)));
}

// Catalogue rows, shown to users verbatim.
constexpr ParamInfo kConcatValue{"value", "A value to convert to text and concatenate.", false};
constexpr ParamInfo kLenParams[] = {{"text", "The string to measure.", false}};
constexpr ParamInfo kCaseParams[] = {{"text", "The string to convert.", false}};
constexpr ExampleInfo kConcatExamples[] = {{"=CONCAT(\"hello\", \" \", \"world\")", "\"hello world\""}};
constexpr ExampleInfo kLenExamples[] = {{"=LEN(\"hello\")", "5"}};
constexpr ExampleInfo kUpperExamples[] = {{"=UPPER(\"hello\")", "\"HELLO\""}};
constexpr ExampleInfo kLowerExamples[] = {{"=LOWER(\"HELLO\")", "\"hello\""}};

constexpr CatalogueEntry kRows[] = {
    scalar_row("CONCAT", EvalKind::Aggregate, concat, Category::Text,
               kNoParams, &kConcatValue,
               "Concatenates all arguments into a single string.", kConcatExamples),
    scalar_row("LEN", EvalKind::Elementwise, len, Category::Text,
               kLenParams, nullptr,
               "Returns the number of characters in a string. Elementwise.", kLenExamples),
    scalar_row("UPPER", EvalKind::Elementwise, upper, Category::Text,
               kCaseParams, nullptr,
               "Converts a string to upper case. Elementwise.", kUpperExamples),
    scalar_row("LOWER", EvalKind::Elementwise, lower, Category::Text,
               kCaseParams, nullptr,
               "Converts a string to lower case. Elementwise.", kLowerExamples),
};

}  // namespace

std::span<const CatalogueEntry> text_rows() { return kRows; }

}  // namespace quilm::builtins
