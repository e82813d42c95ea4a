// The binary and comparison operators of the formula language, each with its
// text in one table. The parser reads texts into these enums, the evaluator
// and the custom-type hooks work on them, and the Python adapter hands their
// texts to Python handlers, so an operator's text is written only here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quilm {

// In the order of kBinaryOpTexts.
enum class BinaryOp : uint8_t { Add, Sub, Mul, Div, Pow, Rem, Concat };
// In the order of kCompareOpTexts.
enum class CompareOp : uint8_t { Eq, Ne, Lt, Le, Gt, Ge };

inline constexpr std::string_view kBinaryOpTexts[] = {"+", "-", "*", "/", "^", "%", "&"};
inline constexpr std::string_view kCompareOpTexts[] = {"=", "<>", "<", "<=", ">", ">="};

constexpr std::string_view op_text(BinaryOp op) { return kBinaryOpTexts[static_cast<size_t>(op)]; }
constexpr std::string_view op_text(CompareOp op) { return kCompareOpTexts[static_cast<size_t>(op)]; }

constexpr std::optional<BinaryOp> binary_op_of(std::string_view text) {
  for (size_t i = 0; i < std::size(kBinaryOpTexts); ++i)
    if (kBinaryOpTexts[i] == text) return static_cast<BinaryOp>(i);
  return std::nullopt;
}

constexpr std::optional<CompareOp> compare_op_of(std::string_view text) {
  for (size_t i = 0; i < std::size(kCompareOpTexts); ++i)
    if (kCompareOpTexts[i] == text) return static_cast<CompareOp>(i);
  return std::nullopt;
}

}  // namespace quilm
