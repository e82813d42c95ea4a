// The catalogue table: the seventeen built-ins in their fixed order, each with
// its help texts and its implementation. Every text here is shown to users
// verbatim (list_functions, signature help, completion). The order is part of
// the behaviour: listing, completion and name lookup all follow it.
#include "core/eval/catalogue.h"

#include <array>

#include "core/eval/builtins/functions.h"
#include "core/values/unicode.h"

namespace quilm {
namespace {

constexpr BuiltinImpl scalar_impl(std::string_view name, EvalKind kind, ScalarImpl f) { return {name, kind, f, nullptr}; }
constexpr BuiltinImpl array_impl(std::string_view name, ArrayImpl f) { return {name, EvalKind::ArrayReturning, nullptr, f}; }

constexpr std::string_view kAverageAliases[] = {"MEAN", "AVG"};

constexpr ParamInfo kSumValue{"value", "A number, cell reference, or range to add.", false};
constexpr ParamInfo kAverageValue{"value", "A number, cell reference, or range to average.", false};
constexpr ParamInfo kMinMaxValue{"value", "A number, cell reference, or range.", false};
constexpr ParamInfo kCountValue{"value", "A value, cell, or range. Non-numeric values are ignored.", false};
constexpr ParamInfo kConcatValue{"value", "A value to convert to text and concatenate.", false};

constexpr ParamInfo kAbsParams[] = {{"value", "The number to take the absolute value of.", false}};
constexpr ParamInfo kRoundParams[] = {
    {"value", "The number to round.", false},
    {"decimals", "Number of decimal places (default 0).", true},
};
constexpr ParamInfo kIfParams[] = {
    {"condition", "Truthy: nonzero number or non-empty string. May be an array.", false},
    {"then_value", "Returned when the condition is truthy.", true},
    {"else_value", "Returned when the condition is falsy.", true},
};
constexpr ParamInfo kLenParams[] = {{"text", "The string to measure.", false}};
constexpr ParamInfo kCaseParams[] = {{"text", "The string to convert.", false}};
constexpr ParamInfo kSequenceParams[] = {
    {"rows", "Number of rows to generate.", false},
    {"cols", "Number of columns (default 1).", true},
    {"start", "Starting value (default 1).", true},
    {"step", "Increment (default 1).", true},
};
constexpr ParamInfo kTransposeParams[] = {{"array", "Array to transpose.", false}};
constexpr ParamInfo kFilterParams[] = {
    {"array", "Array to filter.", false},
    {"condition", "Same-shape boolean array. Rows (or cells) where condition is truthy survive.", false},
};
constexpr ParamInfo kSortParams[] = {
    {"array", "Array to sort.", false},
    {"sort_col", "1-based column index to sort by (default 1).", true},
    {"ascending", "TRUE (nonzero) for ascending (default), FALSE (zero) for descending.", true},
};
constexpr ParamInfo kUniqueParams[] = {
    {"array", "Array whose unique rows (or values) to return, in first-seen order.", false},
};

constexpr ExampleInfo kSumExamples[] = {{"=SUM(1, 2, 3)", "6"}, {"=SUM(A1:A10)", "(sum of A1 through A10)"}};
constexpr ExampleInfo kAverageExamples[] = {{"=AVERAGE(2, 4, 6)", "4"}, {"=AVERAGE(A1:A10)", "(mean of A1:A10)"}};
constexpr ExampleInfo kMinExamples[] = {{"=MIN(3, 1, 5)", "1"}};
constexpr ExampleInfo kMaxExamples[] = {{"=MAX(3, 1, 5)", "5"}};
constexpr ExampleInfo kCountExamples[] = {{"=COUNT(1, \"x\", 2)", "2"}};
constexpr ExampleInfo kAbsExamples[] = {{"=ABS(-5)", "5"}};
constexpr ExampleInfo kRoundExamples[] = {{"=ROUND(3.456, 2)", "3.46"}, {"=ROUND(3.456)", "3"}};
constexpr ExampleInfo kIfExamples[] = {{"=IF(A1>0, \"yes\", \"no\")", "\"yes\" or \"no\""}};
constexpr ExampleInfo kConcatExamples[] = {{"=CONCAT(\"hello\", \" \", \"world\")", "\"hello world\""}};
constexpr ExampleInfo kLenExamples[] = {{"=LEN(\"hello\")", "5"}};
constexpr ExampleInfo kUpperExamples[] = {{"=UPPER(\"hello\")", "\"HELLO\""}};
constexpr ExampleInfo kLowerExamples[] = {{"=LOWER(\"HELLO\")", "\"hello\""}};
constexpr ExampleInfo kSequenceExamples[] = {
    {"=SEQUENCE(5)", "{1; 2; 3; 4; 5}"},
    {"=SEQUENCE(2, 3)", "{1, 2, 3; 4, 5, 6}"},
    {"=SEQUENCE(3, 1, 10, 2)", "{10; 12; 14}"},
};
constexpr ExampleInfo kTransposeExamples[] = {{"=TRANSPOSE(A1:C1)", "(column of 3 values)"}};
constexpr ExampleInfo kFilterExamples[] = {{"=FILTER(A1:A5, A1:A5>2)", "(values greater than 2)"}};
constexpr ExampleInfo kSortExamples[] = {
    {"=SORT(A1:A5)", "(sorted ascending)"},
    {"=SORT(A1:B5, 2, 0)", "(sort by col 2 descending)"},
};
constexpr ExampleInfo kUniqueExamples[] = {{"=UNIQUE(A1:A10)", "(unique values in first-seen order)"}};

constexpr std::span<const std::string_view> kNone{};
constexpr std::span<const ParamInfo> kNoParams{};

constexpr std::array<CatalogueEntry, 17> kTable = {{
    {"SUM", kNone, Category::Math, kNoParams, &kSumValue,
     "Returns the sum of a series of numbers and/or cells.", kSumExamples,
     scalar_impl("SUM", EvalKind::Aggregate, builtins::sum)},
    {"AVERAGE", kAverageAliases, Category::Statistical, kNoParams, &kAverageValue,
     "Returns the arithmetic mean of the supplied numbers.", kAverageExamples,
     scalar_impl("AVERAGE", EvalKind::Aggregate, builtins::average)},
    {"MIN", kNone, Category::Statistical, kNoParams, &kMinMaxValue,
     "Returns the smallest of the supplied numbers.", kMinExamples,
     scalar_impl("MIN", EvalKind::Aggregate, builtins::min)},
    {"MAX", kNone, Category::Statistical, kNoParams, &kMinMaxValue,
     "Returns the largest of the supplied numbers.", kMaxExamples,
     scalar_impl("MAX", EvalKind::Aggregate, builtins::max)},
    {"COUNT", kNone, Category::Statistical, kNoParams, &kCountValue,
     "Counts how many of the supplied values are numeric.", kCountExamples,
     scalar_impl("COUNT", EvalKind::Aggregate, builtins::count)},
    {"ABS", kNone, Category::Math, kAbsParams, nullptr,
     "Returns the absolute value of a number. Elementwise over arrays.", kAbsExamples,
     scalar_impl("ABS", EvalKind::Elementwise, builtins::abs)},
    {"ROUND", kNone, Category::Math, kRoundParams, nullptr,
     "Rounds a number to a fixed number of decimal places. Elementwise.", kRoundExamples,
     scalar_impl("ROUND", EvalKind::Elementwise, builtins::round)},
    {"IF", kNone, Category::Logical, kIfParams, nullptr,
     "Returns one of two values depending on a condition. Broadcasts across arrays.", kIfExamples,
     array_impl("IF", builtins::if_)},
    {"CONCAT", kNone, Category::Text, kNoParams, &kConcatValue,
     "Concatenates all arguments into a single string.", kConcatExamples,
     scalar_impl("CONCAT", EvalKind::Aggregate, builtins::concat)},
    {"LEN", kNone, Category::Text, kLenParams, nullptr,
     "Returns the number of characters in a string. Elementwise.", kLenExamples,
     scalar_impl("LEN", EvalKind::Elementwise, builtins::len)},
    {"UPPER", kNone, Category::Text, kCaseParams, nullptr,
     "Converts a string to upper case. Elementwise.", kUpperExamples,
     scalar_impl("UPPER", EvalKind::Elementwise, builtins::upper)},
    {"LOWER", kNone, Category::Text, kCaseParams, nullptr,
     "Converts a string to lower case. Elementwise.", kLowerExamples,
     scalar_impl("LOWER", EvalKind::Elementwise, builtins::lower)},
    {"SEQUENCE", kNone, Category::Array, kSequenceParams, nullptr,
     "Generates a rows\u00d7cols array of sequential numbers.", kSequenceExamples,
     array_impl("SEQUENCE", builtins::sequence)},
    {"TRANSPOSE", kNone, Category::Array, kTransposeParams, nullptr,
     "Swaps the rows and columns of an array.", kTransposeExamples,
     array_impl("TRANSPOSE", builtins::transpose)},
    {"FILTER", kNone, Category::Array, kFilterParams, nullptr,
     "Returns the rows of `array` where the matching element of `condition` is truthy.", kFilterExamples,
     array_impl("FILTER", builtins::filter)},
    {"SORT", kNone, Category::Array, kSortParams, nullptr,
     "Returns the array sorted by the given column.", kSortExamples,
     array_impl("SORT", builtins::sort)},
    {"UNIQUE", kNone, Category::Array, kUniqueParams, nullptr,
     "Removes duplicate rows (or values) from an array.", kUniqueExamples,
     array_impl("UNIQUE", builtins::unique)},
}};

constexpr ParamInfo kCustomArgs{"args", "", true};

}  // namespace

std::string_view category_text(Category c) {
  switch (c) {
    case Category::Math:
      return "Math";
    case Category::Statistical:
      return "Statistical";
    case Category::Logical:
      return "Logical";
    case Category::Text:
      return "Text";
    case Category::Array:
      return "Array";
  }
  return "";
}

std::span<const CatalogueEntry> builtin_catalogue() { return kTable; }

const CatalogueEntry* find_catalogue_entry(std::string_view upper_name) {
  for (const CatalogueEntry& e : kTable) {
    if (e.name == upper_name) return &e;
    for (std::string_view alias : e.aliases)
      if (alias == upper_name) return &e;
  }
  return nullptr;
}

FunctionRecord record_of(const CatalogueEntry& e) {
  FunctionRecord r{e.name, e.aliases, category_text(e.category), e.params, std::nullopt, e.description, e.examples};
  if (e.variadic) r.variadic = *e.variadic;
  return r;
}

FunctionRecord custom_record(std::string_view name) {
  return FunctionRecord{name, {}, CUSTOM_CATEGORY, {}, kCustomArgs, "", {}};
}

std::vector<FunctionRecord> list_function_records(const RegistrySnapshot* registry) {
  std::vector<FunctionRecord> out;
  out.reserve(kTable.size() + (registry ? registry->functions.size() : 0));
  for (const CatalogueEntry& e : kTable) out.push_back(record_of(e));
  if (registry)
    for (const RegisteredFunction& f : registry->functions) out.push_back(custom_record(f.name));
  return out;
}

std::optional<FunctionRecord> lookup_function_record(std::string_view upper_name, const RegistrySnapshot* registry) {
  if (const CatalogueEntry* e = find_catalogue_entry(upper_name)) return record_of(*e);
  if (registry)
    for (const RegisteredFunction& f : registry->functions)
      if (ascii_iequals(f.name, upper_name)) return custom_record(f.name);
  return std::nullopt;
}

}  // namespace quilm
