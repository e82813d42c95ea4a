// Completion of the word at the cursor of a formula: the built-in functions
// (primary names only) and the sheet's workbook names that start with what
// has been typed, sorted by label. Works on the text before the cursor only,
// with the formula lexer; it never fails, whatever the formula or cursor.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quilm::assist {

enum class CompletionKind : uint8_t { Function, Name };

// "function" or "name".
std::string_view completion_kind_text(CompletionKind kind);

struct CompletionItem {
  CompletionKind kind = CompletionKind::Function;
  std::string label;
  std::string insert;
  // Static texts: a built-in's rendered signature and help text, or
  // "Named range" for a name (whose documentation is absent).
  std::optional<std::string_view> detail;
  std::optional<std::string_view> documentation;
};

// Offsets are code points from the formula's "=" (Python string indices).
struct Completion {
  uint64_t replace_start = 0;
  uint64_t replace_end = 0;
  std::vector<CompletionItem> items;
};

// `names` are the sheet's workbook names in definition order.
Completion complete(std::string_view formula, uint64_t cursor, std::span<const std::string_view> names);

}  // namespace quilm::assist
